#pragma once
// A school's name as the player reads it, in the language of the run: its name and its tag
// (content/schools.json, "Primary" and "SCHOOL") are each a text of the catalogue.
#include <string>

#include "rules/records.hpp"

// The name and the tag, on one line or, with `twoLines`, the tag under the name; the name alone
// for a school with no tag.
std::string SchoolTitle(const SchoolSetup& school, bool twoLines);
// The menu's title of the school, the tag always after the name; in challenge mode, said so.
std::string MenuTitle(const SchoolSetup& school, bool challenge);
