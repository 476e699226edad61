/*
 * Runs a scale pulse as a coroutine that advances once per frame, and lights chosen children of
 * two particle holders. Each holder's Awake gathers and hides its children, and later calls pick
 * them by index, so child order in the scene is the mapping. Setting a holder hides its whole set
 * first, so the new choice replaces the old.
 */
#include "effects/shake.hpp"

#include <cassert>

#include "platform/log.hpp"
#include "platform/world.hpp"

void Shake::Awake() {
  Vec2 screen = element->world()->screenSize();
  ratio = screen.x / screen.y;
}

void Shake::ShakeIt(float value) { element->world()->sequences.Start(DoShake(value)); }

Sequence Shake::DoShake(float value) {
  // The position runs at 1 / time per second and is compared with time itself.
  SUMTRAIL_CHECK(backGround, "the shake moves the background");
  // Reduced motion keeps the pulse's frames (it ends when it always would) but not its size.
  if (element->world()->reducedMotion) value = 0;
  float position = 0;
  // With time at 0.5 the position gains 2 per second and reaches 0.5 after about 0.25 seconds. A
  // time of 0 skips the loop and the division in it.
  while (position < time) {
    float c = camShake.Evaluate(position);
    // For something as large as the screen, ratio makes both sides grow by the same length: on 100
    // by 200, a c * value of 0.1 adds 10 to each.
    Vec3 scale{1 + c * value, 1 + c * value * ratio, 1};
    element->localScale = scale;
    backGround->localScale = scale;
    position += element->world()->deltaTime() / time;
    co_await NextFrame{};
  }
  backGround->localScale = {1, 1, 1};
  element->localScale = {1, 1, 1};
}

namespace {
std::vector<Element*> HiddenChildren(Element& parent) {
  std::vector<Element*> entries;
  for (size_t i = 0; i < parent.childCount(); ++i) {
    entries.push_back(parent.child(i));
    entries.back()->SetActive(false);
  }
  return entries;
}

void HideAll(const std::vector<Element*>& entries) {
  for (Element* e : entries) e->SetActive(false);
}
}  // namespace

void NumberParticles::Awake() { numberParticles = HiddenChildren(*element); }

void NumberParticles::DeactiveParticles() { HideAll(numberParticles); }

void NumberParticles::SetNumberParticles(const std::vector<int>& numbers, const Material& material) {
  DeactiveParticles();
  for (int n : numbers) {
    assert(n >= 1 && n <= static_cast<int>(numberParticles.size()));
    // Numbers count from 1 and entries from 0, so 3 lights entry 2.
    Element* entry = numberParticles[n - 1];
    auto* emitter = entry->Get<ParticleEmitter>();
    assert(emitter);
    emitter->material = material;
    entry->SetActive(true);
  }
}

void SignParticles::Awake() { signParticles = HiddenChildren(*element); }

void SignParticles::DeactiveParticles() { HideAll(signParticles); }

void SignParticles::SetSignParticles(const std::vector<Islem>& signs) {
  DeactiveParticles();
  for (Islem sign : signs) {
    auto code = static_cast<size_t>(sign);
    assert(code < signParticles.size());
    signParticles[code]->SetActive(true);
  }
  assert(!signParticles.empty());
  signParticles.back()->SetActive(true);
}
