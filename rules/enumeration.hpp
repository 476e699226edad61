#pragma once
// Every target that the drawn numbers and signs reach with a given operation count.
#include <string>
#include <vector>

#include "rules/islem.hpp"

// Every distinct prefix of length t of the permutations of list[k..m], in the order of the
// swap scheme, each at its first appearance. Leaves `list` as it found it.
void PrnPermut(std::vector<std::string>& lst, std::vector<int>& list, int k, int m, int t);

// The accepted values in number-string then sign-string order, each with the formula that
// first reached it. Input contracts: numbers 1..9, signs 0..3, signCount >= 0, a non-empty
// list long enough for its prefix (checked by `ValidEnumerationInput`).
std::vector<ScorePtr> AllScores(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs,
                                bool cantBeZero, bool cantBeMinus, int maximumNumber);

// Whether AllScores would list any value, found without listing them: it stops at the first.
// The same input contracts.
bool AnyScore(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs, bool cantBeZero,
              bool cantBeMinus, int maximumNumber);

// An empty string when the input meets the contracts above, otherwise what is wrong with it.
std::string ValidEnumerationInput(const std::vector<int>& numbers, int signCount, const std::vector<int>& signs);
