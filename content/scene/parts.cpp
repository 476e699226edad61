// content/scene/: the scene's construction helpers (see parts.hpp).
#include "content/scene/parts.hpp"

#include <algorithm>

using namespace theme;

Element* Node(Element* parent, const std::string& name, Vec2 centre, Vec2 size) {
  Element* e = parent->AddChild(name);
  e->SetLayoutPosition(centre);
  e->size = size;
  return e;
}

Vec2 CentreOf(const Element* e) { return e->LayoutPosition().xy(); }

Image& Paint(Element* e, Shape shape, Color color, float thickness) {
  Image& img = e->Add<Image>();
  img.shape = shape;
  img.color = color;
  img.thickness = thickness;
  // Reads the element's size, so that must be set before painting; a later resize leaves the
  // radius as it was. The cap at half the shorter side keeps opposite corners from overlapping.
  if (shape == Shape::RoundedRect) img.cornerRadius = std::min(kCornerCard, std::min(e->size.x, e->size.y) / 2);
  return img;
}

Image& PaintPill(Element* e, Color color) {
  Image& img = Paint(e, Shape::RoundedRect, color);
  // Replaces the card radius that Paint has just set, so the ends are full half circles: a 300 by
  // 80 pill gets 40.
  img.cornerRadius = std::min(e->size.x, e->size.y) / 2;
  return img;
}

Label& Write(Element* e, const std::string& text, float size, Color color, bool bold,
             TextAlign align) {
  Label& l = e->Add<Label>();
  l.text = text;
  l.fontSize = size;
  l.color = color;
  l.bold = bold;
  l.align = align;
  // A text longer than its box (a translation) takes as many lines as the box holds, then the
  // type's smaller steps.
  l.maxLines = std::max(1, static_cast<int>(e->size.y / (size * kLineSkip)));
  l.fitSizes = kTypeSteps;
  return l;
}

Label& TextNode(Element* parent, const std::string& name, Vec2 centre, Vec2 box, const std::string& text, float size,
                Color color, bool bold) {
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

Label& LeftToRight(Label& label) {
  label.element->direction = LayoutDirection::kLeftToRight;
  return label;
}

Element* PlayIcon(Element* parent, Vec2 centre, float size, Color color) {
  return Icon(parent, "Icon", centre, size, Shape::IconPlay, color, 0);
}

Element* Cap(Element* parent, Vec2 centre, float size, Color color, float thickness) {
  return Icon(parent, "Cap", centre, size, Shape::IconCap, color, thickness);
}

Element* Backdrop(Element* parent, Color color) {
  Element* e = Node(parent, "Backdrop", CentreOf(parent), parent->size);
  Paint(e, Shape::Rect, color).raycastTarget = true;
  e->Add<CoversSurface>();  // the bars around the screen dim with it
  return e;
}

Element* PillButton(Element* parent, const std::string& name, Vec2 centre, Vec2 size, Color face,
                    const std::string& caption, Color textColor, std::function<void()> action,
                    Shape icon) {
  Element* e = Node(parent, name, centre, size);
  PaintPill(e, face);
  const bool withIcon = icon != Shape::Rect;
  const float iconW = withIcon ? 44 : 0, gap = withIcon ? 18 : 0;
  const float textW = size.x - 56 - iconW - gap;
  const float font = FitStep(caption, textW, kTypeLabel, true);
  // By the estimate, which runs wide: the caption never reaches into the icon.
  const float shownW = std::min(textW, EstimateTextWidth(caption, font, true));
  const float left = centre.x - (iconW + gap + shownW) / 2;
  TextNode(e, "Caption", {left + iconW + gap + shownW / 2, centre.y}, {textW, size.y}, caption, font, textColor, true);
  if (icon == Shape::IconPlay)
    PlayIcon(e, {left + iconW / 2, centre.y}, iconW * 0.9f, textColor);
  else if (withIcon)
    Icon(e, "Icon", {left + iconW / 2, centre.y}, iconW, icon, textColor, 6);
  if (action) OnPress(e, std::move(action));
  return e;
}

Element* CloseButton(Element* parent, const std::string& name, Vec2 centre, std::function<void()> action) {
  Element* e = Node(parent, name, centre, {88, 88});
  Paint(e, Shape::Circle, kSurfaceHigh);
  Icon(e, "Cross", centre, 34, Shape::IconMultiply, kTextMuted, 6);
  OnPress(e, std::move(action)).focusFirst = true;
  return e;
}

Element* Card(Element* parent, Vec2 centre, Vec2 size, Color color) {
  Element* e = Node(parent, "Card", centre, size);
  Paint(e, Shape::RoundedRect, color).raycastTarget = true;
  return e;
}

Element* OperationMark(Element* parent, Vec2 firstDot, float dot, float step) {
  // The mark sits on its first dot and has no size of its own. Dots run to the right for the
  // largest sign count, so with a step of 14 the third is 28 along.
  Element* mark = Node(parent, "OperationMark", firstDot, {});
  for (int i = 0; i < kMaxSignCount; ++i)
    Paint(Node(mark, "Dot", {firstDot.x + step * static_cast<float>(i), firstDot.y}, {dot, dot}), Shape::Circle, kText);
  return mark;
}

ParticleEmitter& Sparks(Element& e, Color color, float rate, float speed, float size) {
  ParticleEmitter& p = e.Add<ParticleEmitter>();
  p.startColor = color;
  // Start colour and material colour are separate settings that begin equal; callers may then
  // change one alone, as they may the lifetime below.
  p.material.color = color;
  p.rate = rate;
  p.speed = speed;
  p.lifetime = 0.7f;
  p.particleSize = size;
  return p;
}
