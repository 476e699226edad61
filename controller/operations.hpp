#pragma once
// The controller's public operations without arguments that a control or the ad wrapper may
// name, each listed once: the list makes the identifiers the game names them by and the
// controller's table of them by name (GamePlayManager::Operations), so that a name can only be
// one the controller runs. The start-up and the frame step are left out: they run once, or by
// the frame loop.
#include <cstddef>
#include <string_view>

#include "platform/named_list.hpp"

#define SUMTRAIL_OPERATIONS(X)                                                                                  \
  X(SplashEnded) X(PlayGameBtnClicked) X(PlayGame) X(NextLevelBtnClicked) X(GenerateLevel) X(Menu)            \
  X(MusicBtnClicked) X(SoundBtnClicked) X(ReducedMotionBtnClicked) X(HowToPlayBtnClicked) X(SkipLessons) X(LanguageBtnClicked) \
  X(ResetTabela) X(Fill) X(CalculateResult)                                                                   \
  X(Fail) X(ResetResult) X(Success) X(SetSchool) X(DailyQuizBtnClicked) X(ShareResult) X(OpenCloseRecords)     \
  X(EnterExamCode) X(FillPiCounts) X(OpenCloseStore) X(RewardedPi) X(GiveRewardedPi) X(SetupCheatUI)           \
  X(OpenCloseCheatPanel) X(GetVideoCheat) X(GetPiCheat) X(Cheeted)

SUMTRAIL_NAMED_ENUM(Operation, kOperationNames, SUMTRAIL_OPERATIONS);

constexpr std::string_view OperationName(Operation operation) { return kOperationNames[static_cast<size_t>(operation)]; }
