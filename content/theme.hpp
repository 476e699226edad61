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

// ---- type: six steps (logical pixels); every text is drawn at one of them ----
// The smallest is 12 CSS px on a phone 360 CSS px wide (0.46 CSS px per logical px).
inline constexpr float kTypeCaption = 26;  // the small capitals over a value, chart labels, quiet notes
inline constexpr float kTypeBody = 32;     // sentences, the header's values
inline constexpr float kTypeLabel = 40;    // control captions, panel titles, the menu's title
inline constexpr float kTypeTitle = 52;    // the digits of numbers and targets, the total time
inline constexpr float kTypeDisplay = 64;  // the praise, the grade, the hint's formula
inline constexpr float kTypeHero = 100;    // the running result, the logo
inline constexpr std::array<float, 6> kTypeSteps{kTypeCaption, kTypeBody, kTypeLabel,
                                                 kTypeTitle,   kTypeDisplay, kTypeHero};

// ---- motion (seconds) ----
inline constexpr float kPanelClose = 0.15f;  // a closed panel fades out
// The exam's end gives way to the graduation: the card fades out as the graduation fades in.
inline constexpr float kCrossFade = 0.3f;
inline constexpr float kLastShownDelay = 0.5f;  // the graduation's way on shows after its name

// ---- the sizes of the parts (where they stand is content/layout.hpp) ----
inline constexpr float kCornerCard = 28;
inline constexpr float kIconButton = 84;   // round icon controls of the top bar
// A toggle's caption under its circle: wider than the toggles' step, as two neighbours' captions
// keep apart while the longer is no wider than two steps less the shorter.
inline constexpr float kToggleCaptionBelow = 18, kToggleCaptionW = 160;
inline constexpr float kPillHeight = 112;
inline constexpr float kPiPillW = 196;
inline constexpr float kPiPillH = 72;

// The game screen's header pills.
inline constexpr float kHeaderH = 92;
inline constexpr float kCounterW = 190, kTimerW = 190;

// Boards at their base size, the size of the fullest exam (three rows of four); sparser exams
// show them larger, up to kMaxBoardScale, within the boards' area.
inline constexpr float kBoardW = 164, kBoardH = 148, kBoardGap = 10, kRowGap = 10;
inline constexpr float kBoardMargin = 17;
inline constexpr float kBoardsAboveResult = 84;   // room between the boards and a result above short rows
inline constexpr float kMaxBoardScale = 1.7f;
inline constexpr float kRingDiameter = 130;
// Inside a solved board's ring: its target with a tick this far above the centre, the solve
// time this far below.
inline constexpr float kSolvedTargetAbove = 20, kSolveTimeBelow = 20;
inline constexpr float kSolvedTick = 22, kSolvedTickGap = 6;

inline constexpr float kNumberDiameter = 118;  // touch target of a number button
inline constexpr float kSignDiameter = 112;    // touch target of a sign button
inline constexpr float kSocketInset = 7;  // a slot's socket ring stands this far inside its button

// The lessons' ghost fingertip and their skip control.
inline constexpr float kLessonFinger = 76;
inline constexpr Vec2 kLessonSkipSize{170, 64};

// The running result stands this far above the top button row.
inline constexpr float kResultAboveButtons = 137;
inline constexpr float kResultUnderlineBelow = 58;

// The card of the exam's end, over the place of the buttons: the praise; the grade and the
// total time, with a new best beneath the time; the exam's code; the way on, with the share
// control beside it (their places are the layout's).
inline constexpr Vec2 kEndCardSize{600, 534};
inline constexpr float kGradeRing = 140;
inline constexpr float kFinishW = 300;
inline constexpr Vec2 kEndCodeSize{560, 92};
inline constexpr Vec2 kShareBtnSize{200, 96};
inline constexpr float kNextBtnDiameter = 124;

inline constexpr Vec2 kChallengeSize{140, 66};
inline constexpr float kSchoolDisc = 148;
// A locked school's lock, before its name, and the gap between them.
inline constexpr float kSchoolLock = 22, kSchoolLockGap = 8;
inline constexpr Vec2 kMenuPlaySize{440, 124};
inline constexpr Vec2 kDailyQuizSize{400, 100};
inline constexpr Vec2 kHowToPlaySize{300, 60};

inline constexpr Vec2 kHintPanelSize{600, 580};
inline constexpr Vec2 kStorePanelSize{600, 560};
inline constexpr Vec2 kExitPanelSize{560, 380};
inline constexpr Vec2 kPanelPill{460, kPillHeight};
// The records panel: two columns of figures with a chart of grades each, then a chart of the
// best time of every exam and the daily quizzes (places below the top of their part; where the
// parts stand in the card is the layout's).
inline constexpr float kRecordsColumnDx = 155, kRecordsColumnW = 290;
inline constexpr float kGradeBarsBaseline = 590, kGradeBarsTallest = 120;
inline constexpr float kTimeBarsBaseline = 830, kTimeBarsTallest = 130, kTimeBarsW = 540;
// The menu's round controls beside the play control, their captions under them.
inline constexpr float kMenuSideBtnDiameter = 104;
inline constexpr float kSideCaptionBelow = 20, kSideCaptionW = 184;

// The height of a line of text per size: DejaVu Sans's line skip, as the painters lay text out.
inline constexpr float kLineSkip = 1.164f;

// A letter of Latin-1, Latin Extended-A or Cyrillic (two bytes of UTF-8), in ems of DejaVu Sans:
// capitals as wide as the Latin ones or wider, and Cyrillic's wide letters (Ж, Ш, Ф, Ы, Ю, М)
// wider still; 0 for any other character.
inline float TwoByteLetterEm(char32_t c) {
  auto among = [c](std::u32string_view letters) { return letters.find(c) != std::u32string_view::npos; };
  if (c >= 0x0400 && c <= 0x042F) return among(U"ЖМШЩЫЮФ") ? 1.05f : 0.84f;
  if (c >= 0x0430 && c <= 0x045F) return among(U"жмшщыюф") ? 0.95f : 0.7f;
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return 0.78f;
  if (c >= 0x0100 && c <= 0x017F) return c % 2 == 0 ? 0.78f : 0.64f;  // capitals come first in each pair
  return 0;
}

// A conservative width estimate of DejaVu Sans text (the game's font) and of CJK in its own face,
// in logical pixels, used to size labels whose text comes from content; the scene tests check it
// with the real font.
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
    // Lead bytes E3 to ED and EF begin U+3000 to U+DFFF and U+F000 on: CJK, kana, Hangul and
    // the full-width forms, each a whole em wide.
    const bool wholeEm = (c >= 0xE3 && c <= 0xED) || c == 0xEF;
    const float twoByte = (c & 0xE0) == 0xC0 && i + 1 < text.size()
                              ? TwoByteLetterEm(static_cast<char32_t>((c & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F)))
                              : 0;
    float w = wholeEm                   ? 1.0f
              : twoByte > 0             ? twoByte
              : c == ' '                ? 0.33f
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

// The largest step, at most `largest`, at which `text` fits `width`; the smallest step if none
// does (a box that even the smallest step overflows is the layout's to widen or wrap).
inline float FitStep(std::string_view text, float width, float largest, bool bold) {
  float fit = kTypeSteps[0];
  for (float step : kTypeSteps)
    if (step <= largest && EstimateTextWidth(text, step, bold) <= width) fit = step;
  return fit;
}

}  // namespace theme
