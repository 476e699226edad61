// content/: where the parts of every screen stand (see layout.hpp).
#include "content/layout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/theme.hpp"

namespace {

// Upright screens up to this shape (width / height) are phones: 720 logical pixels wide, and as
// tall as their shape, from 1280 (9:16; a squarer phone letterboxes it) up to the tallest worth
// filling (a taller window letterboxes that).
constexpr float kPhoneShape = 0.6f, kTallestPhoneHeight = 1728;
// A landscape screen is 720 logical pixels tall and as wide as its shape, within these: the
// narrowest that holds the boards beside the buttons, and the widest worth filling (a squarer
// or a wider window letterboxes it).
constexpr float kWideHeight = 720, kLeastWideWidth = 1280, kMostWideWidth = 1728;
// The storage notice: one line of body type in a pill.
constexpr Vec2 kStorageNoticeSize{470, 50};
// The exam end's share control and its way on (forward, on the right) stand this far apart,
// centred on the card.
constexpr float kEndControlsApart = 212;

// The portrait layout, 1280 logical pixels tall: on a phone 720 wide; on a wider screen (a
// tablet held upright) the top bar and the header reach its edges and the rows spread out. On a
// taller phone the top bar stays at the top and what stands at the bottom (the buttons, the
// ways on) at the bottom; the boards' area and the menu's schools take the height between, and
// what stands in the middle (panels, the splash, the graduation) keeps to the middle.
Layout Portrait(Vec2 screen) {
  const float w = screen.x, cx = w / 2;
  const float spread = std::min(1.3f, w / kLogicalWidth);  // how far the rows' steps widen
  const float low = std::max(0.0f, screen.y - kLogicalHeight), mid = low / 2;
  Layout l;
  l.screen = screen;

  // The toggles' captions stand under their circles, above the separator.
  l.topBarY = 50;
  l.topBarHeight = 134;
  l.menuBtnX = 60;
  // The controls stand far enough apart that each takes a fingertip of kLeastTouch beyond its
  // edge without reaching the next one, and their captions keep apart; the menu's wordmark
  // keeps clear of the first one's fingertip.
  l.motionBtnX = w - 504;
  l.musicBtnX = w - 388;
  l.soundBtnX = w - 272;
  l.piPillX = w - 116;
  l.wordmarkW = std::min(240.0f, l.motionBtnX - kLeastTouch / 2 - 30);
  l.wordmarkX = 30 + l.wordmarkW / 2;

  l.headerY = 188;
  l.counterX = 111;
  l.titleX = cx;
  l.titleW = w - 432;
  l.timerX = w - 111;

  l.boardsX = cx;
  l.boardsW = w;
  l.boardsTop = 240;
  l.boardsBottom = 708 + low;
  l.boardsLowest = 716 + low;  // the end card starts below
  l.rowY = {316 + mid, 474 + mid, 632 + mid};

  l.buttonsX = cx;
  l.numberRowTopY = 892 + low;
  l.signRowY = 1022 + low;
  l.numberRowBottomY = 1152 + low;
  l.shortNumberRowY = 1022 + low;
  l.shortSignRowY = 1152 + low;
  l.numberStep = 180 * spread;
  l.signStep = 132 * spread;
  l.resultSignX = cx + 244 * spread;
  l.lessonSkipAt = {l.soundBtnX - 150, l.topBarY};  // clear of the sound toggle's fingertip

  l.endCardPos = {cx, 999 + low};
  l.praiseY = 786 + low;
  l.gradePos = {cx - 138, 896 + low};
  l.finishPos = {cx + 132, 894 + low};
  l.newBestPos = {cx + 132, 982 + low};
  l.endCodePos = {cx, 1066 + low};
  l.nextBtnY = 1186 + low;
  l.nextBtnX = cx + kEndControlsApart / 2;
  l.shareBtnPos = {cx - kEndControlsApart / 2, l.nextBtnY};

  l.menuX = cx;
  l.menuTitleW = w - 60;
  l.menuTitleY = 206;
  l.menuCounterY = 274;
  l.challengeX = {cx - 160 * spread, cx, cx + 160 * spread};
  l.schoolsX = cx;
  l.schoolsTop = 330;
  l.schoolsBottom = 900 + low;
  l.schoolsW = w - 16;
  l.schoolCellW = 216 * spread;
  l.schoolColumns = 3;
  l.menuPlayY = 1010 + low;
  l.dailyQuizY = 1156 + low;
  l.recordsBtnAt = {cx - 290, l.menuPlayY};
  l.codeBtnAt = {cx + 290, l.menuPlayY};
  l.howToPlayAt = {cx + 270, l.dailyQuizY};  // its caption clear of the screen's edge
  l.languageBtnAt = {cx - 270, l.dailyQuizY};

  // The hint panel stands high enough that its button leaves the number buttons beneath it
  // uncovered.
  l.hintPanelAt = {cx, 610 + mid};
  l.storeAt = {cx, 640 + mid};
  l.exitAt = {cx, 640 + mid};
  l.storageNoticeSize = kStorageNoticeSize;
  l.storageNoticeAt = {24 + kStorageNoticeSize.x / 2, screen.y - 8 - kStorageNoticeSize.y / 2};  // left of the lessons' caption
  l.recordsAt = {cx, 650 + mid};
  l.recordsSize = {640, 1150};
  l.recordsFiguresAt = l.recordsTimesAt = {0, 0};
  l.recordsCodeAt = {0, 1066};  // under the daily quizzes
  l.medalAt = {cx, 570 + mid};
  l.graduateX = cx;
  l.headlineY = 232 + mid;
  l.graduateCaptionY = 304 + mid;
  l.graduateNameY = 856 + mid;
  l.graduateBtnY = 1090 + low;
  l.splashX = cx;
  l.splashMarkY = 470 + mid;
  l.logoY = 690 + mid;
  l.logoUnderlineY = 752 + mid;
  l.taglineY = 800 + mid;

  l.glowTop = {w - 100, 160};
  l.glowBottom = {90, 1120 + low};
  l.marks = {Vec2{38, 742 + mid}, Vec2{w - 36, 776 + mid}, Vec2{cx + 130, 1256 + low}, Vec2{100, 1248 + low}};
  return l;
}

// The landscape layout, 720 tall: on the game screen the boards fill the left half under the
// header and the result and buttons the right half; the menu's schools stand on the left and
// its title, challenges and play on the right; the graduation's medal beside its words.
Layout Wide(Vec2 screen) {
  const float w = screen.x, h = screen.y;
  const float left = w / 4, right = w * 3 / 4, half = w / 2;
  Layout l = Portrait(screen);
  l.wide = true;

  l.titleX = left;
  l.titleW = half - 432;
  l.timerX = half - 111;
  l.boardsX = left;
  l.boardsW = half - 24;  // the boards' hint chips keep a fingertip clear of the signs

  // The portrait rows of buttons, the result and the end card, raised into the right half.
  constexpr float kRaise = 555;
  l.buttonsX = right;
  l.numberRowTopY -= kRaise;
  l.signRowY -= kRaise;
  l.numberRowBottomY -= kRaise;
  l.shortNumberRowY -= kRaise;
  l.shortSignRowY -= kRaise;
  l.numberStep = 180;
  l.signStep = std::min(132.0f, (half - 136) / (kSignSlots - 1));  // five signs fit the half
  l.resultSignX = right + 244;
  l.endCardPos = {right, l.endCardPos.y - kRaise};
  l.praiseY -= kRaise;
  l.gradePos = {right - 138, l.gradePos.y - kRaise};
  l.finishPos = {right + 132, l.finishPos.y - kRaise};
  l.newBestPos = {right + 132, l.newBestPos.y - kRaise};
  l.endCodePos = {right, l.endCodePos.y - kRaise};
  l.nextBtnY -= kRaise;
  l.nextBtnX = right + kEndControlsApart / 2;
  l.shareBtnPos = {right - kEndControlsApart / 2, l.nextBtnY};

  l.schoolsX = left;
  l.schoolsTop = 140;
  l.schoolsBottom = h - 20;
  l.schoolsW = half - 24;  // clear of the records control's caption
  l.schoolCellW = std::min(216.0f, (half - 40) / 3);
  l.menuX = right;
  l.menuTitleW = half - 60;
  l.menuTitleY = 200;
  l.menuCounterY = 290;
  l.challengeX = {right - 160, right, right + 160};
  l.menuPlayY = 450;
  l.dailyQuizY = 600;
  // The records and the code to the left of play and the daily quiz, the language and the
  // lessons to their right.
  l.recordsBtnAt = {right - 282, l.menuPlayY};
  l.codeBtnAt = {right - 282, l.dailyQuizY};
  l.howToPlayAt = {right + 282, l.dailyQuizY};
  l.languageBtnAt = {right + 282, l.menuPlayY};  // across the play control from the records

  l.hintPanelAt = {left, 380};  // over the boards, leaving the buttons uncovered
  l.storeAt = {half, h / 2};
  l.exitAt = {half, h / 2};
  l.storageNoticeSize = kStorageNoticeSize;
  l.storageNoticeAt = {right - 60, h - 8 - kStorageNoticeSize.y / 2};  // under play, left of the lessons' caption
  l.recordsAt = {half, h / 2};
  l.recordsSize = {1280, 680};
  l.recordsFiguresAt = {-320, 0};
  l.recordsTimesAt = {320, -466};  // the times' caption beside the figures' captions
  l.recordsCodeAt = {320, 596};    // under the daily quizzes
  l.medalAt = {left, 400};
  l.graduateX = right;
  l.headlineY = 180;
  l.graduateCaptionY = 250;
  l.graduateNameY = 400;
  l.graduateBtnY = 570;
  l.splashX = half;
  l.splashMarkY = 200;
  l.logoY = 420;
  l.logoUnderlineY = 482;
  l.taglineY = 530;

  l.glowTop = {w - 100, 160};
  l.glowBottom = {90, h - 160};
  l.marks = {Vec2{half, 58}, Vec2{half, h - 26}, Vec2{w * 0.62f, h - 26}, Vec2{w - 44, h / 2 - 60}};
  return l;
}

}  // namespace

Vec2 LogicalScreenFor(Vec2 window) {
  if (window.x <= 0 || window.y <= 0) return kPortraitScreen;
  const float shape = window.x / window.y;
  if (shape < kLogicalWidth / kLogicalHeight)
    return {kLogicalWidth, std::min(kTallestPhoneHeight, std::round(kLogicalWidth / shape))};
  if (shape <= kPhoneShape) return kPortraitScreen;
  if (shape <= 1) return {std::round(kLogicalHeight * shape), kLogicalHeight};
  return {std::round(std::clamp(kWideHeight * shape, kLeastWideWidth, kMostWideWidth)), kWideHeight};
}

Layout LayoutFor(Vec2 screen) { return screen.x > screen.y ? Wide(screen) : Portrait(screen); }

namespace {

// Under a school's disc: its name, this much of the cell's height.
constexpr float kSchoolNameRoom = 84, kTallestSchoolCell = 260;
// A name's margins in its cell, both sides together: in the layout's grid, and in a cell as
// wide as its name.
constexpr float kGridNameMargin = 24, kTightNameMargin = 4;
// Two discs' rings (the chosen school's) keep this far apart.
constexpr float kRingsApart = 8, kRingOver = 22;

float SchoolCellH(const Layout& l, int rows) {
  return std::min(kTallestSchoolCell, (l.schoolsBottom - l.schoolsTop) / static_cast<float>(rows));
}

float SchoolDisc(const Layout& l, int rows) { return std::min(theme::kSchoolDisc, SchoolCellH(l, rows) - kSchoolNameRoom); }

float NameWidth(const std::string& name, float step) {
  return theme::EstimateTextWidth(name, step, true) + theme::kSchoolLock + theme::kSchoolLockGap;
}

// The ways of standing `count` schools in `rows` rows of at most `most`, the evenest first and,
// among as even ones, the fuller first rows first.
std::vector<std::vector<int>> RowShapes(int count, int rows, int most) {
  std::vector<std::vector<int>> shapes;
  std::vector<int> shape;
  std::function<void(int)> fill = [&](int left) {
    if (static_cast<int>(shape.size()) == rows) {
      if (left == 0) shapes.push_back(shape);
      return;
    }
    for (int n = std::min(most, left); n >= 1; --n) {
      shape.push_back(n);
      fill(left - n);
      shape.pop_back();
    }
  };
  fill(count);
  auto unevenness = [](const std::vector<int>& s) { return *std::max_element(s.begin(), s.end()) - *std::min_element(s.begin(), s.end()); };
  std::stable_sort(shapes.begin(), shapes.end(), [&](const auto& a, const auto& b) { return unevenness(a) < unevenness(b); });
  return shapes;
}

// The cells of a row: each as wide as the grid's or as its name needs, if wider; where the row
// would leave the band, the roomier ones give up room down to their name or a disc's ring. Empty
// when the row cannot fit.
std::vector<float> RowCells(const Layout& l, const std::vector<float>& needs, float disc) {
  std::vector<float> cells;
  float total = 0, spare = 0;
  const float least = disc + kRingOver + kRingsApart;
  for (float need : needs) {
    cells.push_back(std::max(l.schoolCellW, need));
    total += cells.back();
    spare += cells.back() - std::max(need, least);
  }
  const float over = total - l.schoolsW;
  if (over <= 0) return cells;
  if (over > spare) return {};
  for (size_t i = 0; i < cells.size(); ++i) cells[i] -= (cells[i] - std::max(needs[i], least)) * over / spare;
  return cells;
}

// The rows of cells of the names stood in this shape at this type step; none when a row leaves
// the band.
std::vector<std::vector<float>> ShapedRows(const Layout& l, const std::vector<std::string>& names,
                                           const std::vector<int>& shape, float step, float disc) {
  std::vector<std::vector<float>> rows;
  size_t next = 0;
  for (int inRow : shape) {
    std::vector<float> needs;
    for (int k = 0; k < inRow; ++k) needs.push_back(NameWidth(names[next++], step) + kTightNameMargin);
    std::vector<float> cells = RowCells(l, needs, disc);
    if (cells.empty()) return {};
    rows.push_back(std::move(cells));
  }
  return rows;
}

// The schools in rows of these cells, the rows centred on the band.
SchoolGrid Placed(const Layout& l, const std::vector<std::vector<float>>& rows, float margin, float nameFont) {
  const int rowCount = static_cast<int>(rows.size());
  SchoolGrid grid{{}, SchoolDisc(l, rowCount), nameFont};
  const float cellH = SchoolCellH(l, rowCount);
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<float>& cells = rows[r];
    float across = 0;
    for (float w : cells) across += w;
    const float y = l.schoolsTop + cellH * (static_cast<float>(r) + 0.5f) - 16;
    // Cells of one width (the layout's grid) stand whole steps of it from the row's middle.
    const bool even = std::all_of(cells.begin(), cells.end(), [&](float w) { return w == cells[0]; });
    float before = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      const float x = even ? (static_cast<float>(i) - static_cast<float>(cells.size() - 1) / 2) * cells[0]
                           : before + cells[i] / 2 - across / 2;
      grid.places.push_back({{l.schoolsX + x, y}, cells[i] - margin});
      before += cells[i];
    }
  }
  return grid;
}

}  // namespace

SchoolGrid LaySchools(const Layout& l, const std::vector<std::string>& names) {
  const int count = static_cast<int>(names.size());
  const int gridRows = std::max(1, (count + l.schoolColumns - 1) / l.schoolColumns);
  const float gridNameW = l.schoolCellW - kGridNameMargin;
  if (std::all_of(names.begin(), names.end(), [&](const std::string& n) { return NameWidth(n, theme::kTypeSteps[0]) <= gridNameW; })) {
    float nameFont = theme::kTypeBody;
    for (const std::string& n : names)
      nameFont = std::min(nameFont, theme::FitStep(n, gridNameW - theme::kSchoolLock - theme::kSchoolLockGap, theme::kTypeBody, true));
    std::vector<std::vector<float>> rows(static_cast<size_t>(gridRows));
    for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i / l.schoolColumns)].push_back(l.schoolCellW);
    return Placed(l, rows, kGridNameMargin, nameFont);
  }
  for (int rowCount = gridRows; rowCount <= count; ++rowCount) {
    for (auto step = theme::kTypeSteps.rbegin(); step != theme::kTypeSteps.rend(); ++step) {
      if (*step > theme::kTypeBody) continue;
      for (const std::vector<int>& shape : RowShapes(count, rowCount, l.schoolColumns)) {
        const auto rows = ShapedRows(l, names, shape, *step, SchoolDisc(l, rowCount));
        if (!rows.empty()) return Placed(l, rows, kTightNameMargin, *step);
      }
    }
  }
  // A name wider than the band even alone at the smallest step: one a row, each taking the band,
  // and its label's fitting the rest.
  return Placed(l, std::vector<std::vector<float>>(names.size(), {l.schoolsW}), kTightNameMargin, theme::kTypeSteps[0]);
}
