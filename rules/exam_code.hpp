#pragma once
// Exam codes: a short text that names an exam, to pass it on and play it again.
//
// A code holds only what makes the exam: the school it came from, its exam number (0 for an
// exam without one: the daily quiz, a challenge), the numbers and signs, the operation count
// of the first row (each row below has one operation fewer, as the screen lays them out) and
// each row's targets. The boards' formulas are worked out again by the game's enumeration, so
// a code cannot carry a wrong one. Letters: digits 2-9 and A-Z without I and O (no 0/O or
// 1/I/L to mistake), read in either case. The first letter is the version, the last two a
// CRC-10 over the others, so that any one mistyped letter or two swapped neighbours are caught.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/texts.hpp"
#include "rules/records.hpp"

// The letters of every code the game spells (exam codes, progress codes).
inline constexpr std::string_view kCodeLetters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

// An exam with the school it belongs to, as a code carries it.
struct CodedExam {
  int schoolIndex = 0;  // into the content's school list
  CustomLevel level;    // a fresh exam: nothing solved, no time, no hints
};

struct ExamCodeResult {
  std::optional<CodedExam> exam;
  // What is wrong with the code, when there is no exam: Tr() where a player sees it, English()
  // for logs and tools.
  texts::Phrase error;
};

using SchoolList = std::vector<std::shared_ptr<SchoolSetup>>;

// The code of an exam, or an empty text with `error` set when the exam cannot have one (a
// target its numbers and signs cannot reach, more boards than a row holds, ...).
std::string EncodeExamCode(const CodedExam& exam, const SchoolList& schools, std::string* error = nullptr);

// A code as people paste it, made the letters of a code: only the part after the last "#" (a
// whole address), with no spaces, dashes or invisible characters, full-width forms folded to
// their ASCII ones. Anything else stays as it was typed, for DecodeExamCode to name.
std::string NormalizeExamCode(std::string_view typed);

// The exam a code names (as typed: NormalizeExamCode first), with the school's own fields and
// the enumeration's formulas, or the reason the code is refused.
ExamCodeResult DecodeExamCode(std::string_view code, const SchoolList& schools);

// The letters of any exam, checked or not, and the check letters added to a version letter
// and payload: the parts of EncodeExamCode, for tests that need codes of bad exams.
std::string SpellExamCode(const CodedExam& exam);
std::string SealExamCode(std::string_view versionAndPayload);

// The JSON form of a coded exam, for designers and tests: {"school": sName, "exam": the exam
// record (the saved exam's form)}.
nlohmann::json CodedExamToJson(const CodedExam& exam, const SchoolList& schools);
// Nothing when the JSON is not one; `error` then says what is wrong.
std::optional<CodedExam> CodedExamFromJson(const nlohmann::json& j, const SchoolList& schools, std::string& error);
