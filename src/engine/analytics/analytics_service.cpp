/*
 * Turns event names into JSON lines, gathers them in memory and appends them to a file in the data
 * folder. Send queues a line and either flushes at once or posts one flush to the main thread;
 * Flush hands the gathered text to Append and then forgets it. The functions in the Analytics
 * namespace reach one process-wide instance, so they report NotInitialized or an empty list until
 * InitializeAnalytics has run with a folder.
 */
#include "engine/analytics/analytics_service.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/scene/runtime.h"
#include "platform/async.h"
#include "platform/files.h"
#include "platform/log.h"

namespace ml {

namespace fs = std::filesystem;

namespace {

// "2026-12-24T12:00:03.250Z"
std::string IsoTime(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char date[32], out[40];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(out, sizeof out, "%s.%03dZ", date, static_cast<int>(((ms % 1000) + 1000) % 1000));
  return out;
}

std::unique_ptr<AnalyticsService>& Installed() {
  static std::unique_ptr<AnalyticsService> service;
  return service;
}

}  // namespace

AnalyticsService::AnalyticsService(std::string dataDir, Clock clock)
    : file_(Files::Combine(dataDir, kFileName)),
      oldFile_(Files::Combine(dataDir, kOldFileName)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

AnalyticsService::~AnalyticsService() { Flush(); }

std::string AnalyticsService::Line(const std::string& name) const {
  nlohmann::json event = {{"time", IsoTime(clock_())}, {"name", name}};
  // Broken bytes in a name are written as U+FFFD rather than losing the event.
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Analytics::SendResult AnalyticsService::Send(const std::string& name) {
  if (name.empty()) {
    Log::Warning("Analytics: an event without a name is rejected");
    return Analytics::SendResult::Rejected;
  }
  sent_.push_back(name);
  waiting_ += Line(name);
  Log::Info("Analytics event: " + name);
  if (!Runtime::HasCurrent()) {
    Flush();  // no frames to wait for (a tool, the end of the run)
  } else if (!flushPosted_) {
    flushPosted_ = true;
    // The task looks the service up again instead of holding this, because the service may have
    // been stopped or replaced before the task runs.
    PostToMainThread([] {
      if (AnalyticsService* service = GetAnalytics()) service->Flush();
    });
  }
  return Analytics::SendResult::Sent;
}

void AnalyticsService::Flush() {
  // Cleared before the empty check, so that the next Send can post again even when there was
  // nothing to write.
  flushPosted_ = false;
  if (waiting_.empty()) return;
  if (!Append(waiting_) && !warned_) {
    warned_ = true;
    Log::Warning("Analytics: cannot write " + file_ + "; this run's events are not kept");
  }
  // Emptied after a failed write too: those lines are dropped, and memory does not grow with
  // retries.
  waiting_.clear();
}

bool AnalyticsService::Append(const std::string& text) {
  if (file_.empty()) return false;
  std::error_code ec;
  const auto size = fs::file_size(file_, ec);
  // A missing file sets ec and skips the rotation, and the stream below creates it. With 1,048,500
  // bytes on disk and 100 waiting, 1,048,600 exceeds 1,048,576, so the file is renamed first.
  if (!ec && size + text.size() > kRotateBytes) {
    fs::rename(file_, oldFile_, ec);  // replaces the older file
    if (ec) return false;
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

void InitializeAnalytics(const std::string& dataDir) {
  // Replacing a running service destroys it, and its destructor first writes its own waiting
  // lines.
  Installed() = dataDir.empty() ? nullptr : std::make_unique<AnalyticsService>(dataDir);
}

void ShutdownAnalytics() { Installed().reset(); }

AnalyticsService* GetAnalytics() { return Installed().get(); }

namespace Analytics {

SendResult SendGameStart() { return SendCustomEvent(kGameStartEvent); }

SendResult SendCustomEvent(const std::string& name) {
  AnalyticsService* service = GetAnalytics();
  return service ? service->Send(name) : SendResult::NotInitialized;
}

std::vector<std::string> SentThisRun() {
  AnalyticsService* service = GetAnalytics();
  return service ? service->sentThisRun() : std::vector<std::string>{};
}

}  // namespace Analytics

}  // namespace ml
