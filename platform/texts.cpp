#include "platform/texts.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace texts {
namespace {

std::span<const Catalogue> installed;
const Catalogue* current = nullptr;  // null: English
std::string currentCode = kSource;

const Message* Find(const Catalogue* in, const char* key) {
  if (!in) return nullptr;
  const Message* begin = in->messages;
  const Message* end = begin + in->messageCount;
  const Message* at = std::lower_bound(begin, end, key, [](const Message& m, const char* k) { return std::strcmp(m.key, k) < 0; });
  return at != end && std::strcmp(at->key, key) == 0 ? at : nullptr;
}

int PluralForm(const Catalogue& c, long long n) {
  const unsigned long long whole = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  return c.pluralForms[whole < 200 ? whole : 100 + whole % 100];
}

// A locale name or tag as language and region: "pt_BR.UTF-8@x" and "pt-br" are {"pt", "BR"};
// "C" and "POSIX" ask for no language.
struct Tag {
  std::string language;
  std::string region;
};
Tag Parse(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return {};
  Tag tag;
  const size_t cut = name.find_first_of("_-");
  for (char c : name.substr(0, cut)) tag.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (cut != std::string_view::npos)
    for (char c : name.substr(cut + 1)) tag.region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

// How well a catalogue's code fits a wanted tag: 3 language and region, 2 the language alone,
// 1 the language in another region, 0 not at all.
int Fit(const Tag& wanted, const Tag& offered) {
  if (wanted.language.empty() || wanted.language != offered.language) return 0;
  if (wanted.region == offered.region) return 3;
  return offered.region.empty() ? 2 : 1;
}

}  // namespace

void Install(std::span<const Catalogue> catalogues) {
  installed = catalogues;
  SetLanguage(currentCode);
}

std::span<const Catalogue> Installed() { return installed; }

void SetLanguage(std::string_view code) {
  const std::string wanted(code);  // `code` may be currentCode itself (Install)
  current = nullptr;
  currentCode = kSource;
  for (const Catalogue& c : installed)
    if (wanted == c.code) {
      current = &c;
      currentCode = c.code;
    }
}

const std::string& Language() { return currentCode; }

std::string LanguageName() { return current ? current->name : "English"; }

namespace {
bool WrittenRightToLeft(std::string_view code) {
  const std::string_view language = code.substr(0, code.find('-'));
  return language == "ar" || language == "he" || language == "fa" || language == "ur";
}

// In a sentence read right to left, each argument is isolated (FSI … PDI) so that it keeps its
// own direction: a grade "A-" put into Arabic would read "-A" otherwise.
constexpr const char* kFirstStrongIsolate = "\u2068";
constexpr const char* kPopDirectionalIsolate = "\u2069";

std::string FillIn(const std::string& pattern, const std::vector<std::string>& args, bool rightToLeft) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const bool slot = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                      pattern[i + 1] >= '0' && static_cast<size_t>(pattern[i + 1] - '0') < args.size();
    if (!slot) {
      out += pattern[i];
      continue;
    }
    const std::string& arg = args[static_cast<size_t>(pattern[i + 1] - '0')];
    out += rightToLeft ? kFirstStrongIsolate + arg + kPopDirectionalIsolate : arg;
    i += 2;
  }
  return out;
}
}  // namespace

bool RightToLeft() { return WrittenRightToLeft(currentCode); }

std::vector<Choice> Choices() {
  std::vector<Choice> choices = {{kSource, "English"}};
  for (const Catalogue& c : installed)
    if (c.listed) choices.push_back({c.code, c.name});
  return choices;
}

namespace {
std::string TrIn(const Catalogue* in, const char* english) {
  if (!english[0]) return "";  // the catalogue's header is kept under the empty key
  const Message* m = Find(in, english);
  return m && m->forms[0][0] ? m->forms[0] : english;
}

std::string TrNIn(const Catalogue* in, const char* singular, const char* plural, long long n) {
  if (const Message* m = Find(in, singular)) {
    const int form = PluralForm(*in, n);
    if (form < m->formCount && m->forms[form][0]) return m->forms[form];
  }
  return n == 1 ? singular : plural;
}
}  // namespace

std::string Tr(const char* english) { return TrIn(current, english); }

std::string TrN(const char* singular, const char* plural, long long n) { return TrNIn(current, singular, plural, n); }

Phrase::Phrase(std::string pattern, std::vector<Phrase> args) : pattern_(std::move(pattern)), args_(std::move(args)) {}

Phrase::Phrase(const char* singular, const char* plural, long long count, std::vector<Phrase> args)
    : pattern_(singular), plural_(plural), count_(count), args_(std::move(args)) {}

Phrase Phrase::Verbatim(std::string text) {
  Phrase phrase(std::move(text));
  phrase.verbatim_ = true;
  return phrase;
}

Phrase Phrase::Number(long long n) { return Verbatim(std::to_string(n)); }

std::string Phrase::Said(const Catalogue* in) const {
  if (verbatim_) return pattern_;
  std::vector<std::string> args;
  for (const Phrase& arg : args_) args.push_back(arg.Said(in));
  const std::string words = plural_ ? TrNIn(in, pattern_.c_str(), plural_, count_) : TrIn(in, pattern_.c_str());
  return FillIn(words, args, in && WrittenRightToLeft(in->code));
}

std::string Phrase::English() const { return Said(nullptr); }

std::string Tr(const Phrase& phrase) { return phrase.Said(current); }

std::string Fill(const std::string& pattern, const std::vector<std::string>& args) {
  return FillIn(pattern, args, RightToLeft());
}

std::string WithoutIsolates(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kFirstStrongIsolate) || rest.starts_with(kPopDirectionalIsolate)) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {
// `unlisted`: a catalogue not offered to players is had too, by its own code alone.
std::optional<std::string> ClosestOf(std::string_view name, bool unlisted) {
  const Tag tag = Parse(name);
  if (tag.language == kSource) return kSource;
  const Catalogue* best = nullptr;
  int bestFit = 0;
  for (const Catalogue& c : installed) {
    const int fit = c.listed ? Fit(tag, Parse(c.code)) : (unlisted && name == c.code ? 3 : 0);
    if (fit > bestFit) {
      best = &c;
      bestFit = fit;
    }
  }
  if (best) return best->code;
  return std::nullopt;
}
}  // namespace

std::optional<std::string> Closest(std::string_view name) { return ClosestOf(name, true); }

std::string ClosestLanguage(const std::vector<std::string>& wanted) {
  for (const std::string& name : wanted)
    if (std::optional<std::string> found = ClosestOf(name, false)) return *found;
  return kSource;
}

std::vector<std::string> ListOf(std::string_view list, char separator) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const size_t end = std::min(list.find(separator), list.size());
    if (end > 0) items.emplace_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return items;
}

std::vector<std::string> SystemLanguages(const char* (*get)(const char*)) {
  std::vector<std::string> wanted;
  if (const char* list = get("LANGUAGE")) wanted = ListOf(list, ':');
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = get(variable);
    if (value && *value) {
      wanted.emplace_back(value);
      break;
    }
  }
  return wanted;
}

}  // namespace texts
