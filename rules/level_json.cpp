/*
 * Converts exams to and from JSON and decides whether an exam can be played. Reading has two
 * stages: ReadCustomLevel checks the form of each field and builds the record, then CheckPlayable
 * tests the boards against the exam's own numbers, signs and row lengths. ReadSavedLevel runs both
 * on a text, while CustomLevelFromJson runs only the first. The readers share one error list and
 * go on after a mistake, so a single pass can gather several messages; success is judged by
 * whether the list has grown.
 */
#include "rules/level_json.hpp"

#include <algorithm>
#include <regex>

#include "platform/json_text.hpp"
#include "rules/json_fields.hpp"
#include "rules/limits.hpp"

using nlohmann::json;

namespace {

json TabelasToJson(const CustomColumnPatern& row) {
  // Starting from an explicit array makes an empty row come out as []; a default json value would
  // be written as null, which ReadRow refuses.
  json tabelas = json::array();
  for (const CustomTabela& t : row.tabelas)
    tabelas.push_back({{"score", t.score},
                       {"formul", t.formul},
                       {"solved", t.solved},
                       {"solveTime", t.solveTime},
                       {"ipucuUseCount", t.ipucuUseCount}});
  return {{"tabelas", tabelas}};
}

// Minutes:seconds or hours:minutes:seconds, as the exam timer writes it (1:2:05, 12:30, 0:07).
bool IsTimerText(const std::string& text) {
  // Static, so the pattern is built once. Hours and minutes take no leading zero and seconds need
  // two digits: 0:07 and 1:2:05 pass, 00:07, 5:7 and 1:02:05 do not.
  static const std::regex form("^(?:[1-9][0-9]*:)?(?:[0-9]|[1-5][0-9]):[0-5][0-9]$");
  return std::regex_match(text, form);
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::optional<CustomTabela> ReadTabela(const json& j, const std::string& path, std::vector<std::string>& errors) {
  if (!j.is_object()) return errors.push_back(path + ": expected an object"), std::nullopt;
  // The list may already hold messages from other boards, so only growth beyond this count means
  // that this board failed.
  size_t before = errors.size();
  JsonFields f(j, path, errors);
  f.RejectUnknown({"score", "formul", "solved", "solveTime", "ipucuUseCount"});
  std::optional<int32_t> score = f.Int("score");
  std::optional<std::string> formul = f.String("formul");
  std::optional<bool> solved = f.BoolOr("solved", false);
  std::optional<std::string> solveTime = f.StringOr("solveTime", "");
  std::optional<int32_t> ipucuUseCount = f.IntOr("ipucuUseCount", 0);
  // Compared only when both fields were read, since a failed one has its own message. "3+4X2" with
  // score 11 is refused here, because the chain makes 14.
  if (formul && score) {
    std::optional<int32_t> value = EvaluateFormula(*formul);
    if (!value) f.Fail("formul", "\"" + *formul + "\" is not a formula text");
    else if (*value != *score)
      f.Fail("formul", "\"" + *formul + "\" makes " + std::to_string(*value) + ", not the score " + std::to_string(*score));
  }
  if (solveTime && !solveTime->empty() && !IsTimerText(*solveTime))
    f.Fail("solveTime", "\"" + *solveTime + "\" is not a timer text such as 1:05");
  if (ipucuUseCount && *ipucuUseCount < 0) f.Fail("ipucuUseCount", "must be 0 or more");
  // Each empty optional above has left a message, so an unchanged count means that all five can be
  // dereferenced.
  if (errors.size() != before) return std::nullopt;
  return CustomTabela{*score, *formul, *solved, *solveTime, *ipucuUseCount};
}

std::optional<CustomColumnPatern> ReadRow(const JsonFields& level, const char* key, std::vector<std::string>& errors) {
  const json* row = level.Object(key);
  if (!row) return std::nullopt;
  JsonFields f(*row, level.PathOf(key), errors);
  f.RejectUnknown({"tabelas"});
  const json* tabelas = f.Array("tabelas");
  if (!tabelas) return std::nullopt;
  // An overlong row is reported but still read, and may even be returned; ReadCustomLevel drops
  // the exam because the error list has grown.
  if (tabelas->size() > size_t(kBoardsPerRow))
    f.Fail("tabelas", "a row holds at most " + std::to_string(kBoardsPerRow) + " boards, has " +
                          std::to_string(tabelas->size()));
  CustomColumnPatern result;
  bool complete = true;
  for (size_t i = 0; i < tabelas->size(); ++i) {
    std::optional<CustomTabela> t = ReadTabela((*tabelas)[i], Index(f.PathOf("tabelas"), i), errors);
    // One bad board spoils the row, but the loop goes on so that later boards are checked and
    // reported too.
    complete = complete && t.has_value();
    if (t) result.tabelas.push_back(*t);
  }
  if (!complete) return std::nullopt;
  return result;
}

// Checks the range of each number and then the length of the list, so one call can report several
// faults. Repeated digits are accepted, because each entry is a button of its own.
std::optional<std::vector<int>> ReadNumbers(const JsonFields& f) {
  std::optional<std::vector<int32_t>> numbers = f.IntArray("usedNumbers");
  if (!numbers) return std::nullopt;
  bool ok = true;
  for (size_t i = 0; i < numbers->size(); ++i) {
    int n = (*numbers)[i];
    if (n < 1 || n > 9) {
      f.Fail("usedNumbers", Index("entry ", i) + " is " + std::to_string(n) + ", not a digit from 1 to 9");
      ok = false;
    }
  }
  if (numbers->empty() || numbers->size() > size_t(kNumberSlots)) {
    f.Fail("usedNumbers", "needs 1 to " + std::to_string(kNumberSlots) + " numbers, has " +
                              std::to_string(numbers->size()));
    ok = false;
  }
  if (!ok) return std::nullopt;
  return std::vector<int>(numbers->begin(), numbers->end());
}

std::optional<signPatern> ReadSigns(const JsonFields& level, std::vector<std::string>& errors) {
  const json* pattern = level.Object("signPatern");
  if (!pattern) return std::nullopt;
  JsonFields f(*pattern, level.PathOf("signPatern"), errors);
  f.RejectUnknown({"signs"});
  std::optional<std::vector<int32_t>> codes = f.IntArray("signs");
  if (!codes) return std::nullopt;
  signPatern result;
  bool ok = true;
  for (size_t i = 0; i < codes->size(); ++i) {
    int32_t code = (*codes)[i];
    if (code < 0 || code >= kIslemCount) {
      f.Fail("signs", Index("entry ", i) + " is " + std::to_string(code) + ", not an operation 0 to 3");
      ok = false;
    }
    // A code out of range is stored as well, but ok is false by then and the result is never
    // returned.
    result.signs.push_back(static_cast<Islem>(code));
  }
  if (codes->size() > size_t(kSignSlots)) {
    f.Fail("signs", "at most " + std::to_string(kSignSlots) + " signs fit, has " + std::to_string(codes->size()));
    ok = false;
  }
  if (!ok) return std::nullopt;
  return result;
}

// The multiset of `needed` fits inside `available`.
template <class T>
bool FitsIn(std::vector<T> needed, std::vector<T> available) {
  // std::includes needs both ranges sorted and counts repeats: 3, 3 does not fit in 3, 4, so a
  // button cannot be used twice.
  std::sort(needed.begin(), needed.end());
  std::sort(available.begin(), available.end());
  return std::includes(available.begin(), available.end(), needed.begin(), needed.end());
}

// A board must be solvable with the exam's own buttons.
void CheckBoard(const CustomLevel& level, const CustomTabela& t, int rowSigns, const std::string& path,
                std::vector<std::string>& problems) {
  // A wrong length ends the check of this board, so the later tests see only formulas of the row's
  // length.
  if (FormulaSignCount(t.formul) != rowSigns) {
    problems.push_back(path + ".formul: \"" + t.formul + "\" has " + std::to_string(FormulaSignCount(t.formul)) +
                       " operations, the row needs " + std::to_string(rowSigns));
    return;
  }
  std::vector<int> digits;
  std::vector<Islem> ops;
  for (size_t i = 0; i < t.formul.size(); ++i) {
    // Digits stand at even positions and operations at odd ones, the layout that EvaluateFormula
    // accepts.
    if (i % 2 == 0) digits.push_back(t.formul[i] - '0');
    else if (auto op = IslemFromChar(t.formul[i])) ops.push_back(*op);
  }
  if (!FitsIn(digits, level.usedNumbers) || !FitsIn(ops, level.signPatern.signs))
    problems.push_back(path + ".formul: \"" + t.formul + "\" cannot be built from the exam's buttons");
  // Replays the formula one operation at a time, because a division must be exact at the value
  // reached so far, not just in the end result. 7-1/2 passes, as 6 / 2 leaves nothing over; 7/2X4
  // is refused at its first step, although the chain would give 12.
  int32_t running = digits.empty() ? 0 : digits[0];
  for (size_t i = 1; i < digits.size(); ++i) {
    if (ops[i - 1] == Islem::divide && !DividesExactly(running, digits[i])) {
      problems.push_back(path + ".formul: \"" + t.formul + "\" divides inexactly, which play does not offer");
      return;
    }
    running = EvaluateChain({running, digits[i]}, {ops[i - 1]});
  }
}

}  // namespace

// Adds messages to problems and never clears it, so a caller can gather those of several exams. It
// expects formulas that have already been read as formula texts.
void CheckPlayable(const CustomLevel& level, const std::string& path, std::vector<std::string>& problems) {
  const CustomColumnPatern* rows[kBoardRows] = {&level.firstRow, &level.secondRow, &level.thirdRow};
  const char* names[kBoardRows] = {"firstRow", "secondRow", "thirdRow"};
  size_t boards = 0, solved = 0;
  for (int r = 0; r < kBoardRows; ++r) {
    // Each row has one operation fewer than the row above: a signCount of 3 gives 3, 2 and 1,
    // while 2 leaves none for the third row, which must then be empty.
    int rowSigns = level.signCount - r;
    const auto& tabelas = rows[r]->tabelas;
    boards += tabelas.size();
    std::string rowPath = JsonFields::Join(path, names[r]);
    if (rowSigns < 1 && !tabelas.empty()) problems.push_back(rowPath + ": a row without operations holds no boards");
    // With no operations left the boards are skipped, as the row as a whole has just been
    // reported.
    for (size_t i = 0; i < tabelas.size() && rowSigns >= 1; ++i) {
      CheckBoard(level, tabelas[i], rowSigns, Index(rowPath + ".tabelas", i), problems);
      solved += tabelas[i].solved;
    }
  }
  std::string exam = path.empty() ? "exam" : path;
  // The empty exam is tested first, since 0 solved of 0 boards would otherwise count as all
  // solved.
  if (boards == 0) problems.push_back(exam + ": an exam needs at least one board");
  else if (solved == boards) problems.push_back(exam + ": every board is already solved, so the exam could never end");
}

std::optional<CustomLevel> ReadSavedLevel(std::string_view text, std::string& problem) {
  std::string malformed;
  std::optional<json> j = ParseJsonText(text, malformed);
  if (!j) {
    problem = "it is not JSON: " + malformed;
    return std::nullopt;
  }
  std::vector<std::string> problems;
  std::optional<CustomLevel> level = ReadCustomLevel(*j, "", problems);
  // Runs only on a complete record; after a failed read there is no level to test.
  if (level) CheckPlayable(*level, "", problems);
  // No problems also means that level holds a value, because ReadCustomLevel leaves a message
  // whenever it returns nothing.
  if (problems.empty()) return level;
  // Only the first problem reaches the caller, and form errors come before those of play.
  problem = problems.front();
  return std::nullopt;
}

// The keys must stay the same as those ReadCustomLevel knows: one added only here would make it
// refuse the saved exam as having an unknown field.
json CustomLevelToJson(const CustomLevel& level) {
  return {{"examNumber", level.examNumber},
          {"currentTime", level.currentTime},
          {"maximumScores", level.maximumScores},
          {"scoresCanBeMinus", level.scoresCanBeMinus},
          {"usedNumbers", level.usedNumbers},
          {"signPatern", {{"signs", IslemCodes(level.signPatern.signs)}}},
          {"signCount", level.signCount},
          {"firstRow", TabelasToJson(level.firstRow)},
          {"secondRow", TabelasToJson(level.secondRow)},
          {"thirdRow", TabelasToJson(level.thirdRow)}};
}

// Reads every field before giving up, and returns either a complete level or nothing. The level is
// checked for form alone, so its boards may still be impossible to build from its buttons.
std::optional<CustomLevel> ReadCustomLevel(const json& j, const std::string& path, std::vector<std::string>& errors) {
  if (!j.is_object()) return errors.push_back((path.empty() ? "exam" : path) + ": expected an object"), std::nullopt;
  size_t before = errors.size();
  JsonFields f(j, path, errors);
  f.RejectUnknown({"examNumber", "currentTime", "maximumScores", "scoresCanBeMinus", "usedNumbers", "signPatern",
                   "signCount", "firstRow", "secondRow", "thirdRow"});
  CustomLevel level;
  std::optional<int32_t> examNumber = f.Int("examNumber");
  std::optional<std::string> currentTime = f.StringOr("currentTime", "");
  if (currentTime && !currentTime->empty() && !IsTimerText(*currentTime))
    f.Fail("currentTime", "\"" + *currentTime + "\" is not a timer text such as 1:05");
  // May be left out, which gives an empty list, whereas scoresCanBeMinus below is required.
  std::optional<std::vector<int32_t>> maximumScores =
      f.Has("maximumScores") ? f.IntArray("maximumScores") : std::vector<int32_t>{};
  std::optional<std::vector<bool>> scoresCanBeMinus = f.BoolArray("scoresCanBeMinus");
  std::optional<std::vector<int>> usedNumbers = ReadNumbers(f);
  std::optional<signPatern> signs = ReadSigns(f, errors);
  std::optional<int32_t> signCount = f.Int("signCount");
  if (signCount && (*signCount < kMinSignCount || *signCount > kMaxSignCount))
    f.Fail("signCount", "must be " + std::to_string(kMinSignCount) + " to " + std::to_string(kMaxSignCount) +
                            ", is " + std::to_string(*signCount));
  // A braced list is evaluated from left to right, so messages come in row order.
  std::optional<CustomColumnPatern> rows[3] = {ReadRow(f, "firstRow", errors), ReadRow(f, "secondRow", errors),
                                               ReadRow(f, "thirdRow", errors)};
  // This must stay ahead of the assignments below, which dereference optionals that are filled
  // only when no message was added.
  if (errors.size() != before) return std::nullopt;
  level.examNumber = *examNumber;
  level.currentTime = *currentTime;
  level.maximumScores = *maximumScores;
  level.scoresCanBeMinus = *scoresCanBeMinus;
  level.usedNumbers = *usedNumbers;
  level.signPatern = *signs;
  level.signCount = *signCount;
  level.firstRow = *rows[0];
  level.secondRow = *rows[1];
  level.thirdRow = *rows[2];
  return level;
}

std::optional<CustomLevel> CustomLevelFromJson(const json& j, std::string* error) {
  std::vector<std::string> errors;
  std::optional<CustomLevel> level = ReadCustomLevel(j, "", errors);
  // The caller may pass no error pointer; otherwise it gets the first message only, and its text
  // is left alone on success.
  if (!level && error) *error = errors.empty() ? "not an exam record" : errors.front();
  return level;
}
