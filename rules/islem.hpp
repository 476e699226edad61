#pragma once
// The four operations, the candidate-target record, chain evaluation and formula texts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Islem : int32_t { plus = 0, minus = 1, multiply = 2, divide = 3 };

inline constexpr int kIslemCount = 4;

// Wrapping arithmetic: long chains may leave int32, and the wrapped value is the defined one.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// "+", "-", "X" and "/".
char IslemChar(Islem islem);
std::optional<Islem> IslemFromChar(char c);

// One candidate target. Rows keep shared references to these (`ScorePtr`).
struct Score {
  int32_t score = 0;
  std::string formul;
  bool solved = false;
  std::string solveTime;
  int32_t ipucuUseCount = 0;
};
using ScorePtr = std::shared_ptr<Score>;

// Strictly left to right on int32, division truncating toward zero. Operations past the one
// before the last number are ignored. `numbers` holds at least one value.
int32_t EvaluateChain(const std::vector<int>& numbers, const std::vector<Islem>& operations);

// Digits and operation characters with no spaces: 3+4X2.
std::string FormulaText(const std::vector<int>& numbers, const std::vector<Islem>& operations);

// The value of a formula text, or nothing when the text is not one (digits 1-9 at even
// positions, operation characters at odd positions, an odd length).
std::optional<int32_t> EvaluateFormula(std::string_view text);

// The `Islem` values as plain integer codes, in order (the form the enumeration and the exam use).
std::vector<int> IslemCodes(const std::vector<Islem>& operations);

// The number of operations in a formula text (its length / 2).
int FormulaSignCount(std::string_view text);

// r % d == 0, the remainder truncated toward zero and carrying the sign of r.
bool DividesExactly(int32_t r, int32_t d);
