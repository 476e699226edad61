#pragma once
// Small value types shared by the engine and the game: positions, sizes and colours.
#include <cmath>

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  Vec2 xy() const { return {x, y}; }
};

// Four floats, each 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color a, Color b) = default;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Linear blend of two colours, t in [0, 1].
inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, logical pixels, y down
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  // Whether the insides meet: rectangles that only touch do not overlap.
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// The logical screen of a phone held upright, the one the game starts on. A screen of another
// shape gets a logical size of its own (World::screenSize()); the front ends letterbox whichever
// it is.
inline constexpr float kLogicalWidth = 720.0f;
inline constexpr float kLogicalHeight = 1280.0f;
inline constexpr Vec2 kPortraitScreen{kLogicalWidth, kLogicalHeight};
// The least width and height of a control's hit area, on every front end: a fingertip needs 44
// CSS pixels, and a phone's browser may draw the whole screen as narrow as 283 CSS pixels.
inline constexpr float kLeastTouch = 112.0f;

// Maps a window of any size onto a logical screen, keeping its aspect ratio.
struct Letterbox {
  float scale = 1, offsetX = 0, offsetY = 0;
  friend bool operator==(const Letterbox&, const Letterbox&) = default;
  static Letterbox Fit(float windowW, float windowH, Vec2 screen = kPortraitScreen) {
    Letterbox l;
    l.scale = std::fmin(windowW / screen.x, windowH / screen.y);
    l.offsetX = (windowW - screen.x * l.scale) / 2;
    l.offsetY = (windowH - screen.y * l.scale) / 2;
    return l;
  }
  // The fit into one rectangle of the window (the part that nothing of the device covers).
  static Letterbox FitInside(Rect area, Vec2 screen = kPortraitScreen) {
    Letterbox l = Fit(area.w, area.h, screen);
    l.offsetX += area.x;
    l.offsetY += area.y;
    return l;
  }
  Vec2 WindowToLogical(Vec2 w) const { return {(w.x - offsetX) / scale, (w.y - offsetY) / scale}; }
  Vec2 LogicalToWindow(Vec2 p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }
  // A window of this size in logical pixels: the screen and the bars around it.
  Rect WindowInLogical(float windowW, float windowH) const {
    return {-offsetX / scale, -offsetY / scale, windowW / scale, windowH / scale};
  }
};
