#include "engine/render/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <unordered_map>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

namespace ml::render {
namespace {

constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;  // distance field falls off over `kPadding` texels

std::vector<std::uint32_t> Codepoints() {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (std::uint32_t c = 160; c < 256; ++c) out.push_back(c);
  for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                          0x2192u, 0x2605u, 0x2606u, 0x2713u, 0xFFFDu})
    out.push_back(c);
  return out;
}

// Distance fields of every `stride`-th glyph of one face from `first` on (the slow part of the
// start-up, so it is split over threads).
std::vector<GlyphBitmap> RenderGlyphs(const stbtt_fontinfo* info, float scale, std::size_t first, std::size_t stride) {
  std::vector<GlyphBitmap> out;
  const std::vector<std::uint32_t> all = Codepoints();
  for (std::size_t k = first; k < all.size(); k += stride) {
    std::uint32_t cp = all[k];
    int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    if (glyph == 0 && cp != 0xFFFDu) continue;
    GlyphBitmap b;
    b.codepoint = cp;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &advance, &lsb);
    b.advance = advance * scale;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(info, scale, glyph, kPadding, kOnEdge, kDistanceScale, &b.w, &b.h, &b.xoff, &b.yoff);
    if (sdf) {
      b.pixels.assign(sdf, sdf + static_cast<std::size_t>(b.w) * b.h);
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      b.w = b.h = 0;  // a space
    }
    out.push_back(std::move(b));
  }
  return out;
}

// A font file while it is baked: the glyph outlines are read from its bytes.
struct FontFile {
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
};

bool LoadFace(FontFace& face, FontFile& file, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read font " + path + " (install fonts-dejavu-core)";
    return false;
  }
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (file.bytes.empty() || !stbtt_InitFont(&file.info, file.bytes.data(), 0)) {
    error = "font " + path + " is not a TrueType font";
    return false;
  }
  face.scale = stbtt_ScaleForPixelHeight(&file.info, FontAtlas::kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&file.info, &ascent, &descent, &gap);
  face.ascent = ascent * face.scale;
  face.descent = descent * face.scale;
  face.lineGap = gap * face.scale;
  return true;
}

// Every kerned pair of baked glyphs, at bake size. A pair is never drawn closer than a hair's
// breadth between the two glyphs' ink boxes: the face's tightest pairs (L and T, say, whose
// foot and bar are meant to interlock) otherwise touch in our capitals and read as one mark.
std::unordered_map<std::uint64_t, float> ReadKerning(const stbtt_fontinfo& info, float scale) {
  struct Metrics {
    std::uint32_t codepoint;
    int glyph, advance, inkLeft, inkRight;
  };
  std::vector<Metrics> glyphs;
  for (std::uint32_t cp : Codepoints())
    if (int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) {
      int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphHMetrics(&info, g, &advance, &lsb);
      const bool ink = stbtt_GetGlyphBox(&info, g, &x0, &y0, &x1, &y1) != 0;
      glyphs.push_back({cp, g, advance, ink ? x0 : 0, ink ? x1 : 0});
    }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const int hair = (ascent - descent) / 40;  // font units
  std::unordered_map<std::uint64_t, float> out;
  for (const Metrics& a : glyphs)
    for (const Metrics& b : glyphs) {
      int k = stbtt_GetGlyphKernAdvance(&info, a.glyph, b.glyph);
      if (!k) continue;
      if (k < 0 && a.inkRight > a.inkLeft && b.inkRight > b.inkLeft) {
        const int gapWithout = a.advance - a.inkRight + b.inkLeft;  // between the inks, unkerned
        k = std::min(0, std::max(k, hair - gapWithout));
      }
      if (k) out[(static_cast<std::uint64_t>(a.codepoint) << 32) | b.codepoint] = static_cast<float>(k) * scale;
    }
  return out;
}

std::vector<GlyphBitmap> RenderFace(const stbtt_fontinfo* info, float scale) {
  constexpr std::size_t kThreads = 4;
  std::vector<std::future<std::vector<GlyphBitmap>>> parts;
  for (std::size_t t = 1; t < kThreads; ++t)
    parts.push_back(std::async(std::launch::async, RenderGlyphs, info, scale, t, kThreads));
  std::vector<GlyphBitmap> out = RenderGlyphs(info, scale, 0, kThreads);
  for (auto& p : parts)
    for (GlyphBitmap& b : p.get()) out.push_back(std::move(b));
  return out;
}

}  // namespace

const Glyph* FontFace::Find(std::uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find(0xFFFDu);
  return it != glyphs.end() ? &it->second : nullptr;
}

float FontFace::Kerning(std::uint32_t a, std::uint32_t b) const {
  auto it = kerning.find((static_cast<std::uint64_t>(a) << 32) | b);
  return it != kerning.end() ? it->second : 0.0f;
}

bool FontAtlas::Build(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  FontFile regularFile, boldFile;
  if (!LoadFace(faces_[0], regularFile, regularPath, error) || !LoadFace(faces_[1], boldFile, boldPath, error))
    return false;
  // The distance fields take most of the start-up time: make the bold face's on a second thread.
  FontFace& boldFace = faces_[1];
  auto bold = std::async(std::launch::async, [&boldFile, &boldFace] {
    boldFace.kerning = ReadKerning(boldFile.info, boldFace.scale);
    return RenderFace(&boldFile.info, boldFace.scale);
  });
  faces_[0].kerning = ReadKerning(regularFile.info, faces_[0].scale);
  std::vector<GlyphBitmap> regular = RenderFace(&regularFile.info, faces_[0].scale);
  if (!Pack(0, regular, error) || !Pack(1, bold.get(), error)) return false;
  TrimToUsedRows();
  return true;
}

void FontAtlas::TrimToUsedRows() {
  // Both faces take about half of the rows: the texture need not hold the empty rest.
  const int used = std::min(height_, penY_ + rowHeight_ + 1);
  if (used >= height_) return;
  const float stretch = static_cast<float>(height_) / static_cast<float>(used);
  for (FontFace& face : faces_)
    for (auto& [cp, g] : face.glyphs) {
      g.uvMin.y *= stretch;
      g.uvMax.y *= stretch;
    }
  height_ = used;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  pixels_.shrink_to_fit();
}

bool FontAtlas::Pack(int index, const std::vector<GlyphBitmap>& bitmaps, std::string& error) {
  FontFace& face = faces_[index];
  for (const GlyphBitmap& b : bitmaps) {
    // Shelf packing, one texel apart.
    if (penX_ + b.w + 1 > width_) {
      penX_ = 1;
      penY_ += rowHeight_ + 1;
      rowHeight_ = 0;
    }
    if (penY_ + b.h + 1 > height_) {
      error = "font atlas is full";
      return false;
    }
    for (int y = 0; y < b.h; ++y)
      std::copy_n(&b.pixels[static_cast<std::size_t>(y) * b.w], b.w,
                  &pixels_[static_cast<std::size_t>(penY_ + y) * width_ + penX_]);
    Glyph g;
    g.uvMin = {static_cast<float>(penX_) / width_, static_cast<float>(penY_) / height_};
    g.uvMax = {static_cast<float>(penX_ + b.w) / width_, static_cast<float>(penY_ + b.h) / height_};
    g.offset = {static_cast<float>(b.xoff), static_cast<float>(b.yoff)};
    g.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
    g.advance = b.advance;
    face.glyphs[b.codepoint] = g;
    penX_ += b.w + 1;
    rowHeight_ = std::max(rowHeight_, b.h);
  }
  return true;
}

std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return extra == 0 ? c : 0xFFFDu;
  }
  std::uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    unsigned char cont = byte(i + k);
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0xFFFDu;
    }
    cp = (cp << 6) | (cont & 0x3F);
  }
  i += extra + 1;
  return cp;
}

float LineAdvance(const FontFace& face, float fontSize) {
  return (face.ascent - face.descent + face.lineGap) * fontSize / FontAtlas::kBakeSize;
}

std::vector<TextLine> BreakLines(const FontFace& face, std::string_view text, float fontSize, float maxWidth) {
  const float k = fontSize / FontAtlas::kBakeSize;
  std::vector<TextLine> lines;
  TextLine line;
  float width = 0;
  std::size_t lastSpace = std::string_view::npos;  // byte index of the last space in this line
  float widthAtSpace = 0;
  std::uint32_t previous = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = i;
    std::uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      line.end = at;
      line.width = width;
      lines.push_back(line);
      line = TextLine{i, i, 0};
      width = 0;
      lastSpace = std::string_view::npos;
      previous = 0;
      continue;
    }
    const Glyph* g = face.Find(cp);
    float advance = (g ? g->advance : 0) * k + (previous ? face.Kerning(previous, cp) * k : 0);
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = width;
    }
    if (maxWidth > 0 && width + advance > maxWidth && cp != ' ' && width > 0) {
      if (lastSpace != std::string_view::npos && lastSpace > line.begin) {
        // Break at the last space: the word moves to the next line.
        line.end = lastSpace;
        line.width = widthAtSpace;
        lines.push_back(line);
        line = TextLine{lastSpace + 1, lastSpace + 1, 0};
        i = lastSpace + 1;
      } else {
        line.end = at;
        line.width = width;
        lines.push_back(line);
        line = TextLine{at, at, 0};
        i = at;
      }
      width = 0;
      lastSpace = std::string_view::npos;
      previous = 0;
      continue;
    }
    width += advance;
    previous = cp;
  }
  line.end = text.size();
  line.width = width;
  lines.push_back(line);
  return lines;
}

}  // namespace ml::render
