// content/scene/panels.cpp: the panels over the screens: the hint panel and the store.
#include <algorithm>
#include <string>

#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "game/game_play_manager.hpp"
#include "game/presentation/records_view.hpp"
#include "rules/grades.hpp"

using namespace theme;
using namespace tweens;

namespace {

class PanelBuilder : public SceneBuild {
 public:
  explicit PanelBuilder(const SceneBuild& b) : SceneBuild(b) {}

  void BuildCheatPanel(Element* game) {
    const Vec2 c = layout().hintPanelAt;
    const Panel p = TitledPanel(game, "CheatPanel", c, kHintPanelSize, "HINT");
    Element* card = p.card;
    const float top = p.top;

    // The target the hint is for, as a small copy of its board.
    Element* target = Node(card, "Target", {c.x, top + 160}, {176, 104});
    Paint(target, Shape::RoundedRect, kSurfaceHigh).cornerRadius = 22;
    dressing_->hintTarget.value = &TextNode(target, "Value", {c.x, top + 164}, {160, 70}, "", 52, kText, true);
    dressing_->hintTarget.mark = OperationMark(target, {c.x - 88 + 18, top + 160 - 52 + 16}, 9, 14);
    TextNode(card, "Caption", {c.x, top + 246}, {520, 36}, "Reveal how this target begins", kFontBody - 2, kTextMuted);

    // Before the first hint the formula's place shows a question mark in a ring.
    const Vec2 formulaAt{c.x, top + 334};
    Element* unknown = Node(card, "Unknown", formulaAt, {104, 104});
    Paint(unknown, Shape::Ring, kSurfaceLine, 6);
    TextNode(unknown, "Mark", formulaAt, {104, 104}, "?", 60, kAccent, true);
    Label& formul = TextNode(card, "CheatFormul", formulaAt, {520, 90}, "", FitFontSize("9X9X9X9...", 500, 64, true),
                             kGold, true);
    Animate(*formul.element, {kHighlight});
    gm().cheatFormul = &formul;
    dressing_->placeholders.push_back({unknown, {formul.element}});

    const Vec2 pillAt{c.x, top + kHintPanelSize.y - 96};
    Label& allUsed = TextNode(card, "AllHintsUsed", pillAt, {520, 80},
                              "Every hint for this target is shown.\nThe rest is yours to find.", kFontBody - 4,
                              kTextMuted);
    gm().videoBtn = PillButton(card, "VideoBtn", pillAt, kPanelPill, kPositive, "WATCH A VIDEO", kText,
                               [gm = gm_] { gm->GetVideoCheat(); }, Shape::IconVideo);
    gm().videoNotReadyBtn = PricedButton(card, "VideoNotReadyBtn", pillAt, "HALF PRICE", [gm = gm_] { gm->GetPiCheat(); });
    gm().piCribBtn = PricedButton(card, "PiCribBtn", pillAt, "BUY HINT", [gm = gm_] { gm->GetPiCheat(); });
    dressing_->placeholders.push_back({allUsed.element, {gm().videoBtn, gm().videoNotReadyBtn, gm().piCribBtn}});

    AddCloseButton(p, "cheatCloseBtn", [gm = gm_] { gm->OpenCloseCheatPanel(); });
    gm().cheatPanel = p.panel;
  }

  // A pill with a caption on the left and a hint price (one of piCribPriceTexts) on the right.
  Element* PricedButton(Element* parent, const std::string& name, Vec2 at, const std::string& caption,
                        std::function<void()> action) {
    Element* e = Node(parent, name, at, kPanelPill);
    PaintPill(e, kAccent);
    const float left = at.x - kPanelPill.x / 2;
    const float captionW = kPanelPill.x - 200;
    Write(Node(e, "Caption", {left + 36 + captionW / 2, at.y}, {captionW, kPanelPill.y}), caption,
          FitFontSize(caption, captionW, kFontButton, true), kText, true, TextAlign::Left);
    Element* price = Node(e, "Price", {at.x + kPanelPill.x / 2 - 92, at.y}, {156, 76});
    PaintPill(price, kSurface);
    Label& priceText = TextNode(price, "Text", CentreOf(price), {140, 76}, "", FitFontSize("90 \xCF\x80", 130, 34, true),
                                kGold, true);
    Animate(*priceText.element, {kHighlight});
    gm().piCribPriceTexts.push_back(&priceText);
    OnPress(e, std::move(action));
    return e;
  }

  // The records of the school selected on the menu: figures, a chart of the grades for
  // ordinary and challenge exams each, and a chart of the best time of every exam.
  void BuildRecords(Element& root) {
    const Vec2 c = layout().recordsAt;
    const Panel p = TitledPanel(&root, "Records", c, kRecordsPanelSize, "RECORDS");
    Element* card = p.card;
    const float top = p.top;
    RecordsView& view = card->AddChild("RecordsView")->Add<RecordsView>();
    view.game = gm_;
    view.panel = p.panel;
    view.school = &TextNode(card, "School", {c.x, top + 140}, {560, 44}, "", FitFontSize("University CAMPUS", 540, 34, true),
                            kText, true);
    view.ordinary = ModeColumn(card, c, -kRecordsColumnDx, top, "EXAMS");
    view.challenge = ModeColumn(card, c, kRecordsColumnDx, top, "CHALLENGE");

    TextNode(card, "TimesCaption", {c.x, top + 660}, {560, 24}, "BEST TIME OF EACH EXAM", kFontCaption + 3, kTextMuted,
             true);
    int most = 1;
    for (const auto& s : content_.schools) most = std::max(most, s->examCount);
    view.chartWidth = kTimeBarsW;
    const float barW = std::min(28.0f, kTimeBarsW / float(most) * 0.6f);
    for (int i = 0; i < most; ++i) {
      Element* bar = Node(card, "TimeBar", {c.x, c.y + kTimeBarsBaseline}, {barW, 6});
      PaintPill(bar, kDot);
      view.bestTimes.push_back({bar, nullptr, kTimeBarsBaseline, kTimeBarsTallest});
      view.examNumbers.push_back(TextNode(card, "Exam", {c.x, c.y + kTimeBarsBaseline + 22}, {40, 20},
                                          std::to_string(i + 1), kFontCaption, kTextMuted, true)
                                     .element);
    }

    TextNode(card, "DailyCaption", {c.x, top + 910}, {560, 24}, "DAILY QUIZZES PLAYED", kFontCaption + 3, kTextMuted,
             true);
    view.dailyQuizzes = &TextNode(card, "DailyQuizzes", {c.x, top + 952}, {300, 50}, "", kFontHeadline - 6, kText, true);
    gm().recordsPanel = p.panel;
    p.panel->SetActive(false);
    Element* close = AddCloseButton(p, "recordsCloseBtn", [gm = gm_] { gm->OpenCloseRecords(); });
    // Built at full size; a short screen shows it smaller, about its centre. The close control
    // keeps its full size at rest, in the scaled card's corner, and pops in with the card.
    const float scale = layout().recordsScale;
    card->localScale = {scale, scale, 1};
    close->localScale = {1 / scale, 1 / scale, 1};
  }

  // A column `dx` from the card's centre `c`.
  RecordsView::Mode ModeColumn(Element* card, Vec2 c, float dx, float top, const std::string& caption) {
    const float x = c.x + dx;
    RecordsView::Mode mode;
    TextNode(card, "Caption", {x, top + 200}, {kRecordsColumnW, 24}, caption, kFontCaption + 3, kTextMuted, true);
    mode.completed = &TextNode(card, "Completed", {x, top + 252}, {kRecordsColumnW, 60}, "", kFontHeadline + 4, kText, true);
    TextNode(card, "CompletedCaption", {x, top + 292}, {kRecordsColumnW, 20}, "COMPLETED", kFontCaption, kTextFaint, true);
    mode.average = &TextNode(card, "Average", {x, top + 348}, {kRecordsColumnW, 50}, "", kFontHeadline - 8, kText, true);
    TextNode(card, "AverageCaption", {x, top + 386}, {kRecordsColumnW, 20}, "AVERAGE TIME", kFontCaption, kTextFaint, true);
    constexpr float kBarW = 30, kBarStep = 44;
    for (int g = 0; g < kGradeCount; ++g) {
      const float bx = x + (float(g) - float(kGradeCount - 1) / 2) * kBarStep, baseline = c.y + kGradeBarsBaseline;
      Element* bar = Node(card, "GradeBar", {bx, baseline}, {kBarW, 6});
      PaintPill(bar, kDot);
      Label& count = TextNode(card, "Count", {bx, baseline - 24}, {kBarStep, 22}, "", kFontSmall - 4, kText, true);
      mode.grades.push_back({bar, &count, kGradeBarsBaseline, kGradeBarsTallest});
      TextNode(card, "Grade", {bx, baseline + 22}, {kBarStep, 22}, kGrades[size_t(g)], kFontSmall - 4, kTextMuted, true);
    }
    return mode;
  }

  // The store: above both screens, so a hint can send the player here.
  void BuildStore(Element& root) {
    const Vec2 c = layout().storeAt;
    const Panel p = TitledPanel(&root, "Store", c, kStorePanelSize, "STORE");
    Element* card = p.card;
    const float top = p.top;
    TextNode(card, "Caption", {c.x, top + 150}, {400, 30}, "YOUR BALANCE", kFontCaption + 3, kTextMuted, true);
    Element* balance = Node(card, "Balance", {c.x, top + 222}, {380, 104});
    PaintPill(balance, kSurfaceHigh);
    PiLabel(balance, {c.x, top + 222}, 340, 56);  // room for far more digits than a balance reaches
    TextNode(card, "Offer", {c.x, top + 318}, {520, 34}, "Watch a short video to earn \xCF\x80", kFontBody - 4,
             kTextMuted);
    const Vec2 offerAt{c.x, top + kStorePanelSize.y - 100};
    // Drawn under the offer, so it shows exactly when no video is ready.
    TextNode(card, "NoVideo", offerAt, {520, 80}, "No video right now.\nSolve boards to earn \xCF\x80.",
             kFontBody - 2, kTextMuted);
    gm().storeVideoRewardBtn = PillButton(card, "StoreVideoRewardBtn", offerAt, kPanelPill, kPositive,
                                          "WATCH  +30 \xCF\x80", kText, [gm = gm_] { gm->RewardedPi(); }, Shape::IconVideo);
    AddCloseButton(p, "storeCloseBtn", [gm = gm_] { gm->OpenCloseStore(); });
    gm().store = p.panel;
  }
};

}  // namespace

void BuildRecords(SceneBuild& b, Element& root) { PanelBuilder(b).BuildRecords(root); }
void BuildHintPanel(SceneBuild& b, Element* game) { PanelBuilder(b).BuildCheatPanel(game); }
void BuildStore(SceneBuild& b, Element& root) { PanelBuilder(b).BuildStore(root); }
