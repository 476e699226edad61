// content/scene/graduation.cpp: the graduation, over the whole game screen.
#include "content/scene/scene_build.hpp"
#include "content/tweens.hpp"
#include "platform/texts.hpp"

using namespace theme;
using texts::Tr;
using namespace tweens;

namespace {

class GraduationBuilder : public SceneBuild {
 public:
  explicit GraduationBuilder(const SceneBuild& b) : SceneBuild(b) {}

  // Over the whole game screen, opaque: the headline, the school's cap on a medal with confetti
  // bursting from behind it, the school's name and the way back to the menu. The parts that
  // the game shows one by one are children of graduateText.
  void BuildGraduation(Element* content) {
    const Layout& l = layout();
    Element* text = ScreenNode(content, "GraduateText");
    text->layer = kCoverLayer;
    // It fades in over the exam's end, which fades out beneath it.
    Appears(text, Backdrop(text, kBackground), kFadeIn, FadeIn(kCrossFade));
    const Vec2 medalAt = l.medalAt;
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

    float nameFont = kTypeTitle;
    for (auto& s : content_.schools) {
      nameFont = std::min(nameFont, FitStep(Tr(s->sName), 640, kTypeTitle, true));
      nameFont = std::min(nameFont, FitStep(Tr(s->sNameSchoolTag), 640, kTypeTitle, true));
    }
    gm().graduateSname = &TextNode(text, "GraduateSname", {l.graduateX, l.graduateNameY}, {660, 150}, "", nameFont, kText, true);
    gm().graduateSname->element->Add<CachedLayer>();
    Pops(gm().graduateSname->element);

    Element* words = ScreenNode(text, "Words");
    TextNode(words, "Headline", {l.graduateX, l.headlineY}, {640, 80}, Tr("GRADUATED!"), FitStep(Tr("GRADUATED!"), 620, kTypeDisplay, true), kGold, true);
    TextNode(words, "Caption", {l.graduateX, l.graduateCaptionY}, {620, 40}, Tr("Challenge mode is open"), kTypeBody, kTextMuted);
    Element* btn = PillButton(words, "GraduateBtn", {l.graduateX, l.graduateBtnY}, kMenuPlaySize, kAccent, Tr("CONTINUE"), kText, {});
    Button& press = OnPress(btn, controls_.Run(Operation::Menu));
    press.interactable = false;
    // The way on shows last, after the cap and the name.
    Appears(text, btn, kIn, Delayed(In(), kLastShownDelay));
    gm().graduateBtn = &press;
    gm().graduateText = text;
    words->Add<CachedLayer>();
    Pops(text, words);
  }
};

}  // namespace

void BuildGraduation(SceneBuild& b, Element* content) { GraduationBuilder(b).BuildGraduation(content); }
