// The game in other languages: in the pseudo-language (every text of the catalogue accented) no
// screen, panel or sentence said keeps an English word, which finds a text that escaped the
// lookup; the menu's language control changes the scene at once, and the choice is kept.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "platform/texts.hpp"
#include "rules/content.hpp"
#include "rules/exam_code.hpp"
#include "rules/limits.hpp"
#include "rules/progress_code.hpp"
#include "rules/progress_keys.hpp"

namespace {

constexpr const char* kPseudo = "xx-pseudo";

// The words of plain ASCII letters in `text` (two letters or more: a formula's "X" is a sign);
// the pseudo-language spells none of its own so.
std::vector<std::string> PlainWords(const std::string& text) {
  static const std::set<std::string> kKept = {"Sumtrail", "XX"};  // the game's name; the pseudo-language's code
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (std::isalpha(c)) {
      word += static_cast<char>(c);
      continue;
    }
    if (word.size() >= 2 && !kKept.count(word)) words.push_back(word);
    word.clear();
  }
  return words;
}

std::string PathOf(const Element& e) {
  return e.parent() ? PathOf(*e.parent()) + "/" + e.name : e.name;
}

class Languages : public ::testing::Test {
 protected:
  void TearDown() override { texts::SetLanguage(texts::kSource); }

  void Start(DriverOptions options) {
    options.frame = [this](GameApp& app, const InputState& input) {
      app.Frame(Driver::kFrame, input);
      if (checking_) CheckFrame(app);
    };
    driver_ = std::make_unique<Driver>(std::move(options));
    driver_->Wait(3);
  }

  // Every text shown and every sentence said in the frame, against English words.
  void CheckFrame(GameApp& app) {
    const std::string& code = app.controller().examCode;
    ForEachElement(app.world().root(), [&](Element& e) {
      const Label* label = e.Get<Label>();
      if (!label || !e.activeInHierarchy() || (!code.empty() && label->text == code)) return;
      for (const std::string& word : PlainWords(label->text)) Leak(step_ + ": " + PathOf(e) + " shows \"" + label->text + "\" (" + word + ")");
    });
    for (const std::string& word : PlainWords(app.announcement()))
      Leak(step_ + ": said \"" + app.announcement() + "\" (" + word + ")");
  }

  void Leak(const std::string& where) {
    if (leaks_.insert(where).second && leaks_.size() <= 20) ADD_FAILURE() << where;
  }

  void Step(const std::string& what) { step_ = what; }
  GamePlayManager& c() { return driver_->controller(); }
  bool Shown(const std::string& target) { return driver_->Resolve(target)->activeInHierarchy(); }
  std::string Caption(const std::string& target) {
    const Label* label = driver_->Resolve(target)->GetInChildren<Label>();
    return label ? label->text : "";
  }
  std::string LanguageCaption() { return driver_->Resolve("languageBtn")->child(0)->Get<Label>()->text; }

  void SolveAll() {
    for (const Tabela* t : c().tabelas)
      if (!t->solved) driver_->Solve(1);
  }

  std::unique_ptr<Driver> driver_;
  bool checking_ = true;
  std::string step_ = "the splash";
  std::set<std::string> leaks_;
};

TEST_F(Languages, NoScreenPanelOrSentenceKeepsAnEnglishWordInThePseudoLanguage) {
  DriverOptions options;
  options.language = kPseudo;
  Start(std::move(options));
  for (const std::string panel : {"store", "records"}) {
    Step("the menu and the " + panel);
    driver_->Key("tab");  // the focused control is said too
    driver_->Tap(panel + "OpenBtn");
    driver_->Wait(0.6f);
    driver_->Tap(panel + "CloseBtn");
    driver_->Wait(0.6f);
  }
  Step("the exit panel");
  driver_->Key("back");
  driver_->Wait(0.6f);
  driver_->Tap("exitNoBtn");
  Step("the rewarded video, from the store");
  for (const char* target : {"storeOpenBtn", "storeVideoRewardBtn", "adSkipBtn", "storeCloseBtn"}) {
    driver_->Tap(target);
    driver_->Wait(1);
  }
  ASSERT_FALSE(Shown("store"));

  Step("the first exam's lesson, a tap and a miss");
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1.5f);
  ASSERT_TRUE(Shown("gameUI"));
  driver_->Tap("numberBtns[0]");
  driver_->Wait(1.2f);
  driver_->Drag({"numberBtns[0]", "signBtns[0]", "numberBtns[1]"});
  driver_->Wait(1);
  Step("a hint panel, and a hint bought");
  driver_->Restart({{keys::PiCount, 500}, {keys::HowToPlay, 2}});
  driver_->Wait(3);
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1.5f);
  driver_->Tap("tabelas[0].formulBtn");
  driver_->Wait(0.6f);
  driver_->Tap("piCribBtn");
  driver_->Wait(0.6f);
  driver_->Tap("cheatCloseBtn");
  Step("an exam's end, shared");
  SolveAll();
  driver_->Wait(3);
  ASSERT_TRUE(Shown("derece"));
  driver_->Tap("shareBtn");
  driver_->Wait(0.3f);

  Step("a graduation");
  driver_->Restart({{keys::CurExam("Primary"), 8}, {keys::HowToPlay, 2}});
  driver_->Wait(3);
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1);
  SolveAll();
  driver_->Wait(4);
  ASSERT_TRUE(Shown("graduateText"));
  Step("the menu in challenge mode");
  driver_->Tap("graduateBtn");
  driver_->Wait(1);
  driver_->Tap("schoolBtns[0]");
  driver_->Wait(0.5f);
  Step("the daily quiz");
  driver_->Restart();
  driver_->Wait(3);
  driver_->Tap("dailyQuizBtn");
  driver_->Wait(1);
  SolveAll();
  driver_->Wait(3);
}

TEST_F(Languages, TheLanguageControlChangesTheSceneAtOnceAndTheChoiceIsKept) {
  checking_ = false;
  Start({});
  ASSERT_EQ(texts::Language(), "en");
  ASSERT_EQ(Caption("menuPlayBtn"), "PLAY");
  EXPECT_EQ(LanguageCaption(), "English");

  // Each press takes the next language offered, and keeps it.
  driver_->Tap("languageBtn");
  const texts::Choice second = texts::Choices()[1];
  EXPECT_EQ(texts::Language(), second.code);
  EXPECT_EQ(LanguageCaption(), second.name);
  EXPECT_EQ(driver_->store().GetString(keys::Language), second.code);
  driver_->Restart();
  driver_->Wait(3);
  EXPECT_EQ(texts::Language(), second.code) << "the stored choice after a restart";
  EXPECT_EQ(LanguageCaption(), second.name);

  // Shown in the pseudo-language for the run, every text of the menu follows in the same frame,
  // those the scene wrote and those the game wrote; nothing is stored.
  driver_->SetLanguage(kPseudo);
  Step("the menu, in the pseudo-language for the run");
  checking_ = true;
  driver_->Frames(1);
  checking_ = false;
  EXPECT_NE(Caption("menuPlayBtn"), "PLAY");
  EXPECT_EQ(LanguageCaption(), texts::LanguageName());
  EXPECT_EQ(driver_->store().GetString(keys::Language), second.code);
  // From a language not offered, the control goes to the first that is.
  driver_->Tap("languageBtn");
  EXPECT_EQ(texts::Language(), "en");
  EXPECT_EQ(Caption("menuPlayBtn"), "PLAY");
  EXPECT_EQ(driver_->store().GetString(keys::Language), "en");

  // A choice for the run goes over the stored one; a stored value that names no language
  // offered (damaged, or the pseudo-language's) gives the system's: English, headless.
  DriverOptions forRun;
  forRun.language = kPseudo;
  Start(std::move(forRun));
  EXPECT_EQ(texts::Language(), kPseudo);
  Start({});
  for (const char* stored : {"zz", "xx-pseudo", ""}) {
    driver_->Restart({{keys::Language, std::string(stored)}});
    EXPECT_EQ(texts::Language(), "en") << "stored: " << stored;
  }
}

// A language chosen in the middle of an exam reaches the words the game wrote for it at once:
// the header while it runs, the praise, the news of a best and the result card to share at its
// end.
TEST_F(Languages, ALanguageChosenDuringAnExamReachesTheWordsWrittenForIt) {
  checking_ = false;
  Start({});
  driver_->Restart({{keys::HowToPlay, 2}});
  driver_->Wait(3);
  driver_->Tap("menuPlayBtn");
  driver_->Wait(1.5f);
  ASSERT_TRUE(Shown("gameUI"));
  const std::string title = c().examSchoolName->text;
  for (const char* when : {"an exam running", "an exam's end"}) {
    Step(std::string(when) + ", the pseudo-language chosen then");
    driver_->SetLanguage(kPseudo);
    checking_ = true;
    driver_->Frames(1);
    checking_ = false;
    std::string card = c().resultCard;  // its exam's code is letters and digits, no words
    if (const size_t at = card.find(c().examCode); !c().examCode.empty() && at != std::string::npos)
      card.erase(at, c().examCode.size());
    for (const std::string& word : PlainWords(card)) Leak(step_ + ": the result card says \"" + card + "\" (" + word + ")");
    driver_->SetLanguage("en");
    EXPECT_EQ(c().examSchoolName->text, title) << when << ", back in English";
    SolveAll();
    driver_->Wait(3);
    ASSERT_TRUE(Shown("derece"));
  }
}

// A refused code's reason, as the code box and the address's notice show it, is in the language
// of the run: every kind of reason, with its arguments (counts, a school's name, the numbers and
// signs, a character as typed), has no English word left in the pseudo-language.
TEST_F(Languages, ARefusedCodesReasonIsShownInTheLanguageOfTheRun) {
  checking_ = false;
  DriverOptions options;
  options.language = kPseudo;
  Start(std::move(options));
  const SchoolList schools = LoadEmbeddedContent().content.schools;
  const CodedExam authored{0, schools[0]->customlevels.front()};
  const std::string good = SpellExamCode(authored);
  const auto changed = [&](const std::function<void(CustomLevel&)>& change) {
    CodedExam exam = authored;
    change(exam.level);
    return SpellExamCode(exam);
  };
  const auto tampered = [](std::string code) {
    code[4] = code[4] == 'A' ? 'B' : 'A';
    return code;
  };
  const std::vector<std::string> examCodes = {
      "", "hello", std::string(300, 'A'), "327L\xE0\xA4", "4" + good.substr(1), "3Z", tampered(good),
      SealExamCode(good.substr(0, good.size() - 2) + "2"),
      SealExamCode(good.substr(0, good.size() - 5)),
      changed([](CustomLevel& l) { l.firstRow.tabelas[0].score = 500; }),
      changed([](CustomLevel& l) { l.firstRow.tabelas.resize(kBoardsPerRow + 1, {7, "2+5"}); }),
      changed([](CustomLevel& l) { l.secondRow.tabelas = {{7, "2+5"}}; }),
      changed([](CustomLevel& l) {
        l.signPatern.signs.clear();
        l.thirdRow.tabelas = {{7, "2+5"}};
      }),
      changed([](CustomLevel& l) { l.examNumber = 99; }),
      changed([](CustomLevel& l) { l.usedNumbers.resize(7, 1); }),
      changed([](CustomLevel& l) { l.firstRow.tabelas.clear(); })};
  for (const std::string& code : examCodes) {
    const texts::Phrase refusal = c().OpenExamCode(code);
    ASSERT_FALSE(refusal.empty()) << code;
    const std::string shown = texts::Tr(refusal);
    for (const std::string& word : PlainWords(shown)) Leak("exam code " + code + ": \"" + shown + "\" (" + word + ")");
  }
  for (const std::string& code : {std::string(), std::string("hello"), std::string("P\xC3\x89"), std::string("P23"),
                                   tampered(EncodeProgressCode({{keys::PiCount, 5}}))}) {
    const ProgressCodeResult decoded = DecodeProgressCode(code);
    ASSERT_FALSE(decoded.values) << code;
    const std::string shown = texts::Tr(decoded.error);
    for (const std::string& word : PlainWords(shown)) Leak("progress code " + code + ": \"" + shown + "\" (" + word + ")");
  }
}

}  // namespace
