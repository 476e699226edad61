# Writes INPUT into OUTPUT as a C++ string constant.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUTPUT} "#pragma once\n// Generated from content/schools.json at build time.\n#include <string_view>\ninline constexpr char kEmbeddedSchoolsBytes[] = {${bytes} 0};\ninline constexpr std::string_view kEmbeddedSchools{kEmbeddedSchoolsBytes, sizeof(kEmbeddedSchoolsBytes) - 1};\n")
