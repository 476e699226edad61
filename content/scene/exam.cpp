// content/scene/exam.cpp: the game screen: the header, the rows of boards, the running result
// and the slot buttons.
#include <cmath>
#include <string>
#include <vector>

#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "presentation/guide_texts.hpp"
#include "presentation/miss_note.hpp"
#include "presentation/teaching.hpp"
#include "rules/limits.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class ExamBuilder : public SceneBuild {
 public:
  explicit ExamBuilder(const SceneBuild& b) : SceneBuild(b) {}

  void BuildGame(Element& root) {
    Element* game = ScreenNode(&root, "GameUI");
    gm().gameUI = game;
    Element* content = ScreenNode(game, "Content");

    BuildGameHeader(content);
    // The puzzle reads left to right as arithmetic does, in every language: the boards and the
    // chain each keep their order inside, while the screen mirrors where they stand.
    Element* boards = Island(content, "Boards", layout().boardsX);
    BuildBoards(boards);
    Element* chain = Island(content, "Chain", layout().buttonsX);
    BuildResult(chain);
    Teaching& teaching = BuildLessonTrail(chain);
    BuildSlots(chain);
    BuildLesson(chain, content, teaching);
    ::BuildExamEnd(*this, content);
    // Inside the content, so that the graduation's shakes pulse it too.
    ::BuildGraduation(*this, content);

    Shake& shake = content->Add<Shake>();
    shake.camShake = AnimationCurve({{0, 0}, {0.08f, 1}, {0.2f, -0.6f}, {0.32f, 0.35f}, {0.42f, -0.15f}, {0.5f, 0}});
    shake.time = 0.5f;
    shake.backGround = scene_->background;
    shake.Awake();
    // Its pulse scales the whole screen: a painter that can may show the picture scaled instead.
    content->Add<ScreenPulse>();
    scene_->background->Add<ScreenPulse>();
    gm().shake = &shake;

    BuildHintPanel(*this, game);

    Element* block = ScreenNode(game, "Block");
    block->layer = kCoverLayer;  // over the hint panel too, while a sequence runs
    Paint(block, Shape::Rect, {0, 0, 0, 0}).raycastTarget = true;
    gm().block = block;
  }

  // A part of the screen, about x, that reads left to right whatever the language.
  Element* Island(Element* parent, const std::string& name, float x) {
    Element* island = Node(parent, name, {x, layout().Centre().y}, layout().screen);
    island->direction = LayoutDirection::kLeftToRight;
    return island;
  }

  // A pill of the header: a small caption over the value the game writes.
  Label& HeaderPill(Element* parent, const std::string& name, const std::string& caption, float x, float w, Color color) {
    const float y = layout().headerY;
    Element* pill = Node(parent, name + "Card", {x, y}, {w, kHeaderH});
    PaintPill(pill, kSurface);
    TextNode(pill, "Caption", {x, y - 20}, {w - 24, 30}, caption, kTypeCaption, kTextFaint, true);
    // The value takes the largest step its text fits, as it changes.
    Label& value = TextNode(pill, name, {x, y + 16}, {w - 16, 40}, "", kTypeBody, color, true);
    dressing_->fitted.push_back({&value, w - 28, kTypeBody});
    return value;
  }

  void BuildGameHeader(Element* content) {
    const Layout& l = layout();
    const Vec2 menuAt{l.menuBtnX, l.topBarY};
    Element* menuBtn = Node(content, "gameMenuBtn", menuAt, {kIconButton, kIconButton});
    Paint(menuBtn, Shape::Circle, kSurfaceHigh);
    Icon(menuBtn, "Icon", menuAt, 40, Shape::IconMenu, kText, 5);
    OnPress(menuBtn, controls_.Run(Operation::Menu));
    Control("gameMenuBtn", menuBtn);
    Spoken(menuBtn, N_("Menu"));
    PiPill(content, "gameStoreBtn");

    gm().examCounter = &HeaderPill(content, "ExamCounter", Tr("EXAM"), l.counterX, kCounterW, kText);

    float titleFont = FitStep(Tr("Daily Quiz"), l.titleW, kTypeBody, true);
    for (auto& s : content_.schools) {
      titleFont = std::min(titleFont, FitStep(Tr(s->sName), l.titleW, kTypeBody, true));
      titleFont = std::min(titleFont, FitStep(Tr(s->sNameSchoolTag), l.titleW, kTypeBody, true));
    }
    gm().examSchoolName =
        &TextNode(content, "ExamSchoolName", {l.titleX, l.headerY}, {l.titleW, kHeaderH}, "", titleFont, kText, true);

    gm().timerText = &HeaderPill(content, "TimerText", Tr("TIME"), l.timerX, kTimerW, kText);
    gm().timerText->text = "0:00";
  }

  void BuildBoards(Element* content) {
    const char* names[kBoardRows] = {"FirstRow", "SecondRow", "ThirsRow"};
    Element** rows[kBoardRows] = {&gm().firstRow, &gm().secondRow, &gm().thirsRow};
    // Before the first exam the rows stand full, as large as the boards' area allows (the
    // dressing sizes them to each exam).
    const float scale =
        std::min(1.0f, (layout().boardsW - 2 * kBoardMargin + kBoardGap) / (kBoardsPerRow * (kBoardW + kBoardGap)));
    const float step = (kBoardW + kBoardGap) * scale;
    for (int r = 0; r < kBoardRows; ++r) {
      const Vec2 at{layout().boardsX, layout().rowY[r]};
      Element* row = Node(content, names[r], at, {layout().boardsW, kBoardH});
      *rows[r] = row;
      for (int b = 0; b < kBoardsPerRow; ++b) {
        float x = at.x + (static_cast<float>(b) - (kBoardsPerRow - 1) / 2.0f) * step;
        BuildBoard(row, "Tabela" + std::to_string(b), {x, at.y})->localScale = {scale, scale, 1};
      }
      dressing_->gameParts.rows.push_back(row);
    }
    // Drawn over the boards, around the one the running result matches: more than its colour.
    Element* match = Node(content, "MatchRing", layout().Centre(), {});
    Paint(match, Shape::Outline, kText, 6);
    match->SetActive(false);
    dressing_->matchRing = match;
  }

  Element* BuildBoard(Element* row, const std::string& name, Vec2 c) {
    Element* board = Node(row, name, c, {kBoardW, kBoardH});
    Image& card = Paint(board, Shape::RoundedRect, kSurface);
    card.cornerRadius = 24;
    const float left = c.x - kBoardW / 2, top = c.y - kBoardH / 2;

    // 0: the hint button, a chip in the top right corner clear of the target.
    Element* hint = Node(board, "FormulBtn", {c.x + kBoardW / 2 - 30, top + 30}, {44, 44});
    hint->hitShape = HitShape::Circle;
    Paint(hint, Shape::Circle, kAccent);
    TextNode(hint, "Label", CentreOf(hint), {44, 44}, "?", kTypeCaption, kText, true);
    // 1: the target, with a dot per operation in the top left corner.
    Label& score = TextNode(board, "ScoreText", {c.x, c.y + 6}, {kBoardW - 12, 70}, "",
                            FitStep("-2592", kBoardW - 22, kTypeTitle, true), kText, true);
    Animate(*score.element, {kBlink, kDefault});
    Element* openMark = OperationMark(score.element, {left + 20, top + 20}, 10, 15);
    // 2: the underline of an open target.
    PaintPill(Node(board, "Underline", {c.x, c.y + 38}, {96, 6}), kText);
    // 3: the partial formula of bought hints.
    TextNode(board, "FormulText", {c.x, c.y + 60}, {kBoardW - 12, 30}, "", kTypeCaption, kTextMuted, true);
    // 4: the solved ring, drawn in, keeping the board's operation mark.
    Element* ring = Node(board, "Circle", c, {kRingDiameter, kRingDiameter});
    Paint(ring, Shape::Ring, kText, 9);
    Animate(*ring, {kLineIn});
    Element* solvedMark = OperationMark(ring, {left + 20, top + 20}, 10, 15);
    // Inside the ring, the target that was solved, small and ticked, above the solve time (the
    // dressing writes it and centres the tick and the value together).
    const Vec2 solvedAt{c.x, c.y - kSolvedTargetAbove};
    Element* solvedTarget = Node(ring, "SolvedTarget", solvedAt, {kRingDiameter - 16, 40});
    Element* tick = Icon(solvedTarget, "Tick", solvedAt, kSolvedTick, Shape::IconCheck, kText, 5);
    Label& solvedValue = TextNode(solvedTarget, "Value", solvedAt, {kRingDiameter - 16, 40}, "", kTypeBody, kText, true);
    // 5: the solve time; 6: the reward shown briefly at the solve.
    const Vec2 timeAt{c.x, c.y + kSolveTimeBelow};
    Label& time = TextNode(board, "TimeText", timeAt, {kRingDiameter - 12, 40}, "",
                           FitStep("1:15:00", kRingDiameter - 24, kTypeBody, true), kText, true);
    Animate(*time.element, {kHighlight});
    Label& pi = TextNode(board, "PiCountText", timeAt, {kRingDiameter - 12, 44}, "",
                         FitStep("+12\xCF\x80", kRingDiameter - 24, kTypeBody, true), kGold, true);
    Animate(*pi.element, {kHighlight});
    // They stand above the sparks of every board, which fly past them.
    time.element->layer = pi.element->layer = solvedTarget->layer = kRaisedLayer;
    // 7: sparks of the winning chain's numbers (number n at index n − 1) around the ring.
    Element* numbers = Node(board, "NumberParticles", c, {});
    for (int n = 1; n <= 9; ++n) {
      float angle = 6.2831853f * static_cast<float>(n - 1) / 9;
      Element* e = Node(numbers, "Number" + std::to_string(n), {c.x + 58 * std::sin(angle), c.y - 58 * std::cos(angle)});
      Sparks(*e, kText, 5, 55, 7);
    }
    numbers->Add<NumberParticles>().Awake();
    // 8: sparks of its operations (by code) in the corners, and one for every solve.
    Element* signs = Node(board, "SignParticles", c, {});
    const Vec2 corners[] = {{-60, -52}, {60, -52}, {-60, 52}, {60, 52}};
    for (int s = 0; s < 4; ++s) {
      Element* e = Node(signs, "Sign" + std::to_string(s), {c.x + corners[s].x, c.y + corners[s].y});
      Sparks(*e, kSignFaces[s], 4, 45, 7).material.color = Mix(kSignFaces[s], kText, 0.3f);
    }
    Sparks(*Node(signs, "Solved", c), kGold, 6, 80, 6).material.color = kGold;
    signs->Add<SignParticles>().Awake();

    Tabela& tabela = board->Add<Tabela>();
    tabela.Awake();
    OnPress(hint, controls_.CheatBtnClicked(&tabela));
    dressing_->marks.push_back({&tabela, &card, {openMark, solvedMark}, &solvedValue, tick});
    return board;
  }

  void BuildResult(Element* content) {
    const Vec2 at{layout().buttonsX, layout().numberRowTopY - kResultAboveButtons};
    Element* underline = Node(content, "ResultUnderline", {at.x, at.y + kResultUnderlineBelow}, {300, 8});
    gm().resultUnderline = &PaintPill(underline, kResultText);
    Animate(*underline, {kLineIn, kLineOut});
    underline->fx.alpha = 0;

    Label& hint = TextNode(content, "ResultHint", at, {600, 64}, Tr("Join numbers and signs to hit a target"),
                           kTypeCaption, kTextFaint);
    hint.element->SetActive(false);

    Label& result = TextNode(content, "ResultText", at, {400, 92}, "", kTypeHero, kResultText, true);
    Animate(*result.element, {kBlink, kHighlight, kDisapare});
    result.element->fx.alpha = 0;
    gm().resultText = &result;

    const Vec2 signAt{layout().resultSignX, at.y};
    Element* sign = Node(content, "ResultSign", signAt, {64, 64});
    for (int i = 0; i < 4; ++i) {
      Element* icon = Icon(sign, "Icon" + std::to_string(i), signAt, 52, kOperationIcons[i], kText, 9);
      icon->SetActive(i == 0);
    }
    Animate(*sign, {kHighlight, kDisapare});
    sign->fx.alpha = 0;
    gm().resultSign = sign;

    auto& parts = dressing_->gameParts;
    parts.result = result.element;
    parts.resultUnderline = underline;
    parts.resultSign = sign;
    parts.resultHint = hint.element;
    BuildMiss(content, result.element, underline);
  }

  // What a release that hits no board shows; the links come before the buttons, under their faces.
  void BuildMiss(Element* content, Element* result, Element* underline) {
    const Vec2 at = CentreOf(result);
    Element* group = Node(content, "Miss", at);
    MissNote& miss = *scene_->missNote;
    miss.group = group;
    miss.result = result;
    miss.underline = underline;
    for (int i = 0; i < kNumberSlots + kSignSlots; ++i) {
      Element* link = Node(group, "Link", at);
      Line& line = link->Add<Line>();
      line.pixelsPerUnit = 200;
      line.widthMultiplier = 0.07f;  // as the chain's own lines
      line.startColor = line.endColor = kLine;
      link->SetActive(false);
      miss.links.push_back(link);
    }
    miss.value = &TextNode(group, "Value", at, result->size, "", kTypeHero, kWarningText, true);
    miss.reason = &TextNode(group, "Reason", CentreOf(underline), {640, 40}, "", kTypeCaption, kWarningText, true);
    group->SetActive(false);
    dressing_->gameParts.overHint.push_back(group);
  }

  // The ghost's trail is drawn as the chain's own lines are, under the buttons' faces.
  Teaching& BuildLessonTrail(Element* content) {
    Teaching& teaching = *scene_->teaching;
    Element* trail = Node(content, "LessonTrail", layout().Centre());
    Line& line = trail->Add<Line>();
    line.pixelsPerUnit = 200;
    line.widthMultiplier = 0.07f;
    line.startColor = line.endColor = kLine.WithAlpha(0.6f);
    trail->SetActive(false);
    teaching.trail = trail;
    return teaching;
  }

  // The ghost fingertip over the buttons and the lessons' words; their skip control stands in
  // the header.
  void BuildLesson(Element* content, Element* header, Teaching& teaching) {
    const Layout& l = layout();
    const Vec2 at{l.buttonsX, l.numberRowTopY};
    Element* finger = Node(content, "LessonFinger", at, {kLessonFinger, kLessonFinger});
    finger->layer = kRaisedLayer;
    Paint(finger, Shape::Circle, kText.WithAlpha(0.3f));
    Paint(Node(finger, "Edge", at, finger->size), Shape::Ring, kText.WithAlpha(0.85f), 4);
    finger->SetActive(false);
    teaching.finger = finger;

    const Vec2 resultAt{l.buttonsX, l.numberRowTopY - kResultAboveButtons};
    teaching.caption = &TextNode(content, "LessonCaption", resultAt, {640, 40}, "", kTypeCaption, kTextMuted, true);
    teaching.caption->element->SetActive(false);
    dressing_->gameParts.overHint.push_back(teaching.caption->element);
    teaching.reading = &LeftToRight(TextNode(content, "LessonReading", resultAt, {640, 40}, "", kTypeCaption, kTextMuted, true));
    teaching.reading->element->SetActive(false);

    teaching.skip = PillButton(header, "lessonSkipBtn", l.lessonSkipAt, kLessonSkipSize, kSurfaceHigh, Tr(guide::kSkip),
                               kText, controls_.Run(Operation::SkipLessons));
    teaching.skip->SetActive(false);
    Control("lessonSkipBtn", teaching.skip);
  }

  void BuildSlots(Element* content) {
    const SlotPlaces at = PlaceSlots(layout(), 0, 0);
    Element* dots = ScreenNode(content, "Dots");
    gm().dotsAnimation = &Animate(*dots, {kIn, kDefault});
    for (int i = 0; i < kNumberSlots; ++i) gm().numberDots.push_back(Dot(dots, "NumberDot" + std::to_string(i), at.numbers[i], kNumberDiameter));
    for (int i = 0; i < kSignSlots; ++i) gm().signDots.push_back(Dot(dots, "SignDot" + std::to_string(i), at.signs[i], kSignDiameter));

    // Signs first in drawing order: a number's digit then stays above the line ends.
    for (int i = 0; i < kSignSlots; ++i) {
      const Vec2 c = at.signs[i];
      Element* e = SlotButton(content, "SignBtn" + std::to_string(i), c, kSignDiameter);
      for (int op = 0; op < 4; ++op) Icon(e, "Icon" + std::to_string(op), c, 48, kOperationIcons[op], kText, 11);
      // ConnectLine finds a label on every button; a sign's stays empty, after its icons.
      TextNode(e, "Label", c, {kSignDiameter, kSignDiameter}, "", kTypeTitle, kText, true);
      Rim(e, c, kSignDiameter);
      RaiseGlyphs(e);
      gm().signBtns.push_back(Connect(e, false));
    }
    for (int i = 0; i < kNumberSlots; ++i) {
      const Vec2 c = at.numbers[i];
      Element* e = SlotButton(content, "NumberBtn" + std::to_string(i), c, kNumberDiameter);
      TextNode(e, "NumberText", c, {kNumberDiameter, kNumberDiameter}, "", kTypeTitle, kText, true);
      Rim(e, c, kNumberDiameter);
      RaiseGlyphs(e);
      gm().numberBtns.push_back(Connect(e, true));
    }

    auto& parts = dressing_->gameParts;
    parts.numberButtons = Elements(gm().numberBtns);
    parts.signButtons = Elements(gm().signBtns);
    parts.numberDots = gm().numberDots;
    parts.signDots = gm().signDots;
  }

  // A faint light edge that lifts a button off the background whatever its face.
  void Rim(Element* button, Vec2 c, float diameter) {
    Image& rim = Paint(Node(button, "Rim", c, {diameter, diameter}), Shape::Ring, kRim, kRimWidth);
    dressing_->rims.push_back({button, &rim});
  }

  // A button's icons, digit and rim stand above every chain line, so that a line ending at the
  // button's centre never cuts through what the button shows. A dimmed or fading button is
  // drawn as one group and keeps them in it.
  static void RaiseGlyphs(Element* button) {
    for (size_t i = 0; i < button->childCount(); ++i) button->child(i)->layer = kRaisedLayer;
  }

  static std::vector<Element*> Elements(const std::vector<::ConnectLine*>& buttons) {
    std::vector<Element*> out;
    for (auto* b : buttons) out.push_back(b->element);
    return out;
  }

  // A slot's dot is the socket a button grows out of: a thin ring just inside the button's edge.
  Element* Dot(Element* parent, const std::string& name, Vec2 at, float buttonDiameter) {
    const float d = buttonDiameter - 2 * kSocketInset;
    Element* e = Node(parent, name, at, {d, d});
    Paint(e, Shape::Ring, kDot, 4);
    return e;
  }

  Element* SlotButton(Element* parent, const std::string& name, Vec2 at, float diameter) {
    Element* e = Node(parent, name, at, {diameter, diameter});
    e->hitShape = HitShape::Circle;
    Line& line = e->Add<Line>();
    line.pixelsPerUnit = 200;  // 14 px: thin enough to leave the faces it crosses readable
    e->Add<AlphaGroup>();
    e->Add<HitArea>();
    Paint(e, Shape::Circle, kNumberFace);
    return e;
  }

  ::ConnectLine* Connect(Element* e, bool number) {
    ::ConnectLine& c = e->Add<::ConnectLine>();
    c.number = number;
    c.Awake(*gm_);
    e->Get<HitArea>()->onPointerOver = controls_.ConnectLine(&c);
    Pops(e);
    return &c;
  }
};

}  // namespace

void BuildExamScreen(SceneBuild& b, Element& root) { ExamBuilder(b).BuildGame(root); }
