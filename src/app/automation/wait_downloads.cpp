/*
 * Decides after each frame whether a wait for web downloads may end, by asking for the number in
 * flight and comparing elapsed time with the limit. The time runs from construction, so an object
 * serves one wait.
 */
#include "app/automation/wait_downloads.h"

#include <string>

#include "engine/web/web_engine.h"
#include "platform/log.h"

namespace ml::automation {

DownloadWait::DownloadWait() : start_(std::chrono::steady_clock::now()) {}

bool DownloadWait::OverAfterFrame() {
  ++frames_;
  const int inFlight = WebDownloadsInFlight();
  if (inFlight == 0) {
    Log::Info("wait downloads: none in flight after " + std::to_string(frames_) + " frames");
    return true;
  }
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The limit is tested only between frames, so a slow frame can overrun it.
  if (waited < kDownloadWaitLimitSeconds) return false;
  Log::Warning("wait downloads: " + std::to_string(inFlight) + " still in flight after " +
               std::to_string(static_cast<int>(kDownloadWaitLimitSeconds)) + " s; going on");
  return true;
}

}  // namespace ml::automation
