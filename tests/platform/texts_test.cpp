// The lookup of the game's words: translations and their plural forms, English where a
// catalogue has none, and the language chosen from what the system or the browser asks for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/texts.hpp"

namespace {

// Russian's three forms (one: 1, 21, 101; few: 2-4, 22-24; many: 0, 5-20, 11-14, 111), as the
// build tabulates them for n = 0..199.
std::vector<unsigned char> RussianForms() {
  std::vector<unsigned char> forms;
  for (int n = 0; n < 200; ++n)
    forms.push_back(n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2);
  return forms;
}
const std::vector<unsigned char> kRussian = RussianForms();
const std::vector<unsigned char> kOneOther = [] {
  std::vector<unsigned char> forms(200, 1);
  forms[1] = 0;
  return forms;
}();

const char* const kPlayRu[] = {"Играть"};
const char* const kExamsRu[] = {"{0} экзамен", "{0} экзамена", "{0} экзаменов"};
const char* const kUntranslated[] = {""};
const char* const kHalfExams[] = {"{0} Prüfung", ""};
// Sorted by key, as the build writes them.
const texts::Message kRuMessages[] = {{"Play", kPlayRu, 1}, {"Skip", kUntranslated, 1}, {"{0} exam", kExamsRu, 3}};
const texts::Message kDeMessages[] = {{"{0} exam", kHalfExams, 2}};
const texts::Message kNone[] = {{"", nullptr, 0}};

const texts::Catalogue kCatalogues[] = {
    {"ru", "Русский", kRuMessages, 3, kRussian.data(), true},
    {"de", "Deutsch", kDeMessages, 1, kOneOther.data(), true},
    {"pt-BR", "Português (Brasil)", kNone, 0, kOneOther.data(), true},
    {"es", "Español", kNone, 0, kOneOther.data(), true},
    {"es-MX", "Español (México)", kNone, 0, kOneOther.data(), true},
    {"xx-pseudo", "Pseudo", kNone, 0, kOneOther.data(), false},
    {"ar", "العربية", kNone, 0, kOneOther.data(), false},
};

// The environment that SystemLanguages reads in a case.
const std::map<std::string, std::string>* environment = nullptr;
const char* FromEnvironment(const char* name) {
  auto it = environment->find(name);
  return it == environment->end() ? nullptr : it->second.c_str();
}

class Texts : public ::testing::Test {
 protected:
  void SetUp() override { texts::Install(kCatalogues); }
  void TearDown() override {
    texts::SetLanguage(texts::kSource);
    texts::Install({});
  }
};

TEST_F(Texts, ATranslationIsShownAndAMissingOrEmptyOneStaysEnglish) {
  texts::SetLanguage("ru");
  EXPECT_EQ(texts::Language(), "ru");
  EXPECT_EQ(texts::Tr("Play"), "Играть");
  EXPECT_EQ(texts::Tr("Skip"), "Skip") << "an untranslated entry";
  EXPECT_EQ(texts::Tr("Menu"), "Menu") << "a text the catalogue lacks";
  EXPECT_EQ(texts::Tr(""), "") << "the empty key holds a catalogue's header, never shown";
  texts::Install(kCatalogues);
  EXPECT_EQ(texts::Language(), "ru") << "the catalogues installed again keep the language";
  texts::SetLanguage(texts::kSource);
  EXPECT_EQ(texts::Tr("Play"), "Play");
  texts::SetLanguage("tlh");
  EXPECT_EQ(texts::Language(), "en") << "a language with no catalogue is English";
}

TEST_F(Texts, APluralTakesTheFormOfItsLanguageForEveryCount) {
  texts::SetLanguage("ru");
  const std::map<long long, std::string> expected = {
      {0, "{0} экзаменов"},   {1, "{0} экзамен"},     {2, "{0} экзамена"},    {4, "{0} экзамена"},
      {5, "{0} экзаменов"},   {11, "{0} экзаменов"},  {12, "{0} экзаменов"},  {21, "{0} экзамен"},
      {22, "{0} экзамена"},   {111, "{0} экзаменов"}, {199, "{0} экзаменов"}, {201, "{0} экзамен"},
      {211, "{0} экзаменов"}, {1001, "{0} экзамен"},  {1012, "{0} экзаменов"}, {-1, "{0} экзамен"},
      {-3, "{0} экзамена"},   {1000000022, "{0} экзамена"}};
  for (const auto& [n, form] : expected) EXPECT_EQ(texts::TrN("{0} exam", "{0} exams", n), form) << "n = " << n;

  // A form left untranslated is English's, by English's rule.
  texts::SetLanguage("de");
  EXPECT_EQ(texts::TrN("{0} exam", "{0} exams", 1), "{0} Prüfung");
  EXPECT_EQ(texts::TrN("{0} exam", "{0} exams", 2), "{0} exams");
  texts::SetLanguage(texts::kSource);
  EXPECT_EQ(texts::TrN("{0} exam", "{0} exams", 1), "{0} exam");
  EXPECT_EQ(texts::TrN("{0} exam", "{0} exams", 0), "{0} exams");
}

TEST_F(Texts, ArgumentsFillTheirSlotsWhereverTheTranslationPutsThem) {
  EXPECT_EQ(texts::Fill("{1} / {0}", {"3", "10"}), "10 / 3");
  EXPECT_EQ(texts::Fill("{0}{0}", {"7"}), "77");
  EXPECT_EQ(texts::Fill("{1} stays {9}", {"a"}), "{1} stays {9}") << "a slot without its argument is left";
}

// In a sentence read right to left, an argument keeps its own direction ("A-" would read "-A"):
// each is isolated, in what the run shows and in a phrase said in it, but not in English's
// words for logs nor in words that are spoken.
TEST_F(Texts, InARightToLeftLanguageEachArgumentIsIsolated) {
  const std::string grade = "\u2068A-\u2069", time = "\u2068" "0:14" "\u2069";
  const texts::Phrase best("was {0} in {1}", {texts::Phrase::Verbatim("A-"), texts::Phrase::Verbatim("0:14")});
  texts::SetLanguage("ar");
  EXPECT_EQ(texts::Fill("كان {0} في {1}", {"A-", "0:14"}), "كان " + grade + " في " + time);
  EXPECT_EQ(texts::Tr(best), "was " + grade + " in " + time);
  EXPECT_EQ(best.English(), "was A- in 0:14");
  EXPECT_EQ(texts::WithoutIsolates(texts::Fill("كان {0}", {"A-"})), "كان A-");
  texts::SetLanguage("ru");
  EXPECT_EQ(texts::Fill("{0}", {"A-"}), "A-");
}

// A phrase made before its language is known: said in the run's language (each argument that
// is a phrase looked up too, a verbatim one never), and in English for logs whatever the run's.
TEST_F(Texts, APhraseIsSaidInTheRunsLanguageAndKeepsItsEnglish) {
  using texts::Phrase;
  const Phrase exams(NN_("{0} exam", "{0} exams"), 5, {Phrase::Number(5)});
  const Phrase sentence("{0}: {1}, {2}", {Phrase("Play"), Phrase::Verbatim("Play"), exams});
  texts::SetLanguage("ru");
  EXPECT_EQ(texts::Tr(sentence), "Играть: Play, 5 экзаменов");
  EXPECT_EQ(sentence.English(), "Play: Play, 5 exams");
  EXPECT_EQ(texts::Tr(Phrase(NN_("{0} exam", "{0} exams"), 21, {Phrase::Number(21)})), "21 экзамен");
  texts::SetLanguage(texts::kSource);
  EXPECT_EQ(texts::Tr(sentence), sentence.English());
  EXPECT_TRUE(Phrase().empty());
}

TEST_F(Texts, TheClosestCatalogueIsChosenByLanguageThenRegion) {
  struct Case {
    std::vector<std::string> wanted;
    std::string chosen;
  };
  const Case cases[] = {
      {{"pt-BR"}, "pt-BR"},
      {{"pt"}, "pt-BR"},  // the language alone finds it in its one region
      {{"pt_PT.UTF-8"}, "pt-BR"},
      {{"es-MX"}, "es-MX"},
      {{"es-AR"}, "es"},  // another region: the language's own catalogue before another region's
      {{"es_ES@euro"}, "es"},
      {{"DE-at"}, "de"},
      {{"fr-FR", "ru"}, "ru"},  // the first wanted that the game has
      {{"en-GB", "ru"}, "en"},  // English wanted before any other
      {{"C", "ru_RU"}, "ru"},
      {{"POSIX"}, "en"},
      {{"xx"}, "en"},
      {{"xx-pseudo"}, "en"},  // not offered to a system; only by its code, asked for a run
      {{}, "en"},
  };
  for (const Case& c : cases) {
    std::string wanted;
    for (const std::string& w : c.wanted) wanted += w + " ";
    EXPECT_EQ(texts::ClosestLanguage(c.wanted), c.chosen) << "wanted: " << wanted;
  }
  EXPECT_EQ(texts::Closest("xx-pseudo"), "xx-pseudo");
  EXPECT_EQ(texts::Closest("en-US"), "en");
  EXPECT_EQ(texts::Closest("tlh"), std::nullopt);
}

TEST_F(Texts, TheSystemsLanguagesComeInGettextsOrder) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {{{"LANGUAGE", "pt_BR:pt::en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}},
       {"pt_BR", "pt", "en", "de_DE.UTF-8"}},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"ru_RU.UTF-8"}},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}},  // empty is unset
      {{{"LC_ALL", "es_MX"}, {"LC_MESSAGES", "ru_RU"}}, {"es_MX"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    environment = &c.environment;
    EXPECT_EQ(texts::SystemLanguages(FromEnvironment), c.wanted);
  }
  // As the game reads them: Brazilian Portuguese, from a Portuguese LANGUAGE list.
  environment = &cases[0].environment;
  EXPECT_EQ(texts::ClosestLanguage(texts::SystemLanguages(FromEnvironment)), "pt-BR");
}

TEST_F(Texts, PlayersAreOfferedEnglishThenEveryListedCatalogue) {
  std::vector<std::string> codes;
  for (const texts::Choice& c : texts::Choices()) codes.push_back(c.code + " " + c.name);
  EXPECT_EQ(codes, (std::vector<std::string>{"en English", "ru Русский", "de Deutsch", "pt-BR Português (Brasil)",
                                             "es Español", "es-MX Español (México)"}));
}

}  // namespace
