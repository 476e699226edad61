#pragma once
// Every key of stored progress, in one place.
#include <string>

namespace keys {
inline const std::string SchoolIndex = "SchoolIndex";
inline const std::string ChallengeBtn = "ChallengeBtn";
inline const std::string PiCount = "PiCount";
inline const std::string MusicVolume = "MusicVolume";
inline const std::string SoundVolume = "SoundVolume";
inline std::string CurExam(const std::string& sName) { return sName + "CurExam"; }
inline std::string Finished(const std::string& sName) { return sName + "Finished"; }
inline std::string Challenge(const std::string& sName) { return sName + "Challenge"; }
inline std::string HasSavedLevel(const std::string& sName) { return sName + "HasSavedLevel"; }
// The saved exam's JSON, written in the same batch as its flag.
inline std::string SavedLevel(const std::string& sName) { return sName + "SavedLevel"; }
}  // namespace keys
