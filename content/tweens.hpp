#pragma once
// The short tweens behind the animation triggers. They write only an element's presentation
// channels (Element::fx), never the colours, texts or active flags that the game sets, and each
// ends in a clean rest state.
#include <initializer_list>
#include <string>

#include "platform/components.hpp"

namespace tweens {

inline constexpr const char* kHighlight = "Highlight";
inline constexpr const char* kBlink = "Blink";
inline constexpr const char* kDefault = "Default";
inline constexpr const char* kLineIn = "LineIn";
inline constexpr const char* kLineOut = "LineOut";
inline constexpr const char* kDisapare = "Disapare";
inline constexpr const char* kIn = "In";
inline constexpr const char* kFadeIn = "FadeIn";

// Full size, opaque, fully drawn, no flash, no offset.
Effects Rest();

Tween Highlight();  // a pop of scale with a short flash; fades in whatever had faded out
Tween Blink();      // three pulses of flash and scale
Tween Default();    // eases whatever is showing back to rest
Tween LineIn();     // draws a ring in (reveal 0 → 1); a bar also grows from its centre
Tween LineOut();    // the reverse, ending undrawn and transparent
Tween Disapare();   // fades and shrinks out, ending transparent
Tween In();         // appears: fades in and grows with a slight overshoot
Tween Rise();       // fades in while sliding up into place (splash texts)
Tween FadeIn(float duration);  // fades in from nothing, nothing else; the same for reduced motion

// The named tween; asserts on a name that is not one of the triggers above.
Tween Make(const std::string& trigger);
// `inner` after `delay` seconds; until then the element holds the tween's first frame.
Tween Delayed(Tween inner, float delay);
Tween WithDuration(Tween inner, float duration);

// Registers a fresh tween for every trigger the element receives.
void AddClips(Animator& animator, std::initializer_list<const char*> triggers);
// Adds an Animator with those clips to the element.
Animator& Animate(Element& element, std::initializer_list<const char*> triggers);

}  // namespace tweens
