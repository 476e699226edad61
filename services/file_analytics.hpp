#pragma once
// The analytics client of this build: every hit stays on the device, appended as one JSON
// line to analytics.jsonl in the data dir and kept in memory for dumps and tests.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/services.hpp"

class FileAnalyticsClient : public AnalyticsClient {
 public:
  explicit FileAnalyticsClient(std::string dataDir);  // empty: memory only

  void StartTracking() override;
  void SendEventHit(const std::string& category, const std::string& action, const std::string& label, long value,
                    bool trackLevelName) override;

  const std::vector<nlohmann::json>& hits() const { return hits_; }
  bool tracking() const { return tracking_; }
  std::string logPath() const;  // empty when there is no data dir

 private:
  void Append(const nlohmann::json& hit);

  std::string dataDir_;
  bool tracking_ = false;
  bool writeFailureReported_ = false;
  std::vector<nlohmann::json> hits_;
};
