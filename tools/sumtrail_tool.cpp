// sumtrail-tool: the pure rules from the command line.
//   evaluate TEXT
//   enumerate --numbers 2,3,4 --signs 0,2 --sign-count 2 --max 20 [--no-zero] [--no-minus]
//   generate [--content FILE] --school INDEX --seed N
//   check-content FILE
//   code encode [--content FILE] [--school NAME|INDEX] [EXAM.json]   (the JSON from stdin when no
//       file is named): what `code decode` prints, what `generate` prints, or an exam record such
//       as a stored saved exam; the last two name no school, so --school does
//   code decode [--content FILE] CODE
//   progress encode [STORED.json]   the browser's stored document ({"format": 1, "values": {...}})
//   progress decode CODE            that document again
#include <algorithm>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bounded_file.hpp"
#include "platform/json_text.hpp"
#include "platform/quoted_text.hpp"
#include "rules/content.hpp"
#include "rules/limits.hpp"
#include "rules/exam_code.hpp"
#include "rules/generation.hpp"
#include "rules/progress_code.hpp"
#include "platform/whole_number.hpp"
#include "rules/enumeration.hpp"

namespace {

// Returned for bad arguments, and for a formula or exam file that can't be used; content or an
// exam that fails its checks gives 1 instead.
constexpr int kUsageError = 2;

// Gives back the exit code, so a command can report and leave in one return statement.
int Fail(const std::string& message) {
  std::cerr << "sumtrail-tool: " << message << "\n";
  return kUsageError;
}

constexpr const char* kUsage =
    "usage:\n"
    "  sumtrail-tool evaluate TEXT\n"
    "  sumtrail-tool enumerate --numbers 2,3,4 --signs 0,2 --sign-count 2 --max 20 [--no-zero] [--no-minus]\n"
    "  sumtrail-tool generate [--content FILE] --school INDEX --seed N\n"
    "  sumtrail-tool check-content FILE\n"
    "  sumtrail-tool code encode [--content FILE] [--school NAME|INDEX] [EXAM.json]\n"
    "  sumtrail-tool code decode [--content FILE] CODE\n"
    "  sumtrail-tool progress encode [STORED.json]\n"
    "  sumtrail-tool progress decode CODE\n"
    "  sumtrail-tool --help";

int Usage() { return Fail(kUsage); }

// "2,3,4" -> {2, 3, 4}; "" -> {}.
std::optional<std::vector<int>> ParseList(const std::string& text) {
  // "2,3" is cut at index 1, then at its end, index 3, which leaves start at 4 and ends the loop.
  // One part that isn't a whole number rejects the whole list.
  std::vector<int> values;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::optional<int> v = ParseWholeNumber<int>(text.substr(start, comma - start));
    if (!v) return std::nullopt;
    values.push_back(*v);
    start = comma + 1;
    // For "2," the comma is at 1 and the size is 2: the loop would end here and accept {2}. A last
    // part without a comma has comma == size, so it passes.
    if (comma + 1 == text.size()) return std::nullopt;  // a trailing comma
  }
  return values;
}

// Options of the form --name VALUE and flags of the form --name.
struct Options {
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;
  std::string error;

  Options(int argc, char** argv, int first, const std::vector<std::string>& valueNames,
          const std::vector<std::string>& flagNames) {
    for (const std::string& f : flagNames) flags[f] = false;
    for (int i = first; i < argc && error.empty(); ++i) {
      std::string arg = argv[i];
      bool isValue = std::find(valueNames.begin(), valueNames.end(), arg) != valueNames.end();
      if (flags.count(arg)) flags[arg] = true;
      else if (isValue && i + 1 < argc) values[arg] = argv[++i];
      else if (isValue) error = arg + " needs a value";
      else error = "unknown option " + Quoted(arg);
    }
  }
  const std::string* Get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
};

int Evaluate(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::optional<int32_t> value = EvaluateFormula(argv[2]);
  if (!value) return Fail(Quoted(argv[2]) + " is not a formula text (digits 1-9 joined by + - X /)");
  std::cout << *value << "\n";
  return 0;
}

int Enumerate(int argc, char** argv) {
  Options o(argc, argv, 2, {"--numbers", "--signs", "--sign-count", "--max"}, {"--no-zero", "--no-minus"});
  if (!o.error.empty()) return Fail(o.error);
  // The parsing below dereferences Get() directly, so each of the four must be known to be present
  // first.
  for (const char* required : {"--numbers", "--signs", "--sign-count", "--max"})
    if (!o.Get(required)) return Fail(std::string(required) + " is required");
  std::optional<std::vector<int>> numbers = ParseList(*o.Get("--numbers"));
  std::optional<std::vector<int>> signs = ParseList(*o.Get("--signs"));
  std::optional<int> signCount = ParseWholeNumber<int>(*o.Get("--sign-count"));
  std::optional<int> maximum = ParseWholeNumber<int>(*o.Get("--max"));
  if (!numbers) return Fail("--numbers: expected a comma-separated list of digits");
  if (!signs) return Fail("--signs: expected a comma-separated list of operation codes 0 to 3");
  if (!signCount) return Fail("--sign-count: expected an integer");
  if (!maximum) return Fail("--max: expected an integer");
  // An empty message means the input is valid; this has to pass before AllScores gets the numbers.
  std::string invalid = ValidEnumerationInput(*numbers, *signCount, *signs);
  if (!invalid.empty()) return Fail(invalid);
  for (const ScorePtr& s : AllScores(*numbers, *signCount, *signs, o.flags["--no-zero"], o.flags["--no-minus"], *maximum))
    std::cout << s->score << ' ' << s->formul << "\n";
  return 0;
}

// Goes to stdout, unlike Fail, since the problems are the result that check-content is run for;
// generate and code share it.
void PrintProblems(const ContentResult& content) {
  for (const std::string& e : content.errors) std::cout << e << "\n";
}

// The school and seed settle the draw: the seed starts the one Random that GenerateExamValues
// takes.
int Generate(int argc, char** argv) {
  Options o(argc, argv, 2, {"--content", "--school", "--seed"}, {});
  if (!o.error.empty()) return Fail(o.error);
  if (!o.Get("--school") || !o.Get("--seed")) return Fail("--school and --seed are required");
  std::optional<int> school = ParseWholeNumber<int>(*o.Get("--school"));
  std::optional<uint64_t> seed = ParseWholeNumber<uint64_t>(*o.Get("--seed"));
  // A bad seed is reported before any content is loaded, but a bad school has to wait, because its
  // message names the range, which depends on the content.
  if (!seed) return Fail("--seed: expected a non-negative integer");
  ContentResult content = o.Get("--content") ? LoadContentFile(*o.Get("--content")) : LoadEmbeddedContent();
  if (!content.ok()) {
    PrintProblems(content);
    return 1;
  }
  int schoolCount = static_cast<int>(content.content.schools.size());
  // Text that isn't a number and an index out of range end in the same message; with 3 schools it
  // says 0 to 2.
  if (!school || *school < 0 || *school >= schoolCount)
    return Fail("--school: expected an index from 0 to " + std::to_string(schoolCount - 1));
  Random random(*seed);
  ExamValues exam = GenerateExamValues(*content.content.schools[static_cast<size_t>(*school)], random);
  // The ordered kind of JSON prints keys in the order they are added, so the output keeps one
  // layout. Rows become arrays of boards, each with its score and formula.
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const std::vector<ScorePtr>& row : exam.rows) {
    nlohmann::ordered_json boards = nlohmann::ordered_json::array();
    for (const ScorePtr& s : row) boards.push_back({{"score", s->score}, {"formul", s->formul}});
    rows.push_back(boards);
  }
  nlohmann::ordered_json out = {
      {"usedNumbers", exam.usedNumbers}, {"usedSigns", exam.usedSigns}, {"signCount", exam.signCount}, {"rows", rows}};
  std::cout << out.dump() << "\n";
  return 0;
}

int CheckContent(int argc, char** argv) {
  if (argc != 3) return Usage();
  ContentResult content = LoadContentFile(argv[2]);
  if (!content.ok()) {
    PrintProblems(content);
    return 1;
  }
  std::cout << "ok\n";
  return 0;
}

// The school `named` names, by its sName or its index as `generate --school` takes it.
const SchoolSetup* NamedSchool(const SchoolList& schools, const std::string& named) {
  for (const auto& s : schools)
    if (s->sName == named) return s.get();
  std::optional<size_t> index = ParseWholeNumber<size_t>(named);
  return index && *index < schools.size() ? schools[*index].get() : nullptr;
}

// An exam's JSON in one of the forms `code encode` takes, as `code decode` prints it:
//   {"school": sName, "exam": record}, as `code decode` prints it;
//   {"usedNumbers", "usedSigns", "signCount", "rows"}, as `generate` prints it;
//   an exam record, such as a saved exam from the store;
// the last two with the school named apart (`school`). Empty, with `error` set, when it is none.
nlohmann::json AsDecodedForm(const nlohmann::json& j, const SchoolList& schools, const std::string& school,
                             std::string& error) {
  constexpr const char* kForms =
      "code encode takes the JSON that `code decode` prints ({\"school\": ..., \"exam\": ...}), the JSON that "
      "`generate` prints, or an exam record such as a stored saved exam (the last two with --school)";
  if (!j.is_object()) return error = std::string("the exam is not an object: ") + kForms, nlohmann::json();
  if (j.contains("exam") || j.contains("school")) return j;
  if (!j.contains("rows") && !j.contains("firstRow"))
    return error = std::string("the exam is in no form it knows: ") + kForms, nlohmann::json();
  if (school.empty()) return error = "this form names no school: give --school NAME or INDEX", nlohmann::json();
  const SchoolSetup* s = NamedSchool(schools, school);
  if (!s) return error = "--school: no school is named or numbered " + Quoted(school), nlohmann::json();
  nlohmann::json record = j;
  if (j.contains("rows")) {
    const nlohmann::json& rows = j["rows"];
    if (!rows.is_array() || rows.size() != 3) return error = "rows: expected the three rows of boards", nlohmann::json();
    record = {{"examNumber", 0},
              {"scoresCanBeMinus", s->scoresCanBeMinus},
              {"usedNumbers", j.value("usedNumbers", nlohmann::json())},
              {"signPatern", {{"signs", j.value("usedSigns", nlohmann::json())}}},
              {"signCount", j.value("signCount", nlohmann::json())},
              {"firstRow", {{"tabelas", rows[0]}}},
              {"secondRow", {{"tabelas", rows[1]}}},
              {"thirdRow", {{"tabelas", rows[2]}}}};
  }
  return {{"school", s->sName}, {"exam", record}};
}

// The JSON of the file named (or of stdin, with none), read whole up to `limit` bytes; nothing
// when it cannot be read (`exit` then says how to end: 2 for a file that cannot be read or is too
// large, 1 for one that is not JSON).
std::optional<nlohmann::json> ReadJson(const std::vector<std::string>& positional, const std::string& what,
                                       size_t limit, int& exit) {
  std::string error;
  const std::string name = positional.empty() ? what + " on stdin" : positional[0];
  std::optional<std::string> text =
      positional.empty() ? ReadBounded(std::cin, limit, error) : ReadBoundedFile(positional[0], limit, error);
  if (!text) return exit = Fail(name + " " + error), std::nullopt;
  std::optional<nlohmann::json> j = ParseJsonText(*text, error);
  if (!j) return std::cerr << "sumtrail-tool: " << what << " is not JSON: " << error << "\n", exit = 1, std::nullopt;
  return j;
}

// Between an exam code and its JSON form ({"school": sName, "exam": exam record}).
int Code(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string direction = argv[2];
  std::string contentFile, school;
  std::vector<std::string> positional;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--content" && i + 1 < argc) contentFile = argv[++i];
    else if (arg == "--school" && i + 1 < argc && direction == "encode") school = argv[++i];
    else if (arg.rfind("--", 0) == 0) return Fail("unknown option " + Quoted(arg));
    else positional.push_back(arg);
  }
  if ((direction != "encode" && direction != "decode") || positional.size() > 1) return Usage();
  ContentResult content = contentFile.empty() ? LoadEmbeddedContent() : LoadContentFile(contentFile);
  if (!content.ok()) {
    PrintProblems(content);
    return 1;
  }
  const SchoolList& schools = content.content.schools;
  if (direction == "decode") {
    if (positional.empty()) return Fail("code decode needs a CODE");
    ExamCodeResult decoded = DecodeExamCode(positional[0], schools);
    if (!decoded.exam) return std::cerr << "sumtrail-tool: " << decoded.error.English() << "\n", 1;
    std::cout << CodedExamToJson(*decoded.exam, schools).dump(2) << "\n";
    return 0;
  }
  int exit = 0;
  std::optional<nlohmann::json> j = ReadJson(positional, "the exam", kMaxExamJsonBytes, exit);
  if (!j) return exit;
  std::string error;
  const nlohmann::json decodedForm = AsDecodedForm(*j, schools, school, error);
  if (decodedForm.is_null()) return std::cerr << "sumtrail-tool: " << error << "\n", 1;
  std::optional<CodedExam> exam = CodedExamFromJson(decodedForm, schools, error);
  if (!exam) return std::cerr << "sumtrail-tool: " << error << "\n", 1;
  std::string code = EncodeExamCode(*exam, schools, &error);
  if (code.empty()) return std::cerr << "sumtrail-tool: " << error << "\n", 1;
  std::cout << code << "\n";
  return 0;
}

constexpr int kStoredFormat = 1;  // the browser's stored document (frontends/web/local_storage_store.hpp)

int Progress(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Usage();
  const std::string direction = argv[2];
  const std::vector<std::string> positional(argv + 3, argv + argc);
  if (direction == "decode") {
    if (positional.empty()) return Fail("progress decode needs a CODE");
    ProgressCodeResult decoded = DecodeProgressCode(positional[0]);
    if (!decoded.values) return std::cerr << "sumtrail-tool: " << decoded.error.English() << "\n", 1;
    std::cout << nlohmann::json{{"format", kStoredFormat}, {"values", StoredValuesToJson(*decoded.values)}}.dump(2) << "\n";
    return 0;
  }
  if (direction != "encode") return Usage();
  int exit = 0;
  std::optional<nlohmann::json> j = ReadJson(positional, "the stored document", kMaxStoredDocumentBytes, exit);
  if (!j) return exit;
  if (!j->is_object() || j->value("format", 0) != kStoredFormat || !j->contains("values"))
    return std::cerr << "sumtrail-tool: the stored document is not of format " << kStoredFormat << "\n", 1;
  std::string error;
  std::optional<StoredValues> values = StoredValuesFromJson((*j)["values"], error);
  if (!values) return std::cerr << "sumtrail-tool: " << error << "\n", 1;
  std::cout << EncodeProgressCode(*values) << "\n";
  return 0;
}

}  // namespace

int Run(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "--help") {
    std::cout << kUsage << "\n";
    return 0;
  }
  if (command == "evaluate") return Evaluate(argc, argv);
  if (command == "enumerate") return Enumerate(argc, argv);
  if (command == "generate") return Generate(argc, argv);
  if (command == "check-content") return CheckContent(argc, argv);
  if (command == "code") return Code(argc, argv);
  if (command == "progress") return Progress(argc, argv);
  return Usage();
}

// Memory that runs out while a file is read or checked is a refusal, as a file too large is.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "sumtrail-tool: out of memory; the input is too large to handle here\n";
    return 1;
  }
}
