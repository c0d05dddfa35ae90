/*
 * Decodes one video on a worker thread that keeps at most kAhead pictures queued for the player.
 * Run opens the file, then repeats waiting for room, decoding and queueing until the file ends,
 * decoding fails or stopping_ is set. State passes to the player under `mutex`, but decoding
 * itself runs outside the lock, so the player never waits for a picture being made.
 */
#include "engine/video/video_playback.h"

#include <algorithm>

namespace ml {

VideoPlayback::~VideoPlayback() {
  stopping_ = true;
  wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void VideoPlayback::Start() {
  thread_ = std::thread([this] { Run(); });
}

void VideoPlayback::Recycle(std::vector<std::uint8_t> buffer) {
  std::lock_guard lock(mutex);
  // Beyond kSpare the buffer is simply freed, which bounds the memory kept.
  if (spare.size() < kSpare) spare.push_back(std::move(buffer));
}

bool VideoPlayback::WaitForRoom() {
  std::unique_lock lock(mutex);
  wake.wait(lock, [this] { return stopping_ || ready.size() < kAhead; });
  return !stopping_;
}

void VideoPlayback::Run() {
  VideoDecoder decoder;
  std::string failure;
  if (!decoder.Open(path, failure)) {
    std::lock_guard lock(mutex);
    error = failure;
    return;
  }
  {
    std::lock_guard lock(mutex);
    info = decoder.info();
    opened = true;
  }
  const double frameSeconds = 1.0 / decoder.info().frameRate;
  double loopStart = 0.0;  // playhead seconds at which the current run of the file began
  double lastDue = 0.0;
  int number = 0;  // pictures of the current run
  while (WaitForRoom()) {
    VideoPicture picture;
    {
      std::lock_guard lock(mutex);
      if (!spare.empty()) {
        picture.rgba = std::move(spare.back());
        spare.pop_back();
      }
    }
    double seconds = 0.0;
    if (decoder.Next(width, height, picture.rgba, seconds, failure)) {
      picture.due = std::max(lastDue, loopStart + seconds);  // never back in time
      picture.number = ++number;
      lastDue = picture.due;
      std::lock_guard lock(mutex);
      ++decoded;
      ready.push_back(std::move(picture));
      continue;
    }
    std::lock_guard lock(mutex);
    // `decoded` counts across loops, so zero means no run gave a picture: the file is unplayable
    // rather than cut short.
    if (decoded == 0) {
      error = failure.empty() ? "the video has no pictures" : failure;
      return;
    }
    // The end of the file; a file damaged part way ends where its good pictures end.
    info.frameCount = number;
    if (!failure.empty()) damage = failure;
    if (looping && failure.empty() && decoder.Rewind(failure)) {
      // The last picture keeps its full showing time: at 30 pictures a second, one due at 3.967 s
      // puts the next run's start at 4.0 s.
      loopStart = lastDue + frameSeconds;
      number = 0;
      continue;
    }
    ended = true;
    endSeconds = lastDue + frameSeconds;
    return;
  }
}

}  // namespace ml
