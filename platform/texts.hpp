#pragma once
// The one lookup of every text a player sees or hears, in the language chosen for the run.
// English is the source: a text is looked up by its English words (gettext's msgid), and a text
// that a catalogue lacks, or leaves untranslated, stays English.
//
// Texts are marked for `make po` (xgettext) by these keywords:
//   Tr("Play")                    the text in the current language, now
//   N_("Play")                    only a mark: a constant looked up later, where it is shown
//   TrN("{0} exam", "{0} exams", n)  the form of the current language's plural for n
//   NN_("{0} exam", "{0} exams")     only a mark of such a pair, looked up later by TrN
// A number in a sentence is an argument ("{0}", filled by Fill), never pasted beside the
// words, so that a translation can put it where its language wants it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#define N_(text) text
#define NN_(one, many) one, many

namespace texts {

// One message of a catalogue: its English key (a plural's key is its singular) and its
// translations (one, or one per plural form).
struct Message {
  const char* key;
  const char* const* forms;
  int formCount;
};

// One language's translations, as the build embeds them (tools/po_tables.py).
struct Catalogue {
  const char* code;  // BCP 47: "de", "pt-BR"
  const char* name;  // in its own language: "Deutsch"
  const Message* messages;  // sorted by key (strcmp)
  int messageCount;
  const unsigned char* pluralForms;  // the form for n = 0..199; above, that of 100 + n % 100
  bool listed;  // offered to players (the pseudo-language is not)
};

inline constexpr const char* kSource = "en";

// The catalogues the build embeds; the lookup knows only these.
void Install(std::span<const Catalogue> catalogues);
std::span<const Catalogue> Installed();

// The language of the run: a code of an installed catalogue, or English for any other.
void SetLanguage(std::string_view code);
const std::string& Language();
// Its name in itself: "English", "Deutsch".
std::string LanguageName();
// True when the language of the run is written right to left (Arabic): its layouts mirror.
bool RightToLeft();

// The languages a player may choose, English first, then the listed catalogues.
struct Choice {
  std::string code;
  std::string name;
};
std::vector<Choice> Choices();

std::string Tr(const char* english);
inline std::string Tr(const std::string& english) { return Tr(english.c_str()); }
std::string TrN(const char* singular, const char* plural, long long n);

// A sentence made where the language it is read in is not known yet (a code's refusal, made by
// the rules): its English pattern, marked by N_ or NN_ where it is written, and its arguments,
// each a phrase of its own (a clause, a school's name: looked up as well) or a text kept as it
// is (digits, a character as typed). Where a player sees it, Tr() says it in the run's
// language; logs and tools print English(), the English words as they always were.
class Phrase {
 public:
  Phrase() = default;  // no phrase: empty()
  explicit Phrase(std::string pattern, std::vector<Phrase> args = {});
  // A pattern with a plural: its form for `count`, as TrN chooses it.
  Phrase(const char* singular, const char* plural, long long count, std::vector<Phrase> args = {});
  static Phrase Verbatim(std::string text);
  static Phrase Number(long long n);

  bool empty() const { return pattern_.empty(); }
  std::string English() const;
  friend std::string Tr(const Phrase& phrase);

 private:
  std::string Said(const Catalogue* in) const;

  std::string pattern_;
  const char* plural_ = nullptr;
  long long count_ = 0;
  std::vector<Phrase> args_;
  bool verbatim_ = false;
};
std::string Tr(const Phrase& phrase);

// Fills each "{i}" of `pattern` (i a digit) with args[i]; in a language written right to left,
// each argument isolated (U+2068 … U+2069) so that it keeps its own direction ("A-", "0:14").
std::string Fill(const std::string& pattern, const std::vector<std::string>& args);
// The text without the isolates Fill puts in: for words that are spoken, not drawn.
std::string WithoutIsolates(std::string_view text);

// The installed catalogue closest to the languages wanted, most wanted first (locale names as
// the system gives them, "pt_BR.UTF-8", or BCP 47 tags, "pt-BR"): the same language and region,
// else the language alone ("es-MX" finds "es"), else the language in another region ("pt"
// finds "pt-BR"). English when none fits, or when English comes first.
std::string ClosestLanguage(const std::vector<std::string>& wanted);
// The same for one language asked for by name (a command line, a script): English, or an
// installed catalogue's code, one not offered to players too; none when none fits.
std::optional<std::string> Closest(std::string_view name);
// The languages the desktop's environment asks for, in gettext's order: LANGUAGE's list, then
// the first set of LC_ALL, LC_MESSAGES and LANG. `get` reads a variable (nullptr: unset).
std::vector<std::string> SystemLanguages(const char* (*get)(const char*));
// The items of a list with a separator ("pt_BR:pt", "de-DE,de"), empty ones left out.
std::vector<std::string> ListOf(std::string_view list, char separator);

}  // namespace texts
