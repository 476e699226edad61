#pragma once
// Waiting in game time, the same way in every fixture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

// The splash lasts about two seconds; after this long the menu is shown.
inline constexpr float kPastSplashSeconds = 2.5f;

// Runs `frame` (one frame of `frameSeconds`) until `done` holds; fails the test after
// `seconds` of game time.
inline void RunFramesUntil(const std::function<void()>& frame, float frameSeconds, const std::function<bool()>& done,
                           const std::string& what, float seconds = 10) {
  for (float waited = 0; !done(); waited += frameSeconds) {
    ASSERT_LT(waited, seconds) << "timed out waiting for " << what;
    frame();
  }
}
