// Mudlark platform seam: asynchronous operations.
//
// Something that finishes later (a scene load, a download, an ad load): routines `co_await` a
// `std::shared_ptr<AsyncOperation>` and resume, on the main thread, in the frame after it is done.
// Implementations finish operations from the main thread only (worker threads hand results over
// through the runtime's main-thread queue, see PostToMainThread).
#pragma once

#include <functional>
#include <memory>

namespace ml {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  // 0..1; a background scene load stops at 0.9 until its switch-over is allowed.
  virtual float progress() const { return done_ ? 1.0f : progress_; }
  // Called once on the main thread when the operation completes.
  void OnCompleted(std::function<void()> callback);

 protected:
  void SetProgress(float p) { progress_ = p; }
  void Complete();

 private:
  bool done_ = false;
  float progress_ = 0.0f;
  std::function<void()> completed_;
};

// Runs `work` on the main thread at the start of the next frame (safe to call from any thread).
void PostToMainThread(std::function<void()> work);

}  // namespace ml
