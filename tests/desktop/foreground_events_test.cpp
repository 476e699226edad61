// The window's events after which the game writes everything out: the app sent to the
// background or ending, the window hidden or minimized; not a window that only lost the focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontends/desktop/desktop_app.hpp"

namespace {

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(LeavesForeground, TheEventsThatTakeTheGameOffTheScreen) {
  const struct {
    const char* name;
    SDL_Event event;
    bool leaves;
  } cases[] = {
      {"will enter background", AppEvent(SDL_APP_WILLENTERBACKGROUND), true},
      {"terminating", AppEvent(SDL_APP_TERMINATING), true},
      {"window hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN), true},
      {"window minimized", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false},
      {"window shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), false},
      {"window restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), false},
      {"did enter foreground", AppEvent(SDL_APP_DIDENTERFOREGROUND), false},
      {"a key", AppEvent(SDL_KEYDOWN), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LeavesForeground(c.event), c.leaves) << c.name;
}

}  // namespace
