#pragma once
// A read-only snapshot of the running game for the page's test hook (window.sumtrail.state()):
// the screens, the boards with their formulas, the buttons and every named element, with
// positions in the canvas's CSS pixels so that a test knows where to touch.
#include <string>

#include "platform/geometry.hpp"

class GameApp;

std::string StateJson(GameApp& app, const Letterbox& cssBox, bool progressKept);

// Where the picture is and the boxes of it that a control, a button or a caption takes, in the canvas's
// CSS pixels: where the page's own line must not lie.
std::string TakenBoxesJson(GameApp& app, const Letterbox& cssBox);
