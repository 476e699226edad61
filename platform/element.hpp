#pragma once
// The scene tree: elements with children by index, a transform, and components found by type.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/log.hpp"

class Element;
class World;

class Component {
 public:
  virtual ~Component() = default;
  Element* element = nullptr;  // set when attached
};

// Game time that nothing waits for: what only input wakes.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

// A component with a per-frame step; the world runs them in registration order.
class Behaviour : public Component {
 public:
  virtual void Update() {}
  // Once the frame's input, key focus and sequences have changed the game's state, before the
  // animations advance: presentation that follows that state (a layout, a pop as a panel
  // appears), so that the frame is drawn from the state the game is in.
  virtual void Present() {}
  // Once the frame's focus, sequences and animations have moved the scene: for what follows
  // where they left it.
  virtual void LateUpdate() {}
  // The game time after this frame at which Update next has something to do that no input
  // brings (a clock's next second, a countdown): 0 for the next frame, kNever while it only
  // answers input or follows what the rest of the scene does. A front end may rest until then.
  virtual double NextUpdateIn() const { return 0; }
};

// Presentation channels that tweens write, kept apart from what game code sets,
// so that an animation never overwrites a colour or scale the game relies on.
struct Effects {
  float scale = 1;       // multiplies the drawn size of the element and its children
  float alpha = 1;       // multiplies the drawn alpha of the element and its children
  float reveal = 1;      // 0..1: how much of a ring or line is drawn (draw-in effects)
  Color flash{1, 1, 1, 0};  // blended over the element's colours by flash.a
  Vec2 offset;           // drawn offset in logical pixels
};

enum class HitShape { Rect, Circle };

// Which way an element lays out its children and its labels. Right to left mirrors them about
// its centre: a child placed to the right of it stands as far to the left, and a label aligned
// to one side aligns to the other. What the element draws itself (a shape, an icon, a line's
// points, a text's letters) is not turned. kInherit takes the parent's way; the root's is left
// to right unless it is set.
enum class LayoutDirection : uint8_t { kInherit, kLeftToRight, kRightToLeft };

class Element {
 public:
  explicit Element(std::string name, World* world = nullptr) : name(std::move(name)), world_(world) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  std::string name;
  Vec3 localPosition;          // relative to the parent, logical pixels, y down
  Vec3 localScale{1, 1, 1};
  float rotationZ = 0;         // degrees about the view axis
  Vec2 size;                   // drawn and hit-tested size, centred on the position
  HitShape hitShape = HitShape::Rect;
  // The least width and height that takes the pointer, before scale: a small control can
  // answer a fingertip beyond its drawn edge. 0: the drawn size alone. A control (an element
  // given a Button or a HitArea) gets at least kLeastTouch.
  float touchSize = 0;
  Effects fx;
  // Draw order. The scene is drawn layer by layer, lowest first, and within a layer in
  // scene-tree order (parent before children, children by index). An element is in the higher
  // of its own `layer` and its parent's layer, so the default 0 means "with its parent" and a
  // child can be raised above its parent's neighbours but never sunk below its parent. A
  // translucent element drawn as one group (Painter::BeginGroup) is the exception: it is
  // composited once, so its whole subtree is drawn in its own layer; so is a cached layer's
  // (CachedLayer) while its effects place it away from rest. Input follows the layers
  // too: of the elements under the pointer, the last in draw order takes the press.
  int layer = 0;
  LayoutDirection direction = LayoutDirection::kInherit;

  Element* AddChild(std::string childName);
  Element* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // The scene's child-index contracts rest on this check, kept in every build: it is cheap.
  Element* child(size_t i) const {
    SUMTRAIL_CHECK(i < children_.size(), "a child that the scene's contract promises is there");
    return children_[i].get();
  }
  int IndexInParent() const;
  World* world() const { return world_; }

  // A change is noted in the world (World::sceneChanges), as is a child or component added.
  void SetActive(bool active);
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // The way in effect (LayoutDirection): the element's own, or the nearest parent's that is set.
  bool RightToLeft() const;

  Vec3 WorldPosition() const;
  // Where the element stands as laid out, before any LayoutDirection mirrors it: the scene's
  // builders and the layout place parts in these terms, left to right.
  Vec3 LayoutPosition() const;
  // Set the local position that puts the element at `p`, as laid out or in the world. The
  // parents' scale is left out, so that a parent's pulse (a shake) moves the element with it.
  void SetLayoutPosition(Vec2 p);
  void SetWorldPosition(Vec2 p);
  Vec3 WorldScale() const;
  // The world rectangle that the element covers (size times world scale, centred).
  Rect WorldRect() const;
  // The rectangle the renderer draws the element in: WorldRect with the effects (Effects::scale
  // and offset) of the element and its parents.
  Rect DrawnRect() const;
  // The world rectangle that takes the pointer: WorldRect, grown about its centre to touchSize.
  Rect HitRect() const;
  bool HitTest(Vec2 worldPoint) const;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    ref.element = this;
    components_.push_back(std::move(c));
    OnComponentAdded(ref);
    return ref;
  }

  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // This element's component first, then its descendants depth first in child order.
  template <class T>
  T* GetInChildren() const {
    if (auto* t = Get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetInChildren<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  void OnComponentAdded(Component& c);
  // The world position, mirrored where a parent lays out right to left or as laid out.
  Vec3 Position(bool mirrored) const;
  // Where the renderer puts the element's centre, and the scale it draws it at.
  void DrawnPlace(Vec2& position, Vec2& scale) const;

  bool active_ = true;
  Element* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Depth-first walk in scene-tree order (parent before children, children by index).
template <class F>
void ForEachElement(Element& root, F&& f) {
  f(root);
  for (size_t i = 0; i < root.childCount(); ++i) ForEachElement(*root.child(i), f);
}

inline constexpr int kNoLayer = INT_MAX;  // "no layer above this one"

// Calls f on every element of the subtree whose layer (see Element::layer) is `layer`, in
// scene-tree order, and returns the lowest layer above it that the subtree holds.
template <class F>
int ForEachElementInLayer(Element& e, int layer, F& f, int parentLayer = INT_MIN) {
  const int own = std::max(parentLayer, e.layer);
  if (own > layer) return own;
  if (own == layer) f(e);
  int next = kNoLayer;
  for (size_t i = 0; i < e.childCount(); ++i) next = std::min(next, ForEachElementInLayer(*e.child(i), layer, f, own));
  return next;
}

// Every element in draw order: layer by layer, each in scene-tree order. Inactive elements are
// visited too; the caller decides what they count for.
template <class F>
void ForEachElementInDrawOrder(Element& root, F&& f) {
  for (int layer = root.layer; layer != kNoLayer; layer = ForEachElementInLayer(root, layer, f)) {
  }
}
