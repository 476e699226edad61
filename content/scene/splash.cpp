// content/scene/splash.cpp: the splash: the mark draws itself, the name lands with the slice,
// the tagline rises.
#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "effects/companions.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class SplashBuilder : public SceneBuild {
 public:
  explicit SplashBuilder(const SceneBuild& b) : SceneBuild(b) {}

  void BuildSplash(Element& root) {
    const Layout& l = layout();
    Element* splash = ScreenNode(&root, "SplashUI");
    gm().splashUI = splash;
    splash->Add<SplashAnim>().controller = gm_;

    const Vec2 mark{l.splashX, l.splashMarkY};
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

    Label& logo = TextNode(splash, "Logo", {l.splashX, l.logoY}, {660, 130}, "Sumtrail", kTypeHero, kText, true);
    logo.element->Add<Animator>().clips[kIn] = Delayed(Highlight(), 0.88f);
    Label& tagline = TextNode(splash, "Tagline", {l.splashX, l.taglineY}, {620, 48}, Tr("Trace the sum. Hit the target."),
                              kTypeBody, kTextMuted);
    tagline.element->Add<Animator>().clips[kIn] = Delayed(WithDuration(Rise(), 0.35f), 0.8f);
    Element* line = Node(splash, "Underline", {l.splashX, l.logoUnderlineY}, {300, 6});
    PaintPill(line, kLine);
    line->Add<Animator>().clips[kIn] = Delayed(LineIn(), 0.9f);

    // Hidden until the slice: the delayed Highlight holds the logo transparent, then pops it in.
    logo.element->fx.alpha = 0;
    for (size_t i = 0; i < splash->childCount(); ++i) FireTrigger(splash->child(i), kIn);
  }
};

}  // namespace

void BuildSplash(SceneBuild& b, Element& root) { SplashBuilder(b).BuildSplash(root); }
