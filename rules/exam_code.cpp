#include "rules/exam_code.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "rules/enumeration.hpp"
#include "rules/json_fields.hpp"
#include "rules/level_json.hpp"
#include "rules/limits.hpp"

namespace {

constexpr std::string_view kAlphabet = kCodeLetters;
constexpr int kLetterBits = 5;
// Spelled as the first letter, "3" in the alphabet. Pack and Unpack must agree on field order and
// widths; changing either without a new version would make existing codes read as different exams.
constexpr int kVersion = 1;
constexpr int kCheckLetters = 2;
constexpr int kCheckBits = kCheckLetters * kLetterBits;
constexpr uint32_t kCrcPolynomial = 0x233;  // CRC-10: x^10 + x^9 + x^5 + x^4 + x + 1
// Field widths of version 1.
constexpr int kNumberCountBits = 3, kDigitBits = 4, kSignCountBits = 3, kSignBits = 2, kOperationBits = 2,
              kBoardCountBits = 3, kVarintDataBits = 3;

using texts::Phrase;

// A row's reasons, a whole sentence for each row: a language may decline "row" differently in
// each of them. Where the exam has no signs, the sentence says "none" in words of its own.
struct RowSentences {
  const char* tooManyBoards[2];          // singular, plural
  const char* unfitOperations[2][2];     // [signs, none][singular, plural]
  const char* unreachableTarget[2];      // signs, none
};
const RowSentences kRowSentences[kBoardRows] = {
    // TRANSLATORS: why an exam code is refused, a clause put after "…the game cannot build: "
    // (lower case, no full stop). {1} lists the numbers ("2 3 5"), {2} the signs ("+ -").
    {{NN_("the first row has {0} board; a row holds at most {1}", "the first row has {0} boards; a row holds at most {1}")},
     {{NN_("the first row's boards need {0} operation, which the numbers {1} and the signs {2} cannot give",
           "the first row's boards need {0} operations, which the numbers {1} and the signs {2} cannot give")},
      {NN_("the first row's boards need {0} operation, which the numbers {1} and the signs none cannot give",
           "the first row's boards need {0} operations, which the numbers {1} and the signs none cannot give")}},
     {N_("the target {0} in the first row cannot be made from the numbers {1} with the signs {2}"),
      N_("the target {0} in the first row cannot be made from the numbers {1} with the signs none")}},
    {{NN_("the second row has {0} board; a row holds at most {1}", "the second row has {0} boards; a row holds at most {1}")},
     {{NN_("the second row's boards need {0} operation, which the numbers {1} and the signs {2} cannot give",
           "the second row's boards need {0} operations, which the numbers {1} and the signs {2} cannot give")},
      {NN_("the second row's boards need {0} operation, which the numbers {1} and the signs none cannot give",
           "the second row's boards need {0} operations, which the numbers {1} and the signs none cannot give")}},
     {N_("the target {0} in the second row cannot be made from the numbers {1} with the signs {2}"),
      N_("the target {0} in the second row cannot be made from the numbers {1} with the signs none")}},
    {{NN_("the third row has {0} board; a row holds at most {1}", "the third row has {0} boards; a row holds at most {1}")},
     {{NN_("the third row's boards need {0} operation, which the numbers {1} and the signs {2} cannot give",
           "the third row's boards need {0} operations, which the numbers {1} and the signs {2} cannot give")},
      {NN_("the third row's boards need {0} operation, which the numbers {1} and the signs none cannot give",
           "the third row's boards need {0} operations, which the numbers {1} and the signs none cannot give")}},
     {N_("the target {0} in the third row cannot be made from the numbers {1} with the signs {2}"),
      N_("the target {0} in the third row cannot be made from the numbers {1} with the signs none")}},
};

// The longest code that the reader below could take in: every count at its widest, every
// value a varint of 32 bits. A longer text is no code, whatever its letters.
constexpr int kMaxVarintBits = (32 + kVarintDataBits - 1) / kVarintDataBits * (1 + kVarintDataBits);
constexpr int kMaxCount(int bits) { return (1 << bits) - 1; }
constexpr int kMaxPayloadBits = 2 * kMaxVarintBits + kNumberCountBits + kMaxCount(kNumberCountBits) * kDigitBits +
                                kSignCountBits + kMaxCount(kSignCountBits) * kSignBits + kOperationBits + 1 +
                                kBoardRows * (kBoardCountBits + kMaxCount(kBoardCountBits) * kMaxVarintBits);
constexpr int kMaxCodeLetters = 1 + (kMaxPayloadBits + kLetterBits - 1) / kLetterBits + kCheckLetters;

// One character of UTF-8 text: its code point and its bytes; a byte that begins no well-formed
// character is a character of one byte without a code point.
struct Utf8Char {
  std::optional<char32_t> point;
  size_t bytes = 1;
};
Utf8Char ReadUtf8(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  const size_t n = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || at + n > text.size()) return {};
  char32_t point = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    point = point << 6 | (byte(at + i) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
  return {point, n};
}

// Spaces of every width, dashes and hyphens, and the characters that show nothing: a code
// pasted from a message or a page may hold any of them between its letters.
bool LeftOutOfCodes(char32_t c) {
  switch (c) {
    case U' ': case U'\t': case U'\n': case U'\r': case U'\v': case U'\f': case U'-':
    case 0x00A0: case 0x00AD: case 0x180E: case 0x2212: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x2015) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x2064);
  }
}

// A full-width letter, digit or sign as its ASCII form.
char32_t FoldFullWidth(char32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFEE0 : c; }

// What a code spells out, before it is held against the rules.
struct CodeFields {
  // Wide and signed, so that a negative index from an exam or a full 32-bit value from a code
  // arrives unchanged at FieldsProblem and is refused there.
  int64_t school = 0;
  int64_t examNumber = 0;
  std::vector<int> numbers;
  std::vector<int> signs;
  int signCount = 0;
  std::array<std::vector<int64_t>, kBoardRows> targets;
};

class BitWriter {
 public:
  // Writes the highest bit first. Bits above `width` are dropped silently: a count of 8 in three
  // bits would be written as 0, so counts must be within their limits before Pack runs.
  void Put(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
  }
  // Small values in few bits: groups of three bits, each after a bit that says whether
  // another group follows.
  void PutVarint(uint32_t value) {
    // The lowest group goes first: 9 is written as 1 001, then 0 001. The loop body runs once even
    // for 0, which takes the four bits 0 000.
    do {
      uint32_t group = value & ((1u << kVarintDataBits) - 1);
      value >>= kVarintDataBits;
      Put(value != 0, 1);
      Put(group, kVarintDataBits);
    } while (value != 0);
  }
  std::vector<bool> bits;
};

class BitReader {
 public:
  explicit BitReader(const std::vector<bool>& bits) : bits_(bits) {}
  // When too few bits are left, nothing is consumed and `value` is unchanged.
  bool Get(int width, uint32_t& value) {
    if (at_ + size_t(width) > bits_.size()) return false;
    value = 0;
    for (int i = 0; i < width; ++i) value = (value << 1) | bits_[at_++];
    return true;
  }
  bool GetVarint(uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 32; shift += kVarintDataBits) {
      uint32_t more = 0, group = 0;
      if (!Get(1, more) || !Get(kVarintDataBits, group)) return false;
      // The eleventh group starts at bit 30, where only two bits fit, so a group of 4 or more
      // there is refused instead of losing its high bits.
      if (shift > 0 && (uint64_t{group} << shift) > std::numeric_limits<uint32_t>::max()) return false;
      value |= group << shift;
      if (!more) return true;
    }
    // Reached when the eleventh group still announces another one.
    return false;
  }
  // Only the zero bits that fill the last letter may be left.
  bool OnlyPaddingLeft() const {
    // Five or more unread bits would be at least one whole letter, which padding never amounts to.
    if (bits_.size() - at_ >= size_t(kLetterBits)) return false;
    for (size_t i = at_; i < bits_.size(); ++i)
      if (bits_[i]) return false;
    return true;
  }

 private:
  // Held by reference, so the bits must outlive the reader.
  const std::vector<bool>& bits_;
  size_t at_ = 0;
};

// Keeps small negative values short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift by 31 gives all
// ones for a negative value, which flips the doubled number.
uint32_t ZigZag(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
// The low bit is negated into all zeros or all ones: 3 gives 1 with every bit flipped, which is
// -2.
int32_t UnZigZag(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1)); }

// The mask drops the x^10 term at each shift, so the constant holds only the lower ten bits. For
// the single letter 1, four zero bits leave the register at 0 and the last bit sets it to 0x233.
uint32_t Crc10(const std::vector<int>& letters) {
  uint32_t crc = 0;
  for (int letter : letters)
    for (int i = kLetterBits - 1; i >= 0; --i) {
      uint32_t top = ((crc >> (kCheckBits - 1)) & 1) ^ ((letter >> i) & 1);
      crc = (crc << 1) & ((1u << kCheckBits) - 1);
      if (top) crc ^= kCrcPolynomial;
    }
  return crc;
}

// A sentence whose {0} is the count that chooses its plural form; `more` fill {1} on.
Phrase Counted(const char* singular, const char* plural, long long count, std::vector<Phrase> more = {}) {
  more.insert(more.begin(), Phrase::Number(count));
  return Phrase(singular, plural, count, std::move(more));
}

// The numbers or signs of an exam as a code names them, with a space between (the sentences
// say "none" for no signs; an exam with no numbers is refused before).
Phrase List(const std::vector<int>& values, bool asSigns) {
  std::string text;
  for (int v : values) {
    if (!text.empty()) text += " ";
    text += asSigns ? std::string(1, IslemChar(static_cast<Islem>(v))) : std::to_string(v);
  }
  return Phrase::Verbatim(text);
}

// What is wrong with a row of the exam, or no phrase.
Phrase RowProblem(const CodeFields& f, int row, std::map<int64_t, std::string>& formulas) {
  const std::vector<int64_t>& targets = f.targets[size_t(row)];
  const RowSentences& says = kRowSentences[row];
  if (targets.size() > size_t(kBoardsPerRow))
    return Counted(says.tooManyBoards[0], says.tooManyBoards[1], (long long)targets.size(), {Phrase::Number(kBoardsPerRow)});
  if (targets.empty()) return {};
  int rowSigns = f.signCount - row;
  if (rowSigns < 1 || !ValidEnumerationInput(f.numbers, rowSigns, f.signs).empty()) {
    const char* const* sentence = says.unfitOperations[f.signs.empty()];
    return Counted(sentence[0], sentence[1], rowSigns, {List(f.numbers, false), List(f.signs, true)});
  }
  std::map<int64_t, std::string> reachable;
  for (const ScorePtr& s : ReachableScores(f.numbers, rowSigns, f.signs)) reachable.emplace(s->score, s->formul);
  for (int64_t target : targets) {
    auto it = reachable.find(target);
    if (it == reachable.end())
      return Phrase(says.unreachableTarget[f.signs.empty()],
                    {Phrase::Number(target), List(f.numbers, false), List(f.signs, true)});
    formulas[target] = it->second;
  }
  return {};
}

// Each row's formulas by target.
using RowFormulas = std::array<std::map<int64_t, std::string>, kBoardRows>;

// Everything that the screen and the rules ask of an exam; the same checks for a code read
// and a code made, so that no code names an exam that the game could not play.
Phrase FieldsProblem(const CodeFields& f, const SchoolList& schools, RowFormulas& formulas) {
  if (f.school < 0 || f.school >= int64_t(schools.size()))
    // TRANSLATORS: why an exam code is refused, a clause put after "…the game cannot build: ".
    return Phrase(N_("it names school {0}, and this game has {1}"),
                  {Phrase::Number(f.school + 1), Phrase::Number((long long)schools.size())});
  const SchoolSetup& school = *schools[size_t(f.school)];
  if (f.examNumber < 0 || f.examNumber > school.examCount)
    // TRANSLATORS: {1} is a school's name (Primary), {2} the number of its exams.
    return Phrase(N_("it names exam {0} of {1}, which has {2}"),
                  {Phrase::Number(f.examNumber), Phrase(school.sName), Phrase::Number(school.examCount)});
  if (f.numbers.empty() || f.numbers.size() > size_t(kNumberSlots))
    return Counted(NN_("it has {0} number; an exam has 1 to {1}", "it has {0} numbers; an exam has 1 to {1}"),
                   (long long)f.numbers.size(), {Phrase::Number(kNumberSlots)});
  for (int n : f.numbers)
    if (n < 1 || n > 9) return Phrase(N_("it has the number {0}; numbers are the digits 1 to 9"), {Phrase::Number(n)});
  if (f.signs.size() > size_t(kSignSlots))
    return Counted(NN_("it has {0} sign; an exam has at most {1}", "it has {0} signs; an exam has at most {1}"),
                   (long long)f.signs.size(), {Phrase::Number(kSignSlots)});
  for (int s : f.signs)
    if (s < 0 || s >= kIslemCount) return Phrase(N_("it has the sign code {0}; signs are 0 to 3"), {Phrase::Number(s)});
  if (f.signCount < kMinSignCount || f.signCount > kMaxSignCount)
    return Counted(NN_("its boards have {0} operation; boards have {1} to {2}", "its boards have {0} operations; boards have {1} to {2}"),
                   f.signCount, {Phrase::Number(kMinSignCount), Phrase::Number(kMaxSignCount)});
  size_t boards = 0;
  for (int row = 0; row < kBoardRows; ++row) {
    Phrase problem = RowProblem(f, row, formulas[size_t(row)]);
    if (!problem.empty()) return problem;
    boards += f.targets[size_t(row)].size();
  }
  if (boards == 0) return Phrase(N_("it has no boards"));
  return {};
}

// Expects fields that FieldsProblem accepted: that run filled `formulas`, where `at` would throw
// on a missing target, and it proved that each target fits in 32 bits.
CodedExam ExamOf(const CodeFields& f, const SchoolSetup& school, const RowFormulas& formulas) {
  CodedExam exam;
  exam.schoolIndex = static_cast<int>(f.school);
  CustomLevel& level = exam.level;
  level.examNumber = static_cast<int32_t>(f.examNumber);
  level.maximumScores = school.maximumScores;
  level.scoresCanBeMinus = school.scoresCanBeMinus;
  level.usedNumbers = f.numbers;
  for (int s : f.signs) level.signPatern.signs.push_back(static_cast<Islem>(s));
  level.signCount = f.signCount;
  CustomColumnPatern* rows[kBoardRows] = {&level.firstRow, &level.secondRow, &level.thirdRow};
  for (int row = 0; row < kBoardRows; ++row)
    for (int64_t target : f.targets[size_t(row)])
      rows[row]->tabelas.push_back({int32_t(target), formulas[size_t(row)].at(target)});
  return exam;
}

// Leaves out the formulas and the school's limits, which ExamOf restores. A restored formula is
// the first one the enumeration finds, so it may differ from the exam's own.
CodeFields FieldsOf(const CodedExam& exam) {
  const CustomLevel& level = exam.level;
  CodeFields f;
  f.school = exam.schoolIndex;
  f.examNumber = level.examNumber;
  f.numbers = level.usedNumbers;
  f.signs = IslemCodes(level.signPatern.signs);
  f.signCount = level.signCount;
  const CustomColumnPatern* rows[kBoardRows] = {&level.firstRow, &level.secondRow, &level.thirdRow};
  for (int row = 0; row < kBoardRows; ++row)
    for (const CustomTabela& t : rows[row]->tabelas) f.targets[size_t(row)].push_back(t.score);
  return f;
}

std::vector<bool> Pack(const CodeFields& f) {
  BitWriter w;
  w.PutVarint(static_cast<uint32_t>(f.school));
  w.PutVarint(static_cast<uint32_t>(f.examNumber));
  w.Put(uint32_t(f.numbers.size()), kNumberCountBits);
  for (int n : f.numbers) w.Put(uint32_t(n), kDigitBits);
  w.Put(uint32_t(f.signs.size()), kSignCountBits);
  for (int s : f.signs) w.Put(uint32_t(s), kSignBits);
  // Stored less one, so two bits cover 1 to 4 operations.
  w.Put(uint32_t(f.signCount - 1), kOperationBits);
  // Zigzag doubles positive values: a target of 5 takes four bits plain, but becomes 10 and takes
  // eight once the exam has a negative target.
  bool anyNegative = false;
  for (const auto& row : f.targets)
    for (int64_t t : row) anyNegative = anyNegative || t < 0;
  // Most exams have no negative target; they spend no bit on each target's sign.
  w.Put(anyNegative, 1);
  // All row sizes precede the targets, telling the reader where each row ends.
  for (const auto& row : f.targets) w.Put(uint32_t(row.size()), kBoardCountBits);
  for (const auto& row : f.targets)
    for (int64_t t : row) w.PutVarint(anyNegative ? ZigZag(int32_t(t)) : uint32_t(t));
  return w.bits;
}

// False when the bits end before the fields do.
bool Unpack(BitReader& r, CodeFields& f) {
  uint32_t v = 0;
  if (!r.GetVarint(v)) return false;
  f.school = v;
  if (!r.GetVarint(v)) return false;
  f.examNumber = v;
  uint32_t count = 0;
  if (!r.Get(kNumberCountBits, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!r.Get(kDigitBits, v)) return false;
    f.numbers.push_back(int(v));
  }
  if (!r.Get(kSignCountBits, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!r.Get(kSignBits, v)) return false;
    f.signs.push_back(int(v));
  }
  if (!r.Get(kOperationBits, v)) return false;
  f.signCount = int(v) + 1;
  uint32_t anyNegative = 0;
  if (!r.Get(1, anyNegative)) return false;
  uint32_t boardCounts[kBoardRows];
  for (uint32_t& c : boardCounts)
    if (!r.Get(kBoardCountBits, c)) return false;
  for (int row = 0; row < kBoardRows; ++row)
    for (uint32_t i = 0; i < boardCounts[row]; ++i) {
      if (!r.GetVarint(v)) return false;
      // The fields are only read here, not judged; on an early false, `f` is left partly filled.
      f.targets[size_t(row)].push_back(anyNegative ? int64_t{UnZigZag(v)} : int64_t{v});
    }
  return true;
}

std::string Spell(const std::vector<int>& letters) {
  std::string text;
  for (int letter : letters) text += kAlphabet[size_t(letter)];
  return text;
}

}  // namespace

// Does not check the exam; EncodeExamCode does so before calling this.
std::string SpellExamCode(const CodedExam& exam) {
  std::vector<bool> bits = Pack(FieldsOf(exam));
  while (bits.size() % kLetterBits != 0) bits.push_back(false);
  // The version is a whole letter outside the packed bits, so it can be read before the layout is
  // known.
  std::vector<int> letters{kVersion};
  for (size_t i = 0; i < bits.size(); i += kLetterBits) {
    int letter = 0;
    for (int b = 0; b < kLetterBits; ++b) letter = (letter << 1) | bits[i + size_t(b)];
    letters.push_back(letter);
  }
  return SealExamCode(Spell(letters));
}

// The characters must be capital letters and digits of the alphabet, version first. Sealing "3"
// alone gives 0x233, split into 17 and 19, so the result is "3KM".
std::string SealExamCode(std::string_view versionAndPayload) {
  std::vector<int> letters;
  for (char c : versionAndPayload) {
    size_t at = kAlphabet.find(c);
    assert(at != std::string_view::npos);
    letters.push_back(int(at));
  }
  uint32_t check = Crc10(letters);
  return std::string(versionAndPayload) + Spell({int(check >> kLetterBits), int(check & ((1u << kLetterBits) - 1))});
}

std::string EncodeExamCode(const CodedExam& exam, const SchoolList& schools, std::string* error) {
  RowFormulas formulas;
  const Phrase problem = FieldsProblem(FieldsOf(exam), schools, formulas);
  if (!problem.empty()) {
    // Only designers and the log see this: it stays English.
    if (error) *error = "This exam cannot have a code: " + problem.English() + ".";
    return "";
  }
  return SpellExamCode(exam);
}

std::string NormalizeExamCode(std::string_view typed) {
  std::string code;
  for (size_t at = 0; at < typed.size();) {
    const Utf8Char c = ReadUtf8(typed, at);
    const std::string_view asTyped = typed.substr(at, c.bytes);
    at += c.bytes;
    const char32_t point = c.point ? FoldFullWidth(*c.point) : 0;
    if (c.point && point == U'#')
      code.clear();  // an address: its code is what follows the "#"
    else if (c.point && point < 0x80 && !LeftOutOfCodes(point))
      code += static_cast<char>(point);
    else if (!c.point || !LeftOutOfCodes(point))
      code.append(asTyped);
  }
  return code;
}

ExamCodeResult DecodeExamCode(std::string_view typed, const SchoolList& schools) {
  auto refuse = [](Phrase why) { return ExamCodeResult{std::nullopt, std::move(why)}; };
  const std::string code = NormalizeExamCode(typed);
  if (code.empty()) return refuse(Phrase(N_("No exam code was given.")));
  if (code.size() > size_t(kMaxCodeLetters))
    return refuse(Counted(NN_("This is too long for an exam code: a code has at most {0} letter.",
                              "This is too long for an exam code: a code has at most {0} letters."),
                          kMaxCodeLetters));

  std::vector<int> letters;
  for (size_t i = 0; i < code.size();) {
    const Utf8Char c = ReadUtf8(code, i);
    size_t at = kAlphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(code[i]))));
    if (c.bytes > 1 || at == std::string_view::npos) {
      if (!c.point) return refuse(Phrase(N_("This is not an exam code: it holds bytes that are not text.")));
      // TRANSLATORS: {0} is the character as the player typed it.
      return refuse(Phrase(N_("This is not an exam code: \"{0}\" is not one of its letters (2 to 9 and A to Z without I and O)."),
                           {Phrase::Verbatim(code.substr(i, c.bytes))}));
    }
    letters.push_back(int(at));
    i += c.bytes;
  }
  if (letters.front() != kVersion)
    return refuse(Phrase(N_("This exam code is of version {0}, which this game does not know (it reads version {1})."),
                         {Phrase::Number(letters.front()), Phrase::Number(kVersion)}));
  if (letters.size() < size_t(1 + kCheckLetters)) return refuse(Phrase(N_("This exam code is too short.")));

  std::vector<int> body(letters.begin(), letters.end() - kCheckLetters);
  uint32_t check = uint32_t(letters[letters.size() - 2]) << kLetterBits | uint32_t(letters.back());
  if (Crc10(body) != check)
    return refuse(Phrase(N_("This exam code is mistyped or changed: its check letters do not match.")));

  std::vector<bool> bits;
  for (size_t i = 1; i < body.size(); ++i)
    for (int b = kLetterBits - 1; b >= 0; --b) bits.push_back((body[i] >> b) & 1);
  BitReader reader(bits);
  CodeFields f;
  if (!Unpack(reader, f)) return refuse(Phrase(N_("This exam code is cut short.")));
  if (!reader.OnlyPaddingLeft()) return refuse(Phrase(N_("This exam code has letters left over.")));

  RowFormulas formulas;
  Phrase problem = FieldsProblem(f, schools, formulas);
  if (!problem.empty())
    // TRANSLATORS: {0} is one of the clauses "the first row has 5 boards; …", "it has no boards".
    return refuse(Phrase(N_("This exam code names an exam the game cannot build: {0}."), {std::move(problem)}));
  return {ExamOf(f, *schools[size_t(f.school)], formulas), {}};
}

nlohmann::json CodedExamToJson(const CodedExam& exam, const SchoolList& schools) {
  assert(exam.schoolIndex >= 0 && size_t(exam.schoolIndex) < schools.size());
  return {{"school", schools[size_t(exam.schoolIndex)]->sName}, {"exam", CustomLevelToJson(exam.level)}};
}

std::optional<CodedExam> CodedExamFromJson(const nlohmann::json& j, const SchoolList& schools, std::string& error) {
  if (!j.is_object()) return error = "expected an object with \"school\" and \"exam\"", std::nullopt;
  std::vector<std::string> errors;
  JsonFields f(j, "", errors);
  f.RejectUnknown({"school", "exam"});
  std::optional<std::string> name = f.String("school");
  const nlohmann::json* record = f.Object("exam");
  // Problems from both fields are collected in `errors`, but only the first is returned.
  std::optional<CustomLevel> level = record ? ReadCustomLevel(*record, "exam", errors) : std::nullopt;
  CodedExam exam;
  if (name) {
    auto it = std::find_if(schools.begin(), schools.end(), [&](const auto& s) { return s->sName == *name; });
    if (it == schools.end()) f.Fail("school", "no school is named \"" + *name + "\"");
    // For an unknown name this is one past the last school; the error recorded above keeps that
    // exam from being returned.
    exam.schoolIndex = static_cast<int>(it - schools.begin());
  }
  if (!errors.empty()) return error = errors.front(), std::nullopt;
  // Relies on `errors` being non-empty whenever the record or the level could not be read.
  exam.level = *level;
  return exam;
}
