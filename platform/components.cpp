#include "platform/components.hpp"

#include <cmath>

#include "platform/random.hpp"
#include "platform/world.hpp"

bool Button::CanPress() const {
  if (!interactable || !element->activeInHierarchy()) return false;
  for (const Element* e = element; e; e = e->parent())
    if (auto* g = e->Get<AlphaGroup>(); g && !g->interactable) return false;
  return true;
}

void Animator::SetTrigger(const std::string& name) {
  lastTrigger = name;
  history.push_back(name);
  auto it = clips.find(name);
  // An unknown trigger is still logged, but the running tween goes on.
  if (it == clips.end()) return;
  current_ = &it->second;
  const World* world = element->world();
  calm_ = world && world->reducedMotion && current_->calm;
  time_ = 0;
  Apply(0);
}

float ClosingFade::Alpha() const {
  if (!Running() || duration <= 0) return 0;
  const float k = std::fmin(left_ / duration, 1.0f);
  return k * k * (3 - 2 * k);
}

void ClosingFade::Hidden() {
  if (!drawnLastFrame_) return;  // nothing of it was seen: nothing to ease out
  left_ = duration;
  startedThisFrame_ = true;
}

void ClosingFade::Advance(float dt) {
  if (startedThisFrame_) {
    startedThisFrame_ = false;
    return;
  }
  left_ -= dt;
  if (left_ < 0.001f) left_ = 0;  // the sum of frame times falls short by rounding
}

void Animator::Advance(float dt) {
  if (!current_) return;
  time_ += dt;
  float d = current_->duration;
  float t = d <= 0 ? 1 : std::fmin(time_ / d, 1.0f);
  Apply(t);
  if (t >= 1) current_ = nullptr;
}

void Animator::Apply(float t) {
  const auto& step = calm_ ? current_->calm : current_->apply;
  if (step) step(*element, t);
}

void ParticleEmitter::Advance(float dt, Random& random, bool still) {
  for (auto& p : particles) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
    p.velocity.y += 260 * dt;  // a little gravity so bursts fall away
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
  if (still || !element->activeInHierarchy()) {
    particles.clear();
    carry_ = 0;
    return;
  }
  // The remainder carries over so that the rate holds across frames: 30 per second over 0.05 s
  // adds 1.5, so one particle comes now and 0.5 is kept.
  carry_ += rate * dt;
  while (carry_ >= 1) {
    carry_ -= 1;
    float angle = random.Range(0.0f, 6.2831853f);
    float v = speed * random.Range(0.4f, 1.0f);
    Particle p;
    // With y down, subtracting half of speed tilts the burst upwards.
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v - speed * 0.5f};
    p.life = lifetime * random.Range(0.6f, 1.0f);
    p.size = particleSize * random.Range(0.6f, 1.2f);
    particles.push_back(p);
  }
}
