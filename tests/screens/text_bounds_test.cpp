// Nothing overflows: at every browser size the web tests use, every text of every screen and
// panel on a new player's way through the game (and of an exam of three rows) stays inside its
// box and the screen and clear of every other text, measured by the SDL painter with the real faces, in the
// languages whose texts run longest or need faces of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/catalogues.hpp"
#include "frontends/sdl/software_screen.hpp"
#include "platform/texts.hpp"
#include "screens/smallest_text.hpp"

namespace {

// Records each text as drawn, the box of the element that draws it and how much of it shows;
// measures with the SDL painter, as a shot draws.
class BoundsPainter : public RecordingPainter {
 public:
  struct Drawn {
    std::string text;
    Rect ink;  // where its lines stand
    Rect box;  // its element's drawn rectangle
    int lines;
    int layer;  // its element's draw layer (Element::layer): a panel covers the screen beneath
    bool covered = false;  // an opaque shape drawn after it hides it (a notice under a control)
  };
  std::vector<Drawn> drawn;

  explicit BoundsPainter(Painter& measurer) : measurer_(measurer) {}

  void Clear(Color c) override {
    RecordingPainter::Clear(c);
    drawn.clear();
    groups_ = {1};
  }
  Vec2 MeasureText(const std::string& utf8, float size, bool bold) override { return measurer_.MeasureText(utf8, size, bold); }
  void DrawingElement(const Element& e) override { element_ = &e; }
  void FillRect(Rect r, Color c) override { Cover(r, c); }
  void FillRoundedRect(Rect r, float radius, Color c) override {
    Cover({r.x + radius / 2, r.y, r.w - radius, r.h}, c);  // the ends' round part left out
  }
  bool BeginGroup(float alpha, Rect) override {
    groups_.push_back(groups_.back() * alpha);
    return true;
  }
  void EndGroup() override { groups_.pop_back(); }
  void Text(const std::string& utf8, Vec2 anchor, float size, Color color, int align, bool bold, bool) override {
    if (color.a * groups_.back() < 0.05f || !element_) return;  // fading out: nothing to read
    const Vec2 extent = measurer_.MeasureText(utf8, size, bold);
    const float left = align == 0 ? anchor.x : align == 1 ? anchor.x - extent.x / 2 : anchor.x - extent.x;
    int lines = 1;
    for (char c : utf8) lines += c == '\n' ? 1 : 0;
    int layer = element_->layer;
    for (const Element* p = element_->parent(); p; p = p->parent()) layer = std::max(layer, p->layer);
    drawn.push_back({utf8, {left, anchor.y - extent.y / 2, extent.x, extent.y}, element_->DrawnRect(), lines, layer});
  }

 private:
  void Cover(Rect r, Color c) {
    if (c.a * groups_.back() < 0.99f) return;
    for (Drawn& d : drawn)
      d.covered = d.covered || (d.ink.x >= r.x && d.ink.x + d.ink.w <= r.x + r.w && d.ink.y >= r.y &&
                                d.ink.y + d.ink.h <= r.y + r.h);
  }

  Painter& measurer_;
  const Element* element_ = nullptr;
  std::vector<float> groups_{1};
};

constexpr float kSlack = 1.5f;  // logical pixels: rounding of the measure

bool Inside(const Rect& inner, const Rect& outer, bool height) {
  return inner.x >= outer.x - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
         (!height || (inner.y >= outer.y - kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack));
}

// A line's letters fill about its size, less than its line skip: lines that only touch do not
// overlap.
Rect Letters(const BoundsPainter::Drawn& d) {
  const float skip = d.ink.h / static_cast<float>(d.lines), trim = skip * 0.12f;
  return {d.ink.x + kSlack, d.ink.y + trim, d.ink.w - 2 * kSlack, d.ink.h - 2 * trim};
}

// A box that reaches past a side of the screen, moved in as the renderer moves its text.
Rect MovedOnScreen(Rect box, float screenW) {
  if (box.w <= screenW) box.x = std::clamp(box.x, 0.0f, screenW - box.w);
  return box;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Side by side, two texts keep a gap of a fifth of the larger one's line between their letters,
// or they read as one ("ЭФФЕКТЫМУЗЫКА").
Rect WithGap(Rect letters, float lineH) {
  const float gap = lineH * 0.2f;
  return {letters.x - gap / 2, letters.y, letters.w + gap, letters.h};
}

// Two texts that a player reads over each other or as one: in one draw layer, neither hidden,
// their letters overlapping or too close side by side. A text drawn twice in one place (a tinted
// copy over it) is one text.
bool Clash(const BoundsPainter::Drawn& a, const BoundsPainter::Drawn& b) {
  const bool same = a.text == b.text && std::fabs(a.ink.x - b.ink.x) < 1 && std::fabs(a.ink.y - b.ink.y) < 1;
  const float lineH = std::max(a.ink.h / static_cast<float>(a.lines), b.ink.h / static_cast<float>(b.lines));
  return a.layer == b.layer && !a.covered && !b.covered && !same &&
         Overlap(WithGap(Letters(a), lineH), WithGap(Letters(b), lineH));
}

std::string Where(const smallest_text::BrowserSize& b, const char* screen) {
  return std::to_string(static_cast<int>(b.width)) + "x" + std::to_string(static_cast<int>(b.height)) + " " + screen;
}

void CheckFrame(Driver& d, Painter& measurer, const std::string& where) {
  BoundsPainter painter(measurer);
  d.app().Render(painter);
  for (size_t i = 0; i < painter.drawn.size(); ++i) {
    const BoundsPainter::Drawn& t = painter.drawn[i];
    EXPECT_TRUE(Inside(t.ink, MovedOnScreen(t.box, d.app().screen().x), t.lines > 1))
        << where << ": \"" << t.text << "\" (" << t.ink.w << " x " << t.ink.h << ") leaves its box (" << t.box.w
        << " x " << t.box.h << ")";
    EXPECT_TRUE(Inside(t.ink, {0, 0, d.app().screen().x, d.app().screen().y}, true))
        << where << ": \"" << t.text << "\" leaves the screen";
    for (size_t j = i + 1; j < painter.drawn.size(); ++j)
      EXPECT_FALSE(Clash(t, painter.drawn[j]))
          << where << ": \"" << t.text << "\" overlaps or touches \"" << painter.drawn[j].text << "\"";
  }
  // A locked school's lock is an icon, not a text: it stands clear of its name's letters. The
  // menu's names and locks alternate, each lock after its name.
  ForEachElement(d.app().world().root(), [&](Element& names) {
    if (names.name != "SchoolNames" || !names.activeInHierarchy()) return;
    for (size_t i = 0; i + 1 < names.childCount(); i += 2) {
      const Element& lock = *names.child(i + 1);
      const Rect name = names.child(i)->DrawnRect();
      if (!lock.activeInHierarchy()) continue;
      for (const BoundsPainter::Drawn& t : painter.drawn) {
        if (t.box.x != name.x || t.box.y != name.y) continue;
        EXPECT_FALSE(Overlap(Letters(t), lock.DrawnRect())) << where << ": the lock overlaps \"" << t.text << "\"";
      }
    }
  });
}

// English; the pseudo-language, whose every text runs about 40 % longer; Arabic, right to
// left; Japanese, in its own face.
class TextBounds : public ::testing::TestWithParam<const char*> {};

TEST_P(TextBounds, NoTextLeavesItsBoxOrOverlapsAnotherAtAnyBrowserSize) {
  using namespace smallest_text;
  SoftwareScreen screen;
  ASSERT_NE(screen.painter(), nullptr);
  for (const BrowserSize& b : kSizes) {
    auto check = [&](const char* what, Driver& d) { CheckFrame(d, *screen.painter(), Where(b, what)); };
    PlayEveryScreen(b, check, GetParam());
    PlayThreeRows(b, check, GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextBounds, ::testing::Values("en", "xx-pseudo", "ar", "ja"),
                         [](const auto& info) { return std::string(info.param) == "xx-pseudo" ? std::string("pseudo") : std::string(info.param); });

// The smallest of the menu's school discs as drawn.
float SmallestSchoolDisc(Driver& d) {
  float smallest = std::numeric_limits<float>::max();
  ForEachElement(d.app().world().root(), [&](Element& e) {
    if (e.name.rfind("SchoolBtn", 0) == 0 && e.activeInHierarchy()) smallest = std::min(smallest, e.DrawnRect().w);
  });
  return smallest;
}

// The menu in every language the game has, at every browser size and in a desktop window on its
// side: its texts as above, and each school's disc as large as in English, however long the
// names (a grid that fell to fewer columns for one long name drew them as dots). The
// pseudo-language's names run longer than any catalogue's: its discs keep two thirds.
TEST(MenuInEveryLanguage, KeepsItsTextsInTheirBoxesAndItsSchoolDiscsTheirSize) {
  using namespace smallest_text;
  SoftwareScreen screen;
  ASSERT_NE(screen.painter(), nullptr);
  std::vector<std::string> languages{texts::kSource};
  for (const texts::Catalogue& c : EmbeddedCatalogues()) languages.push_back(c.code);
  std::vector<BrowserSize> sizes(std::begin(kSizes), std::end(kSizes));
  sizes.push_back({1280, 720, 0, 0, 0, 0});
  for (const BrowserSize& b : sizes) {
    float english = 0;
    for (const std::string& language : languages) {
      DriverOptions options;
      options.window = b.Stage();
      options.language = language;
      Driver d(std::move(options));
      d.Wait(3.5f);
      const std::string where = language + " " + Where(b, "menu");
      CheckFrame(d, *screen.painter(), where);
      const float disc = SmallestSchoolDisc(d);
      if (language == texts::kSource) english = disc;
      EXPECT_GE(disc, language == "xx-pseudo" ? english * 2 / 3 : english - 0.5f) << where << ": a school's disc shrank";
    }
  }
}

}  // namespace
