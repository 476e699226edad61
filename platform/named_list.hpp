#pragma once
// An enumeration whose identifiers are written once, in an X-macro list `LIST(X)`, together with
// the names of its identifiers as text, in the same order: the list makes both.
#include <array>
#include <cstddef>
#include <string_view>

#define SUMTRAIL_NAMED_ID(name) name,
#define SUMTRAIL_NAMED_TEXT(name) std::string_view(#name),
#define SUMTRAIL_NAMED_ENUM(TYPE, NAMES, LIST) \
  enum class TYPE { LIST(SUMTRAIL_NAMED_ID) }; \
  inline constexpr std::array NAMES = {LIST(SUMTRAIL_NAMED_TEXT)}
