#pragma once
#include <cstddef>

// The exam screen's slots: the scene builder lays out exactly these and the content loader
// refuses schools that would need more.
inline constexpr int kNumberSlots = 6;
inline constexpr int kSignSlots = 5;
inline constexpr int kBoardsPerRow = 4;
inline constexpr int kBoardRows = 3;
inline constexpr int kMinSignCount = 1;
inline constexpr int kMaxSignCount = 4;
inline constexpr int kChallengeButtons = 3;

// Content sizes past which the loader refuses a file, so that its checks (which look at every
// draw of every school) end in bounded time whatever the file holds (docs/limits.md).
inline constexpr int kMaxSchools = 16;
inline constexpr int kMaxPoolSize = 64;  // entries of a school's `numbers`, of the digits 1 to 9
inline constexpr int kMaxPatterns = 16;  // a school's `signPaterns`
inline constexpr int kMaxExamCount = 999;  // the exam counter shows three digits

// The most that a file read whole may hold, checked before it is held (docs/limits.md): far
// beyond any real one (the shipped content is 3 KiB), far below what would tire the memory.
inline constexpr size_t kMaxContentFileBytes = 1024 * 1024;
inline constexpr size_t kMaxScriptFileBytes = 1024 * 1024;
inline constexpr size_t kMaxExamJsonBytes = 64 * 1024;
inline constexpr size_t kMaxStoredDocumentBytes = 1024 * 1024;  // `sumtrail-tool progress encode`
