// Legibility of every text on every screen: its colour, as drawn, against what is drawn beneath it
// has the contrast ratio of the WCAG formula, at least 4.5:1, or 3:1 for large text.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exams/tabela.hpp"
#include "frontends/headless/driver.hpp"
#include "controller/game_play_manager.hpp"
#include "rules/progress_keys.hpp"
#include "play/connect_line.hpp"
#include "frontends/sdl/software_screen.hpp"

namespace {

// WCAG 2: the relative luminance of an sRGB colour, and the ratio of two.
double Luminance(Color c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double ContrastRatio(Color a, Color b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, FollowsTheWcagFormula) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0, 1e-9);
  // #777777 on white is the well-known 4.48:1, just short of 4.5.
  const float grey = 0x77 / 255.0f;
  EXPECT_NEAR(ContrastRatio({grey, grey, grey, 1}, {1, 1, 1, 1}), 4.48, 0.005);
}

// Large text is 18 pt, or 14 pt bold: 24 and 18.67 CSS pixels, and a CSS pixel is two logical
// pixels on a phone 360 CSS pixels wide.
bool Large(const Label& l) { return l.fontSize >= 48 || (l.bold && l.fontSize >= 37.3f); }

// The alpha a label is drawn with: its colour's, its groups' and the tweens' of it and its parents.
float DrawnAlpha(const Element& e, const Label& l) {
  float alpha = l.color.a;
  for (const Element* p = &e; p; p = p->parent()) {
    alpha *= p->fx.alpha;
    if (auto* g = p->Get<AlphaGroup>()) alpha *= g->alpha;
  }
  return alpha;
}

// A control the player cannot use now (a dimmed button, a locked school) needs no contrast.
bool Inactive(const Element& e) {
  for (const Element* p = &e; p; p = p->parent()) {
    if (auto* g = p->Get<AlphaGroup>(); g && (!g->interactable || g->alpha < 1)) return true;
    if (auto* c = p->Get<ConnectLine>(); c && !c->hitArea->enabled) return true;
  }
  return false;
}

// Behind a panel: a shown raycast target (a panel's backdrop or card) later in the scene covers it.
bool BehindPanel(Element& root, const Element& e) {
  bool passed = false, covered = false;
  const Vec2 at = e.WorldRect().Center();
  ForEachElementInDrawOrder(root, [&](Element& other) {
    if (&other == &e) passed = true;
    const Image* img = other.Get<Image>();
    if (passed && img && img->raycastTarget && other.activeInHierarchy() && other.HitTest(at)) covered = true;
  });
  return covered;
}

bool Shown(const Element& e) {
  for (const Element* p = &e; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}

class Contrast : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(screen_.painter(), nullptr);
    painter_ = screen_.painter();
    surface_ = screen_.surface();
    driver = std::make_unique<Driver>(DriverOptions{});
  }

  std::vector<uint32_t> Render() {
    driver->app().Render(*painter_);
    std::vector<uint32_t> pixels(static_cast<size_t>(surface_->w) * surface_->h);
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * surface_->w], static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch,
                  static_cast<size_t>(surface_->w) * 4);
    return pixels;
  }

  // The pixels of the box that the label's text takes up, in rows.
  std::vector<size_t> TextBox(const Label& l) {
    const Rect box = l.element->WorldRect();
    const Vec2 text = painter_->MeasureText(l.text, l.fontSize, l.bold);
    const float w = std::min(text.x, box.w), h = std::min(text.y, box.h);
    const float left = l.align == TextAlign::Left    ? box.x
                       : l.align == TextAlign::Right ? box.x + box.w - w
                                                     : box.Center().x - w / 2;
    const float top = box.Center().y - h / 2;
    std::vector<size_t> at;
    for (int y = std::max(0, static_cast<int>(top)); y < std::min(surface_->h, static_cast<int>(top + h)); ++y)
      for (int x = std::max(0, static_cast<int>(left)); x < std::min(surface_->w, static_cast<int>(left + w)); ++x)
        at.push_back(static_cast<size_t>(y) * surface_->w + static_cast<size_t>(x));
    return at;
  }

  static Color ColorOf(uint32_t rgba) {
    const auto* c = reinterpret_cast<const uint8_t*>(&rgba);
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
  }

  // Every text of the screen as it stands that the player sees (drawn, and not covered by what
  // is drawn over it), against the colour that covers most of its box when no text is drawn.
  void ExpectLegible(const std::string& screen) {
    SCOPED_TRACE(screen);
    std::vector<std::pair<Label*, std::string>> texts;
    ForEachElement(driver->app().world().root(), [&](Element& e) {
      if (auto* l = e.Get<Label>(); l && !l->text.empty()) texts.push_back({l, l->text});
    });
    for (auto& [label, text] : texts) label->text.clear();
    const std::vector<uint32_t> bare = Render();

    int checked = 0;
    for (auto& [label, text] : texts) {
      const Element& e = *label->element;
      const float alpha = DrawnAlpha(e, *label);
      if (!Shown(e) || alpha < 0.05f || Inactive(e) || BehindPanel(driver->app().world().root(), e)) continue;
      label->text = text;
      const std::vector<uint32_t> with = Render();
      const std::vector<size_t> box = TextBox(*label);
      label->text.clear();
      std::map<uint32_t, int> counts;
      bool seen = false;
      for (size_t i : box) {
        ++counts[bare[i]];
        seen = seen || with[i] != bare[i];
      }
      if (!seen) continue;  // covered by a panel or a card drawn over it
      const Color beneath =
          ColorOf(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
      const Color drawn = Mix(beneath, label->color, std::min(alpha, 1.0f));
      const double ratio = ContrastRatio(drawn, beneath), least = Large(*label) ? 3.0 : 4.5;
      EXPECT_GE(ratio, least) << e.parent()->name << "/" << e.name << " \"" << text << "\" at " << label->fontSize
                              << " px: text (" << drawn.r << ", " << drawn.g << ", " << drawn.b << ") on (" << beneath.r
                              << ", " << beneath.g << ", " << beneath.b << ")";
      ++checked;
    }
    for (auto& [label, text] : texts) label->text = text;
    EXPECT_GE(checked, 2);
  }

  GamePlayManager& c() { return driver->controller(); }

  SoftwareScreen screen_;
  SdlPainter* painter_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<Driver> driver;
};

TEST_F(Contrast, EveryTextOfEveryScreenIsLegible) {
  if (!painter_->fontsLoaded()) GTEST_SKIP() << painter_->error();
  driver->Wait(1.2f);
  ExpectLegible("splash");
  driver->Wait(2);
  ExpectLegible("menu");
  driver->Tap("musicBtn");
  driver->Tap("soundBtn");
  driver->Wait(1);
  ExpectLegible("menu with music and sound off");
  driver->Tap("storeOpenBtn");
  driver->Wait(1);
  ExpectLegible("store panel");
  driver->Tap("storeCloseBtn");
  driver->Key("back");
  driver->Wait(1);
  ExpectLegible("exit panel");
  driver->Key("back");

  driver->Tap("menuPlayBtn");
  driver->Wait(1);
  ExpectLegible("exam");
  driver->Press("numberBtns[0]");
  driver->Move("signBtns[0]");
  driver->Move("numberBtns[2]");
  driver->Wait(0.3f);
  ExpectLegible("a chain matching a board");
  driver->Release();
  driver->Solve(1);
  driver->Wait(1);
  ExpectLegible("exam end");

  // A graduation, then Middle's exams, which sell hints.
  driver->store().SetInt(keys::CurExam("Primary"), 8);
  driver->Restart();
  driver->Wait(3);
  driver->Tap("menuPlayBtn");
  driver->Solve(static_cast<int>(c().tabelas.size()));
  driver->Wait(3.5f);
  ExpectLegible("graduation");
  driver->Tap("graduateBtn");
  driver->Wait(1);
  ExpectLegible("menu of a school in challenge mode");
  driver->Tap("schoolBtns[1]");
  driver->Tap("menuPlayBtn");
  driver->Wait(1);
  ExpectLegible("a Middle exam");
  for (size_t i = 0; i < c().tabelas.size(); ++i)
    if (c().tabelas[i]->formulBtn->activeInHierarchy()) {
      driver->Tap("tabelas[" + std::to_string(i) + "].formulBtn");
      break;
    }
  driver->Wait(1);
  ASSERT_TRUE(c().cheatPanel->activeInHierarchy());
  ExpectLegible("hint panel");
}

}  // namespace
