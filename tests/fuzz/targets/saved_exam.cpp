// The saved-exam reader on any stored text; an exam it accepts must survive the round trip
// through the form the game stores.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/level_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  std::optional<CustomLevel> level = ReadSavedLevel(std::string_view(reinterpret_cast<const char*>(data), size), problem);
  if (!level) return 0;
  std::string stored = CustomLevelToJson(*level).dump();
  std::optional<CustomLevel> again = ReadSavedLevel(stored, problem);
  if (!again || CustomLevelToJson(*again).dump() != stored) std::abort();
  return 0;
}
