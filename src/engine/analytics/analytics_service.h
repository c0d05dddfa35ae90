// Engine side of platform/analytics.h: an analytics service of our own that keeps what a phone's
// would send to its server in analytics.jsonl in the data folder, one JSON object a line:
//   {"time":"2026-12-24T12:00:03.250Z","name":"GarageOpened_GamePlayTime:0:3:12"}
// Sent events wait in memory and are written together at the start of the next frame (and at
// shutdown), so a burst of events costs one append. When the file would grow past 1 MiB it
// becomes analytics.1.jsonl (replacing the older one) and a new file starts. A file that cannot
// be written is logged once; the events of the run are still listed (SentThisRun).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace ml {

class AnalyticsService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Writes to `dataDir`/analytics.jsonl. `clock` stamps the events (tests pass their own).
  explicit AnalyticsService(std::string dataDir, Clock clock = {});
  ~AnalyticsService();  // writes what is still waiting
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  Analytics::SendResult Send(const std::string& name);
  // Appends the waiting events to the file now.
  void Flush();
  const std::vector<std::string>& sentThisRun() const { return sent_; }

  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kOldFileName = "analytics.1.jsonl";
  static constexpr std::size_t kRotateBytes = 1024 * 1024;

 private:
  std::string Line(const std::string& name) const;
  bool Append(const std::string& text);

  std::string file_, oldFile_;
  Clock clock_;
  std::vector<std::string> sent_;
  std::string waiting_;  // lines not written yet
  bool flushPosted_ = false;
  bool warned_ = false;
};

// Starts the service of this process on `dataDir` (before, nothing is sent); `dataDir` "" stops it.
void InitializeAnalytics(const std::string& dataDir);
// Writes what is waiting and stops the service (the app at exit).
void ShutdownAnalytics();
AnalyticsService* GetAnalytics();

}  // namespace ml
