#include "rules/progress_code.hpp"

#include <cctype>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/quoted_text.hpp"
#include "rules/exam_code.hpp"
#include "rules/progress_keys.hpp"

namespace {

constexpr char kMark = 'P';
constexpr int kProgressVersion = 0;
constexpr int kProgressLetterBits = 5;
constexpr int kProgressCheckLetters = 7;  // 35 bits, of which the CRC-32 fills the lower 32

// CRC-32 (the reflected IEEE polynomial) over the letters' values, one byte each.
uint32_t Crc32(const std::vector<int>& letters) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int letter : letters) {
    crc ^= uint32_t(letter);
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (~(crc & 1) + 1));
  }
  return ~crc;
}

std::vector<int> CheckLetters(uint32_t check) {
  std::vector<int> letters(kProgressCheckLetters);
  for (int i = kProgressCheckLetters - 1; i >= 0; --i, check >>= kProgressLetterBits) letters[size_t(i)] = int(check & 31);
  return letters;
}

std::vector<int> BytesToLetters(const std::string& bytes) {
  std::vector<int> letters;
  uint32_t pending = 0;
  int bits = 0;
  for (unsigned char byte : bytes) {
    pending = (pending << 8) | byte;
    bits += 8;
    while (bits >= kProgressLetterBits) {
      bits -= kProgressLetterBits;
      letters.push_back(int((pending >> bits) & 31));
    }
  }
  if (bits > 0) letters.push_back(int((pending << (kProgressLetterBits - bits)) & 31));
  return letters;
}

// The bytes the letters spell; nothing when the letters left over are not zero padding.
std::optional<std::string> LettersToBytes(std::vector<int>::const_iterator begin, std::vector<int>::const_iterator end) {
  std::string bytes;
  uint32_t pending = 0;
  int bits = 0;
  for (auto it = begin; it != end; ++it) {
    pending = (pending << kProgressLetterBits) | uint32_t(*it);
    bits += kProgressLetterBits;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(char((pending >> bits) & 0xFF));
    }
  }
  if (bits >= kProgressLetterBits || (pending & ((1u << bits) - 1)) != 0) return std::nullopt;
  return bytes;
}

using texts::Phrase;

ProgressCodeResult Refuse(Phrase why) { return {std::nullopt, std::move(why)}; }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

nlohmann::json StoredValuesToJson(const StoredValues& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) j[key] = *number;
    else j[key] = std::get<std::string>(value);
  }
  return j;
}

std::optional<StoredValues> StoredValuesFromJson(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "the values are not an object of keys";
    return std::nullopt;
  }
  StoredValues values;
  for (const auto& [key, value] : j.items()) {
    if (key.empty()) {
      error = "a key is empty";
      return std::nullopt;
    }
    if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
      values[key] = int32_t(value.get<int64_t>());
    } else if (value.is_string()) {
      values[key] = value.get<std::string>();
    } else {
      error = "the value of " + key + " is neither a whole number nor a text";
      return std::nullopt;
    }
  }
  return values;
}

std::string EncodeProgressCode(const StoredValues& values) {
  std::vector<int> body{kProgressVersion};
  for (int letter : BytesToLetters(StoredValuesToJson(values).dump())) body.push_back(letter);
  std::string code(1, kMark);
  for (int letter : body) code += kCodeLetters[size_t(letter)];
  for (int letter : CheckLetters(Crc32(body))) code += kCodeLetters[size_t(letter)];
  return code;
}

ProgressCodeResult DecodeProgressCode(std::string_view code) {
  std::vector<int> letters;
  bool marked = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '-') continue;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!marked) {
      if (upper != kMark) return Refuse(Phrase(N_("This is not a progress code: a progress code begins with P.")));
      marked = true;
      continue;
    }
    size_t at = kCodeLetters.find(upper);
    if (at == std::string_view::npos) {
      // Named whole, as typed: a character of several bytes, never one byte of it.
      const size_t bytes = CharacterBytes(code.substr(i));
      if (bytes == 0) return Refuse(Phrase(N_("This is not a progress code: it holds bytes that are not text.")));
      return Refuse(Phrase(N_("This is not a progress code: \"{0}\" is not one of its letters (2 to 9 and A to Z without I and O)."),
                           {Phrase::Verbatim(std::string(code.substr(i, bytes)))}));
    }
    letters.push_back(int(at));
  }
  if (!marked) return Refuse(Phrase(N_("No progress code was given.")));
  if (letters.size() < size_t(1 + kProgressCheckLetters)) return Refuse(Phrase(N_("This progress code is cut short.")));
  if (letters.front() != kProgressVersion)
    return Refuse(Phrase(N_("This progress code is of version {0}, which this game does not know (it reads version {1})."),
                         {Phrase::Number(letters.front()), Phrase::Number(kProgressVersion)}));
  const std::vector<int> body(letters.begin(), letters.end() - kProgressCheckLetters);
  const std::vector<int> check(letters.end() - kProgressCheckLetters, letters.end());
  if (CheckLetters(Crc32(body)) != check)
    return Refuse(Phrase(N_("This progress code is damaged or cut short: its check letters do not match.")));
  std::optional<std::string> bytes = LettersToBytes(body.begin() + 1, body.end());
  const nlohmann::json j = nlohmann::json::parse(bytes.value_or(""), nullptr, false);
  std::string error;
  std::optional<StoredValues> values = j.is_discarded() ? std::nullopt : StoredValuesFromJson(j, error);
  if (!values) return Refuse(Phrase(N_("This progress code holds nothing the game can read.")));
  return {std::move(values), {}};
}

bool IsProgressCodeForm(std::string_view typed) {
  const std::string code = NormalizeExamCode(typed);
  return !code.empty() && std::toupper(static_cast<unsigned char>(code.front())) == kMark;
}

std::string GroupedProgressCode(const std::string& code) {
  constexpr size_t kGroup = 5;
  std::string grouped;
  for (size_t at = 0; at < code.size(); at += kGroup) {
    if (at > 0) grouped += ' ';
    grouped += code.substr(at, kGroup);
  }
  return grouped;
}

ProgressSummary SummarizeProgress(const StoredValues& values) {
  ProgressSummary summary;
  for (const auto& [key, value] : values) {
    const int32_t* number = std::get_if<int32_t>(&value);
    if (!number) continue;
    if (key == keys::PiCount) summary.pi = *number;
    else if (EndsWith(key, keys::Finished("")) && *number != 0) ++summary.schoolsPassed;
  }
  return summary;
}

KeyValueStore::Batch ImportBatch(const StoredValues& current, const StoredValues& code) {
  KeyValueStore::Batch batch;
  for (const auto& [key, value] : code) batch.push_back({key, value});
  for (const auto& [key, value] : current)
    if (std::holds_alternative<int32_t>(value) && !code.count(key) && key != keys::ReducedMotion)
      batch.push_back({key, int32_t{0}});
  return batch;
}
