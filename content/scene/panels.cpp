// content/scene/panels.cpp: the panels over the screens: the hint panel and the store.
#include <algorithm>
#include <string>

#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "presentation/records_view.hpp"
#include "progression/progress_transfer.hpp"
#include "rules/grades.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class PanelBuilder : public SceneBuild {
 public:
  explicit PanelBuilder(const SceneBuild& b) : SceneBuild(b) {}

  void BuildCheatPanel(Element* game) {
    const Vec2 c = layout().hintPanelAt;
    const Panel p = TitledPanel(game, "CheatPanel", c, kHintPanelSize, Tr("HINT"));
    Element* card = p.card;
    const float top = p.top;

    // The target the hint is for, as a small copy of its board.
    Element* target = Node(card, "Target", {c.x, top + 160}, {176, 104});
    Paint(target, Shape::RoundedRect, kSurfaceHigh).cornerRadius = 22;
    dressing_->hintTarget.value = &TextNode(target, "Value", {c.x, top + 164}, {160, 70}, "", kTypeTitle, kText, true);
    dressing_->hintTarget.mark = OperationMark(target, {c.x - 88 + 18, top + 160 - 52 + 16}, 9, 14);
    TextNode(card, "Caption", {c.x, top + 246}, {520, 76}, Tr("Reveal how this target begins"), kTypeBody, kTextMuted);

    // Before the first hint the formula's place shows a question mark in a ring.
    const Vec2 formulaAt{c.x, top + 334};
    Element* unknown = Node(card, "Unknown", formulaAt, {104, 104});
    Paint(unknown, Shape::Ring, kSurfaceLine, 6);
    TextNode(unknown, "Mark", formulaAt, {104, 104}, "?", kTypeDisplay, kAccent, true);
    Label& formul = LeftToRight(
        TextNode(card, "CheatFormul", formulaAt, {520, 90}, "", FitStep("9X9X9X9...", 500, kTypeDisplay, true), kGold, true));
    Animate(*formul.element, {kHighlight});
    gm().cheatFormul = &formul;
    dressing_->placeholders.push_back({unknown, {formul.element}});

    const Vec2 pillAt{c.x, top + kHintPanelSize.y - 96};
    Label& allUsed = TextNode(card, "AllHintsUsed", pillAt, {520, 80},
                              Tr("Every hint for this target is shown.\nThe rest is yours to find."), kTypeCaption,
                              kTextMuted);
    gm().videoBtn = PillButton(card, "VideoBtn", pillAt, kPanelPill, kPositive, Tr("WATCH A VIDEO"), kText,
                               controls_.Run(Operation::GetVideoCheat), Shape::IconVideo);
    gm().videoNotReadyBtn = PricedButton(card, "VideoNotReadyBtn", pillAt, Tr("HALF PRICE"), controls_.Run(Operation::GetPiCheat));
    gm().piCribBtn = PricedButton(card, "PiCribBtn", pillAt, Tr("BUY HINT"), controls_.Run(Operation::GetPiCheat));
    dressing_->placeholders.push_back({allUsed.element, {gm().videoBtn, gm().videoNotReadyBtn, gm().piCribBtn}});

    AddCloseButton(p, "cheatCloseBtn", controls_.Run(Operation::OpenCloseCheatPanel));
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
          FitStep(caption, captionW, kTypeLabel, true), kText, true, TextAlign::Left);
    Element* price = Node(e, "Price", {at.x + kPanelPill.x / 2 - 92, at.y}, {156, 76});
    PaintPill(price, kSurface);
    Label& priceText = TextNode(price, "Text", CentreOf(price), {140, 76}, "", FitStep("90 \xCF\x80", 130, kTypeBody, true),
                                kGold, true);
    Animate(*priceText.element, {kHighlight});
    gm().piCribPriceTexts.push_back(&priceText);
    OnPress(e, std::move(action));
    return e;
  }

  // The records of the school selected on the menu: figures, a chart of the grades for
  // ordinary and challenge exams each, and a chart of the best time of every exam.
  void BuildRecords(Element& root) {
    const Layout& l = layout();
    const Vec2 c = l.recordsAt;
    const Panel p = TitledPanel(&root, "Records", c, l.recordsSize, Tr("RECORDS"));
    Element* card = p.card;
    const float top = p.top;
    RecordsView& view = card->AddChild("RecordsView")->Add<RecordsView>();
    view.game = state_;
    view.panel = p.panel;
    view.school = &TextNode(card, "School", {c.x, top + 140}, {560, 44}, "",
                            FitStep("University CAMPUS", 540, kTypeLabel, true), kText, true);
    const Vec2 figures{c.x + l.recordsFiguresAt.x, top + l.recordsFiguresAt.y};
    view.ordinary = ModeColumn(card, {figures.x - kRecordsColumnDx, figures.y}, Tr("EXAMS"));
    view.challenge = ModeColumn(card, {figures.x + kRecordsColumnDx, figures.y}, Tr("CHALLENGE"));

    const Vec2 times{c.x + l.recordsTimesAt.x, top + l.recordsTimesAt.y};
    TextNode(card, "TimesCaption", {times.x, times.y + 666}, {560, 30}, Tr("BEST TIME OF EACH EXAM"), kTypeCaption,
             kTextMuted, true);
    int most = 1;
    for (const auto& s : content_.schools) most = std::max(most, s->examCount);
    view.chartWidth = kTimeBarsW;
    const Vec2 baseline{times.x, times.y + kTimeBarsBaseline};
    Element* chart = Node(card, "TimesChart", baseline);
    const float barW = std::min(28.0f, kTimeBarsW / float(most) * 0.6f);
    for (int i = 0; i < most; ++i) {
      Element* bar = Node(chart, "TimeBar", baseline, {barW, 6});
      PaintPill(bar, kDot);
      view.bestTimes.push_back({bar, nullptr, 0, kTimeBarsTallest});
      view.examNumbers.push_back(TextNode(chart, "Exam", {baseline.x, baseline.y + 26}, {44, 30},
                                          std::to_string(i + 1), kTypeCaption, kTextMuted, true)
                                     .element);
    }

    TextNode(card, "DailyCaption", {times.x, times.y + 912}, {560, 30}, Tr("DAILY QUIZZES PLAYED"), kTypeCaption,
             kTextMuted, true);
    view.dailyQuizzes = &TextNode(card, "DailyQuizzes", {times.x, times.y + 958}, {300, 50}, "", kTypeLabel, kText, true);
    ProgressTransfer* transfer = scene_->transfer;
    Element* code = PillButton(card, "progressCodeBtn", {c.x + l.recordsCodeAt.x, top + l.recordsCodeAt.y}, kPanelPill,
                               kSurfaceHigh, Tr("PROGRESS CODE"), kText, [transfer] { transfer->OpenCloseCode(); });
    Control("progressCodeBtn", code);
    gm().recordsPanel = p.panel;
    p.panel->SetActive(false);
    AddCloseButton(p, "recordsCloseBtn", controls_.Run(Operation::OpenCloseRecords));
  }

  // A column of figures whose top centre is `at`.
  RecordsView::Mode ModeColumn(Element* card, Vec2 at, const std::string& caption) {
    const float x = at.x, top = at.y;
    RecordsView::Mode mode;
    TextNode(card, "Caption", {x, top + 200}, {kRecordsColumnW, 30}, caption, kTypeCaption, kTextMuted, true);
    mode.completed = &TextNode(card, "Completed", {x, top + 258}, {kRecordsColumnW, 60}, "", kTypeTitle, kText, true);
    TextNode(card, "CompletedCaption", {x, top + 306}, {kRecordsColumnW, 30}, Tr("COMPLETED"), kTypeCaption, kTextFaint, true);
    mode.average = &TextNode(card, "Average", {x, top + 360}, {kRecordsColumnW, 50}, "", kTypeLabel, kText, true);
    // As wide as the gap to the other column's caption allows: a long one keeps to one line.
    TextNode(card, "AverageCaption", {x, top + 404}, {2 * kRecordsColumnDx - 8, 30}, Tr("AVERAGE TIME"), kTypeCaption,
             kTextFaint, true);
    constexpr float kBarW = 30, kBarStep = 46;
    const float baseline = top + kGradeBarsBaseline;
    Element* chart = Node(card, "GradeChart", {x, baseline});
    for (int g = 0; g < kGradeCount; ++g) {
      const float bx = x + (float(g) - float(kGradeCount - 1) / 2) * kBarStep;
      Element* bar = Node(chart, "GradeBar", {bx, baseline}, {kBarW, 6});
      PaintPill(bar, kDot);
      Label& count = TextNode(chart, "Count", {bx, baseline - 24}, {kBarStep, 30}, "", kTypeCaption, kText, true);
      mode.grades.push_back({bar, &count, 0, kGradeBarsTallest});
      LeftToRight(TextNode(chart, "Grade", {bx, baseline + 26}, {kBarStep, 30}, kGrades[size_t(g)], kTypeCaption, kTextMuted, true));
    }
    return mode;
  }

  // The store: above both screens, so a hint can send the player here.
  void BuildStore(Element& root) {
    const Vec2 c = layout().storeAt;
    const Panel p = TitledPanel(&root, "Store", c, kStorePanelSize, Tr("STORE"));
    Element* card = p.card;
    const float top = p.top;
    TextNode(card, "Caption", {c.x, top + 150}, {400, 30}, Tr("YOUR BALANCE"), kTypeCaption, kTextMuted, true);
    Element* balance = Node(card, "Balance", {c.x, top + 222}, {380, 104});
    PaintPill(balance, kSurfaceHigh);
    PiLabel(balance, {c.x, top + 222}, 340, kTypeTitle);  // room for far more digits than a balance reaches
    TextNode(card, "Offer", {c.x, top + 318}, {520, 76}, Tr("Watch a short video to earn \xCF\x80"), kTypeBody,
             kTextMuted);
    const Vec2 offerAt{c.x, top + kStorePanelSize.y - 100};
    // Drawn under the offer, so it shows exactly when no video is ready.
    TextNode(card, "NoVideo", offerAt, {kPanelPill.x - kPanelPill.y / 2, kPanelPill.y - 12}, Tr("No video right now.\nSolve boards to earn \xCF\x80."),
             kTypeBody, kTextMuted);
    gm().storeVideoRewardBtn = PillButton(card, "StoreVideoRewardBtn", offerAt, kPanelPill, kPositive,
                                          texts::Fill(Tr("WATCH  +{0} \xCF\x80"), {std::to_string(SceneElements::kStoreVideoReward)}), kText, controls_.Run(Operation::RewardedPi), Shape::IconVideo);
    AddCloseButton(p, "storeCloseBtn", controls_.Run(Operation::OpenCloseStore));
    gm().store = p.panel;
  }
};

}  // namespace

void BuildRecords(SceneBuild& b, Element& root) { PanelBuilder(b).BuildRecords(root); }
// The element names and the game's fields say cheat where this function says hint; both mean the
// same panel.
void BuildHintPanel(SceneBuild& b, Element* game) { PanelBuilder(b).BuildCheatPanel(game); }
void BuildStore(SceneBuild& b, Element& root) { PanelBuilder(b).BuildStore(root); }
