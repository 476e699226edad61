#pragma once
// presentation/: what the records panel shows, taken from the selected school's records
// each frame while the panel is open. The scene builder (content/scene/panels.cpp) makes its
// parts.
#include <vector>

#include "platform/components.hpp"

struct GameState;

class RecordsView : public Behaviour {
 public:
  // A bar of a chart, a child of the chart's element: it stands on `baseline` (below the
  // chart's place, in its units) and grows up to `tallest` for the largest value.
  struct Bar {
    Element* bar;
    Label* value;  // above the bar, a child of the chart too; null for none
    float baseline, tallest;
  };
  struct Mode {
    Label* completed;
    Label* average;
    std::vector<Bar> grades;  // by grade, "A+" first
  };

  const GameState* game = nullptr;
  Element* panel = nullptr;
  Label* school = nullptr;
  Mode ordinary{}, challenge{};
  // By exam number from 1, as many as the most exams a school has; the school's own stand
  // evenly across the chart's width, about the chart's place.
  std::vector<Bar> bestTimes;
  std::vector<Element*> examNumbers;
  float chartWidth = 0;
  Label* dailyQuizzes = nullptr;

  void Present() override;
  double NextUpdateIn() const override { return kNever; }  // it follows the records
};
