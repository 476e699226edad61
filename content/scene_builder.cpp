// The whole scene of Sumtrail for the 720 × 1280 portrait screen: every element that the
// controller's scene fields name, with the child orders that the game finds parts by, the
// presses of every control, the tweens behind the triggers and the synthesized sounds.
#include "content/scene_builder.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "rules/limits.hpp"
#include "content/sounds.hpp"
#include "content/theme.hpp"
#include "content/tweens.hpp"
#include "effects/shake.hpp"
#include "exams/tabela.hpp"
#include "game/companions.hpp"
#include "game/game_play_manager.hpp"
#include "platform/world.hpp"
#include "play/connect_line.hpp"
#include "play/time_counter.hpp"
#include "progression/school_btn.hpp"
#include "services/services.hpp"

namespace {

using namespace theme;
using namespace tweens;

// The local position in `parent` of a screen point.
Vec3 LocalPointIn(const Element& parent, Vec3 world) {
  Vec3 base = parent.WorldPosition(), scale = parent.WorldScale();
  return {(world.x - base.x) / scale.x, (world.y - base.y) / scale.y, 0};
}

// Puts an element at its resting screen position. A shake's pulse scales the element's parent
// and, through it, this position too: the element pulses with everything else.
void MoveTo(Element* e, Vec2 screen) {
  Vec3 base = e->parent()->WorldPosition();
  e->localPosition = {screen.x - base.x, screen.y - base.y, 0};
}

// The centres of n buttons in a row about the screen's middle.
std::vector<float> RowXs(int n, float step) {
  std::vector<float> xs;
  for (int i = 0; i < n; ++i) xs.push_back(kScreenW / 2 + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * step);
  return xs;
}

// The screen positions of every number slot and every sign slot when an exam uses `numbers`
// numbers and `signs` signs. The used slots stand evenly spaced; an unused slot shares the
// place of a used one, its dot a socket under that button, so that spare slots never look
// like stray marks on the screen.
struct SlotPlaces {
  std::vector<Vec2> numbers, signs;
  float topRowY = kNumberRowTopY;
};

SlotPlaces PlaceSlots(int numbers, int signs) {
  SlotPlaces p;
  const bool full = numbers == 0;  // no exam yet: every slot in its own place
  const int n = full ? kNumberSlots : std::min(numbers, kNumberSlots);
  const int s = full ? kSignSlots : std::min(std::max(signs, 1), kSignSlots);
  std::vector<Vec2> used;
  float signY = kSignRowY;
  if (n <= 3) {
    for (float x : RowXs(n, kNumberStep)) used.push_back({x, kShortNumberRowY});
    signY = kShortSignRowY;
    p.topRowY = kShortNumberRowY;
  } else {
    const int top = (n + 1) / 2;
    for (float x : RowXs(top, kNumberStep)) used.push_back({x, kNumberRowTopY});
    for (float x : RowXs(n - top, kNumberStep)) used.push_back({x, kNumberRowBottomY});
  }
  for (int i = 0; i < kNumberSlots; ++i) p.numbers.push_back(used[static_cast<size_t>(i % n)]);
  std::vector<float> signXs = RowXs(s, kSignStep);
  for (int i = 0; i < kSignSlots; ++i) p.signs.push_back({signXs[static_cast<size_t>(i % s)], signY});
  return p;
}

// Presentation that follows game state the game does not draw itself: the layout of the game
// screen for the exam's counts, each board's operation-count marks and its target's size,
// copies of texts that must stand above particles and chain lines, the look of the sound
// toggles, the lock and readable name of a locked school, what a panel shows in an empty spot,
// colours copied from what the game tints, and the pop of an element as it appears. It writes
// only positions and scales, font sizes, its own elements and presentation channels.
class SceneDressing : public Behaviour {
 public:
  struct BoardMark {
    Tabela* board;
    Image* card;
    std::vector<Element*> marks;  // each: one dot per operation, 1 to kMaxSignCount
  };
  struct Toggle {
    Label* label;   // tinted by the game: entry 0 off, entry 1 on
    Image* icon;
    Element* slash;
    Color off;
  };
  struct SchoolName {
    SchoolBtn* button;
    Element* name;   // the button's own name, dimmed with the button while locked
    Label* copy;     // drawn over it at full strength
    Element* lock;   // beside the copy while the school is locked
    float x;         // the name's centre when unlocked
    float lockShift;
  };
  struct Pop {
    Element* watched;   // its being shown starts the pop
    Element* animated;  // the element that pops: itself, or the card of a panel
    bool shown;
  };
  struct Placeholder {
    Element* placeholder;  // shown while every one of `shownWhenHidden` is hidden
    std::vector<Element*> shownWhenHidden;
  };
  struct Follower {
    Element* watched;
    Element* follower;  // shown exactly when `watched` is
  };
  struct Tint {
    const Color* from;
    Color* to;
    float lighten;  // towards white, 0..1
    float alpha;    // replaces the copied alpha when not negative
  };
  // A copy drawn in a layer above the element's neighbours.
  struct Echo {
    Element* source;
    Element* copy;
    Element* scaleFrom;  // the element whose scale the copy takes
  };
  // A chosen button's digit or icons drawn above every chain line, so that a line ending at the
  // button's centre never cuts through what the button shows.
  struct Glyphs {
    Element* button;
    Element* copy;
    std::vector<std::pair<Element*, Element*>> parts;  // original child, its copy
  };
  struct HintTarget {
    Label* value;
    Element* mark;
  };
  struct GameLayout {
    std::vector<Element*> rows;  // first, second, third
    std::vector<Element*> numberButtons, numberDots, signButtons, signDots;
    Element* result = nullptr;
    Element* resultUnderline = nullptr;
    Element* resultSign = nullptr;
    Element* resultHint = nullptr;  // a quiet line in the result's place while nothing is chained
    Element* praise = nullptr;      // shown at the exam's end, when the hint gives way
  };

  GamePlayManager* game = nullptr;
  GameLayout layout;
  std::vector<BoardMark> marks;
  std::vector<Glyphs> glyphs;
  std::vector<Echo> echoes;
  std::vector<Toggle> toggles;
  std::vector<SchoolName> schoolNames;
  std::vector<Pop> pops;
  std::vector<Placeholder> placeholders;
  std::vector<Follower> followers;
  std::vector<Tint> tints;
  HintTarget hintTarget{};

  void Update() override {
    LayOutGame();
    for (auto& m : marks) UpdateBoard(m);
    for (auto& g : glyphs) Mirror(g);
    for (auto& e : echoes) Repeat(e);
    for (auto& t : toggles) {
      t.icon->color = t.label->color;
      t.slash->SetActive(t.label->color == t.off);
    }
    for (auto& n : schoolNames) UpdateSchoolName(n);
    for (auto& p : pops) UpdatePop(p);
    for (auto& p : placeholders)
      p.placeholder->SetActive(std::none_of(p.shownWhenHidden.begin(), p.shownWhenHidden.end(),
                                            [](Element* e) { return e->activeSelf(); }));
    for (auto& f : followers) f.follower->SetActive(f.watched->activeSelf());
    for (auto& t : tints) {
      Color c = Mix(*t.from, Color{1, 1, 1, t.from->a}, t.lighten);
      *t.to = t.alpha < 0 ? c : c.WithAlpha(t.alpha);
    }
    UpdateHintTarget();
    UpdateResultHint();
  }

 private:
  static void ShowDots(Element& mark, int count, Color color) {
    for (size_t i = 0; i < mark.childCount(); ++i) {
      Element* dot = mark.child(i);
      dot->SetActive(static_cast<int>(i) < count);
      dot->Get<Image>()->color = color;
    }
  }

  // The dots of the operation count, the target as large as its box allows, and a card that
  // takes on the board's colour once it is solved.
  static void UpdateBoard(BoardMark& m) {
    const Tabela& t = *m.board;
    Color c = t.scoreText->color;
    for (Element* mark : m.marks) ShowDots(*mark, t.signCount, c);
    t.scoreText->fontSize = FitFontSize(t.scoreText->text, kBoardW - 22, kFontTargetMax, true);
    m.card->color = t.solved ? Mix(kSurface, c, 0.14f) : kSurface;
  }

  // The rows' boards, the buttons and the running result, laid out for the exam's counts.
  void LayOutGame() {
    const size_t numbers = game->usedNumbers.size(), signs = game->usedSigns.size();
    const SlotPlaces places = PlaceSlots(static_cast<int>(numbers), static_cast<int>(signs));
    PlaceButtons(layout.numberButtons, layout.numberDots, places.numbers, numbers);
    PlaceButtons(layout.signButtons, layout.signDots, places.signs, signs);
    const float resultY = places.topRowY - kResultAboveButtons;
    MoveTo(layout.result, {kScreenW / 2, resultY});
    MoveTo(layout.resultUnderline, {kScreenW / 2, resultY + kResultUnderlineBelow});
    MoveTo(layout.resultSign, {kResultSignX, resultY});
    MoveTo(layout.resultHint, {kScreenW / 2, resultY});
    LayOutBoards(resultY);
  }

  // The socket of a spare slot lies under the used button it shares a place with; while that
  // button is shown it covers the socket, even while the button is translucent.
  static void PlaceButtons(const std::vector<Element*>& buttons, const std::vector<Element*>& dots,
                           const std::vector<Vec2>& places, size_t used) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      MoveTo(buttons[i], places[i]);
      MoveTo(dots[i], places[i]);
      const bool covered = i >= used && used > 0 && buttons[i % used]->activeSelf();
      dots[i]->fx.alpha = covered ? 0 : 1;
    }
  }

  static std::vector<Element*> ShownChildren(const Element& e) {
    std::vector<Element*> shown;
    for (size_t i = 0; i < e.childCount(); ++i)
      if (e.child(i)->activeSelf()) shown.push_back(e.child(i));
    return shown;
  }

  // The shown rows stand as one block between the header and the running result, their shown
  // boards centred, all as large as the widest row and the number of rows allow. The block
  // never reaches down to the card of the exam's end.
  void LayOutBoards(float resultY) {
    std::vector<Element*> rows;
    size_t widest = 1;
    for (Element* row : layout.rows)
      if (row->activeSelf()) {
        rows.push_back(row);
        widest = std::max(widest, ShownChildren(*row).size());
      }
    if (rows.empty()) return;
    const float n = static_cast<float>(rows.size()), areaH = kBoardsBottom - kBoardsTop;
    const float fitW = (kScreenW - 2 * kBoardMargin + kBoardGap) / (static_cast<float>(widest) * (kBoardW + kBoardGap));
    const float fitH = (areaH + kRowGap) / (n * (kBoardH + kRowGap));
    const float scale = std::min({kMaxBoardScale, fitW, fitH});
    const float step = (kBoardH + kRowGap) * scale, blockH = n * step - kRowGap * scale;
    const float bottom = std::max(kBoardsBottom, resultY - kBoardsAboveResult);
    const float blockTop = std::min(kBoardsTop + (bottom - kBoardsTop - blockH) / 2, kBoardsLowest - blockH);
    for (size_t r = 0; r < rows.size(); ++r) {
      MoveTo(rows[r], {kScreenW / 2, blockTop + kBoardH * scale / 2 + step * static_cast<float>(r)});
      std::vector<Element*> shown = ShownChildren(*rows[r]);
      for (size_t i = 0; i < shown.size(); ++i) {
        float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * (kBoardW + kBoardGap) * scale;
        shown[i]->localPosition = {x, 0, 0};
        shown[i]->localScale = {scale, scale, 1};
      }
    }
  }

  // Dimmed buttons get no copy: drawn twice, their translucent glyphs would look brighter.
  static void Mirror(Glyphs& g) {
    // The copy is set before this frame's tweens advance, so it would trail a button that pops in
    // or fades by a frame and show its digit twice: it is shown only while the button is at rest.
    const AlphaGroup* group = g.button->Get<AlphaGroup>();
    const bool atRest = g.button->fx.scale == 1 && g.button->fx.alpha == 1 && group->alpha >= 1;
    g.copy->SetActive(g.button->activeSelf() && atRest);
    g.copy->localPosition = g.button->localPosition;
    g.copy->fx = g.button->fx;
    for (auto& [original, copy] : g.parts) {
      copy->SetActive(original->activeSelf());
      if (const Label* l = original->Get<Label>()) {
        Label* c = copy->Get<Label>();
        c->text = l->text;
        c->color = l->color;
      }
      if (const Image* i = original->Get<Image>()) copy->Get<Image>()->color = i->color;
    }
  }

  static void Repeat(Echo& e) {
    e.copy->SetActive(e.source->activeInHierarchy());
    if (!e.copy->activeSelf()) return;
    e.copy->localPosition = LocalPointIn(*e.copy->parent(), e.source->WorldPosition());
    e.copy->localScale = e.scaleFrom->localScale;
    e.copy->fx = e.source->fx;
    const Label* from = e.source->Get<Label>();
    Label* to = e.copy->Get<Label>();
    to->text = from->text;
    to->color = from->color;
    to->fontSize = from->fontSize;
  }

  static void UpdateSchoolName(SchoolName& n) {
    const bool locked = n.button->school && !n.button->school->unlocked;
    const Label* name = n.name->Get<Label>();
    n.copy->element->SetActive(n.button->element->activeInHierarchy());
    n.copy->text = name->text;
    n.copy->color = Mix(name->color, kText, 0.35f);
    n.lock->SetActive(locked);
    const float x = n.x + (locked ? n.lockShift : 0);
    n.name->localPosition.x = x - n.name->parent()->WorldPosition().x;
    n.copy->element->localPosition.x = x - n.copy->element->parent()->WorldPosition().x;
  }

  // Hidden, the element waits transparent, so that the frame it is shown in does not flash it
  // at full size before its "In" tween starts on the next frame.
  static void UpdatePop(Pop& p) {
    bool shown = p.watched->activeSelf();
    if (shown && !p.shown) FireTrigger(p.animated, kIn);
    if (!shown) p.animated->fx.alpha = 0;
    p.shown = shown;
  }

  // The hint panel names the target it sells a hint for.
  void UpdateHintTarget() {
    if (!hintTarget.value || !game->cheatTabela) return;
    const Tabela& t = *game->cheatTabela;
    hintTarget.value->text = t.scoreText->text;
    hintTarget.value->color = t.scoreText->color;
    hintTarget.value->fontSize = FitFontSize(t.scoreText->text, 130, 52, true);
    ShowDots(*hintTarget.mark, t.signCount, t.scoreText->color);
  }

  // While an exam is played and nothing is chained, a quiet line says what to do.
  void UpdateResultHint() {
    const bool playing = std::any_of(layout.numberButtons.begin(), layout.numberButtons.end(),
                                     [](Element* b) { return b->activeSelf(); });
    const bool shown = playing && !layout.praise->activeSelf();
    layout.resultHint->SetActive(shown);
    layout.resultHint->fx.alpha = std::clamp(1 - 3 * layout.result->fx.alpha, 0.0f, 1.0f);
  }
};

// ---- small construction helpers; positions are screen positions of element centres ----

Element* Node(Element* parent, const std::string& name, Vec2 centre, Vec2 size = {}) {
  Element* e = parent->AddChild(name);
  Vec3 base = parent->WorldPosition();
  e->localPosition = {centre.x - base.x, centre.y - base.y, 0};
  e->size = size;
  return e;
}

Vec2 CentreOf(const Element* e) { return e->WorldPosition().xy(); }

Image& Paint(Element* e, Shape shape, Color color, float thickness = 6) {
  Image& img = e->Add<Image>();
  img.shape = shape;
  img.color = color;
  img.thickness = thickness;
  if (shape == Shape::RoundedRect) img.cornerRadius = std::min(kCornerCard, std::min(e->size.x, e->size.y) / 2);
  return img;
}

Image& PaintPill(Element* e, Color color) {
  Image& img = Paint(e, Shape::RoundedRect, color);
  img.cornerRadius = std::min(e->size.x, e->size.y) / 2;
  return img;
}

Label& Write(Element* e, const std::string& text, float size, Color color, bool bold = false,
             TextAlign align = TextAlign::Center) {
  Label& l = e->Add<Label>();
  l.text = text;
  l.fontSize = size;
  l.color = color;
  l.bold = bold;
  l.align = align;
  return l;
}

Label& TextNode(Element* parent, const std::string& name, Vec2 centre, Vec2 box, const std::string& text, float size,
                Color color, bool bold = false) {
  return Write(Node(parent, name, centre, box), text, size, color, bold);
}

Button& OnPress(Element* e, std::function<void()> action) {
  Button& b = e->Add<Button>();
  b.onPress = std::move(action);
  return b;
}

Element* Icon(Element* parent, const std::string& name, Vec2 centre, float size, Shape shape, Color color,
              float thickness) {
  Element* e = Node(parent, name, centre, {size, size});
  Paint(e, shape, color, thickness);
  return e;
}

// A solid play triangle with softly rounded corners.
Element* PlayIcon(Element* parent, Vec2 centre, float size, Color color) {
  return Icon(parent, "Icon", centre, size, Shape::IconPlay, color, 0);
}

// A graduation cap; its flat top is solid, so that nothing behind the cap shows through it.
Element* Cap(Element* parent, Vec2 centre, float size, Color color, float thickness) {
  return Icon(parent, "Cap", centre, size, Shape::IconCap, color, thickness);
}

// A full-screen dimmed layer that takes every press aimed at what lies beneath it.
Element* Backdrop(Element* parent, Color color = kBackdrop) {
  Element* e = Node(parent, "Backdrop", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
  Paint(e, Shape::Rect, color).raycastTarget = true;
  return e;
}

// A pill button with a caption; with an icon, the icon and the caption stand centred together.
Element* PillButton(Element* parent, const std::string& name, Vec2 centre, Vec2 size, Color face,
                    const std::string& caption, Color textColor, std::function<void()> action,
                    Shape icon = Shape::Rect) {
  Element* e = Node(parent, name, centre, size);
  PaintPill(e, face);
  const bool withIcon = icon != Shape::Rect;
  const float iconW = withIcon ? 44 : 0, gap = withIcon ? 18 : 0;
  const float textW = size.x - 56 - iconW - gap;
  const float font = FitFontSize(caption, textW, kFontButton, true);
  // The estimate runs wide; the real caption is about a tenth narrower.
  const float shownW = std::min(textW, EstimateTextWidth(caption, font, true) * 0.9f);
  const float left = centre.x - (iconW + gap + shownW) / 2;
  TextNode(e, "Caption", {left + iconW + gap + shownW / 2, centre.y}, {textW, size.y}, caption, font, textColor, true);
  if (icon == Shape::IconPlay)
    PlayIcon(e, {left + iconW / 2, centre.y}, iconW * 0.9f, textColor);
  else if (withIcon)
    Icon(e, "Icon", {left + iconW / 2, centre.y}, iconW, icon, textColor, 6);
  if (action) OnPress(e, std::move(action));
  return e;
}

// The close cross of a panel.
Element* CloseButton(Element* parent, const std::string& name, Vec2 centre, std::function<void()> action) {
  Element* e = Node(parent, name, centre, {88, 88});
  Paint(e, Shape::Circle, kSurfaceHigh);
  Icon(e, "Cross", centre, 34, Shape::IconMultiply, kTextMuted, 6);
  OnPress(e, std::move(action));
  return e;
}

Element* Card(Element* parent, Vec2 centre, Vec2 size, Color color = kSurface) {
  Element* e = Node(parent, "Card", centre, size);
  Paint(e, Shape::RoundedRect, color).raycastTarget = true;
  return e;
}

// One dot per operation, from the left; the dressing shows as many as a board has.
Element* OperationMark(Element* parent, Vec2 firstDot, float dot, float step) {
  Element* mark = Node(parent, "OperationMark", firstDot, {});
  for (int i = 0; i < kMaxSignCount; ++i)
    Paint(Node(mark, "Dot", {firstDot.x + step * static_cast<float>(i), firstDot.y}, {dot, dot}), Shape::Circle, kText);
  return mark;
}

const std::array<Shape, 4> kOperationIcons{Shape::IconPlus, Shape::IconMinus, Shape::IconMultiply, Shape::IconDivide};

// ---- the builder ----

class Builder {
 public:
  Builder(World& world, const GameContent& content, const GameServices& services)
      : world_(world), content_(content), services_(services) {}

  Scene Build() {
    Element& root = world_.root();
    scene_.background = BuildBackground(root);
    BuildController(root);
    dressing_ = &root.AddChild("SceneDressing")->Add<SceneDressing>();
    dressing_->game = gm_;
    BuildHud(root);
    BuildSplash(root);
    BuildMenu(root);
    BuildGame(root);
    BuildStore(root);
    BuildAudio(root);
    BuildExit(root);
    scene_.controller = gm_;
    return scene_;
  }

 private:
  GamePlayManager& gm() { return *gm_; }
  void Control(const std::string& name, Element* e) { scene_.controls[name] = e; }

  // A pi balance label; every one of them is in piCounts.
  Label& PiLabel(Element* parent, Vec2 centre, float width, float maximum = kFontPi) {
    Label& l = TextNode(parent, "PiCount", centre, {width, kPiPillH}, "0 " + gm().piChar,
                        FitFontSize("99999 " + gm().piChar, width - 8, maximum, true), kGold, true);
    Animate(*l.element, {kHighlight});
    gm().piCounts.push_back(&l);
    return l;
  }

  // The pill at the top right that shows the balance and opens the store.
  Element* PiPill(Element* parent, const std::string& controlName) {
    Element* pill = Node(parent, controlName, {kPiPillX, kTopBarY}, {kPiPillW, kPiPillH});
    PaintPill(pill, kSurfaceHigh);
    PiLabel(pill, {kPiPillX - 20, kTopBarY}, kPiPillW - 56);
    Element* plus = Node(pill, "Plus", {kPiPillX + kPiPillW / 2 - 30, kTopBarY}, {40, 40});
    Paint(plus, Shape::Circle, kGold);
    Icon(plus, "Icon", CentreOf(plus), 20, Shape::IconPlus, kSurface, 5);
    OnPress(pill, [gm = gm_] { gm->OpenCloseStore(); });
    Control(controlName, pill);
    return pill;
  }

  // A round toggle whose label the game tints; its icon follows the label's colour and a
  // slash marks it off, so the state never rests on colour alone.
  Label& Toggle(Element* e, Shape icon, const std::string& caption, std::function<void()> action) {
    Vec2 c = CentreOf(e);
    Paint(e, Shape::Circle, kSurfaceHigh);
    Image& img = *Icon(e, "Icon", {c.x, c.y - 9}, 38, icon, kText, 5)->Get<Image>();
    Label& label = TextNode(e, "Text", {c.x, c.y + 25}, {70, 18}, caption, 14, kText, true);
    Element* slash = Node(e, "Slash", c, {});
    Line& line = slash->Add<Line>();
    line.points = {{c.x - 24, c.y - 24, 0}, {c.x + 24, c.y + 24, 0}};
    line.widthMultiplier = 1;
    line.pixelsPerUnit = 5;
    line.startColor = line.endColor = kToggleColors[0];
    slash->SetActive(false);
    OnPress(e, std::move(action));
    dressing_->toggles.push_back({&label, &img, slash, kToggleColors[0]});
    return label;
  }

  // `animated` pops in each time `watched` is shown.
  void Pops(Element* watched, Element* animated = nullptr) {
    if (!animated) animated = watched;
    if (!animated->Get<Animator>()) animated->Add<Animator>();
    tweens::AddClips(*animated->Get<Animator>(), {kIn});
    dressing_->pops.push_back({watched, animated, watched->activeSelf()});
  }

  void FollowColour(const Color* from, Color* to, float lighten = 0, float alpha = -1) {
    dressing_->tints.push_back({from, to, lighten, alpha});
  }

  // ---- background ----

  Element* BuildBackground(Element& root) {
    Element* bg = Node(&root, "Background", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Paint(bg, Shape::Rect, kBackground);
    Paint(Node(bg, "GlowTop", {620, 160}, {560, 560}), Shape::Circle, kBackgroundGlow);
    Paint(Node(bg, "GlowBottom", {90, 1120}, {640, 640}), Shape::Circle, kBackgroundGlow2);
    // Faint operation marks in the margins that no screen uses.
    const struct {
      Vec2 at;
      float size;
      Shape shape;
    } marks[] = {{{38, 742}, 36, Shape::IconDivide},
                 {{684, 776}, 34, Shape::IconMultiply},
                 {{620, 1246}, 36, Shape::IconPlus},
                 {{100, 1248}, 32, Shape::IconMultiply}};
    for (const auto& m : marks) Icon(bg, "Mark", m.at, m.size, m.shape, kMark, 7);
    return bg;
  }

  // ---- the controller and its companions on one element ----

  void BuildController(Element& root) {
    Element* host = root.AddChild("GamePlayManager");
    gm_ = &host->Add<GamePlayManager>();
    host->Add<TimeCounter>();
    host->Add<MakeNoise>();
    host->Add<GiveMeTheMusic>();
    Advertising& ad = host->Add<Advertising>();
    ad.service = &services_.ads;
    ad.controller = gm_;
    gm().analytics = &services_.analytics;
    gm().socialNetworkSdk = &services_.social;
    ad.gameId = content_.ads.gameId;
    ad.testMode = content_.ads.testMode;

    gm().resultTextColor = kResultText;
    gm().lineColor = kLine;
    gm().numberColor = kNumberFace;
    gm().signColors.assign(kSignFaces.begin(), kSignFaces.end());
    gm().islemColors.assign(kIslemColors.begin(), kIslemColors.end());
    gm().numberMaterials.clear();
    for (int i = 0; i < kMaxSignCount; ++i)
      gm().numberMaterials.push_back({kIslemColors[i], "Spark" + std::to_string(i + 1)});
    gm().musicBtnTextColors.assign(kToggleColors.begin(), kToggleColors.end());
    gm().soundBtnTextColors.assign(kToggleColors.begin(), kToggleColors.end());
  }

  // ---- shown on the menu and the game screen from the end of the splash on ----

  void BuildHud(Element& root) {
    Element* sep = Node(&root, "Seperator", {kScreenW / 2, kTopBarHeight}, {kScreenW - 48, 2});
    Paint(sep, Shape::Rect, kSurfaceLine);
    gm().seperator = sep;

    Element* sound = Node(&root, "SoundBtn", {kSoundBtnX, kTopBarY}, {kIconButton, kIconButton});
    gm().soundBtnText = &Toggle(sound, Shape::IconSound, "SOUND", [gm = gm_] { gm->SoundBtnClicked(); });
    gm().soundBtn = sound;
    Control("soundBtn", sound);
  }

  // ---- splash: the mark draws itself, the name lands with the slice, the tagline rises ----

  void BuildSplash(Element& root) {
    Element* splash = Node(&root, "SplashUI", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    gm().splashUI = splash;
    splash->Add<SplashAnim>().controller = gm_;

    const Vec2 mark{360, 470};
    Element* ring = Node(splash, "Ring", mark, {236, 236});
    Paint(ring, Shape::Ring, kAccent, 12);
    ring->rotationZ = 200;
    Animator& ringAnim = ring->Add<Animator>();
    ringAnim.clips[kIn] = WithDuration(LineIn(), 0.85f);

    const Vec2 offsets[] = {{-44, -44}, {44, -44}, {-44, 44}, {44, 44}};
    for (int i = 0; i < 4; ++i) {
      Element* icon = Icon(splash, "Operation", {mark.x + offsets[i].x, mark.y + offsets[i].y}, 50, kOperationIcons[i],
                           Mix(kSignFaces[i], kText, 0.2f), 9);
      icon->Add<Animator>().clips[kIn] = Delayed(In(), 0.15f + 0.15f * static_cast<float>(i));
    }

    Label& logo = TextNode(splash, "Logo", {360, 690}, {660, 130}, "Sumtrail", kFontLogo, kText, true);
    logo.element->Add<Animator>().clips[kIn] = Delayed(Highlight(), 0.88f);
    Label& tagline = TextNode(splash, "Tagline", {360, 800}, {620, 48}, "Trace the sum. Hit the target.",
                              kFontTagline, kTextMuted);
    tagline.element->Add<Animator>().clips[kIn] = Delayed(WithDuration(Rise(), 0.35f), 0.8f);
    Element* line = Node(splash, "Underline", {360, 752}, {300, 6});
    PaintPill(line, kLine);
    line->Add<Animator>().clips[kIn] = Delayed(LineIn(), 0.9f);

    // Hidden until the slice: the delayed Highlight holds the logo transparent, then pops it in.
    logo.element->fx.alpha = 0;
    for (size_t i = 0; i < splash->childCount(); ++i) FireTrigger(splash->child(i), kIn);
  }

  // ---- menu ----

  void BuildMenu(Element& root) {
    Element* menu = Node(&root, "MenuUI", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    gm().menuUI = menu;

    TextNode(menu, "Wordmark", {150, kTopBarY}, {240, 60}, "Sumtrail", 40, kText, true);
    Element* music = Node(menu, "MusicBtn", {kMusicBtnX, kTopBarY}, {kIconButton, kIconButton});
    gm().musicBtnText = &Toggle(music, Shape::IconMusic, "MUSIC", [gm = gm_] { gm->MusicBtnClicked(); });
    Control("musicBtn", music);
    PiPill(menu, "storeOpenBtn");

    Label& title = TextNode(menu, "SchoolName", {360, kMenuTitleY}, {660, 60}, "", MenuTitleFont(), kText, true);
    Animate(*title.element, {kHighlight});
    gm().schoolNameText = &title;
    Element* counter = Node(menu, "SchoolExamCard", {360, kMenuCounterY}, {176, 56});
    PaintPill(counter, kSurface);
    gm().schoolExamText = &TextNode(menu, "SchoolExam", {360, kMenuCounterY}, {160, 50}, "",
                                    FitFontSize("99/99", 140, kFontHeadline - 12, true), kTextMuted, true);
    dressing_->followers.push_back({gm().schoolExamText->element, counter});

    const char* stars[kChallengeButtons] = {"\xE2\x98\x85", "\xE2\x98\x85\xE2\x98\x85",
                                            "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"};
    for (int i = 0; i < kChallengeButtons; ++i) {
      Element* b = Node(menu, "ChallengeBtn" + std::to_string(i), {kChallengeX[i], kMenuCounterY}, kChallengeSize);
      PaintPill(b, kSurfaceHigh);
      TextNode(b, "Label", CentreOf(b), kChallengeSize, stars[i], 30, kText, true);
      gm().challengeBtns.push_back(&b->Add<AlphaGroup>());
      OnPress(b, [gm = gm_, i] { gm->ChallengeButtonClicked(i); });
    }

    BuildSchoolButtons(menu);

    Element* play = PillButton(menu, "menuPlayBtn", {360, kMenuPlayY}, kMenuPlaySize, kAccent, "PLAY", kText,
                               [gm = gm_] { gm->PlayGameBtnClicked(); }, Shape::IconPlay);
    Control("menuPlayBtn", play);

    Element* quiz = Node(menu, "DailyQuizBtn", {360, kDailyQuizY}, kDailyQuizSize);
    PaintPill(quiz, kSurfaceHigh);
    const float quizTextW = EstimateTextWidth("Daily Quiz", kFontButton, true) * 0.9f, quizLeft = 360 - (46 + 18 + quizTextW) / 2;
    TextNode(quiz, "Label", {quizLeft + 64 + quizTextW / 2, kDailyQuizY}, {300, kDailyQuizSize.y}, "Daily Quiz",
             kFontButton, kText, true);
    Icon(quiz, "Star", {quizLeft + 23, kDailyQuizY}, 46, Shape::IconStar, kGold, 5);
    OnPress(quiz, [gm = gm_] { gm->DailyQuizBtnClicked(); });
    gm().dailyQuizBtn = quiz;
  }

  float MenuTitleFont() const {
    float size = kFontMenuTitle;
    for (auto& s : content_.schools)
      size = std::min(size, FitFontSize(s->sName + " " + s->sNameSchoolTag + " CHALLENGE", 660, kFontMenuTitle, true));
    return size;
  }

  void BuildSchoolButtons(Element* menu) {
    const int count = static_cast<int>(content_.schools.size());
    const int rows = std::max(1, (count + kSchoolColumns - 1) / kSchoolColumns);
    const float cellH = std::min(260.0f, (kSchoolsBottom - kSchoolsTop) / static_cast<float>(rows));
    const float disc = std::min(kSchoolDisc, cellH - 84);
    constexpr float kLock = 22, kLockGap = 8;
    float nameFont = kFontSchoolName;
    for (auto& s : content_.schools)
      nameFont = std::min(nameFont, FitFontSize(s->sName, kSchoolCellW - 24 - kLock - kLockGap, kFontSchoolName, true));

    std::vector<Element*> buttons;
    for (int i = 0; i < count; ++i) {
      const int row = i / kSchoolColumns, col = i % kSchoolColumns;
      const int inRow = std::min(kSchoolColumns, count - row * kSchoolColumns);
      const float x = 360 + (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * kSchoolCellW;
      const float y = kSchoolsTop + cellH * (static_cast<float>(row) + 0.5f) - 16;

      Element* b = Node(menu, "SchoolBtn" + std::to_string(i), {x, y}, {disc, disc});
      b->hitShape = HitShape::Circle;
      Paint(b, Shape::Circle, kSurfaceHigh);
      Element* circle = Node(b, "Circle", {x, y}, {disc + 22, disc + 22});
      Paint(circle, Shape::Ring, kText, 6);
      Element* cap = Cap(b, {x, y - 2}, disc * 0.58f, kText, 7);
      Animate(*cap, {kHighlight, kBlink});
      TextNode(b, "Name", {x, y + disc / 2 + 34}, {kSchoolCellW - 24, 36}, "", nameFont, kText, true);

      b->Add<AlphaGroup>();
      SchoolBtn& sb = b->Add<SchoolBtn>();
      sb.school = content_.schools[i];
      OnPress(b, [gm = gm_, i] { gm->ChangeSchool(i); });
      gm().schoolBtns.push_back(&sb);
      buttons.push_back(b);
    }

    // Above the buttons: each name at full strength, with a lock before it while it is locked;
    // the button itself stays dimmed as the menu sets it.
    Element* names = Node(menu, "SchoolNames", {kScreenW / 2, kScreenH / 2}, {});
    for (int i = 0; i < count; ++i) {
      Element* name = buttons[static_cast<size_t>(i)]->child(2);
      const Vec2 at = CentreOf(name);
      Label& copy = TextNode(names, "Name", at, name->size, "", nameFont, kText, true);
      const float textW = EstimateTextWidth(content_.schools[static_cast<size_t>(i)]->sName, nameFont, true) * 0.9f;
      const float shift = (kLock + kLockGap) / 2;
      Element* lock = Icon(names, "Lock", {at.x + shift - textW / 2 - kLockGap - kLock / 2, at.y - 1}, kLock,
                           Shape::IconLock, kTextMuted, 4);
      dressing_->schoolNames.push_back({gm().schoolBtns[static_cast<size_t>(i)], name, &copy, lock, at.x, shift});
    }
  }

  // ---- game screen ----

  void BuildGame(Element& root) {
    Element* game = Node(&root, "GameUI", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    gm().gameUI = game;
    Element* content = Node(game, "Content", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});

    BuildGameHeader(content);
    BuildBoards(content);
    BuildResult(content);
    BuildSlots(content);
    BuildExamEnd(content);
    // Inside the content, so that the graduation's shakes pulse it too.
    BuildGraduation(content);

    Shake& shake = content->Add<Shake>();
    shake.camShake = AnimationCurve({{0, 0}, {0.08f, 1}, {0.2f, -0.6f}, {0.32f, 0.35f}, {0.42f, -0.15f}, {0.5f, 0}});
    shake.time = 0.5f;
    shake.backGround = scene_.background;
    shake.Awake();
    gm().shake = &shake;

    BuildCheatPanel(game);

    Element* block = Node(game, "Block", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Paint(block, Shape::Rect, {0, 0, 0, 0}).raycastTarget = true;
    gm().block = block;
  }

  // A pill of the header: a small caption over the value the game writes.
  Label& HeaderPill(Element* parent, const std::string& name, const std::string& caption, float x, float w,
                    const std::string& widest, Color color) {
    Element* pill = Node(parent, name + "Card", {x, kHeaderY}, {w, kHeaderH});
    PaintPill(pill, kSurface);
    TextNode(pill, "Caption", {x, kHeaderY - 19}, {w - 24, 18}, caption, kFontCaption, kTextFaint, true);
    return TextNode(pill, name, {x, kHeaderY + 9}, {w - 16, 40}, "", FitFontSize(widest, w - 28, kFontCounter, true),
                    color, true);
  }

  void BuildGameHeader(Element* content) {
    Element* menuBtn = Node(content, "gameMenuBtn", {kMenuBtnX, kTopBarY}, {kIconButton, kIconButton});
    Paint(menuBtn, Shape::Circle, kSurfaceHigh);
    Icon(menuBtn, "Icon", {kMenuBtnX, kTopBarY}, 40, Shape::IconMenu, kText, 5);
    OnPress(menuBtn, [gm = gm_] { gm->Menu(); });
    Control("gameMenuBtn", menuBtn);
    PiPill(content, "gameStoreBtn");

    gm().examCounter = &HeaderPill(content, "ExamCounter", "EXAM", kCounterX, kCounterW, "Challenge", kText);

    float titleFont = FitFontSize("Daily Quiz", kTitleW, kFontExamTitle, true);
    for (auto& s : content_.schools) {
      titleFont = std::min(titleFont, FitFontSize(s->sName, kTitleW, kFontExamTitle, true));
      titleFont = std::min(titleFont, FitFontSize(s->sNameSchoolTag, kTitleW, kFontExamTitle, true));
    }
    gm().examSchoolName =
        &TextNode(content, "ExamSchoolName", {360, kHeaderY}, {kTitleW, kHeaderH}, "", titleFont, kText, true);

    gm().timerText = &HeaderPill(content, "TimerText", "TIME", kTimerX, kTimerW, "10:59:59", kText);
    gm().timerText->text = "0:00";
  }

  void BuildBoards(Element* content) {
    const char* names[kBoardRows] = {"FirstRow", "SecondRow", "ThirsRow"};
    Element** rows[kBoardRows] = {&gm().firstRow, &gm().secondRow, &gm().thirsRow};
    const float step = kBoardW + kBoardGap;
    for (int r = 0; r < kBoardRows; ++r) {
      Element* row = Node(content, names[r], {360, kRowY[r]}, {kScreenW, kBoardH});
      *rows[r] = row;
      for (int b = 0; b < kBoardsPerRow; ++b) {
        float x = 360 + (static_cast<float>(b) - (kBoardsPerRow - 1) / 2.0f) * step;
        BuildBoard(row, "Tabela" + std::to_string(b), {x, kRowY[r]});
      }
      dressing_->layout.rows.push_back(row);
    }
    // The boards' texts that particles fly past, drawn again above them.
    echoLayer_ = Node(content, "BoardTexts", {kScreenW / 2, kScreenH / 2}, {});
    for (Element* row : dressing_->layout.rows)
      for (size_t i = 0; i < row->childCount(); ++i) {
        Tabela* t = row->child(i)->Get<Tabela>();
        for (Label* l : {t->timeText, t->piCountText}) Echo(l->element, t->element);
      }
  }

  void Echo(Element* source, Element* scaleFrom) {
    const Label* l = source->Get<Label>();
    Element* copy = Node(echoLayer_, source->name, CentreOf(source), source->size);
    Write(copy, "", l->fontSize, l->color, l->bold, l->align);
    copy->SetActive(false);
    dressing_->echoes.push_back({source, copy, scaleFrom});
  }

  void BuildBoard(Element* row, const std::string& name, Vec2 c) {
    Element* board = Node(row, name, c, {kBoardW, kBoardH});
    Image& card = Paint(board, Shape::RoundedRect, kSurface);
    card.cornerRadius = 24;
    const float left = c.x - kBoardW / 2, top = c.y - kBoardH / 2;

    // 0: the hint button, a chip in the top right corner clear of the target.
    Element* hint = Node(board, "FormulBtn", {c.x + kBoardW / 2 - 30, top + 30}, {44, 44});
    hint->hitShape = HitShape::Circle;
    Paint(hint, Shape::Circle, kAccent);
    TextNode(hint, "Label", CentreOf(hint), {44, 44}, "?", 26, kText, true);
    // 1: the target, with a dot per operation in the top left corner.
    Label& score = TextNode(board, "ScoreText", {c.x, c.y + 6}, {kBoardW - 12, 70}, "",
                            FitFontSize("-2592", kBoardW - 22, kFontTargetMax, true), kText, true);
    Animate(*score.element, {kBlink, kDefault});
    Element* openMark = OperationMark(score.element, {left + 20, top + 20}, 10, 15);
    // 2: the underline of an open target.
    PaintPill(Node(board, "Underline", {c.x, c.y + 43}, {96, 6}), kText);
    // 3: the partial formula of bought hints.
    TextNode(board, "FormulText", {c.x, c.y + 60}, {kBoardW - 12, 24}, "", kFontFormula - 2, kTextMuted, true);
    // 4: the solved ring, drawn in, keeping the board's operation mark.
    Element* ring = Node(board, "Circle", c, {kRingDiameter, kRingDiameter});
    Paint(ring, Shape::Ring, kText, 9);
    Animate(*ring, {kLineIn});
    Element* solvedMark = OperationMark(ring, {left + 20, top + 20}, 10, 15);
    // 5: the solve time; 6: the reward shown briefly at the solve.
    Label& time = TextNode(board, "TimeText", c, {kRingDiameter - 12, 40}, "",
                           FitFontSize("1:15:00", kRingDiameter - 24, kFontBoardTime, true), kText, true);
    Animate(*time.element, {kHighlight});
    Label& pi = TextNode(board, "PiCountText", c, {kRingDiameter - 12, 44}, "",
                         FitFontSize("+12\xCF\x80", kRingDiameter - 24, 34, true), kGold, true);
    Animate(*pi.element, {kHighlight});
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
    OnPress(hint, [gm = gm_, &tabela] { gm->CheatBtnClicked(&tabela); });
    dressing_->marks.push_back({&tabela, &card, {openMark, solvedMark}});
  }

  static ParticleEmitter& Sparks(Element& e, Color color, float rate, float speed, float size) {
    ParticleEmitter& p = e.Add<ParticleEmitter>();
    p.startColor = color;
    p.material.color = color;
    p.rate = rate;
    p.speed = speed;
    p.lifetime = 0.7f;
    p.particleSize = size;
    return p;
  }

  void BuildResult(Element* content) {
    Element* underline = Node(content, "ResultUnderline", {360, kResultY + kResultUnderlineBelow}, {300, 8});
    gm().resultUnderline = &PaintPill(underline, kResultText);
    Animate(*underline, {kLineIn, kLineOut});
    underline->fx.alpha = 0;

    Label& hint = TextNode(content, "ResultHint", {360, kResultY}, {600, 40}, "Join numbers and signs to hit a target",
                           kFontSmall + 2, kTextFaint);
    hint.element->SetActive(false);

    Label& result = TextNode(content, "ResultText", {360, kResultY}, {400, 92}, "", kFontResult, kResultText, true);
    Animate(*result.element, {kBlink, kHighlight, kDisapare});
    result.element->fx.alpha = 0;
    gm().resultText = &result;

    Element* sign = Node(content, "ResultSign", {kResultSignX, kResultY}, {64, 64});
    for (int i = 0; i < 4; ++i) {
      Element* icon = Icon(sign, "Icon" + std::to_string(i), {kResultSignX, kResultY}, 52, kOperationIcons[i], kText, 9);
      icon->SetActive(i == 0);
    }
    Animate(*sign, {kHighlight, kDisapare});
    sign->fx.alpha = 0;
    gm().resultSign = sign;

    auto& layout = dressing_->layout;
    layout.result = result.element;
    layout.resultUnderline = underline;
    layout.resultSign = sign;
    layout.resultHint = hint.element;
  }

  void BuildSlots(Element* content) {
    const SlotPlaces at = PlaceSlots(0, 0);
    Element* dots = Node(content, "Dots", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    gm().dotsAnimation = &Animate(*dots, {kIn, kDefault});
    for (int i = 0; i < kNumberSlots; ++i) gm().numberDots.push_back(Dot(dots, "NumberDot" + std::to_string(i), at.numbers[i], kNumberDiameter));
    for (int i = 0; i < kSignSlots; ++i) gm().signDots.push_back(Dot(dots, "SignDot" + std::to_string(i), at.signs[i], kSignDiameter));

    // Signs first in drawing order: a number's digit then stays above the line ends.
    for (int i = 0; i < kSignSlots; ++i) {
      const Vec2 c = at.signs[i];
      Element* e = SlotButton(content, "SignBtn" + std::to_string(i), c, kSignDiameter);
      for (int op = 0; op < 4; ++op) Icon(e, "Icon" + std::to_string(op), c, 48, kOperationIcons[op], kText, 11);
      // ConnectLine finds a label on every button; a sign's stays empty, after its icons.
      TextNode(e, "Label", c, {kSignDiameter, kSignDiameter}, "", kFontNumber, kText, true);
      Rim(e, c, kSignDiameter);
      gm().signBtns.push_back(Connect(e, false));
    }
    for (int i = 0; i < kNumberSlots; ++i) {
      const Vec2 c = at.numbers[i];
      Element* e = SlotButton(content, "NumberBtn" + std::to_string(i), c, kNumberDiameter);
      TextNode(e, "NumberText", c, {kNumberDiameter, kNumberDiameter}, "", kFontNumber, kText, true);
      Rim(e, c, kNumberDiameter);
      gm().numberBtns.push_back(Connect(e, true));
    }

    auto& layout = dressing_->layout;
    layout.numberButtons = Elements(gm().numberBtns);
    layout.signButtons = Elements(gm().signBtns);
    layout.numberDots = gm().numberDots;
    layout.signDots = gm().signDots;

    Element* layer = Node(content, "ChainGlyphs", {kScreenW / 2, kScreenH / 2}, {});
    for (auto* group : {&gm().signBtns, &gm().numberBtns})
      for (::ConnectLine* c : *group) dressing_->glyphs.push_back(CopyGlyphs(layer, c->element));
  }

  // A faint light edge that lifts a button off the background whatever its face.
  static void Rim(Element* button, Vec2 c, float diameter) {
    Paint(Node(button, "Rim", c, {diameter, diameter}), Shape::Ring, Color{1, 1, 1, 0.14f}, 3);
  }

  // An input-free copy of the button's icon images and labels.
  static SceneDressing::Glyphs CopyGlyphs(Element* layer, Element* button) {
    SceneDressing::Glyphs g{button, Node(layer, button->name, CentreOf(button), button->size), {}};
    for (size_t i = 0; i < button->childCount(); ++i) {
      Element* original = button->child(i);
      Element* copy = Node(g.copy, original->name, CentreOf(original), original->size);
      if (const Image* img = original->Get<Image>()) Paint(copy, img->shape, img->color, img->thickness);
      if (const Label* l = original->Get<Label>()) Write(copy, l->text, l->fontSize, l->color, l->bold, l->align);
      g.parts.push_back({original, copy});
    }
    g.copy->SetActive(false);  // until the dressing first mirrors the button
    return g;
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
    c.Awake(gm());
    e->Get<HitArea>()->onPointerOver = [gm = gm_, &c] { gm->ConnectLine(&c); };
    Pops(e);
    return &c;
  }

  void BuildExamEnd(Element* content) {
    // A card gathers the exam's result in the buttons' place while the praise is shown.
    Element* card = Node(content, "EndCard", kEndCardPos, kEndCardSize);
    Paint(card, Shape::RoundedRect, kSurface).cornerRadius = 36;
    card->SetActive(false);

    Label& praise = TextNode(content, "Temenni", {360, kPraiseY}, {600, 84}, "",
                             FitFontSize("WONDERFUL", 580, kFontPraise, true), kGold, true);
    gm().temenni = praise.element;
    Pops(praise.element);
    dressing_->followers.push_back({praise.element, card});
    Pops(card);
    dressing_->layout.praise = praise.element;

    Element* grade = Node(content, "Derece", kGradePos, {kGradeRing, kGradeRing});
    TextNode(grade, "Grade", kGradePos, {kGradeRing - 24, 80}, "", kFontGrade, kText, true);
    Element* gradeRing = Node(grade, "Ring", kGradePos, {kGradeRing, kGradeRing});
    Paint(gradeRing, Shape::Ring, kAccent, 9);
    gradeRing->rotationZ = 180;
    Animate(*gradeRing, {kLineIn});
    TextNode(grade, "Caption", {kGradePos.x, kGradePos.y + kGradeRing / 2 + 22}, {200, 24}, "GRADE", kFontCaption + 2,
             kTextMuted, true);
    gm().derece = grade;
    Pops(grade);

    Element* finish = Node(content, "FinishTime", kFinishPos, {kFinishW, 90});
    TextNode(finish, "Time", kFinishPos, {kFinishW, 70}, "", FitFontSize("10:59:59", kFinishW - 20, kFontFinish, true),
             kText, true);
    Element* bar = Node(finish, "Line", {kFinishPos.x, kFinishPos.y + 44}, {200, 6});
    PaintPill(bar, kAccent);
    Animate(*bar, {kLineIn});
    TextNode(finish, "Caption", {kFinishPos.x, kFinishPos.y - 54}, {kFinishW, 30}, "TOTAL TIME", kFontCaption + 2,
             kTextMuted, true);
    gm().finishTime = finish;
    Pops(finish);

    gm().playBtn = RoundEndButton(content, "PlayBtn", Shape::IconPlay, kPositive, [gm = gm_] { gm->NextLevelBtnClicked(); });
    gm().dailyQuizEndBtn = RoundEndButton(content, "DailyQuizEndBtn", Shape::IconMenu, kAccent, [gm = gm_] { gm->Menu(); });
  }

  // Child 0 the face icon, child 1 the ring that draws in ("LineIn").
  Element* RoundEndButton(Element* parent, const std::string& name, Shape icon, Color face, std::function<void()> action) {
    const Vec2 at{360, kNextBtnY};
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

  // ---- panels: a card over a backdrop that dims and blocks what lies beneath it ----

  struct Panel {
    Element* panel;
    Element* card;  // pops in each time the panel is shown
    float top, right;  // the card's edges on the screen
  };

  Panel BuildPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size) {
    Element* panel = Node(parent, name, {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(panel);
    Element* card = Card(panel, centre, size);
    Pops(panel, card);
    return {panel, card, centre.y - size.y / 2, centre.x + size.x / 2};
  }

  // A panel with a headline at the top of its card.
  Panel TitledPanel(Element* parent, const std::string& name, Vec2 centre, Vec2 size, const std::string& title) {
    Panel p = BuildPanel(parent, name, centre, size);
    TextNode(p.card, "Title", {centre.x, p.top + 64}, {400, 60}, title, kFontHeadline, kText, true);
    return p;
  }

  // The close cross in the card's top right corner, a named control.
  void AddCloseButton(const Panel& p, const std::string& name, std::function<void()> action) {
    Control(name, CloseButton(p.card, name, {p.right - 60, p.top + 60}, std::move(action)));
  }

  void BuildCheatPanel(Element* game) {
    const Vec2 c{360, kHintPanelY};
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

  // Over the whole game screen, on an opaque layer: the headline, the school's cap on a medal
  // with confetti bursting from behind it, the school's name and the way back to the menu. The parts that the game shows one by one are children of graduateText.
  void BuildGraduation(Element* content) {
    Element* text = Node(content, "GraduateText", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(text, kBackground);
    const Vec2 medalAt{360, 570};
    // A soft halo in the school's colour: a few faint discs stacked.
    std::vector<Image*> glow;
    for (float d : {480.0f, 410.0f, 350.0f}) glow.push_back(&Paint(Node(text, "Glow", medalAt, {d, d}), Shape::Circle, kText));
    Element* particle = Node(text, "GraduateParticle", medalAt, {});
    ParticleEmitter& confetti = Sparks(*particle, kGold, 120, 330, 22);
    confetti.lifetime = 1.3f;
    FollowColour(&confetti.startColor, &confetti.material.color, 0.45f);
    ParticleEmitter& gold = Sparks(*Node(particle, "Gold", medalAt), kGold, 70, 310, 18);
    gold.material.color = Mix(kGold, kText, 0.3f);
    gold.lifetime = 1.2f;
    gm().graduateParticle = particle;

    Element* medal = Node(text, "Medal", medalAt, {300, 300});
    Paint(medal, Shape::Circle, kSurface);
    Image& medalRing = Paint(Node(medal, "Ring", medalAt, {300, 300}), Shape::Ring, kText, 10);
    Pops(text, medal);

    Element* cap = Cap(text, {medalAt.x, medalAt.y + 8}, 220, kText, 14);
    gm().graduateCap = cap->Get<Image>();
    for (Image* g : glow) FollowColour(&gm().graduateCap->color, &g->color, 0, 0.045f);
    FollowColour(&gm().graduateCap->color, &medalRing.color, 0, 0.85f);
    Pops(cap);

    float nameFont = 52;
    for (auto& s : content_.schools) {
      nameFont = std::min(nameFont, FitFontSize(s->sName, 640, 52, true));
      nameFont = std::min(nameFont, FitFontSize(s->sNameSchoolTag, 640, 52, true));
    }
    gm().graduateSname = &TextNode(text, "GraduateSname", {360, 856}, {660, 150}, "", nameFont, kText, true);
    Pops(gm().graduateSname->element);

    Element* words = Node(text, "Words", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    TextNode(words, "Headline", {360, 232}, {640, 80}, "GRADUATED!", FitFontSize("GRADUATED!", 620, 64, true), kGold, true);
    TextNode(words, "Caption", {360, 304}, {620, 40}, "Challenge mode is open", kFontBody, kTextMuted);
    Element* btn = PillButton(words, "GraduateBtn", {360, 1090}, kMenuPlaySize, kAccent, "CONTINUE", kText, {});
    Button& press = OnPress(btn, [gm = gm_] { gm->Menu(); });
    press.interactable = false;
    gm().graduateBtn = &press;
    gm().graduateText = text;
    Pops(text, words);
  }

  // ---- store panel: above both screens, so a hint can send the player here ----

  void BuildStore(Element& root) {
    const Vec2 c{360, 640};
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

  // ---- audio: the pools copy inactive, clip-less templates under the camera ----

  void BuildAudio(Element& root) {
    Element* camera = root.AddChild("Main Camera");
    Element* sfxTemplate = camera->AddChild("AudioSource");
    sfxTemplate->Add<AudioOutput>();
    sfxTemplate->SetActive(false);
    Element* musicTemplate = camera->AddChild("MusicSource");
    musicTemplate->Add<AudioOutput>();
    musicTemplate->SetActive(false);

    MakeNoise& noise = *gm_->element->Get<MakeNoise>();
    noise.audioSourceTemplate = sfxTemplate;
    noise.mainCamera = camera;
    noise.AudioList = sounds::EffectTable();

    GiveMeTheMusic& music = *gm_->element->Get<GiveMeTheMusic>();
    music.musicSourceTemplate = musicTemplate;
    music.mainCamera = camera;
    music.musics = sounds::MusicTracks();
    music.musicVolume = 0.32f;
  }

  // ---- exit panel: on its own, always active element, above everything ----

  void BuildExit(Element& root) {
    Element* host = Node(&root, "ExitGame", {kScreenW / 2, kScreenH / 2}, {});
    exitGame& exit = host->Add<exitGame>();
    const Vec2 c{360, 640};
    const Panel p = BuildPanel(host, "ExitPanel", c, kExitPanelSize);
    Element* card = p.card;
    TextNode(card, "Question", {c.x, c.y - 80}, {500, 70}, "Quit Sumtrail?", kFontHeadline, kText, true);
    const Vec2 pill{220, kPillHeight};
    Element* no = PillButton(card, "exitNoBtn", {c.x - 125, c.y + 70}, pill, kSurfaceHigh, "NO", kText,
                             [&exit] { exit.ExitNO(); });
    Element* yes = PillButton(card, "exitYesBtn", {c.x + 125, c.y + 70}, pill, kWarning, "YES", kText,
                              [&exit] { exit.ExitYES(); });
    Control("exitNoBtn", no);
    Control("exitYesBtn", yes);
    Control("exitPanel", p.panel);
    exit.exitPanel = p.panel;
    exit.Awake();
  }

  World& world_;
  const GameContent& content_;
  const GameServices& services_;
  Scene scene_;
  GamePlayManager* gm_ = nullptr;
  SceneDressing* dressing_ = nullptr;
  Element* echoLayer_ = nullptr;
};

}  // namespace

Scene BuildScene(World& world, const GameContent& content, const GameServices& services) {
  return Builder(world, content, services).Build();
}
