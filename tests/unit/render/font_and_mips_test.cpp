// The UI face's kerning survives dropping the font files after the bake, and the mip chain the
// 3D textures get is the box-filtered halving each level should be.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/gpu_textures.h"
#include "engine/threads/worker_threads.h"

namespace ml::render {
namespace {

TEST(FontAtlas, KerningOfBakedPairsIsKeptAfterTheBake) {
  FontAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.Build("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error))
      << error;
  for (bool bold : {false, true}) {
    const FontFace& face = atlas.face(bold);
    EXPECT_LT(face.Kerning('A', 'V'), -0.5f) << bold;  // a classic kerned pair, pulled together
    EXPECT_LT(face.Kerning('T', 'o'), -0.5f) << bold;
    EXPECT_EQ(face.Kerning('o', 'o'), 0.0f) << bold;
    // The face pulls T over L's foot by a quarter of its height, so that TILT's L and T touch:
    // kept to what leaves about a stroke between them, still pulled together.
    EXPECT_GT(face.Kerning('L', 'T'), -0.18f * FontAtlas::kBakeSize) << bold;
    EXPECT_LT(face.Kerning('L', 'T'), -0.5f) << bold;
    EXPECT_EQ(face.Kerning('A', 0x4E2Du), 0.0f) << bold;  // not baked: drawn as the box, not kerned
    EXPECT_FALSE(face.kerning.empty());
    // A character the atlas lacks (a tyre emoji in a player's name) is drawn as the empty box.
    ASSERT_NE(face.Find(0x1F6DEu), nullptr) << bold;
    EXPECT_EQ(face.Find(0x1F6DEu), face.Find(0x25A1u)) << bold;
    EXPECT_NE(face.Find(0xFFFDu), face.Find(0x25A1u)) << bold;  // broken bytes keep their own sign
    // The atlas is cut to the rows in use; every glyph still maps inside it.
    for (const auto& [cp, g] : face.glyphs) {
      EXPECT_GE(g.uvMin.y, 0.0f);
      EXPECT_LE(g.uvMax.y, 1.0f) << cp;
      EXPECT_NEAR((g.uvMax.y - g.uvMin.y) * atlas.height(), g.size.y, 1e-3) << cp;
    }
  }
  EXPECT_LT(atlas.height(), 1024);
  EXPECT_EQ(atlas.pixels().size(), static_cast<std::size_t>(atlas.width()) * atlas.height());
  EXPECT_EQ(FontAtlas().Build("/nonexistent.ttf", "/nonexistent.ttf", error), false);
  EXPECT_NE(error.find("cannot read font"), std::string::npos);
}

// The bake shares its glyphs out over however many threads it may use; the atlas must come out
// the same, texel for texel, with one thread or all of them.
TEST(FontAtlas, TheSameAtlasWithOneBakeThreadOrMany) {
  auto bake = [](int threads) {
    SetWorkerThreadLimit(threads);
    auto atlas = std::make_unique<FontAtlas>();
    std::string error;
    EXPECT_TRUE(atlas->Build("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error))
        << error;
    SetWorkerThreadLimit(0);
    return atlas;
  };
  const auto one = bake(1), three = bake(3), any = bake(0);
  for (const FontAtlas* other : {three.get(), any.get()}) {
    EXPECT_EQ(other->height(), one->height());
    EXPECT_TRUE(other->pixels() == one->pixels());
    const Glyph* a = one->face(true).Find('g');
    const Glyph* b = other->face(true).Find('g');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->uvMin, b->uvMin);
  }
}

std::vector<std::uint8_t> Pixels(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values)
    for (int c = 0; c < 4; ++c) out.push_back(static_cast<std::uint8_t>(c == 3 ? 255 : v));
  return out;
}

TEST(GpuTextures, EachMipLevelIsTheMeanOfTheTwoByTwoAbove) {
  struct Case {
    int w, h;
    std::vector<std::uint8_t> in;
    int outW, outH;
    std::vector<int> out;  // red of each texel
  };
  const Case cases[] = {
      {2, 2, Pixels({0, 100, 200, 255}), 1, 1, {139}},  // (0+100+200+255)/4 rounded
      {4, 2, Pixels({0, 0, 10, 10, 0, 0, 30, 30}), 2, 1, {0, 20}},
      {3, 1, Pixels({40, 80, 250}), 1, 1, {60}},      // a last odd column is left out
      {1, 4, Pixels({0, 8, 16, 24}), 1, 2, {4, 20}},  // one wide: halves the height only
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> half = HalveRgba(c.in.data(), c.w, c.h);
    ASSERT_EQ(half.size(), static_cast<std::size_t>(c.outW * c.outH * 4)) << c.w << "x" << c.h;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(half[i * 4], c.out[i]) << c.w << "x" << c.h << " texel " << i;
      EXPECT_EQ(half[i * 4 + 3], 255);
    }
  }
}

}  // namespace
}  // namespace ml::render
