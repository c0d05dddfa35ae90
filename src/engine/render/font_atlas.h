// The UI's text face: DejaVu Sans (regular and bold) baked once at start-up into a signed
// distance field atlas, so labels stay sharp at every size and scale without baking more
// glyphs mid-game. Covers ASCII, Latin-1 and the usual typographic marks; anything else draws
// as the replacement box.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace ml::render {

struct Glyph {
  glm::vec2 uvMin{0}, uvMax{0};
  glm::vec2 offset{0};  // top-left of the bitmap from the pen on the baseline, at bake size (y down)
  glm::vec2 size{0};    // bitmap size at bake size
  float advance = 0;    // at bake size
};

struct FontFace {
  std::unordered_map<std::uint32_t, Glyph> glyphs;
  // The pairs of baked glyphs that the font kerns, read out at bake time so that the font file
  // (three quarters of a megabyte a face) is not kept. Key: first codepoint << 32 | second.
  std::unordered_map<std::uint64_t, float> kerning;
  float ascent = 0, descent = 0, lineGap = 0;  // at bake size, descent negative
  float scale = 0;                             // font units to bake pixels
  const Glyph* Find(std::uint32_t codepoint) const;
  float Kerning(std::uint32_t a, std::uint32_t b) const;  // at bake size; 0 for a glyph not baked
};

// One glyph's distance field before it is packed into the atlas.
struct GlyphBitmap {
  std::uint32_t codepoint = 0;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  float advance = 0;
  std::vector<std::uint8_t> pixels;
};

class FontAtlas {
 public:
  static constexpr float kBakeSize = 32.0f;  // pixels per em in the atlas
  FontAtlas() = default;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads and bakes both faces. False with a reason when a font file is missing or broken.
  bool Build(const std::string& regularPath, const std::string& boldPath, std::string& error);
  const FontFace& face(bool bold) const { return bold ? faces_[1] : faces_[0]; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // one byte a texel
  // Lets go of the texels once they are on the GPU (the glyph metrics stay).
  void ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  bool Pack(int index, const std::vector<GlyphBitmap>& bitmaps, std::string& error);
  void TrimToUsedRows();
  std::array<FontFace, 2> faces_;
  int width_ = 1024, height_ = 1024;
  std::vector<std::uint8_t> pixels_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

// Decodes the next UTF-8 code point of `text` at `i` (advancing it); bad bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

// Where the glyphs of a text go: laid out in lines within a width, at a font size.
struct TextLine {
  std::size_t begin = 0, end = 0;  // byte range in the text
  float width = 0;                 // at the font size
};
std::vector<TextLine> BreakLines(const FontFace& face, std::string_view text, float fontSize, float maxWidth);
float LineAdvance(const FontFace& face, float fontSize);

}  // namespace ml::render
