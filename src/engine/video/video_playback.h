// The worker behind one VideoPlayer playback: opens the file, decodes a few pictures ahead of
// the playhead into a short queue, and stops when told. The player (main thread) takes finished
// pictures from the queue and hands their buffers back for reuse.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/video_decoder.h"

namespace ml {

// One decoded picture, in the playhead's seconds (loops count on: the second run of a 4 s file
// starts at 4 s).
struct VideoPicture {
  std::vector<std::uint8_t> rgba;
  double due = 0.0;
  int number = 0;  // 1-based within the file
};

struct VideoPlayback {
  // Set before Start, read by the worker.
  std::string path;
  bool looping = false;
  int width = 0, height = 0;  // of the pictures it makes

  // Shared with the worker, under `mutex`.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<VideoPicture> ready;
  std::vector<std::vector<std::uint8_t>> spare;  // buffers handed back by the player
  bool opened = false;
  std::string error;        // set when the file cannot be played
  std::string damage;       // set when a file that played ends early, damaged
  bool ended = false;       // every picture has been queued (not looping)
  double endSeconds = 0.0;  // playhead time at which the last picture's showing ends
  VideoInfo info;           // once opened; frameCount exact once ended
  int decoded = 0;

  ~VideoPlayback();
  void Start();
  // Gives a picture's buffer back for the worker to fill again.
  void Recycle(std::vector<std::uint8_t> buffer);

  // Pictures decoded ahead of the playhead at most (at 30 pictures a second, 33 ms of slack for a
  // decoder that takes well under 1 ms a picture), and buffers kept for reuse: with the one being
  // decoded and the texture's, a playback holds four pictures' worth of memory at most (6.5 MB at
  // 848 x 480).
  static constexpr std::size_t kAhead = 1;
  static constexpr std::size_t kSpare = 1;

 private:
  void Run();
  bool WaitForRoom();  // false once stopping
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace ml
