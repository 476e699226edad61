#include "platform/element.hpp"

#include <cmath>

#include "platform/audio.hpp"
#include "platform/components.hpp"
#include "platform/world.hpp"

Element* Element::AddChild(std::string childName) {
  if (world_) world_->NoteSceneChange();
  auto child = std::make_unique<Element>(std::move(childName), world_);
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void Element::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (auto* fade = Get<ClosingFade>()) active ? fade->Shown() : fade->Hidden();
  if (world_) world_->NoteSceneChange();
}

int Element::IndexInParent() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

bool Element::activeInHierarchy() const {
  for (const Element* e = this; e; e = e->parent_)
    if (!e->active_) return false;
  return true;
}

bool Element::RightToLeft() const {
  for (const Element* e = this; e; e = e->parent_)
    if (e->direction != LayoutDirection::kInherit) return e->direction == LayoutDirection::kRightToLeft;
  return false;
}

Vec3 Element::WorldScale() const {
  Vec3 s = localScale;
  for (const Element* p = parent_; p; p = p->parent_) {
    s.x *= p->localScale.x;
    s.y *= p->localScale.y;
    s.z *= p->localScale.z;
  }
  return s;
}

Vec3 Element::Position(bool mirrored) const {
  if (!parent_) return localPosition;
  const Vec3 base = parent_->Position(mirrored);
  const Vec3 ps = parent_->WorldScale();
  const float across = mirrored && parent_->RightToLeft() ? -1 : 1;
  return {base.x + across * localPosition.x * ps.x, base.y + localPosition.y * ps.y, base.z + localPosition.z * ps.z};
}

Vec3 Element::WorldPosition() const { return Position(true); }
Vec3 Element::LayoutPosition() const { return Position(false); }

void Element::SetLayoutPosition(Vec2 p) {
  const Vec3 base = parent_ ? parent_->LayoutPosition() : Vec3{};
  localPosition = {p.x - base.x, p.y - base.y, 0};
}

void Element::SetWorldPosition(Vec2 p) {
  const Vec3 base = parent_ ? parent_->WorldPosition() : Vec3{};
  const float across = parent_ && parent_->RightToLeft() ? -1 : 1;
  localPosition = {across * (p.x - base.x), p.y - base.y, 0};
}

Rect Element::WorldRect() const {
  Vec3 p = WorldPosition();
  Vec3 s = WorldScale();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {p.x - w / 2, p.y - h / 2, w, h};
}

void Element::DrawnPlace(Vec2& position, Vec2& scale) const {
  if (parent_) {
    parent_->DrawnPlace(position, scale);
    const float across = parent_->RightToLeft() ? -1 : 1;
    position = {position.x + across * localPosition.x * scale.x, position.y + localPosition.y * scale.y};
  } else {
    position = localPosition.xy();
    scale = {1, 1};
  }
  scale = {scale.x * localScale.x * fx.scale, scale.y * localScale.y * fx.scale};
  position = position + fx.offset;
}

Rect Element::DrawnRect() const {
  Vec2 p, s;
  DrawnPlace(p, s);
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {p.x - w / 2, p.y - h / 2, w, h};
}

Rect Element::HitRect() const {
  Rect r = WorldRect();
  if (touchSize <= 0) return r;
  Vec3 s = WorldScale();
  // touchSize scales with the element: a width of 40 with touchSize 112 at scale 0.5 gives max(20,
  // 56) = 56, reaching 18 further on each side.
  const float w = std::fmax(r.w, touchSize * std::fabs(s.x)), h = std::fmax(r.h, touchSize * std::fabs(s.y));
  return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
}

bool Element::HitTest(Vec2 wp) const {
  Rect r = HitRect();
  if (hitShape == HitShape::Circle) {
    Vec2 c = r.Center();
    float radius = std::fmin(r.w, r.h) / 2;
    return (wp - c).Length() <= radius;
  }
  return r.Contains(wp);
}

void Element::OnComponentAdded(Component& c) {
  if (dynamic_cast<Button*>(&c) || dynamic_cast<HitArea*>(&c)) touchSize = std::fmax(touchSize, kLeastTouch);
  if (!world_) return;
  world_->NoteSceneChange();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) world_->RegisterBehaviour(b);
  if (auto* a = dynamic_cast<AudioOutput*>(&c)) world_->mixer.Register(a);
  if (auto* f = dynamic_cast<ClosingFade*>(&c)) world_->RegisterClosingFade(f);
}
