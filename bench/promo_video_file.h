// The demo server's rally video (848 x 480, 30 pictures a second, 8 s of H.264 title card), made
// once per run of the benchmarks in the temp folder. "" when it cannot be made.
#pragma once

#include <filesystem>
#include <string>

#include "promo_media/promo_art.h"
#include "promo_media/video_encode.h"

namespace promobench {

inline const std::string& RallyVideo() {
  static const std::string path = [] {
    std::string file = (std::filesystem::temp_directory_path() / "mudlark-video-bench.mp4").string();
    ml::promo::TextPainter text;
    std::string error;
    if (!text.Load(error)) return std::string();
    const ml::promo::VideoFormat wanted{.width = 848, .height = 480, .frameRate = 30, .frames = 240};
    const auto& app = ml::promo::DemoApps()[0];
    bool ok = ml::promo::EncodeVideo(
        file, wanted, [&](int i, ml::Texture& t) { ml::promo::DrawTitleCard(app, i, wanted.frames, t, text); }, error);
    return ok ? file : std::string();
  }();
  return path;
}

}  // namespace promobench
