// content/scene/exam_end.cpp: the exam's end: the praise, the grade, the total time and the ways on.
#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class ExamEndBuilder : public SceneBuild {
 public:
  explicit ExamEndBuilder(const SceneBuild& b) : SceneBuild(b) {}

  void BuildExamEnd(Element* content) {
    const Layout& l = layout();
    // A card gathers the exam's result in the buttons' place while the praise is shown.
    Element* card = Node(content, "EndCard", l.endCardPos, kEndCardSize);
    Paint(card, Shape::RoundedRect, kSurface).cornerRadius = 36;
    card->SetActive(false);

    Label& praise = TextNode(content, "Temenni", {l.buttonsX, l.praiseY}, {600, 84}, "",
                             FitStep("WONDERFUL", 580, kTypeDisplay, true), kGold, true);
    gm().temenni = praise.element;
    praise.element->Add<CachedLayer>();
    Pops(praise.element);
    dressing_->followers.push_back({praise.element, card});
    Pops(card);
    dressing_->gameParts.praise = praise.element;

    const Vec2 gradeAt = l.gradePos, finishAt = l.finishPos;
    Element* grade = Node(content, "Derece", gradeAt, {kGradeRing, kGradeRing});
    LeftToRight(TextNode(grade, "Grade", gradeAt, {kGradeRing - 24, 80}, "", kTypeDisplay, kText, true));
    Element* gradeRing = Node(grade, "Ring", gradeAt, {kGradeRing, kGradeRing});
    Paint(gradeRing, Shape::Ring, kAccent, 9);
    gradeRing->rotationZ = 180;
    Animate(*gradeRing, {kLineIn});
    TextNode(grade, "Caption", {gradeAt.x, gradeAt.y + kGradeRing / 2 + 26}, {200, 30}, Tr("GRADE"), kTypeCaption,
             kTextMuted, true);
    gm().derece = grade;
    grade->Add<CachedLayer>();
    Pops(grade);

    Element* finish = Node(content, "FinishTime", finishAt, {kFinishW, 90});
    TextNode(finish, "Time", finishAt, {kFinishW, 70}, "", FitStep("10:59:59", kFinishW - 20, kTypeTitle, true),
             kText, true);
    Element* bar = Node(finish, "Line", {finishAt.x, finishAt.y + 44}, {200, 6});
    PaintPill(bar, kAccent);
    Animate(*bar, {kLineIn});
    TextNode(finish, "Caption", {finishAt.x, finishAt.y - 58}, {kFinishW, 30}, Tr("TOTAL TIME"), kTypeCaption,
             kTextMuted, true);
    gm().finishTime = finish;
    finish->Add<CachedLayer>();
    Pops(finish);

    BuildCodeAndShare(content, finish);

    gm().playBtn = RoundEndButton(content, "PlayBtn", Shape::IconPlay, kPositive, controls_.Run(Operation::NextLevelBtnClicked));
    gm().dailyQuizEndBtn = RoundEndButton(content, "DailyQuizEndBtn", Shape::IconMenu, kAccent, controls_.Run(Operation::Menu));
    Spoken(gm().playBtn, N_("Next exam"));
    Spoken(gm().dailyQuizEndBtn, N_("Menu"));
    // Over the slot buttons' raised glyphs: the card gathers the result in the buttons' place.
    for (Element* e : {card, praise.element, grade, finish, gm().playBtn, gm().dailyQuizEndBtn}) e->layer = kCoverLayer;
    // It gives way softly, to the next exam or under the graduation fading in.
    for (Element* e : {card, praise.element, grade, finish, gm().playBtn, gm().dailyQuizEndBtn}) FadesOut(e);
  }

  static void FadesOut(Element* e) { e->Add<ClosingFade>().duration = kCrossFade; }

  // Under the total time a new best, when one fell; beneath, the exam's code, and the share
  // control beside the way on. They come and go with the total time.
  void BuildCodeAndShare(Element* content, Element* finish) {
    const Layout& l = layout();
    Label& best = TextNode(content, "NewBest", l.newBestPos, {kFinishW, 48}, "", kTypeCaption, kGold, true);
    gm().newBestText = &best;

    const Vec2 at = l.endCodePos;
    Element* code = Node(content, "ExamCode", at, kEndCodeSize);
    PaintPill(code, kSurfaceHigh);
    const float top = at.y - kEndCodeSize.y / 2;
    TextNode(code, "Caption", {at.x, top + 24}, {kEndCodeSize.x - 40, 30}, Tr("EXAM CODE"), kTypeCaption, kTextMuted,
             true);
    Label& codeText = TextNode(code, "Code", {at.x, top + 62}, {kEndCodeSize.x - 48, 40}, "", kTypeBody, kText, true);
    gm().examCodeText = &codeText;
    dressing_->fitted.push_back({&codeText, kEndCodeSize.x - 48, kTypeBody});

    Element* share = PillButton(content, "ShareBtn", l.shareBtnPos, kShareBtnSize, kAccent, Tr("SHARE"), kText,
                                controls_.Run(Operation::ShareResult));
    Control("shareBtn", share);
    // Over the code, for a moment after a share: the code is what went.
    Element* notice = Node(share, "Notice", at, kEndCodeSize);
    PaintPill(notice, kPositive);
    gm().shareNotice = &Write(notice, "", kTypeBody, kText, true);
    notice->SetActive(false);
    Pops(notice);

    for (Element* e : {best.element, code, share}) {
      dressing_->followers.push_back({finish, e});
      e->layer = kCoverLayer;
      FadesOut(e);
    }
  }

  // Child 0 the face icon, child 1 the ring that draws in ("LineIn").
  Element* RoundEndButton(Element* parent, const std::string& name, Shape icon, Color face, std::function<void()> action) {
    const Vec2 at{layout().nextBtnX, layout().nextBtnY};
    Element* e = Node(parent, name, at, {kNextBtnDiameter, kNextBtnDiameter});
    e->hitShape = HitShape::Circle;
    Paint(e, Shape::Circle, face);
    if (icon == Shape::IconPlay)
      PlayIcon(e, {at.x + 3, at.y}, 52, kText);
    else
      Icon(e, "Icon", at, 54, icon, kText, 8);
    Element* ring = Node(e, "Ring", at, {kNextBtnDiameter + 26, kNextBtnDiameter + 26});
    Paint(ring, Shape::Ring, face.WithAlpha(0.55f), 6);
    Animate(*ring, {kLineIn});
    OnPress(e, std::move(action));
    Pops(e);
    return e;
  }
};

}  // namespace

void BuildExamEnd(SceneBuild& b, Element* content) { ExamEndBuilder(b).BuildExamEnd(content); }
