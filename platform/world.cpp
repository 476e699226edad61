#include "platform/world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/store.hpp"

World::World(uint64_t seed) : random(seed), root_(std::make_unique<Element>("Root", this)) {
  SetScreenSize(kPortraitScreen);
}

void World::SetScreenSize(Vec2 size) {
  root_->size = size;
  root_->localPosition = {size.x / 2, size.y / 2, 0};
}

void World::Frame(float dt, const InputState& input, std::vector<float>* audioOut) {
  const float rested = std::clamp(dt, 0.0f, static_cast<float>(rested_));
  rested_ = 0;
  deltaTime_ = rested + std::clamp(dt - rested, 0.0f, kMaxFrameSeconds);
  time_ += deltaTime_;
  ++frame_;
  input_ = input;
  keyTaken_.assign(input_.keys.size(), false);
  sequences.SetClock(time_, frame_);
  // What stands now is what the last frame drew (or would have).
  for (ClosingFade* f : closingFades_) f->NoteDrawn(f->element->activeInHierarchy());

  // Behaviours registered during this loop (copies made by set-up) start next frame.
  size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->element->activeInHierarchy()) b->Update();
  }
  DispatchPointer();
  focus.Step(*this);
  sequences.Tick();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->element->activeInHierarchy()) b->Present();
  }
  AdvancePresentation(deltaTime_, rested, audioOut);
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->element->activeInHierarchy()) b->LateUpdate();
  }
  if (store) store->Commit();
}

Button* World::TopmostButtonAt(Vec2 p) {
  // The last element in draw order that is under the pointer and takes presses or blocks them.
  Button* found = nullptr;
  // A button that cannot be pressed still hides those beneath it: CanPress plays no part here.
  ForEachElementInDrawOrder(*root_, [&](Element& e) {
    if (!e.activeInHierarchy() || !e.HitTest(p)) return;
    Image* img = e.Get<Image>();
    if (Button* b = e.Get<Button>())
      found = b;
    else if (img && img->raycastTarget)
      found = nullptr;
  });
  return found;
}

bool World::TakeKey(Key key) {
  for (size_t i = 0; i < input_.keys.size(); ++i)
    if (input_.keys[i] == key && !keyTaken_[i]) {
      keyTaken_[i] = true;
      return true;
    }
  return false;
}

std::vector<HitArea*> World::HitAreasAt(Vec2 p) {
  // A panel drawn over the buttons (a raycast target) keeps the pointer from the areas beneath it.
  std::vector<HitArea*> over;
  ForEachElementInDrawOrder(*root_, [&](Element& e) {
    if (!e.activeInHierarchy() || !e.HitTest(p)) return;
    if (auto* h = e.Get<HitArea>()) {
      // A disabled area neither joins the list nor clears it, even when its element has a raycast
      // image.
      if (h->enabled) over.push_back(h);
    } else if (auto* img = e.Get<Image>(); img && img->raycastTarget) {
      over.clear();
    }
  });
  return over;
}

bool World::CanReach(const HitArea& area) {
  std::vector<HitArea*> over = HitAreasAt(area.element->WorldRect().Center());
  return std::find(over.begin(), over.end(), &area) != over.end();
}

bool World::ReachHitArea(HitArea& area) {
  if (!CanReach(area) || !area.onPointerOver) return false;
  area.onPointerOver();
  return true;
}

void World::DispatchPointer() {
  // The list is made before the first callback, which may disable or hide a later area, hence the
  // second check.
  if (input_.pointerPresent)
    for (auto* h : HitAreasAt(input_.pointer))
      if (h->enabled && h->element->activeInHierarchy() && h->onPointerOver) h->onPointerOver();
  // Down is handled before up, so a tap within one frame still presses.
  if (input_.pointerDown) pressed_ = TopmostButtonAt(input_.pointer);
  if (input_.pointerUp) {
    Button* b = pressed_;
    pressed_ = nullptr;
    if (b && b == TopmostButtonAt(input_.pointer) && b->CanPress() && b->onPress) b->onPress();
  }
}

void World::AdvancePresentation(float dt, float silent, std::vector<float>* audioOut) {
  ForEachElement(*root_, [&](Element& e) {
    for (auto& c : e.components()) {
      if (auto* a = dynamic_cast<Animator*>(c.get())) a->Advance(dt);
      if (auto* f = dynamic_cast<ClosingFade*>(c.get())) f->Advance(dt);
      if (auto* p = dynamic_cast<ParticleEmitter*>(c.get())) p->Advance(dt, fxRandom, reducedMotion);
    }
  });
  audioCarry_ += static_cast<double>(dt) * kSampleRate;
  const int frames = static_cast<int>(audioCarry_);
  audioCarry_ -= frames;
  const int quiet = audioOut ? std::min(frames, static_cast<int>(static_cast<double>(silent) * kSampleRate)) : frames;
  mixer.Render(nullptr, quiet);
  if (audioOut) {
    audioOut->assign(frames - quiet, 0.0f);
    mixer.Render(audioOut->data(), frames - quiet);
  }
}

// An element's own motion: a tween playing, a closing fade, or particles in the air or about to be.
static bool Moving(const Element& e, bool reducedMotion) {
  for (const auto& c : e.components()) {
    if (auto* a = dynamic_cast<const Animator*>(c.get()); a && a->Playing()) return true;
    if (auto* f = dynamic_cast<const ClosingFade*>(c.get()); f && f->Running()) return true;
    if (auto* p = dynamic_cast<const ParticleEmitter*>(c.get());
        p && (!p->particles.empty() || (!reducedMotion && p->rate > 0 && e.activeInHierarchy())))
      return true;
  }
  return false;
}

double World::NextFrameIn() const {
  double next = sequences.NextStepIn();
  for (const Behaviour* b : behaviours_)
    if (b->element->activeInHierarchy()) next = std::min(next, b->NextUpdateIn());
  if (next <= 0) return 0;
  bool moving = false;
  ForEachElement(*root_, [&](Element& e) { moving = moving || Moving(e, reducedMotion); });
  return moving ? 0 : next;
}
