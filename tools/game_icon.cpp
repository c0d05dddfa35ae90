// Draws the game's application icon into an icon theme folder, at build time:
//
//   mudlark_icon OUT NAME SIZE...   writes OUT/hicolor/SIZExSIZE/apps/NAME.png for each SIZE
//
// The pictures come from the game's own art (src/art/game_icon.h); the build installs them under
// share/icons/. Exit 0 when every file is written, 1 when one could not be, 2 for bad arguments.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "art/game_icon.h"
#include "engine/texture/png_file.h"

namespace {

constexpr int kMaxSide = 1024;

bool ParseSide(std::string_view text, int& side) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), side);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && side >= 16 && side <= kMaxSide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: mudlark_icon OUT NAME SIZE...\n";
    return 2;
  }
  const std::string out = argv[1], name = argv[2];
  for (int i = 3; i < argc; ++i) {
    int side = 0;
    if (!ParseSide(argv[i], side)) {
      std::cerr << "mudlark_icon: a size is a whole number of pixels from 16 to " << kMaxSide << ", got '" << argv[i]
                << "'\n";
      return 2;
    }
    auto icon = ml::GameIconTexture(side);
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::string path = out + "/hicolor/" + size + "/apps/" + name + ".png";
    std::string error;
    if (!ml::SavePng(path, icon->pixels().data(), icon->width(), icon->height(), error)) {
      std::cerr << "mudlark_icon: " << path << ": " << error << "\n";
      return 1;
    }
  }
  return 0;
}
