#include "engine/render/font_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <unordered_map>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

#include "engine/threads/worker_threads.h"

namespace ml::render {
namespace {

constexpr int kPadding = 5;
// Threads the bake may use at most, its own included (fewer with `--threads`).
constexpr int kBakeThreads = 7;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;  // distance field falls off over `kPadding` texels

std::vector<std::uint32_t> Codepoints() {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 32; c < 127; ++c) out.push_back(c);
  for (std::uint32_t c = 160; c < 256; ++c) out.push_back(c);
  // Dashes, quotes, bullet, ellipsis, euro, arrows, the minus sign (the ghost's "−0.8"), the box that
  // stands in for a character the font lacks, stars, tick, the replacement character.
  for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                          0x2192u, 0x2212u, 0x25A1u, 0x2605u, 0x2606u, 0x2713u, 0xFFFDu})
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

// Where a glyph has ink, row by row, at a small test size: the leftmost and rightmost inked
// pixel of each row (from the pen position), rows from the top of the face's ascent.
struct InkProfile {
  std::vector<int> left, right;  // per row; left > right where the row has no ink
};

InkProfile Profile(const stbtt_fontinfo& info, int glyph, float scale, int ascentPx, int rows) {
  InkProfile p{std::vector<int>(static_cast<std::size_t>(rows), 1 << 20), std::vector<int>(rows, -(1 << 20))};
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap = stbtt_GetGlyphBitmap(&info, scale, scale, glyph, &w, &h, &xoff, &yoff);
  for (int y = 0; y < h; ++y) {
    const int row = y + yoff + ascentPx;
    if (row < 0 || row >= rows) continue;
    for (int x = 0; x < w; ++x)
      if (bitmap[y * w + x] > 96) {
        p.left[row] = std::min(p.left[row], x + xoff);
        p.right[row] = std::max(p.right[row], x + xoff);
      }
  }
  stbtt_FreeBitmap(bitmap, nullptr);
  return p;
}

// Every kerned pair of baked glyphs, at bake size. A pair is never pulled so close that, in some
// row, the ink of the second glyph comes within a hair of the first's: the face's tightest pairs
// (L and T, whose foot and bar are drawn to interlock) otherwise touch in our capitals and read as
// one mark, while pairs that only nest (A and V, T and o) keep their kerning.
std::unordered_map<std::uint64_t, float> ReadKerning(const stbtt_fontinfo& info, float scale) {
  std::vector<std::pair<std::uint32_t, int>> glyphs;
  for (std::uint32_t cp : Codepoints())
    if (int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) glyphs.emplace_back(cp, g);
  constexpr float kTestPixels = 24.0f;
  const float test = stbtt_ScaleForPixelHeight(&info, kTestPixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const int ascentPx = static_cast<int>(std::ceil(ascent * test)) + 2;
  const int rows = ascentPx + static_cast<int>(std::ceil(-descent * test)) + 4;
  const float hair = kTestPixels / 6.0f;  // test pixels of clear space a pair keeps, about a stroke
  std::unordered_map<int, InkProfile> profiles;
  auto profile = [&](int g) -> const InkProfile& {
    auto it = profiles.find(g);
    if (it == profiles.end()) it = profiles.emplace(g, Profile(info, g, test, ascentPx, rows)).first;
    return it->second;
  };
  std::unordered_map<std::uint64_t, float> out;
  for (const auto& [a, ga] : glyphs)
    for (const auto& [b, gb] : glyphs) {
      int k = stbtt_GetGlyphKernAdvance(&info, ga, gb);
      if (!k) continue;
      int advance = 0, lsb = 0;
      if (k < 0) stbtt_GetGlyphHMetrics(&info, ga, &advance, &lsb);
      // Only a pair whose ink boxes come within a hair can touch: the rest need no closer look.
      int ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0, bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
      const bool boxes = k < 0 && stbtt_GetGlyphBox(&info, ga, &ax0, &ay0, &ax1, &ay1) &&
                         stbtt_GetGlyphBox(&info, gb, &bx0, &by0, &bx1, &by1);
      if (boxes && (advance + k + bx0 - ax1) * test < hair) {
        const InkProfile& pa = profile(ga);
        const InkProfile& pb = profile(gb);
        float closest = 1e9f;  // test pixels between the inks, unkerned
        for (int r = 0; r < rows; ++r)
          if (pa.left[r] <= pa.right[r] && pb.left[r] <= pb.right[r])
            closest = std::min(closest, advance * test + pb.left[r] - pa.right[r]);
        if (closest < 1e8f) k = std::min(0, std::max(k, static_cast<int>(std::ceil((hair - closest) / test))));
      }
      if (k) out[(static_cast<std::uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale;
    }
  return out;
}

// Both faces' distance fields, shared out over `threads` threads (the calling one among them):
// thread t renders every glyph whose place in the list is t modulo `threads`; the calling thread
// runs `meanwhile` before its own share. The glyphs come back in codepoint order, so the atlas is
// laid out the same however many threads made it.
std::array<std::vector<GlyphBitmap>, 2> RenderFaces(const std::array<const stbtt_fontinfo*, 2>& infos,
                                                    const std::array<float, 2>& scales, std::size_t threads,
                                                    const std::function<void()>& meanwhile) {
  using Share = std::array<std::vector<GlyphBitmap>, 2>;
  auto render = [&](std::size_t t) {
    return Share{RenderGlyphs(infos[0], scales[0], t, threads), RenderGlyphs(infos[1], scales[1], t, threads)};
  };
  std::vector<std::future<Share>> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.push_back(std::async(std::launch::async, render, t));
  meanwhile();
  Share out = render(0);
  for (auto& h : helpers) {
    Share part = h.get();
    for (int f = 0; f < 2; ++f) std::move(part[f].begin(), part[f].end(), std::back_inserter(out[f]));
  }
  for (auto& face : out)
    std::sort(face.begin(), face.end(),
              [](const GlyphBitmap& a, const GlyphBitmap& b) { return a.codepoint < b.codepoint; });
  return out;
}

}  // namespace

const Glyph* FontFace::Find(std::uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  // A character the atlas lacks (an emoji in a player's name) shows as an empty box, not as nothing.
  it = glyphs.find(0x25A1u);
  if (it == glyphs.end()) it = glyphs.find(0xFFFDu);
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
  // The distance fields take most of the start-up time: they are split over the worker threads
  // this process may use (the bake's own among them), which read the kerning tables meanwhile.
  const auto threads = static_cast<std::size_t>(WorkerThreads(kBakeThreads));
  auto glyphs = RenderFaces({&regularFile.info, &boldFile.info}, {faces_[0].scale, faces_[1].scale}, threads, [&] {
    faces_[0].kerning = ReadKerning(regularFile.info, faces_[0].scale);
    faces_[1].kerning = ReadKerning(boldFile.info, faces_[1].scale);
  });
  if (!Pack(0, glyphs[0], error) || !Pack(1, glyphs[1], error)) return false;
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
