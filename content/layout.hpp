#pragma once
// Where the parts of every screen stand on a logical screen of a given size (y down, positions
// are element centres). The scene's builders and its dressing read one Layout, made by
// LayoutFor from the size of the screen the game is shown on; the sizes of the parts
// themselves (buttons, boards, type) are the theme's.
#include <array>
#include <string>
#include <vector>

#include "platform/geometry.hpp"
#include "rules/limits.hpp"

struct Layout {
  Vec2 screen;          // the logical screen
  bool wide = false;    // landscape: the exam's boards beside its buttons, the menu in two columns

  // ---- the top bar, shared by the menu and the game screen ----
  float topBarY, topBarHeight;
  float menuBtnX, wordmarkX, wordmarkW, motionBtnX, musicBtnX, soundBtnX, piPillX;

  // ---- the game screen ----
  float headerY, counterX, titleX, titleW, timerX;
  // The boards' area: its centre, width and the band it stands in. The dressing sizes the
  // shown rows to it; rowY is where the rows stand before the first exam.
  float boardsX, boardsW, boardsTop, boardsBottom, boardsLowest;
  std::array<float, kBoardRows> rowY;
  // The slot buttons: the rows stand about buttonsX (an exam of more than three numbers has a
  // number row above and below the signs; one of at most three a single row above them).
  float buttonsX, numberRowTopY, signRowY, numberRowBottomY, shortNumberRowY, shortSignRowY;
  float numberStep, signStep;  // a row's buttons stand this far apart
  float resultSignX;           // the chain's last sign, to the right of the running result
  Vec2 lessonSkipAt;           // the lessons' skip control, in the top bar
  // The card of the exam's end, over the place of the buttons.
  Vec2 endCardPos;
  float praiseY;
  Vec2 gradePos, finishPos, newBestPos, endCodePos, shareBtnPos;
  float nextBtnX, nextBtnY;  // the way on, balanced with the share control about the card's centre

  // ---- the menu ----
  float menuX, menuTitleW, menuTitleY, menuCounterY;
  std::array<float, kChallengeButtons> challengeX;
  // The schools' band (LaySchools): its centre, top, bottom and width, and the grid that holds
  // names as long as the content's own: at most this many a row, in cells this wide.
  float schoolsX, schoolsTop, schoolsBottom, schoolsW, schoolCellW;
  int schoolColumns;
  float menuPlayY, dailyQuizY;
  Vec2 recordsBtnAt, codeBtnAt;  // the round controls beside the play control
  Vec2 howToPlayAt;              // the lessons again, under the daily quiz
  Vec2 languageBtnAt;            // the language control, across from the lessons

  // ---- panels, the graduation and the splash ----
  Vec2 hintPanelAt, storeAt, exitAt, recordsAt;
  // The storage notice's centre and size: at the screen's foot, clear of every control.
  Vec2 storageNoticeAt, storageNoticeSize;
  // The records panel's size, and where its two parts stand, from the card's top centre: the
  // figures with their grade charts, and the best times with the daily quizzes (beneath the
  // figures upright, beside them in landscape).
  Vec2 recordsSize, recordsFiguresAt, recordsTimesAt;
  Vec2 recordsCodeAt;  // the progress code's control, from the card's top centre (at its foot)
  Vec2 medalAt;
  float graduateX, headlineY, graduateCaptionY, graduateNameY, graduateBtnY;
  float splashX, splashMarkY, logoY, logoUnderlineY, taglineY;

  // ---- the background: two soft glows and faint operation marks where no screen stands ----
  Vec2 glowTop, glowBottom;
  std::array<Vec2, 4> marks;

  Vec2 Centre() const { return screen * 0.5f; }
};

// Where the menu's school buttons stand, for names as the language writes them.
struct SchoolPlace {
  Vec2 at;      // the disc's centre
  float nameW;  // the room across for its name and the lock before it
};
struct SchoolGrid {
  std::vector<SchoolPlace> places;  // in the schools' order
  float disc;                       // every disc's diameter
  float nameFont;                   // every name's type step
};
// The layout's grid when every name fits its cell at some type step. Where one does not (a long
// word in another language), rows as many as the grid's, each cell as wide as its name needs
// and as few schools a row as it takes, so that the discs keep their size: the largest step at
// which such rows fit the band, with rows as even as they can be. Only a name wider than that
// at the smallest step takes more rows, and smaller discs.
SchoolGrid LaySchools(const Layout& l, const std::vector<std::string>& names);

// The logical screen for a window of this size (in any unit; only its shape counts): a phone
// held upright is 720 wide and 1280 tall, or taller as its shape allows; a wider upright screen
// (a tablet) stays 1280 tall and takes its width; a landscape one is 720 tall and as wide as
// its shape allows.
Vec2 LogicalScreenFor(Vec2 window);
// The layout of a logical screen of this size (one that LogicalScreenFor gives).
Layout LayoutFor(Vec2 screen);
