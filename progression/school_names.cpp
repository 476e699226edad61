#include "progression/school_names.hpp"

#include "platform/texts.hpp"

using texts::Fill;
using texts::Tr;

std::string SchoolTitle(const SchoolSetup& school, bool twoLines) {
  if (school.sNameSchoolTag.empty()) return Tr(school.sName);
  // TRANSLATORS: {0} a school's name (Primary), {1} its tag (SCHOOL), on two lines.
  const char* pattern = twoLines ? N_("{0}\n{1}") : N_("{0} {1}");
  return Fill(Tr(pattern), {Tr(school.sName), Tr(school.sNameSchoolTag)});
}

std::string MenuTitle(const SchoolSetup& school, bool challenge) {
  // TRANSLATORS: {0} a school's name (Primary), {1} its tag (SCHOOL).
  const std::string title = Fill(Tr(N_("{0} {1}")), {Tr(school.sName), Tr(school.sNameSchoolTag)});
  // TRANSLATORS: {0} a school's name and tag, in its challenge mode (played again for speed).
  return challenge ? Fill(Tr(N_("{0} CHALLENGE")), {title}) : title;
}
