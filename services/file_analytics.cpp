/*
 * Records analytics hits on the device: each is stamped with the UTC time, kept in memory, then
 * appended to the log as one JSON line. Memory comes first, so a failed write costs only the line
 * on disk. StartTracking just sets a flag, and hits are recorded with or without it.
 */
#include "services/file_analytics.hpp"

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/log.hpp"

namespace {

// UTC wall-clock time in ISO 8601 with milliseconds, e.g. 2024-05-01T12:30:05.123Z.
std::string NowText() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  // The remainder within the second: 1714566605123 gives 123. Both parts come from the same `now`,
  // so they cannot disagree.
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Continues at offset `n`, over the terminator strftime left.
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace

FileAnalyticsClient::FileAnalyticsClient(std::string dataDir) : dataDir_(std::move(dataDir)) {}

void FileAnalyticsClient::StartTracking() { tracking_ = true; }

std::string FileAnalyticsClient::logPath() const {
  if (dataDir_.empty()) return "";
  return dataDir_ + "/analytics.jsonl";
}

void FileAnalyticsClient::SendEventHit(const std::string& category, const std::string& action,
                                       const std::string& label, long value, bool trackLevelName) {
  nlohmann::json hit = {{"category", category}, {"action", action},          {"label", label},
                        {"value", value},       {"trackLevelName", trackLevelName}, {"time", NowText()}};
  hits_.push_back(hit);
  Append(hit);
}

void FileAnalyticsClient::Append(const nlohmann::json& hit) {
  std::string path = logPath();
  if (path.empty()) return;
  // Analytics is fire-and-forget: a full or read-only disk costs the line, never the game.
  std::ofstream out(path, std::ios::app);
  if (out) out << hit.dump() << '\n';
  // True whether opening or writing failed; the flag keeps the notice to one per client.
  if (!out && !writeFailureReported_) {
    writeFailureReported_ = true;
    LogNotice("cannot write analytics to " + path + "; hits are kept in memory only");
  }
}
