#pragma once
// The first run's lessons, in the order they are taught (game/lessons.cpp).
#include <cstdint>

enum class Lesson : int32_t { Drag = 0, StepBack = 1, Done = 2 };
