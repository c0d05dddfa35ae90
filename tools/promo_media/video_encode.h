// Encodes pictures drawn by code into a short MP4 (H.264 when the libavcodec build has it, else
// MPEG-4 Part 2), for the demo server's promotion videos and for the tests' video files.
#pragma once

#include <functional>
#include <string>

#include "platform/texture.h"

namespace ml::promo {

struct VideoFormat {
  int width = 320, height = 180;  // even numbers
  int frameRate = 30;
  int frames = 90;
};

// Writes `wanted.frames` pictures to `path`; `draw(i, canvas)` paints picture i (0-based) into a
// canvas of the video's size. False with `error` set when encoding fails.
bool EncodeVideo(const std::string& path, const VideoFormat& wanted, const std::function<void(int, Texture&)>& draw,
                 std::string& error);

}  // namespace ml::promo
