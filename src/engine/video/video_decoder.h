// One video file opened with FFmpeg (libavformat, libavcodec, libswscale; loaded on the first
// Open, see ffmpeg_library.h), read a picture at a time and scaled to RGBA. Not thread-safe: one thread owns a decoder
// (the playback worker, or a benchmark).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ml {

struct VideoInfo {
  int width = 0, height = 0;  // pixels of the coded picture
  double frameRate = 0.0;     // pictures per second (30 when the file does not say)
  int frameCount = 0;         // from the header, or duration x rate; exact only once read through
};

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens a local file. Only video containers are read (MP4 / QuickTime, Matroska / WebM) and
  // only from the file itself: a downloaded file cannot make the decoder open another file or an
  // address. False with `error` set for a file that is missing, not a video, or over the limits.
  bool Open(const std::string& path, std::string& error);
  const VideoInfo& info() const;

  // Decodes the next picture, scaled to `width` x `height` RGBA into `rgba` (resized to fit), and
  // gives its time in seconds from the start of the file. False at the end of the file (`error`
  // empty) or when the file is damaged (`error` set).
  bool Next(int width, int height, std::vector<std::uint8_t>& rgba, double& seconds, std::string& error);
  // Back to the first picture.
  bool Rewind(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ml
