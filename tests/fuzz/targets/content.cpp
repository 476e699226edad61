// The content loader on any text; content that it accepts must also generate an exam for every
// school, since the game starts one without further checks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/content.hpp"
#include "rules/generation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ContentResult loaded = LoadContent(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  for (const auto& school : loaded.content.schools) {
    Random random(size);
    GenerateExamValues(*school, random);
  }
  return 0;
}
