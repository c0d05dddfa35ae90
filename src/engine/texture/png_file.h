// Saving a picture as a PNG file: encoded in memory first, then written through a temporary file
// and a rename, so a full disk or an I/O error gives a failure and no half picture under the
// name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ml {

// RGBA8 pixels, rows from the top, as PNG bytes. False (with `error`) when encoding fails.
bool EncodePng(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out, std::string& error);

// Encodes and writes the picture to `path` (creating its folder). True only when the whole file
// is in place.
bool SavePng(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error);

}  // namespace ml
