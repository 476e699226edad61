#pragma once
// The exam screen's slots: the scene builder lays out exactly these and the content loader
// refuses schools that would need more.
inline constexpr int kNumberSlots = 6;
inline constexpr int kSignSlots = 5;
inline constexpr int kBoardsPerRow = 4;
inline constexpr int kBoardRows = 3;
inline constexpr int kMinSignCount = 1;
inline constexpr int kMaxSignCount = 4;
inline constexpr int kChallengeButtons = 3;
