#pragma once
// The look of Sumtrail in one place: colours, font sizes and the sizes of the parts of every
// screen (logical pixels; where they stand on a screen of each size is content/layout.hpp).
#include <array>
#include <string_view>

#include "rules/limits.hpp"
#include "platform/geometry.hpp"

namespace theme {

constexpr Color Hex(unsigned rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// ---- palette: deep night blue, raised surfaces, one warm accent for the chain ----
inline constexpr Color kBackground = Hex(0x0D1020);
inline constexpr Color kBackgroundGlow = Hex(0x1C2148, 0.35f);
inline constexpr Color kBackgroundGlow2 = Hex(0x2A1E4A, 0.25f);
inline constexpr Color kSurface = Hex(0x181C34);
inline constexpr Color kSurfaceHigh = Hex(0x232849);
inline constexpr Color kSurfaceLine = Hex(0x2E3560);
inline constexpr Color kBackdrop = Hex(0x05060E, 0.8f);
inline constexpr Color kText = Hex(0xEEF0FA);
inline constexpr Color kTextMuted = Hex(0xA3A9CC);   // readable on every surface
inline constexpr Color kTextFaint = Hex(0x7C84B2);   // captions that stay in the background, still 4.5:1 on cards
inline constexpr Color kAccent = Hex(0x6659D3);      // primary controls, deep enough for white text
inline constexpr Color kPositive = Hex(0x177B57);    // next exam, watch a video: deep enough for white text
inline constexpr Color kWarning = Hex(0xC43744);     // quit: deep enough for white text
inline constexpr Color kWarningText = Hex(0xFF6B78);  // a miss's value and words: warning, legible on the background
inline constexpr Color kGold = Hex(0xFFC94D);        // pi, praise
inline constexpr Color kDot = Hex(0x3A4270);
inline constexpr Color kMark = Hex(0x232849, 0.7f);  // the faint operation marks of the background
// The ring around the control that keys have focused: bright on every face and surface, and
// clear of the control by a gap.
inline constexpr Color kFocusRing = Hex(0xFFE27A);
inline constexpr float kFocusRingGap = 9, kFocusRingWidth = 5;
// A slot button's faint light edge, and the full ring that the buttons of the chain wear.
inline constexpr Color kRim = Hex(0xFFFFFF, 0.26f);
inline constexpr float kRimWidth = 3, kChainRimWidth = 6;

// Chain colours (controller scene fields).
inline constexpr Color kResultText = kText;
inline constexpr Color kLine = Hex(0xE5547C);         // the chain's line and chosen faces, under white digits
inline constexpr Color kNumberFace = Hex(0x2E3566);   // a free number button
// A free sign button's face by operation: plus, minus, multiply, divide. Saturated and dark
// enough that the white icon stands out even while the button waits dimmed.
inline constexpr std::array<Color, 4> kSignFaces{Hex(0x0F9E8A), Hex(0xE2680F), Hex(0x2F6FEA), Hex(0x9446E0)};
// A board's colour by its operation count − 1: sky, green, amber, lavender.
inline constexpr std::array<Color, kMaxSignCount> kIslemColors{Hex(0x5CCFFF), Hex(0x7EE07A), Hex(0xFFC24B),
                                                               Hex(0xD39BFF)};
// Sound, music and motion toggle text: entry 0 off, entry 1 on.
inline constexpr std::array<Color, 2> kToggleColors{Hex(0x9097C0), kText};

// ---- type scale (logical pixels) ----
inline constexpr float kFontLogo = 104;
inline constexpr float kFontTagline = 32;
inline constexpr float kFontResult = 96;
inline constexpr float kFontTargetMax = 58;  // a board's target at its base size; long targets shrink
inline constexpr float kFontNumber = 54;
inline constexpr float kFontPraise = 64;
inline constexpr float kFontGrade = 60;
inline constexpr float kFontFinish = 48;
inline constexpr float kFontMenuTitle = 44;
inline constexpr float kFontHeadline = 44;
inline constexpr float kFontButton = 36;
inline constexpr float kFontBody = 28;
inline constexpr float kFontSmall = 22;
inline constexpr float kFontCaption = 15;  // the small capitals above a value
inline constexpr float kFontExamTitle = 26;
inline constexpr float kFontCounter = 26;
inline constexpr float kFontBoardTime = 30;
inline constexpr float kFontFormula = 22;
inline constexpr float kFontPi = 30;
inline constexpr float kFontSchoolName = 24;

// ---- motion (seconds) ----
inline constexpr float kPanelClose = 0.15f;  // a closed panel fades out
// The exam's end gives way to the graduation: the card fades out as the graduation fades in.
inline constexpr float kCrossFade = 0.3f;
inline constexpr float kLastShownDelay = 0.5f;  // the graduation's way on shows after its name

// ---- the sizes of the parts (where they stand is content/layout.hpp) ----
inline constexpr float kCornerCard = 28;
inline constexpr float kIconButton = 84;   // round icon controls of the top bar
inline constexpr float kPillHeight = 112;
inline constexpr float kPiPillW = 196;
inline constexpr float kPiPillH = 72;

// The game screen's header pills.
inline constexpr float kHeaderH = 76;
inline constexpr float kCounterW = 152, kTimerW = 152;

// Boards at their base size, the size of the fullest exam (three rows of four); sparser exams
// show them larger, up to kMaxBoardScale, within the boards' area.
inline constexpr float kBoardW = 164, kBoardH = 148, kBoardGap = 10, kRowGap = 12;
inline constexpr float kBoardMargin = 17;
inline constexpr float kBoardsAboveResult = 84;   // room between the boards and a result above short rows
inline constexpr float kMaxBoardScale = 1.7f;
inline constexpr float kRingDiameter = 124;
// Inside a solved board's ring: its target with a tick this far above the centre, the solve
// time this far below.
inline constexpr float kSolvedTargetAbove = 20, kSolveTimeBelow = 20;
inline constexpr float kSolvedTick = 22, kSolvedTickGap = 6;

inline constexpr float kNumberDiameter = 118;  // touch target of a number button
inline constexpr float kSignDiameter = 112;    // touch target of a sign button
inline constexpr float kSocketInset = 7;  // a slot's socket ring stands this far inside its button

// The lessons' ghost fingertip and their skip control.
inline constexpr float kLessonFinger = 76;
inline constexpr Vec2 kLessonSkipSize{150, 60};

// The running result stands this far above the top button row.
inline constexpr float kResultAboveButtons = 137;
inline constexpr float kResultUnderlineBelow = 58;

// The card of the exam's end, over the place of the buttons: the praise; the grade and the
// total time, with a new best beneath the time; the exam's code; the way on, with the share
// control beside it (their places are the layout's).
inline constexpr Vec2 kEndCardSize{600, 534};
inline constexpr float kGradeRing = 140;
inline constexpr float kFinishW = 300;
inline constexpr Vec2 kEndCodeSize{560, 76};
inline constexpr Vec2 kShareBtnSize{176, 96};
inline constexpr float kNextBtnDiameter = 124;

inline constexpr Vec2 kChallengeSize{140, 66};
inline constexpr float kSchoolDisc = 148;
inline constexpr Vec2 kMenuPlaySize{440, 124};
inline constexpr Vec2 kDailyQuizSize{440, 100};
inline constexpr Vec2 kHowToPlaySize{300, 60};

inline constexpr Vec2 kHintPanelSize{600, 580};
inline constexpr Vec2 kStorePanelSize{600, 560};
inline constexpr Vec2 kExitPanelSize{560, 380};
inline constexpr Vec2 kPanelPill{460, kPillHeight};
// The records panel: two columns of figures with a chart of grades each, then a chart of the
// best time of every exam; places below the card's centre.
inline constexpr Vec2 kRecordsPanelSize{640, 1000};
inline constexpr float kRecordsColumnDx = 155, kRecordsColumnW = 290;
inline constexpr float kGradeBarsBaseline = 90, kGradeBarsTallest = 120;
inline constexpr float kTimeBarsBaseline = 330, kTimeBarsTallest = 130, kTimeBarsW = 540;
// The menu's round controls beside the play control.
inline constexpr float kMenuSideBtnDiameter = 104;

// A conservative width estimate of DejaVu Sans text (the game's font) in logical pixels, used
// to size labels whose text comes from content; the scene tests check it with the real font.
inline float EstimateTextWidth(std::string_view text, float size, bool bold) {
  float em = 0, widest = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      widest = em > widest ? em : widest;
      em = 0;
      continue;
    }
    if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    float w = c == ' '                  ? 0.33f
              : (c >= 'A' && c <= 'Z')  ? 0.78f
              : (c >= '0' && c <= '9')  ? 0.66f
              : (c == 'i' || c == 'l' || c == 'j' || c == 't' || c == 'f' || c == 'r' || c == '.' || c == ':')
                  ? 0.42f
              : (c == 'm' || c == 'w') ? 0.98f
                                        : 0.64f;
    em += bold ? w * 1.1f : w;
  }
  widest = em > widest ? em : widest;
  return widest * size;
}

// The largest font size, at most `maximum`, at which `text` fits `width`.
inline float FitFontSize(std::string_view text, float width, float maximum, bool bold) {
  float w = EstimateTextWidth(text, maximum, bold);
  return w <= width ? maximum : maximum * width / w;
}

}  // namespace theme
