// The whole scene of Sumtrail for the 720 × 1280 portrait screen: every element that the
// controller's scene fields name, with the child orders that the game finds parts by, the
// presses of every control, the tweens behind the triggers and the synthesized sounds.
#include "content/scene_builder.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/give_me_the_music.hpp"
#include "audio/make_noise.hpp"
#include "content/limits.hpp"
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

// Presentation that follows game state the game does not draw itself: each board's
// operation-count mark, centring a row's shown boards, the look of the sound toggles, the
// lock badge of a locked school, the pop of an element as it appears and the placeholders
// that fill a panel's empty spot. It writes only
// positions of boards, colours of its own marks and presentation channels.
class SceneDressing : public Behaviour {
 public:
  struct BoardMark {
    Tabela* board;
    Element* mark;  // children: one dot per operation, 1 to kMaxSignCount
  };
  struct Toggle {
    Label* label;   // tinted by the game: entry 0 off, entry 1 on
    Image* icon;
    Element* slash;
    Color off;
  };
  struct Lock {
    SchoolBtn* button;
    Element* badge;
  };
  struct Pop {
    Element* watched;   // its being shown starts the pop
    Element* animated;  // the element that pops: itself, or the card of a panel
    bool shown;
  };
  struct Placeholder {
    Element* placeholder;  // shown while `shownWhenHidden` is hidden
    Element* shownWhenHidden;
  };

  // A set of button slots laid out by how many of them the exam uses: the used ones take the
  // balanced places for their count, the others keep the remaining places as dots.
  struct Slots {
    std::vector<Element*> buttons, dots;
    std::vector<Vec2> places;                  // screen positions
    std::vector<std::vector<int>> placesByUse;  // entry n: the places of the first n slots
    const std::vector<int>* used;               // the exam's numbers or signs
    size_t arrangedFor = SIZE_MAX;
  };

  // A copy of a chosen button's digit or icons drawn above every chain line, so that a line
  // ending at the button's centre never cuts through what the button shows.
  struct Glyphs {
    Element* button;
    Element* copy;
    std::vector<std::pair<Element*, Element*>> parts;  // original child, its copy
  };

  std::vector<BoardMark> marks;
  std::vector<Element*> rows;  // first, second, third
  std::vector<Glyphs> glyphs;
  std::vector<Slots> slots;
  std::vector<Toggle> toggles;
  std::vector<Lock> locks;
  std::vector<Pop> pops;
  std::vector<Placeholder> placeholders;

  void Update() override {
    for (auto& m : marks) UpdateMark(m);
    for (Element* row : rows) CentreRow(*row);
    CentreRowsVertically();
    for (auto& s : slots) Arrange(s);
    for (auto& g : glyphs) Mirror(g);
    for (auto& t : toggles) {
      t.icon->color = t.label->color;
      t.slash->SetActive(t.label->color == t.off);
    }
    for (auto& l : locks) l.badge->SetActive(l.button->school && !l.button->school->unlocked);
    for (auto& p : pops) UpdatePop(p);
    for (auto& p : placeholders) p.placeholder->SetActive(!p.shownWhenHidden->activeSelf());
  }

 private:
  static void UpdateMark(BoardMark& m) {
    Color c = m.board->scoreText->color;
    for (size_t i = 0; i < m.mark->childCount(); ++i) {
      Element* dot = m.mark->child(i);
      dot->SetActive(static_cast<int>(i) < m.board->signCount);
      dot->Get<Image>()->color = c;
    }
  }

  // Rows with fewer targets than boards show their boards centred.
  static void CentreRow(Element& row) {
    std::vector<Element*> shown;
    for (size_t i = 0; i < row.childCount(); ++i)
      if (row.child(i)->activeSelf()) shown.push_back(row.child(i));
    const float step = kBoardW + kBoardGap;
    for (size_t i = 0; i < shown.size(); ++i)
      shown[i]->localPosition.x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * step;
  }

  // Dimmed buttons get no copy: drawn twice, their translucent glyphs would look brighter.
  static void Mirror(Glyphs& g) {
    const AlphaGroup* group = g.button->Get<AlphaGroup>();
    g.copy->SetActive(g.button->activeSelf() && group->alpha >= 1);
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

  // The shown rows stand as one block in the middle of the boards' area.
  void CentreRowsVertically() {
    std::vector<size_t> shown;
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r]->activeSelf()) shown.push_back(r);
    if (shown.empty()) return;
    const float step = kRowY[1] - kRowY[0], middle = (kRowY.front() + kRowY.back()) / 2;
    const float top = middle - step * static_cast<float>(shown.size() - 1) / 2;
    const float parentY = rows[0]->parent()->WorldPosition().y;
    for (size_t k = 0; k < shown.size(); ++k) rows[shown[k]]->localPosition.y = top + step * static_cast<float>(k) - parentY;
  }

  static void Arrange(Slots& s) {
    const size_t used = std::min(s.used->size(), s.buttons.size());
    if (used == s.arrangedFor) return;
    s.arrangedFor = used;
    std::vector<int> order = s.placesByUse[used];
    for (int p = 0; p < static_cast<int>(s.places.size()); ++p)
      if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
    for (size_t i = 0; i < s.buttons.size(); ++i) {
      Vec2 at = s.places[static_cast<size_t>(order[i])];
      for (Element* e : {s.buttons[i], s.dots[i]}) {
        Vec3 base = e->parent()->WorldPosition();
        e->localPosition = {at.x - base.x, at.y - base.y, 0};
      }
    }
  }

  // Hidden, the element waits transparent, so that the frame it is shown in does not flash it
  // at full size before its "In" tween starts on the next frame.
  static void UpdatePop(Pop& p) {
    bool shown = p.watched->activeSelf();
    if (shown && !p.shown) FireTrigger(p.animated, kIn);
    if (!shown) p.animated->fx.alpha = 0;
    p.shown = shown;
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

// A full-screen dimmed layer that takes every press aimed at what lies beneath it.
Element* Backdrop(Element* parent, Color color = kBackdrop) {
  Element* e = Node(parent, "Backdrop", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
  Paint(e, Shape::Rect, color).raycastTarget = true;
  return e;
}

// A pill button with a caption, optionally an icon on its left.
Element* PillButton(Element* parent, const std::string& name, Vec2 centre, Vec2 size, Color face,
                    const std::string& caption, Color textColor, std::function<void()> action,
                    Shape icon = Shape::Rect) {
  Element* e = Node(parent, name, centre, size);
  PaintPill(e, face);
  bool withIcon = icon != Shape::Rect;
  float textX = centre.x + (withIcon ? 26 : 0);
  float textW = size.x - (withIcon ? 120 : 48);
  TextNode(e, "Caption", {textX, centre.y}, {textW, size.y}, caption,
           FitFontSize(caption, textW, kFontButton, true), textColor, true);
  if (withIcon) Icon(e, "Icon", {centre.x - size.x / 2 + 58, centre.y}, 44, icon, textColor, 6);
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

// Where the first n slots stand when an exam uses n of them (indices into the slot places: the
// numbers' top row 0..2 and bottom row 3..5, the signs' row 0..4), so that any count looks even.
const std::vector<std::vector<int>> kNumberPlacesByUse{{}, {1}, {0, 2}, {0, 1, 2}, {0, 2, 3, 5}, {0, 1, 2, 3, 5},
                                                       {0, 1, 2, 3, 4, 5}};
const std::vector<std::vector<int>> kSignPlacesByUse{{}, {2}, {1, 3}, {1, 2, 3}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}};

const std::array<Shape, 4> kOperationIcons{Shape::IconPlus, Shape::IconMinus, Shape::IconMultiply, Shape::IconDivide};

// ---- the builder ----

class Builder {
 public:
  Builder(World& world, const GameContent& content, AdService& ads) : world_(world), content_(content), ads_(ads) {}

  Scene Build() {
    Element& root = world_.root();
    scene_.background = BuildBackground(root);
    BuildController(root);
    dressing_ = &root.AddChild("SceneDressing")->Add<SceneDressing>();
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
  Label& PiLabel(Element* parent, Vec2 centre, float width) {
    Label& l = TextNode(parent, "PiCount", centre, {width, kPiPillH}, "0 " + gm().piChar,
                        FitFontSize("99999 " + gm().piChar, width - 8, kFontPi, true), kGold, true);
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

  // ---- background ----

  Element* BuildBackground(Element& root) {
    Element* bg = Node(&root, "Background", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Paint(bg, Shape::Rect, kBackground);
    Paint(Node(bg, "GlowTop", {620, 160}, {560, 560}), Shape::Circle, kBackgroundGlow);
    Paint(Node(bg, "GlowBottom", {90, 1120}, {640, 640}), Shape::Circle, kBackgroundGlow2);
    // Faint operation marks scattered behind everything.
    const struct {
      Vec2 at;
      float size;
      Shape shape;
    } marks[] = {{{650, 470}, 44, Shape::IconMultiply}, {{64, 760}, 48, Shape::IconDivide},
                 {{670, 850}, 40, Shape::IconMinus},    {{620, 1236}, 40, Shape::IconPlus},
                 {{96, 1240}, 36, Shape::IconMultiply}};
    for (const auto& m : marks) Icon(bg, "Mark", m.at, m.size, m.shape, kSurfaceHigh.WithAlpha(0.5f), 7);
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
    ad.service = &ads_;
    ad.controller = gm_;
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
                           kSignFaces[i], 9);
      icon->Add<Animator>().clips[kIn] = Delayed(In(), 0.15f + 0.15f * static_cast<float>(i));
    }

    Label& logo = TextNode(splash, "Logo", {360, 690}, {660, 130}, "Sumtrail", kFontLogo, kText, true);
    logo.element->Add<Animator>().clips[kIn] = Delayed(Highlight(), 0.88f);
    Label& tagline = TextNode(splash, "Tagline", {360, 790}, {620, 48}, "Trace the sum. Hit the target.",
                              kFontTagline, kTextMuted);
    tagline.element->Add<Animator>().clips[kIn] = Delayed(Rise(), 1.1f);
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
    gm().schoolExamText =
        &TextNode(menu, "SchoolExam", {360, kMenuCounterY}, {300, 50}, "", kFontHeadline - 8, kTextMuted, true);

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
    TextNode(quiz, "Label", {390, kDailyQuizY}, {300, kDailyQuizSize.y}, "Daily Quiz", kFontButton, kText, true);
    Icon(quiz, "Star", {360 - kDailyQuizSize.x / 2 + 60, kDailyQuizY}, 46, Shape::IconStar, kGold, 5);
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
    float nameFont = kFontSchoolName;
    for (auto& s : content_.schools) nameFont = std::min(nameFont, FitFontSize(s->sName, kSchoolCellW - 16, kFontSchoolName, true));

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
      Element* cap = Icon(b, "Cap", {x, y - 4}, disc * 0.56f, Shape::IconCap, kText, 8);
      Animate(*cap, {kHighlight, kBlink});
      TextNode(b, "Name", {x, y + disc / 2 + 34}, {kSchoolCellW - 16, 36}, "", nameFont, kText, true);
      Element* lock = Node(b, "Lock", {x + disc * 0.34f, y + disc * 0.34f}, {46, 46});
      Paint(lock, Shape::Circle, kSurface);
      Icon(lock, "Icon", CentreOf(lock), 26, Shape::IconLock, kTextMuted, 4);

      b->Add<AlphaGroup>();
      SchoolBtn& sb = b->Add<SchoolBtn>();
      sb.school = content_.schools[i];
      OnPress(b, [gm = gm_, i] { gm->ChangeSchool(i); });
      gm().schoolBtns.push_back(&sb);
      dressing_->locks.push_back({&sb, lock});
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

    Shake& shake = content->Add<Shake>();
    shake.camShake = AnimationCurve({{0, 0}, {0.08f, 1}, {0.2f, -0.6f}, {0.32f, 0.35f}, {0.42f, -0.15f}, {0.5f, 0}});
    shake.time = 0.5f;
    shake.backGround = scene_.background;
    shake.Awake();
    gm().shake = &shake;

    BuildCheatPanel(game);
    BuildGraduation(game);

    Element* block = Node(game, "Block", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Paint(block, Shape::Rect, {0, 0, 0, 0}).raycastTarget = true;
    gm().block = block;
  }

  void BuildGameHeader(Element* content) {
    Element* menuBtn = Node(content, "gameMenuBtn", {kMenuBtnX, kTopBarY}, {kIconButton, kIconButton});
    Paint(menuBtn, Shape::Circle, kSurfaceHigh);
    Icon(menuBtn, "Icon", {kMenuBtnX, kTopBarY}, 40, Shape::IconMenu, kText, 5);
    OnPress(menuBtn, [gm = gm_] { gm->Menu(); });
    Control("gameMenuBtn", menuBtn);
    PiPill(content, "gameStoreBtn");

    Element* counter = Node(content, "CounterCard", {kCounterX, kHeaderY}, {kCounterW, kHeaderH});
    PaintPill(counter, kSurface);
    gm().examCounter = &TextNode(counter, "ExamCounter", {kCounterX, kHeaderY}, {kCounterW - 16, kHeaderH}, "",
                                 FitFontSize("Challenge", kCounterW - 24, kFontCounter, true), kTextMuted, true);

    float titleFont = FitFontSize("Daily Quiz", kTitleW, kFontExamTitle, true);
    for (auto& s : content_.schools) {
      titleFont = std::min(titleFont, FitFontSize(s->sName, kTitleW, kFontExamTitle, true));
      titleFont = std::min(titleFont, FitFontSize(s->sNameSchoolTag, kTitleW, kFontExamTitle, true));
    }
    gm().examSchoolName =
        &TextNode(content, "ExamSchoolName", {360, kHeaderY}, {kTitleW, kHeaderH}, "", titleFont, kText, true);

    Element* timer = Node(content, "TimerCard", {kTimerX, kHeaderY}, {kTimerW, kHeaderH});
    PaintPill(timer, kSurface);
    gm().timerText = &TextNode(timer, "TimerText", {kTimerX, kHeaderY}, {kTimerW - 16, kHeaderH}, "0:00",
                               FitFontSize("10:59:59", kTimerW - 24, kFontCounter + 2, true), kText, true);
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
      dressing_->rows.push_back(row);
    }
  }

  void BuildBoard(Element* row, const std::string& name, Vec2 c) {
    Element* board = Node(row, name, c, {kBoardW, kBoardH});
    Paint(board, Shape::RoundedRect, kSurface);

    // 0: the hint button in the top right corner.
    Element* hint = Node(board, "FormulBtn", {c.x + kBoardW / 2 - 26, c.y - kBoardH / 2 + 26}, {48, 48});
    hint->hitShape = HitShape::Circle;
    Paint(hint, Shape::Circle, kAccent);
    TextNode(hint, "Label", CentreOf(hint), {48, 48}, "?", 28, kText, true);
    // 1: the target, with a dot per operation above it.
    Label& score = TextNode(board, "ScoreText", {c.x, c.y - 4}, {kBoardW - 12, 54}, "",
                            FitFontSize("-2592", kBoardW - 20, kFontTarget, true), kText, true);
    Animate(*score.element, {kBlink, kDefault});
    Element* mark = Node(score.element, "OperationMark", {c.x - kBoardW / 2 + 22, c.y - kBoardH / 2 + 22}, {});
    for (int i = 0; i < kMaxSignCount; ++i)
      Paint(Node(mark, "Dot", {c.x - kBoardW / 2 + 20 + 14 * static_cast<float>(i), c.y - kBoardH / 2 + 22}, {9, 9}),
            Shape::Circle, kText);
    // 2: the underline of an open target.
    PaintPill(Node(board, "Underline", {c.x, c.y + 28}, {108, 6}), kText);
    // 3: the partial formula of bought hints.
    TextNode(board, "FormulText", {c.x, c.y + 53}, {kBoardW - 12, 28}, "", kFontFormula, kTextMuted, true);
    // 4: the solved ring, drawn in.
    Element* ring = Node(board, "Circle", c, {kRingDiameter, kRingDiameter});
    Paint(ring, Shape::Ring, kText, 8);
    Animate(*ring, {kLineIn});
    // 5: the solve time; 6: the reward shown briefly at the solve.
    Label& time = TextNode(board, "TimeText", c, {kRingDiameter - 12, 40}, "",
                           FitFontSize("1:15:00", kRingDiameter - 20, kFontBoardTime, true), kText, true);
    Animate(*time.element, {kHighlight});
    Label& pi = TextNode(board, "PiCountText", c, {kRingDiameter - 12, 44}, "", 32, kGold, true);
    Animate(*pi.element, {kHighlight});
    // 7: sparks of the winning chain's numbers (number n at index n − 1) around the ring.
    Element* numbers = Node(board, "NumberParticles", c, {});
    for (int n = 1; n <= 9; ++n) {
      float angle = 6.2831853f * static_cast<float>(n - 1) / 9;
      Element* e = Node(numbers, "Number" + std::to_string(n), {c.x + 48 * std::sin(angle), c.y - 48 * std::cos(angle)});
      Sparks(*e, kText, 5, 55, 6);
    }
    numbers->Add<NumberParticles>().Awake();
    // 8: sparks of its operations (by code) in the corners, and one for every solve.
    Element* signs = Node(board, "SignParticles", c, {});
    const Vec2 corners[] = {{-60, -52}, {60, -52}, {-60, 52}, {60, 52}};
    for (int s = 0; s < 4; ++s) {
      Element* e = Node(signs, "Sign" + std::to_string(s), {c.x + corners[s].x, c.y + corners[s].y});
      Sparks(*e, kSignFaces[s], 4, 45, 6).material.color = kSignFaces[s];
    }
    Sparks(*Node(signs, "Solved", c), kGold, 6, 70, 5).material.color = kGold;
    signs->Add<SignParticles>().Awake();

    Tabela& tabela = board->Add<Tabela>();
    tabela.Awake();
    OnPress(hint, [gm = gm_, &tabela] { gm->CheatBtnClicked(&tabela); });
    dressing_->marks.push_back({&tabela, mark});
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
    Element* underline = Node(content, "ResultUnderline", {360, kResultUnderlineY}, {300, 8});
    gm().resultUnderline = &PaintPill(underline, kResultText);
    Animate(*underline, {kLineIn, kLineOut});
    underline->fx.alpha = 0;

    Label& result = TextNode(content, "ResultText", {360, kResultY}, {400, 84}, "", kFontResult, kResultText, true);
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
  }

  std::vector<Vec2> NumberSlotPositions() const {
    std::vector<Vec2> at;
    for (float y : {kNumberRowTopY, kNumberRowBottomY})
      for (float x : kNumberColumnsX) at.push_back({x, y});
    assert(static_cast<int>(at.size()) == kNumberSlots);
    return at;
  }

  void BuildSlots(Element* content) {
    const std::vector<Vec2> numberAt = NumberSlotPositions();
    Element* dots = Node(content, "Dots", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    gm().dotsAnimation = &Animate(*dots, {kIn, kDefault});
    for (int i = 0; i < kNumberSlots; ++i)
      gm().numberDots.push_back(Dot(dots, "NumberDot" + std::to_string(i), numberAt[i]));
    for (int i = 0; i < kSignSlots; ++i)
      gm().signDots.push_back(Dot(dots, "SignDot" + std::to_string(i), {kSignColumnsX[i], kSignRowY}));

    // Signs first in drawing order: a number's digit then stays above the line ends.
    for (int i = 0; i < kSignSlots; ++i) {
      Element* e = SlotButton(content, "SignBtn" + std::to_string(i), {kSignColumnsX[i], kSignRowY}, kSignDiameter);
      for (int op = 0; op < 4; ++op)
        Icon(e, "Icon" + std::to_string(op), {kSignColumnsX[i], kSignRowY}, 46, kOperationIcons[op], kText, 9);
      // ConnectLine finds a label on every button; a sign's stays empty, after its icons.
      TextNode(e, "Label", {kSignColumnsX[i], kSignRowY}, {kSignDiameter, kSignDiameter}, "", kFontNumber, kText, true);
      gm().signBtns.push_back(Connect(e, false));
    }
    for (int i = 0; i < kNumberSlots; ++i) {
      Element* e = SlotButton(content, "NumberBtn" + std::to_string(i), numberAt[i], kNumberDiameter);
      TextNode(e, "NumberText", numberAt[i], {kNumberDiameter, kNumberDiameter}, "", kFontNumber, kText, true);
      gm().numberBtns.push_back(Connect(e, true));
    }

    assert(kNumberPlacesByUse.size() == kNumberSlots + 1 && kSignPlacesByUse.size() == kSignSlots + 1);
    SceneDressing::Slots numbers{Elements(gm().numberBtns), gm().numberDots, numberAt, kNumberPlacesByUse, &gm().usedNumbers};
    std::vector<Vec2> signAt;
    for (float x : kSignColumnsX) signAt.push_back({x, kSignRowY});
    SceneDressing::Slots signs{Elements(gm().signBtns), gm().signDots, signAt, kSignPlacesByUse, &gm().usedSigns};
    dressing_->slots = {numbers, signs};

    Element* layer = Node(content, "ChainGlyphs", {kScreenW / 2, kScreenH / 2}, {});
    for (auto* group : {&gm().signBtns, &gm().numberBtns})
      for (::ConnectLine* c : *group) dressing_->glyphs.push_back(CopyGlyphs(layer, c->element));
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

  Element* Dot(Element* parent, const std::string& name, Vec2 at) {
    Element* e = Node(parent, name, at, {kDotDiameter, kDotDiameter});
    Paint(e, Shape::Circle, kDot);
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
    Label& praise = TextNode(content, "Temenni", {360, kPraiseY}, {640, 84}, "",
                             FitFontSize("WONDERFUL", 620, kFontPraise, true), kGold, true);
    gm().temenni = praise.element;
    Pops(praise.element);

    Element* grade = Node(content, "Derece", kGradePos, {kGradeRing, kGradeRing});
    TextNode(grade, "Grade", kGradePos, {kGradeRing - 24, 80}, "", kFontGrade, kText, true);
    Element* gradeRing = Node(grade, "Ring", kGradePos, {kGradeRing, kGradeRing});
    Paint(gradeRing, Shape::Ring, kAccent, 8);
    gradeRing->rotationZ = 180;
    Animate(*gradeRing, {kLineIn});
    gm().derece = grade;
    Pops(grade);

    Element* finish = Node(content, "FinishTime", kFinishPos, {kFinishW, 90});
    TextNode(finish, "Time", kFinishPos, {kFinishW, 70}, "", FitFontSize("10:59:59", kFinishW - 20, kFontFinish, true),
             kText, true);
    Element* bar = Node(finish, "Line", {kFinishPos.x, kFinishPos.y + 44}, {200, 6});
    PaintPill(bar, kAccent);
    Animate(*bar, {kLineIn});
    TextNode(finish, "Caption", {kFinishPos.x, kFinishPos.y - 54}, {kFinishW, 30}, "TIME", kFontSmall, kTextMuted, true);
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
    Icon(e, "Icon", {at.x + (icon == Shape::IconPlay ? 6 : 0), at.y}, 58, icon, kText, 8);
    Element* ring = Node(e, "Ring", at, {kNextBtnDiameter + 26, kNextBtnDiameter + 26});
    Paint(ring, Shape::Ring, face.WithAlpha(0.55f), 6);
    Animate(*ring, {kLineIn});
    OnPress(e, std::move(action));
    Pops(e);
    return e;
  }

  void BuildCheatPanel(Element* game) {
    Element* panel = Node(game, "CheatPanel", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(panel);
    const Vec2 c{360, 640};
    Element* card = Card(panel, c, kHintPanelSize);
    Pops(panel, card);
    const float top = c.y - kHintPanelSize.y / 2;
    TextNode(card, "Title", {c.x, top + 70}, {400, 60}, "HINT", kFontHeadline, kText, true);
    TextNode(card, "Caption", {c.x, top + 130}, {520, 36}, "Reveal how this target begins", kFontBody - 2, kTextMuted);

    // Before the first hint the formula's place shows a question mark in a ring.
    Element* unknown = Node(card, "Unknown", {c.x, top + 240}, {112, 112});
    Paint(unknown, Shape::Ring, kSurfaceLine, 6);
    TextNode(unknown, "Mark", CentreOf(unknown), {112, 112}, "?", 64, kAccent, true);
    Label& formul = TextNode(card, "CheatFormul", {c.x, top + 240}, {520, 90}, "",
                             FitFontSize("9X9X9X9...", 500, 64, true), kGold, true);
    Animate(*formul.element, {kHighlight});
    gm().cheatFormul = &formul;
    dressing_->placeholders.push_back({unknown, formul.element});

    const Vec2 pillAt{c.x, top + kHintPanelSize.y - 100};
    gm().videoBtn = PillButton(card, "VideoBtn", pillAt, kPanelPill, kPositive, "WATCH A VIDEO", kText,
                               [gm = gm_] { gm->GetVideoCheat(); }, Shape::IconVideo);
    gm().videoNotReadyBtn = PricedButton(card, "VideoNotReadyBtn", pillAt, "HALF PRICE", [gm = gm_] { gm->GetPiCheat(); });
    gm().piCribBtn = PricedButton(card, "PiCribBtn", pillAt, "BUY HINT", [gm = gm_] { gm->GetPiCheat(); });

    Element* close = CloseButton(card, "cheatCloseBtn", {c.x + kHintPanelSize.x / 2 - 60, top + 60},
                                 [gm = gm_] { gm->OpenCloseCheatPanel(); });
    Control("cheatCloseBtn", close);
    gm().cheatPanel = panel;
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

  void BuildGraduation(Element* game) {
    Element* text = Node(game, "GraduateText", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(text, kBackground.WithAlpha(0.92f));
    Element* words = Node(text, "Words", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    TextNode(words, "Headline", {360, 300}, {640, 80}, "GRADUATED!", FitFontSize("GRADUATED!", 620, 64, true), kGold, true);
    TextNode(words, "Caption", {360, 372}, {620, 40}, "Challenge mode is open", kFontBody, kTextMuted);
    Element* btn = PillButton(words, "GraduateBtn", {360, 1080}, kMenuPlaySize, kAccent, "CONTINUE", kText, {});
    Button& press = OnPress(btn, [gm = gm_] { gm->Menu(); });
    press.interactable = false;
    gm().graduateBtn = &press;
    gm().graduateText = text;
    Pops(text, words);

    Element* particle = Node(game, "GraduateParticle", {360, 540}, {});
    ParticleEmitter& p = Sparks(*particle, kGold, 80, 380, 14);
    p.lifetime = 1.3f;
    p.material.color = kGold;
    gm().graduateParticle = particle;

    Element* cap = Icon(game, "GraduateCap", {360, 600}, 240, Shape::IconCap, kText, 16);
    gm().graduateCap = cap->Get<Image>();
    Pops(cap);

    float nameFont = 52;
    for (auto& s : content_.schools) {
      nameFont = std::min(nameFont, FitFontSize(s->sName, 640, 52, true));
      nameFont = std::min(nameFont, FitFontSize(s->sNameSchoolTag, 640, 52, true));
    }
    gm().graduateSname = &TextNode(game, "GraduateSname", {360, 820}, {660, 150}, "", nameFont, kText, true);
    Pops(gm().graduateSname->element);
  }

  // ---- store panel: above both screens, so a hint can send the player here ----

  void BuildStore(Element& root) {
    Element* store = Node(&root, "Store", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(store);
    const Vec2 c{360, 640};
    Element* card = Card(store, c, kStorePanelSize);
    Pops(store, card);
    const float top = c.y - kStorePanelSize.y / 2;
    TextNode(card, "Title", {c.x, top + 70}, {400, 60}, "STORE", kFontHeadline, kText, true);
    Icon(card, "Pi", {c.x, top + 170}, 80, Shape::IconPi, kGold, 12);
    PiLabel(card, {c.x, top + 255}, 400).fontSize = 52;  // room for far more digits than a balance reaches
    const Vec2 offerAt{c.x, top + kStorePanelSize.y - 100};
    // Drawn under the offer, so it shows exactly when no video is ready.
    TextNode(card, "NoVideo", offerAt, {520, 80}, "No video right now.\nSolve boards to earn \xCF\x80.",
             kFontBody - 2, kTextMuted);
    gm().storeVideoRewardBtn = PillButton(card, "StoreVideoRewardBtn", offerAt, kPanelPill, kPositive,
                                          "WATCH  +30 \xCF\x80", kText, [gm = gm_] { gm->RewardedPi(); }, Shape::IconVideo);
    Element* close = CloseButton(card, "storeCloseBtn", {c.x + kStorePanelSize.x / 2 - 60, top + 60},
                                 [gm = gm_] { gm->OpenCloseStore(); });
    Control("storeCloseBtn", close);
    gm().store = store;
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
    Element* panel = Node(host, "ExitPanel", {kScreenW / 2, kScreenH / 2}, {kScreenW, kScreenH});
    Backdrop(panel);
    const Vec2 c{360, 640};
    Element* card = Card(panel, c, kExitPanelSize);
    Pops(panel, card);
    TextNode(card, "Question", {c.x, c.y - 90}, {500, 70}, "Quit Sumtrail?", kFontHeadline, kText, true);
    const Vec2 pill{220, kPillHeight};
    Element* no = PillButton(card, "exitNoBtn", {c.x - 125, c.y + 70}, pill, kSurfaceHigh, "NO", kText,
                             [&exit] { exit.ExitNO(); });
    Element* yes = PillButton(card, "exitYesBtn", {c.x + 125, c.y + 70}, pill, kWarning, "YES", kText,
                              [&exit] { exit.ExitYES(); });
    Control("exitNoBtn", no);
    Control("exitYesBtn", yes);
    Control("exitPanel", panel);
    exit.exitPanel = panel;
    exit.Awake();
  }

  World& world_;
  const GameContent& content_;
  AdService& ads_;
  Scene scene_;
  GamePlayManager* gm_ = nullptr;
  SceneDressing* dressing_ = nullptr;
};

}  // namespace

Scene BuildScene(World& world, const GameContent& content, AdService& ads) {
  return Builder(world, content, ads).Build();
}
