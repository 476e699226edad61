#pragma once
// Readies ahead of time the texts that the hidden parts of the scene will draw (the screens and
// panels not shown: every element not active in hierarchy), so that the frame that first shows
// one finds its texts measured and rasterized (Painter::PrepareText). A few at a time, and only
// after frames that redrew little, so that no frame grows past its budget by it. Once all are
// ready, a frame costs a comparison of each hidden label's text with the one readied, and a walk
// of the scene only when the world notes a change to it (World::sceneChanges).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geometry.hpp"

class Element;
class Label;
class Painter;
class World;

class TextPreparer {
 public:
  // At most this many texts are readied after one frame (the painter may take fewer): one at a
  // size the painter has open costs about a tenth of a millisecond on the desktop.
  static constexpr size_t kMostPerFrame = 4;
  // A frame that redrew more than this share of the screen has no time to spare for it.
  static constexpr float kMostRedrawnShare = 0.25f;

  // After a frame drawn on `painter` that redrew the areas `redrawn` (RetainedFrame::redrawn):
  // readies the next hidden texts not yet readied on it, at the size the renderer draws them at
  // rest: regular before bold, the smaller sizes first. True when it stopped at kMostPerFrame
  // with more waiting: a front end that rests between frames has another frame come soon.
  bool Prepare(World& world, Painter& painter, const std::vector<Rect>& redrawn);

 private:
  // What was readied of a label: its text, at the size and boldness it was readied at.
  struct Readied {
    std::string text;
    float size = 0;
    bool bold = false;
  };
  struct Hidden {
    const Label* label;
    float scale;  // the label's font size times this is the size it is drawn at, at rest
    Readied* readied;
    float Size() const;
    bool Ready() const;  // what the label shows now was readied (or it shows nothing)
  };
  // The labels of the elements not active in hierarchy under `root`, a size's after another.
  void Collect(Element& root);

  std::vector<Hidden> hidden_;
  // Of every label found hidden since this painter was first given, shown since or not: a
  // panel shown and hidden again needs nothing readied anew.
  std::unordered_map<const Label*, Readied> readied_;
  const World* world_ = nullptr;
  const Painter* painter_ = nullptr;
  uint64_t sceneChanges_ = 0;  // as of the last Collect
  Vec2 screen_;                // the world's screen as of the last Collect
};
