// content/scene/menu.cpp: the menu: the school buttons, the challenge stars, play and the daily quiz.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "presentation/guide_texts.hpp"
#include "progression/school_btn.hpp"
#include "rules/limits.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class MenuBuilder : public SceneBuild {
 public:
  // The builder works on a copy of the scene state, so its results last only through what that
  // copy points to: the game manager, the dressing and the element tree.
  explicit MenuBuilder(const SceneBuild& b) : SceneBuild(b) {}

  // The toggles' captions in a row: where two neighbours' words would meet (a long word in
  // another language), the outer one moves out, into the room under the wordmark or the pi
  // pill. By the estimate, which runs wide: that is the gap left between them.
  static void KeepCaptionsApart(Label& left, Label& middle, Label& right) {
    auto meet = [](const Label& a, const Label& b) {
      const float apart = CentreOf(b.element).x - CentreOf(a.element).x;
      return std::max(0.0f, (EstimateTextWidth(a.text, a.fontSize, a.bold) + EstimateTextWidth(b.text, b.fontSize, b.bold)) / 2 - apart);
    };
    left.element->localPosition.x -= meet(left, middle);
    right.element->localPosition.x += meet(middle, right);
  }

  void BuildMenu(Element& root) {
    const Layout& l = layout();
    Element* menu = ScreenNode(&root, "MenuUI");
    gm().menuUI = menu;

    TextNode(menu, "Wordmark", {l.wordmarkX, l.topBarY}, {l.wordmarkW, 60}, "Sumtrail",
             FitStep("Sumtrail", l.wordmarkW, kTypeLabel, true), kText, true);
    Element* motion = Node(menu, "ReducedMotionBtn", {l.motionBtnX, l.topBarY}, {kIconButton, kIconButton});
    gm().reducedMotionBtnText =
        &Toggle(motion, Shape::IconMotion, Tr("MOTION"), controls_.Run(Operation::ReducedMotionBtnClicked));
    Control("reducedMotionBtn", motion);
    Element* music = Node(menu, "MusicBtn", {l.musicBtnX, l.topBarY}, {kIconButton, kIconButton});
    gm().musicBtnText = &Toggle(music, Shape::IconMusic, Tr("MUSIC"), controls_.Run(Operation::MusicBtnClicked));
    Control("musicBtn", music);
    KeepCaptionsApart(*gm().reducedMotionBtnText, *gm().musicBtnText, *gm().soundBtnText);
    PiPill(menu, "storeOpenBtn");

    Label& title = TextNode(menu, "SchoolName", {l.menuX, l.menuTitleY}, {l.menuTitleW, 60}, "", kTypeLabel, kText, true);
    dressing_->fitted.push_back({&title, l.menuTitleW, kTypeLabel});
    Animate(*title.element, {kHighlight});
    gm().schoolNameText = &title;
    Element* counter = Node(menu, "SchoolExamCard", {l.menuX, l.menuCounterY}, {176, 56});
    PaintPill(counter, kSurface);
    gm().schoolExamText = &TextNode(menu, "SchoolExam", {l.menuX, l.menuCounterY}, {160, 50}, "",
                                    FitStep("99/99", 140, kTypeBody, true), kTextMuted, true);
    dressing_->followers.push_back({gm().schoolExamText->element, counter});

    const char* stars[kChallengeButtons] = {"\xE2\x98\x85", "\xE2\x98\x85\xE2\x98\x85",
                                            "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"};
    for (int i = 0; i < kChallengeButtons; ++i) {
      Element* b = Node(menu, "ChallengeBtn" + std::to_string(i), {l.challengeX[i], l.menuCounterY}, kChallengeSize);
      PaintPill(b, kSurfaceHigh);
      TextNode(b, "Label", CentreOf(b), kChallengeSize, stars[i], kTypeBody, kText, true);
      // The chosen one is outlined, not only brighter.
      Element* chosen = Node(b, "Chosen", CentreOf(b), kChallengeSize);
      Paint(chosen, Shape::Outline, kText, 4).cornerRadius = kChallengeSize.y / 2;
      gm().challengeBtns.push_back(&b->Add<AlphaGroup>());
      dressing_->chosenMarks.push_back({gm().challengeBtns.back(), chosen});
      OnPress(b, controls_.ChallengeButtonClicked(i));
    }

    BuildSchoolButtons(menu);

    Element* play = PillButton(menu, "menuPlayBtn", {l.menuX, l.menuPlayY}, kMenuPlaySize, kAccent, Tr("PLAY"), kText,
                               controls_.Run(Operation::PlayGameBtnClicked), Shape::IconPlay);
    Control("menuPlayBtn", play);
    Element* records = SideButton(menu, "recordsOpenBtn", l.recordsBtnAt, Tr("RECORDS"), controls_.Run(Operation::OpenCloseRecords));
    ChartIcon(records, l.recordsBtnAt);
    // Only a front end with a box to type a code in offers it.
    Element* code = SideButton(menu, "codeEntryBtn", l.codeBtnAt, Tr("CODE"), controls_.Run(Operation::EnterExamCode));
    TextNode(code, "Hash", l.codeBtnAt, {60, 44}, "#", kTypeLabel, kGold, true);
    code->SetActive(gm().codeEntry != nullptr);

    const Vec2 quizAt{l.menuX, l.dailyQuizY};
    Element* quiz = Node(menu, "DailyQuizBtn", quizAt, kDailyQuizSize);
    PaintPill(quiz, kSurfaceHigh);
    const std::string quizText = Tr("Daily Quiz");
    const float quizTextW = EstimateTextWidth(quizText, kTypeLabel, true) * 0.9f;
    const float quizLeft = quizAt.x - (46 + 18 + quizTextW) / 2;
    TextNode(quiz, "Label", {quizLeft + 64 + quizTextW / 2, quizAt.y}, {300, kDailyQuizSize.y}, quizText,
             kTypeLabel, kText, true);
    Icon(quiz, "Star", {quizLeft + 23, quizAt.y}, 46, Shape::IconStar, kGold, 5);
    OnPress(quiz, controls_.Run(Operation::DailyQuizBtnClicked));
    gm().dailyQuizBtn = quiz;

    // The lessons again, with the exam that PLAY starts.
    Element* lessons =
        SideButton(menu, "howToPlayBtn", l.howToPlayAt, Tr(guide::kHowToPlay), controls_.Run(Operation::HowToPlayBtnClicked));
    TextNode(lessons, "Mark", l.howToPlayAt, {60, 44}, "?", kTypeLabel, kGold, true);

    // The language of the run, by its name in itself and its code; a press takes the next.
    Element* language =
        SideButton(menu, "languageBtn", l.languageBtnAt, texts::LanguageName(), controls_.Run(Operation::LanguageBtnClicked));
    TextNode(language, "Code", l.languageBtnAt, {80, 44}, LanguageMark(texts::Language()), kTypeLabel, kGold, true);
    Spoken(language, N_("Language"));
  }

  // A round control beside the play control, with its icon in the disc and its caption under it
  // (the layout leaves the caption room on either side).
  Element* SideButton(Element* menu, const std::string& name, Vec2 at, const std::string& caption,
                      std::function<void()> action) {
    Element* b = Node(menu, name, at, {kMenuSideBtnDiameter, kMenuSideBtnDiameter});
    b->hitShape = HitShape::Circle;
    Paint(b, Shape::Circle, kSurfaceHigh);
    TextNode(b, "Caption", {at.x, at.y + kMenuSideBtnDiameter / 2 + kSideCaptionBelow}, {kSideCaptionW, 64}, caption,
             kTypeCaption, kText);
    OnPress(b, std::move(action));
    Control(name, b);
    return b;
  }

  // "EN", "PT": the language of a code, in capitals.
  static std::string LanguageMark(const std::string& code) {
    std::string mark = code.substr(0, code.find('-'));
    for (char& c : mark) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mark;
  }

  // Three rising bars.
  static void ChartIcon(Element* parent, Vec2 centre) {
    // The heights differ but the feet line up: subtracting half the height puts each bar's lower
    // edge 18 below the centre. The 16 high bar is centred at +10, the 36 high one at 0.
    const float heights[] = {16, 26, 36};
    for (int i = 0; i < 3; ++i) {
      const float h = heights[i];
      PaintPill(Node(parent, "Bar", {centre.x + float(i - 1) * 13, centre.y + 18 - h / 2}, {9, h}), kGold);
    }
  }

  void BuildSchoolButtons(Element* menu) {
    std::vector<std::string> schoolNames;
    for (auto& s : content_.schools) schoolNames.push_back(Tr(s->sName));
    const SchoolGrid grid = LaySchools(layout(), schoolNames);
    const float disc = grid.disc, nameFont = grid.nameFont;
    const int count = static_cast<int>(content_.schools.size());

    std::vector<Element*> buttons;
    for (int i = 0; i < count; ++i) {
      const SchoolPlace& place = grid.places[static_cast<size_t>(i)];
      const float x = place.at.x, y = place.at.y;

      Element* b = Node(menu, "SchoolBtn" + std::to_string(i), {x, y}, {disc, disc});
      b->hitShape = HitShape::Circle;
      Paint(b, Shape::Circle, kSurfaceHigh);
      Element* circle = Node(b, "Circle", {x, y}, {disc + 22, disc + 22});
      Paint(circle, Shape::Ring, kText, 6);
      Element* cap = Cap(b, {x, y - 2}, disc * 0.58f, kText, 7);
      Animate(*cap, {kHighlight, kBlink});
      TextNode(b, "Name", {x, y + disc / 2 + 34}, {place.nameW, 36}, "", nameFont, kText, true);

      b->Add<AlphaGroup>();
      SchoolBtn& sb = b->Add<SchoolBtn>();
      sb.school = content_.schools[i];
      OnPress(b, controls_.ChangeSchool(i));
      gm().schoolBtns.push_back(&sb);
      buttons.push_back(b);
    }

    // Above the buttons: each name at full strength, with a lock before it while it is locked;
    // the button itself stays dimmed as the menu sets it.
    Element* names = Node(menu, "SchoolNames", layout().Centre(), {});
    for (int i = 0; i < count; ++i) {
      Element* name = buttons[static_cast<size_t>(i)]->child(2);
      const Vec2 at = CentreOf(name);
      Label& copy = TextNode(names, "Name", at, name->size, "", nameFont, kText, true);
      const float textW = EstimateTextWidth(schoolNames[static_cast<size_t>(i)], nameFont, true) * 0.9f;
      const float shift = (kSchoolLock + kSchoolLockGap) / 2;
      Element* lock = Icon(names, "Lock", {at.x + shift - textW / 2 - kSchoolLockGap - kSchoolLock / 2, at.y - 1}, kSchoolLock,
                           Shape::IconLock, kTextMuted, 4);
      dressing_->schoolNames.push_back({gm().schoolBtns[static_cast<size_t>(i)], name, &copy, lock, at.x, shift});
    }
  }
};

}  // namespace

void BuildMenu(SceneBuild& b, Element& root) { MenuBuilder(b).BuildMenu(root); }
