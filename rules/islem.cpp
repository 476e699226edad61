/*
 * Computes formulas as one running value, without operator precedence, so 3+4X2 makes 14 and not
 * 11. EvaluateFormula splits a text into numbers and operations and passes them to EvaluateChain,
 * which folds them through Apply. One character table serves both reading and writing of
 * operations.
 */
#include "rules/islem.hpp"

#include <cassert>

namespace {

// The order must follow the Islem values: IslemChar uses the value as an index, and IslemFromChar
// casts the index back.
constexpr char kIslemChars[kIslemCount] = {'+', '-', 'X', '/'};

int32_t Apply(int32_t v, Islem islem, int32_t d) {
  switch (islem) {
    // Widening first keeps the exact result for Wrap to reduce: 2147483647 + 1 becomes
    // -2147483648.
    case Islem::plus: return Wrap(int64_t{v} + d);
    case Islem::minus: return Wrap(int64_t{v} - d);
    case Islem::multiply: return Wrap(int64_t{v} * d);
    case Islem::divide: return d == 0 ? 0 : v / d;  // C++ division truncates toward zero
  }
  assert(false && "not an Islem");
  return v;
}

bool IsDigit1To9(char c) { return c >= '1' && c <= '9'; }

}  // namespace

char IslemChar(Islem islem) {
  int i = static_cast<int>(islem);
  assert(i >= 0 && i < kIslemCount);
  return kIslemChars[i];
}

std::optional<Islem> IslemFromChar(char c) {
  for (int i = 0; i < kIslemCount; ++i)
    if (kIslemChars[i] == c) return static_cast<Islem>(i);
  return std::nullopt;
}

int32_t EvaluateChain(const std::vector<int>& numbers, const std::vector<Islem>& operations) {
  assert(!numbers.empty());
  assert(operations.size() + 1 >= numbers.size());
  int32_t result = numbers[0];
  for (size_t i = 1; i < numbers.size(); ++i) result = Apply(result, operations[i - 1], numbers[i]);
  return result;
}

std::string FormulaText(const std::vector<int>& numbers, const std::vector<Islem>& operations) {
  assert(!numbers.empty());
  assert(operations.size() + 1 >= numbers.size());
  // One character per number, so the text is right only for single digits.
  std::string text(1, static_cast<char>('0' + numbers[0]));
  for (size_t i = 1; i < numbers.size(); ++i) {
    text += IslemChar(operations[i - 1]);
    text += static_cast<char>('0' + numbers[i]);
  }
  return text;
}

std::optional<int32_t> EvaluateFormula(std::string_view text) {
  // n numbers take n - 1 operations, an odd length; this also stops an empty text, for which
  // EvaluateChain has no first number.
  if (text.size() % 2 == 0) return std::nullopt;
  std::vector<int> numbers;
  std::vector<Islem> operations;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i % 2 == 0) {
      if (!IsDigit1To9(text[i])) return std::nullopt;
      numbers.push_back(text[i] - '0');
    } else {
      std::optional<Islem> islem = IslemFromChar(text[i]);
      if (!islem) return std::nullopt;
      operations.push_back(*islem);
    }
  }
  return EvaluateChain(numbers, operations);
}

int FormulaSignCount(std::string_view text) { return static_cast<int>(text.size() / 2); }

// The zero test must come first, since a remainder by zero is undefined.
bool DividesExactly(int32_t r, int32_t d) { return d != 0 && r % d == 0; }

std::vector<int> IslemCodes(const std::vector<Islem>& operations) {
  std::vector<int> codes;
  codes.reserve(operations.size());
  for (Islem op : operations) codes.push_back(static_cast<int>(op));
  return codes;
}
