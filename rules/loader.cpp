#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "rules/content.hpp"
#include "rules/limits.hpp"
#include "embedded_content.hpp"
#include "platform/bounded_file.hpp"
#include "platform/json_text.hpp"
#include "rules/exam_code.hpp"
#include "rules/json_fields.hpp"
#include "rules/level_json.hpp"
#include "rules/progress_keys.hpp"
#include "rules/enumeration.hpp"

using nlohmann::json;

namespace {

// Collects problems for one school, each as `file: school "name": field: problem`.
class SchoolErrors {
 public:
  SchoolErrors(const std::string& file, std::string school, std::vector<std::string>& out)
      : file_(file), school_(std::move(school)), out_(out) {}
  void Add(const std::string& fieldAndProblem) { out_.push_back(file_ + ": school " + school_ + ": " + fieldAndProblem); }
  void AddAll(const std::vector<std::string>& fieldProblems) {
    for (auto& p : fieldProblems) Add(p);
  }

 private:
  // Both references belong to the caller, so the file name and the error list must outlive this
  // object; ReadSchool keeps it as a local for that reason.
  const std::string& file_;
  std::string school_;
  std::vector<std::string>& out_;
};

// Takes exactly "#" and six hex digits of either case, and nothing for other text. "#FF8000" reads
// as 255, 128 and 0, giving 1.0, about 0.502 and 0, with alpha fixed at 1.
std::optional<Color> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  // Reads the two digits at `i`. A valid pair lies between 0 and 255, so -1 can stand for a bad
  // digit; the length test above keeps `i + 1` inside the text.
  auto hex = [&](size_t i) -> int {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = text[k];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  };
  int r = hex(1), g = hex(3), b = hex(5);
  if (r < 0 || g < 0 || b < 0) return std::nullopt;
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

// A faulty pattern or code is reported and skipped so that the rest still get looked at. The
// shortened result never reaches play, because one problem is enough for ReadSchool to refuse the
// school.
std::vector<SignPaternSetup> ReadPatterns(const JsonFields& f, std::vector<std::string>& problems) {
  std::vector<SignPaternSetup> patterns;
  const json* list = f.Array("signPaterns");
  if (!list) return patterns;
  for (size_t i = 0; i < list->size(); ++i) {
    std::string path = "signPaterns[" + std::to_string(i) + "]";
    const json& p = (*list)[i];
    if (!p.is_array()) {
      problems.push_back(path + ": expected an array of operation codes 0 to 3");
      continue;
    }
    SignPaternSetup pattern;
    for (size_t k = 0; k < p.size(); ++k) {
      // The type test must come first, as get would throw on a string. Comparing in 64 bits stops
      // 4294967296 from wrapping to 0 and passing as a code; the narrowing cast below relies on
      // this range.
      if (!p[k].is_number_integer() || p[k].get<int64_t>() < 0 || p[k].get<int64_t>() >= kIslemCount) {
        problems.push_back(path + "[" + std::to_string(k) + "]: expected an operation code 0 to 3");
        continue;
      }
      pattern.signs.push_back(static_cast<Islem>(p[k].get<int>()));
    }
    patterns.push_back(pattern);
  }
  return patterns;
}

// Checks the generation contracts that the game relies on without testing them at run time.
void CheckGeneration(const SchoolSetup& s, std::vector<std::string>& problems) {
  // A count that could not be read arrives here as 0 and fails this minimum too.
  if (s.examCount < 1) problems.push_back("examCount: must be 1 or more");
  // The limit also bounds the stored keys, since SchoolRecordKeys makes two for each exam.
  if (s.examCount > kMaxExamCount) problems.push_back("examCount: at most " + std::to_string(kMaxExamCount));
  if (s.numbers.size() > size_t(kMaxPoolSize))
    problems.push_back("numbers: at most " + std::to_string(kMaxPoolSize) + " entries, has " +
                       std::to_string(s.numbers.size()));
  if (s.signPaterns.size() > size_t(kMaxPatterns))
    problems.push_back("signPaterns: at most " + std::to_string(kMaxPatterns) + " patterns, has " +
                       std::to_string(s.signPaterns.size()));
  if (s.signCount < kMinSignCount || s.signCount > kMaxSignCount) {
    problems.push_back("signCount: must be " + std::to_string(kMinSignCount) + " to " + std::to_string(kMaxSignCount));
    return;  // the other checks depend on it
  }
  // ForEachDistinctDraw uses these values as indexes into a ten-entry array, so a digit outside
  // the range must be refused before it runs.
  for (size_t i = 0; i < s.numbers.size(); ++i)
    if (s.numbers[i] < 1 || s.numbers[i] > 9)
      problems.push_back("numbers[" + std::to_string(i) + "]: " + std::to_string(s.numbers[i]) +
                         " is not a digit from 1 to 9");
  // A formula with n two-sided operations takes n + 1 numbers: signCount 3 needs at least 4 on the
  // buttons.
  if (s.numberCount < s.signCount + 1)
    problems.push_back("numberCount: must be at least signCount + 1 (" + std::to_string(s.signCount + 1) + ")");
  // Repeated digits count as separate entries, so the pool 1, 1, 2 allows a draw of three. With a
  // larger count no draw could ever be completed.
  if (s.numberCount > static_cast<int>(s.numbers.size()))
    problems.push_back("numberCount: larger than the number pool (" + std::to_string(s.numbers.size()) + ")");
  if (s.numberCount > kNumberSlots)
    problems.push_back("numberCount: at most " + std::to_string(kNumberSlots) + " number buttons fit");
  if (s.signPaterns.empty()) problems.push_back("signPaterns: needs at least one pattern");
  for (size_t i = 0; i < s.signPaterns.size(); ++i) {
    size_t n = s.signPaterns[i].signs.size();
    std::string path = "signPaterns[" + std::to_string(i) + "]";
    if (n < static_cast<size_t>(s.signCount))
      problems.push_back(path + ": needs at least signCount (" + std::to_string(s.signCount) + ") signs");
    if (n > static_cast<size_t>(kSignSlots))
      problems.push_back(path + ": at most " + std::to_string(kSignSlots) + " sign buttons fit");
  }
  // Each row down uses one operation fewer, so a small signCount leaves rows out: 2 gives two
  // rows, while 4 is held to three. Entries beyond these rows are accepted and not looked at.
  size_t rows = static_cast<size_t>(std::min(s.signCount, kBoardRows));
  if (s.maximumScores.size() < rows)
    problems.push_back("maximumScores: needs an entry for each of the " + std::to_string(rows) + " rows with operations");
  if (s.scoresCanBeMinus.size() < rows)
    problems.push_back("scoresCanBeMinus: needs an entry for each of the " + std::to_string(rows) +
                       " rows with operations");
  // The limits are floats, so 2.5 passes. All three are checked, even when signCount gives fewer
  // rows.
  const float limits[3] = {s.columnPatern.x, s.columnPatern.y, s.columnPatern.z};
  for (int r = 0; r < 3; ++r)
    if (limits[r] < 0 || limits[r] > kBoardsPerRow)
      problems.push_back("columnPatern[" + std::to_string(r) + "]: must be 0 to " + std::to_string(kBoardsPerRow) +
                         " boards");
}

// Calls `visit` with each distinct draw of `count` numbers from the pool (sorted), as a count
// of each digit up to the pool's own, until it returns false. Whatever the pool's size there are
// at most C(9 + 6 - 1, 6) = 3003 draws of six digits.
template <class Visit>
bool ForEachDistinctDraw(const std::vector<int>& pool, int count, Visit visit) {
  // Indexed by the digit itself, which leaves entry 0 unused.
  std::array<int, 10> available{};
  for (int n : pool) ++available[size_t(n)];
  std::vector<int> drawn;
  // The lambda takes itself as `self` because it cannot call itself by name. False from `visit`
  // passes up through every level and ends the whole search.
  auto draw = [&](auto& self, int digit) -> bool {
    // Must come before the test for running out of digits, or a draw completed by a 9 would be
    // lost.
    if (static_cast<int>(drawn.size()) == count) return visit(drawn);
    // Too few numbers were taken on this path, so it is no draw; true lets the search go on with
    // the other paths.
    if (digit > 9) return true;
    size_t before = drawn.size();
    int most = std::min(available[size_t(digit)], count - static_cast<int>(before));
    // Tries each possible amount of this digit, largest first. For the pool 1, 1, 2 and a count of
    // 2: two 1s give 1,1; one 1 leads on to 1,2; no 1s leaves only the single 2, which falls short
    // and is dropped. Each draw comes up once, however often a digit repeats in the pool.
    for (int taken = most; taken >= 0; --taken) {
      // All levels share one vector, so the copies from the previous try must go before the new
      // amount is added.
      drawn.resize(before, 0);
      drawn.insert(drawn.end(), size_t(taken), digit);
      if (!self(self, digit + 1)) return false;
    }
    drawn.resize(before);
    return true;
  };
  return draw(draw, 1);
}

// Every draw of numbers and pattern must leave some row a target. The value sets depend on
// neither the order of the draw nor that of the pattern, so each distinct draw and each distinct
// set of signs is checked once, and each row only until it reaches a first target.
void CheckEveryDrawHasTargets(const SchoolSetup& s, std::vector<std::string>& problems) {
  // Needs a school that CheckGeneration found no problem in: the indexing by row below trusts the
  // lengths checked there.
  const int rows = std::min(s.signCount, kBoardRows);
  // For each distinct set of signs (by its first index), one DrawTargets per row.
  std::vector<std::pair<size_t, std::vector<DrawTargets>>> patterns;
  std::set<std::vector<int>> seen;
  for (size_t p = 0; p < s.signPaterns.size(); ++p) {
    // Sorting makes the patterns 0,1 and 1,0 the same key, so the second is skipped and a problem
    // names the index of the first.
    std::vector<int> signs = IslemCodes(s.signPaterns[p].signs);
    std::sort(signs.begin(), signs.end());
    if (!seen.insert(signs).second) continue;
    std::vector<DrawTargets> byRow;
    // Row 0 uses all signCount operations and each later row one fewer: signCount 4 gives searches
    // with 4, 3 and 2. They are built once here and then serve every draw.
    for (int row = 0; row < rows; ++row)
      byRow.emplace_back(s.signCount - row, signs, true, !s.scoresCanBeMinus[size_t(row)], s.maximumScores[size_t(row)]);
    patterns.emplace_back(p, std::move(byRow));
  }
  // The result can be ignored because the visitor records its own problem. It stops at the first
  // failing draw, so a school gets at most one such message and not one for each bad draw.
  ForEachDistinctDraw(s.numbers, s.numberCount, [&](const std::vector<int>& drawn) {
    for (auto& [p, byRow] : patterns) {
      bool any = false;
      // The rows with fewer signs are the cheapest to search, so they go first.
      for (int row = rows - 1; row >= 0 && !any; --row) any = byRow[size_t(row)].Any(drawn);
      if (!any) {
        std::string numbers;
        for (int d : drawn) numbers += (numbers.empty() ? "" : ",") + std::to_string(d);
        problems.push_back("signPaterns[" + std::to_string(p) + "]: the numbers " + numbers +
                           " reach no allowed target in any row, so such an exam would have no boards");
        return false;
      }
    }
    return true;
  });
}

// Holds an authored exam to its school before CheckPlayable looks at the exam by itself: in a
// school with examCount 10, an exam numbered 12 is refused here.
void CheckAuthored(const SchoolSetup& s, const CustomLevel& level, const std::string& path,
                   std::vector<std::string>& problems) {
  if (level.signCount != s.signCount)
    problems.push_back(path + ".signCount: must equal the school's signCount " + std::to_string(s.signCount));
  if (level.examNumber < 1 || level.examNumber > s.examCount)
    problems.push_back(path + ".examNumber: must be 1 to examCount (" + std::to_string(s.examCount) + ")");
  CheckPlayable(level, path, problems);
}

// Reads with fallback values so that one bad field does not hide the next, and returns a school
// only if no problem was added at any step. Problems are gathered without a prefix and get the
// file and school name at the end.
std::optional<SchoolSetup> ReadSchool(const json& j, const std::string& file, size_t index,
                                      std::vector<std::string>& errors) {
  // Worked out before the object test, so that even an entry that is no object can be named, by
  // its zero-based index. The contains test must come before the lookup: reading an absent key of
  // a const json is undefined.
  std::string label = j.is_object() && j.contains("sName") && j["sName"].is_string()
                          ? "\"" + j["sName"].get<std::string>() + "\""
                          : "#" + std::to_string(index);
  SchoolErrors out(file, label, errors);
  if (!j.is_object()) {
    out.Add("expected an object");
    return std::nullopt;
  }
  std::vector<std::string> problems;
  JsonFields f(j, "", problems);
  f.RejectUnknown({"sName", "sNameSchoolTag", "color", "examCount", "forceUnlock", "maximumScores",
                   "scoresCanBeMinus", "numbers", "numberCount", "signPaterns", "signCount", "columnPatern",
                   "customlevels"});
  SchoolSetup s;
  s.sName = f.String("sName").value_or("");
  if (j.contains("sName") && s.sName.empty()) problems.push_back("sName: must not be empty");
  s.sNameSchoolTag = f.StringOr("sNameSchoolTag", "").value_or("");
  if (auto c = f.String("color")) {
    if (auto parsed = ParseColor(*c)) s.color = *parsed;
    else problems.push_back("color: expected \"#RRGGBB\", got \"" + *c + "\"");
  }
  s.examCount = f.Int("examCount").value_or(0);
  s.forceUnlock = f.BoolOr("forceUnlock", false).value_or(false);
  s.maximumScores = f.IntArray("maximumScores").value_or(std::vector<int32_t>{});
  s.scoresCanBeMinus = f.BoolArray("scoresCanBeMinus").value_or(std::vector<bool>{});
  auto numbers = f.IntArray("numbers").value_or(std::vector<int32_t>{});
  s.numbers.assign(numbers.begin(), numbers.end());
  s.numberCount = f.Int("numberCount").value_or(0);
  s.signPaterns = ReadPatterns(f, problems);
  s.signCount = f.Int("signCount").value_or(0);
  if (const json* cp = f.Array("columnPatern")) {
    // The length is tested first because the reads below take elements 0 to 2 unasked.
    if (cp->size() != 3 || !std::all_of(cp->begin(), cp->end(), JsonFields::FitsFloat))
      problems.push_back("columnPatern: expected three numbers [x, y, z]");
    else
      s.columnPatern = {(*cp)[0].get<float>(), (*cp)[1].get<float>(), (*cp)[2].get<float>()};
  }
  CheckGeneration(s, problems);
  // Skipped after any problem: the search indexes by values and lengths that must already be
  // valid, and its cost is bounded only within the size limits.
  if (problems.empty()) CheckEveryDrawHasTargets(s, problems);
  // Authored exams are optional, and they are read even when the school already has problems, so
  // that theirs show up in the same load.
  if (f.Has("customlevels")) {
    if (const json* levels = f.Array("customlevels")) {
      for (size_t i = 0; i < levels->size(); ++i) {
        std::string path = "customlevels[" + std::to_string(i) + "]";
        std::optional<CustomLevel> level = ReadCustomLevel((*levels)[i], path, problems);
        if (!level) continue;
        CheckAuthored(s, *level, path, problems);
        s.customlevels.push_back(*level);
      }
    }
  }
  out.AddAll(problems);
  if (!problems.empty()) return std::nullopt;
  return s;
}

void ReadAds(const json& root, const std::string& file, AdSettings& ads, std::vector<std::string>& errors) {
  std::vector<std::string> problems;
  JsonFields top(root, "", problems);
  if (const json* a = top.Object("ads")) {
    JsonFields f(*a, "ads", problems);
    f.RejectUnknown({"gameId", "testMode"});
    if (auto id = f.String("gameId")) {
      bool sevenDigits = id->size() == 7 && std::all_of(id->begin(), id->end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!sevenDigits) f.Fail("gameId", "expected seven decimal digits, got \"" + *id + "\"");
      ads.gameId = *id;
    }
    // Only a readable false turns test mode off; a missing or faulty value leaves it on.
    ads.testMode = f.BoolOr("testMode", true).value_or(true);
  }
  for (auto& p : problems) errors.push_back(file + ": " + p);
}

// Names such as "A" and "AHas" would share the key "AHasSavedLevel" and overwrite each
// other's progress, so every stored key of every school must be its own.
void CheckProgressKeysAreDistinct(const std::vector<std::shared_ptr<SchoolSetup>>& schools, const std::string& file,
                                  std::vector<std::string>& errors) {
  std::map<std::string, std::string> owner;
  for (const std::string& key : keys::kGameKeys) owner.emplace(key, "the game");
  for (const auto& s : schools) {
    const std::string& n = s->sName;
    std::vector<std::string> schoolKeys = {keys::CurExam(n), keys::Finished(n), keys::Challenge(n),
                                           keys::HasSavedLevel(n), keys::SavedLevel(n)};
    for (std::string& key : keys::SchoolRecordKeys(n, s->examCount)) schoolKeys.push_back(std::move(key));
    for (const std::string& key : schoolKeys) {
      auto [it, fresh] = owner.emplace(key, "school \"" + n + "\"");
      if (!fresh && it->second != "school \"" + n + "\"")
        errors.push_back(file + ": school \"" + n + "\": sName: its stored key \"" + key + "\" is also used by " +
                         it->second);
    }
  }
}

// Every exam has a code to pass it on with; an authored exam whose targets the enumeration
// does not list (a target that is one of its own numbers) could have none.
void CheckAuthoredExamsHaveCodes(const std::vector<std::shared_ptr<SchoolSetup>>& schools, const std::string& file,
                                 std::vector<std::string>& errors) {
  // The code is made with the school's place in this list. That equals its place in the file only
  // because LoadContent calls this when no school was refused.
  for (size_t i = 0; i < schools.size(); ++i)
    for (size_t l = 0; l < schools[i]->customlevels.size(); ++l) {
      std::string error;
      if (EncodeExamCode({static_cast<int>(i), schools[i]->customlevels[l]}, schools, &error).empty())
        errors.push_back(file + ": school \"" + schools[i]->sName + "\": customlevels[" + std::to_string(l) +
                         "]: " + error);
    }
}

}  // namespace

ContentResult LoadContent(std::string_view text, const std::string& fileName) {
  ContentResult result;
  std::string malformed;
  std::optional<json> parsed = ParseJsonText(text, malformed);
  if (!parsed) {
    result.errors.push_back(fileName + ": " + malformed);
    return result;
  }
  const json& root = *parsed;
  if (!root.is_object()) {
    result.errors.push_back(fileName + ": expected an object with \"ads\" and \"schools\"");
    return result;
  }
  // Comes before the tests on the list of schools, so that ad problems are reported even when
  // those return early.
  ReadAds(root, fileName, result.content.ads, result.errors);
  auto schools = root.find("schools");
  if (schools == root.end() || !schools->is_array() || schools->empty()) {
    result.errors.push_back(fileName + ": schools: expected a list of at least one school");
    return result;
  }
  // Checked before any school is read, since each one may cost a full search over its draws.
  if (schools->size() > size_t(kMaxSchools)) {
    result.errors.push_back(fileName + ": schools: at most " + std::to_string(kMaxSchools) + " schools, has " +
                            std::to_string(schools->size()));
    return result;
  }
  std::set<std::string> names;
  for (size_t i = 0; i < schools->size(); ++i) {
    std::optional<SchoolSetup> s = ReadSchool((*schools)[i], fileName, i, result.errors);
    // Its problems are already in the list; going on collects those of the remaining schools.
    if (!s) continue;
    if (!names.insert(s->sName).second)
      result.errors.push_back(fileName + ": school \"" + s->sName +
                              "\": sName: used by another school; progress keys would collide");
    result.content.schools.push_back(std::make_shared<SchoolSetup>(std::move(*s)));
  }
  CheckProgressKeysAreDistinct(result.content.schools, fileName, result.errors);
  if (result.ok()) CheckAuthoredExamsHaveCodes(result.content.schools, fileName, result.errors);
  // All or nothing: a caller never gets the schools that happened to pass while others failed.
  if (!result.ok()) result.content.schools.clear();
  return result;
}

ContentResult LoadContentFile(const std::string& path) {
  std::string error;
  std::optional<std::string> text = ReadBoundedFile(path, kMaxContentFileBytes, error);
  if (!text) {
    ContentResult r;
    r.errors.push_back(path + ": " + error);
    return r;
  }
  return LoadContent(*text, path);
}

// The name only labels error messages; no file is opened.
ContentResult LoadEmbeddedContent() { return LoadContent(kEmbeddedSchools, "content/schools.json"); }
