#pragma once
// content/scene/: the small construction helpers that every part of the scene is built with
// (the screens' builders here, the simulated video in services/), and the scene's draw layers.
// Positions are screen positions of element centres, whatever the parent.
#include <array>
#include <functional>
#include <string>

#include "content/theme.hpp"
#include "platform/components.hpp"

// The scene's draw layers (Element::layer), lowest first; scene-tree order within each.
enum SceneLayer : int {
  kScreenLayer = 0,  // the screens and what stands on them
  // Parts that stand above their neighbours: a board's time and reward above every spark, a
  // slot button's glyphs above every chain line.
  kRaisedLayer = 1,
  // What is drawn over a screen: the exam's end, the graduation, the panels and the block that
  // holds presses while a sequence runs.
  kCoverLayer = 2,
  kVideoLayer = 3,  // the rewarded video, over everything
  kFocusLayer = 4,  // the ring of the control that keys have focused, over whatever it rings
};

// A new child of `parent` centred on the screen point `centre`.
Element* Node(Element* parent, const std::string& name, Vec2 centre, Vec2 size = {});
Vec2 CentreOf(const Element* e);

// An image of the shape; a rounded rectangle gets the card corner (at most half its short side).
Image& Paint(Element* e, Shape shape, Color color, float thickness = 6);
Image& PaintPill(Element* e, Color color);
Label& Write(Element* e, const std::string& text, float size, Color color, bool bold = false,
             TextAlign align = TextAlign::Center);
Label& TextNode(Element* parent, const std::string& name, Vec2 centre, Vec2 box, const std::string& text, float size,
                Color color, bool bold = false);
Button& OnPress(Element* e, std::function<void()> action);

Element* Icon(Element* parent, const std::string& name, Vec2 centre, float size, Shape shape, Color color,
              float thickness);
// A solid play triangle with softly rounded corners.
// A text that reads left to right in every language, as arithmetic does (a formula, a grade):
// in a right-to-left layout "A+" would read "+A" and "3 + 4" would read "4 + 3".
Label& LeftToRight(Label& label);
Element* PlayIcon(Element* parent, Vec2 centre, float size, Color color);
// A graduation cap; its flat top is solid, so that nothing behind the cap shows through it.
Element* Cap(Element* parent, Vec2 centre, float size, Color color, float thickness);
inline const std::array<Shape, 4> kOperationIcons{Shape::IconPlus, Shape::IconMinus, Shape::IconMultiply,
                                                  Shape::IconDivide};

// A dimmed layer over the whole of `parent` (an element the size of the screen), drawn on over
// the bars around the screen, that takes every press aimed at what lies beneath it.
Element* Backdrop(Element* parent, Color color = theme::kBackdrop);
Element* Card(Element* parent, Vec2 centre, Vec2 size, Color color = theme::kSurface);
// A pill button with a caption; with an icon, the icon and the caption stand centred together.
Element* PillButton(Element* parent, const std::string& name, Vec2 centre, Vec2 size, Color face,
                    const std::string& caption, Color textColor, std::function<void()> action,
                    Shape icon = Shape::Rect);
// The close cross of a panel.
Element* CloseButton(Element* parent, const std::string& name, Vec2 centre, std::function<void()> action);
// One dot per operation, from the left; the dressing shows as many as a board has.
Element* OperationMark(Element* parent, Vec2 firstDot, float dot, float step);
ParticleEmitter& Sparks(Element& e, Color color, float rate, float speed, float size);
