// presentation/: the records panel's figures and charts (see records_view.hpp).
#include "presentation/records_view.hpp"

#include <algorithm>
#include <string>

#include "content/theme.hpp"
#include "controller/game_state.hpp"
#include "progression/school_btn.hpp"
#include "progression/school_names.hpp"
#include "progression/school_records.hpp"

using namespace theme;

namespace {

constexpr float kStub = 6;  // a bar of nothing still marks its place
constexpr float kMaxBarStep = 60;

// Sets a bar's height for `value` of `largest` (0 for none) and its colour.
void SetBar(const RecordsView::Bar& b, float value, float largest, Color color) {
  const float h = largest > 0 && value > 0 ? std::max(kStub, b.tallest * value / largest) : kStub;
  b.bar->size.y = h;
  b.bar->localPosition.y = b.baseline - h / 2;
  Image* img = b.bar->Get<Image>();
  img->color = value > 0 ? color : kDot;
  img->cornerRadius = std::min(b.bar->size.x, h) / 2;
  if (b.value) b.value->element->localPosition.y = b.baseline - h - 18;
}

void ShowMode(const RecordsView::Mode& view, const ModeRecords& mode, Color color) {
  view.completed->text = std::to_string(mode.completed);
  view.average->text = AverageTimeText(mode);
  const int32_t most = *std::max_element(mode.grades.begin(), mode.grades.end());
  for (size_t g = 0; g < view.grades.size(); ++g) {
    SetBar(view.grades[g], float(mode.grades[g]), float(most), color);
    view.grades[g].value->text = std::to_string(mode.grades[g]);
  }
}

}  // namespace

void RecordsView::Present() {
  if (!panel->activeInHierarchy()) return;
  const size_t index = size_t(game->schoolInd);
  const SchoolSetup& s = *game->schoolBtns[index]->school;
  const SchoolRecords& records = game->schoolRecords[index];
  school->text = SchoolTitle(s, false);
  school->color = s.color;
  ShowMode(ordinary, records.ordinary, s.color);
  ShowMode(challenge, records.challenge, s.color);
  int32_t slowest = 0;
  for (const ExamBest& best : records.exams) slowest = std::max(slowest, best.milliseconds);
  const size_t count = std::min(records.exams.size(), bestTimes.size());
  const float step = std::min(kMaxBarStep, chartWidth / float(std::max<size_t>(count, 1)));
  for (size_t i = 0; i < bestTimes.size(); ++i) {
    const bool exists = i < count;
    bestTimes[i].bar->SetActive(exists);
    examNumbers[i]->SetActive(exists);
    if (!exists) continue;
    const float x = (float(i) - float(count - 1) / 2) * step;
    for (Element* e : {bestTimes[i].bar, examNumbers[i]}) e->localPosition.x = x;
    SetBar(bestTimes[i], float(records.exams[i].milliseconds), float(slowest), s.color);
  }
  dailyQuizzes->text = std::to_string(game->dailyQuizzesPlayed);
}
