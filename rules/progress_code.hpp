#pragma once
// Progress codes: the whole stored progress (schools, exam counters, saved exams, pi, records,
// settings) as one printable text, to take it to another phone, another browser, or back after
// a browser cleared its storage.
//
// The exam codes' letters (kCodeLetters, read in either case; spaces, line breaks and dashes
// between them are ignored): "P", a version letter, the stored values as compact JSON in 5
// bits a letter, and seven check letters, a CRC-32 over the version and the payload. Any one
// letter changed, a code cut short and a code of another kind are refused, with the reason.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/store.hpp"
#include "platform/texts.hpp"

using StoredValues = std::map<std::string, KeyValueStore::Value>;

struct ProgressCodeResult {
  std::optional<StoredValues> values;
  texts::Phrase error;  // why the code is refused, when there are no values (as ExamCodeResult's)
};

std::string EncodeProgressCode(const StoredValues& values);
ProgressCodeResult DecodeProgressCode(std::string_view code);

// A typed code is a progress code by its form: as NormalizeExamCode makes it, it begins with P,
// where an exam code begins with its version, a digit. Whether it reads is DecodeProgressCode's.
bool IsProgressCodeForm(std::string_view typed);
// The code in groups of five letters, as it is shown and copied; every decoder reads it back.
std::string GroupedProgressCode(const std::string& code);

// What an import replaces, for the question asked before it writes.
struct ProgressSummary {
  int pi = 0;
  int schoolsPassed = 0;
};
ProgressSummary SummarizeProgress(const StoredValues& values);

// The one batch that makes `current` hold the code's progress: every value of the code, and 0
// for every number stored now that the code does not hold (progress made here is replaced, not
// merged), but ReducedMotion, whose absence means "as the system prefers".
KeyValueStore::Batch ImportBatch(const StoredValues& current, const StoredValues& code);

// The values as the browser's stored document holds them: {"key": number or text}.
nlohmann::json StoredValuesToJson(const StoredValues& values);
// Nothing when `j` is not such an object; `error` then says what is wrong.
std::optional<StoredValues> StoredValuesFromJson(const nlohmann::json& j, std::string& error);
