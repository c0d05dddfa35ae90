// Generated clips made ahead on worker threads, for a sound device only.
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "platform/audio.h"

namespace ml {

namespace {

// The workers started so far. At exit each is joined before its clips could go: a worker holds its
// own references to them, so the clips live as long as it needs them whatever is destroyed first.
struct Preparers {
  std::mutex mutex;
  std::vector<std::thread> threads;
  ~Preparers() {
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }
};

Preparers& Workers() {
  static Preparers workers;
  return workers;
}

}  // namespace

bool PrepareClipsAhead(std::vector<AudioClipPtr> clips) {
  // The silent backend never reads a sample, so there is nothing to make ahead for it.
  if (clips.empty() || std::string_view(audio::CurrentBackend().name()) == "silent") return false;
  Preparers& workers = Workers();
  std::lock_guard<std::mutex> lock(workers.mutex);
  workers.threads.emplace_back([clips = std::move(clips)] {
    for (const AudioClipPtr& clip : clips)
      if (clip) clip->PrepareSamples();
  });
  return true;
}

}  // namespace ml
