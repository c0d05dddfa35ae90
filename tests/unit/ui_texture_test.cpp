// Pictures from bytes (including bad and hostile bytes) and pictures drawn by code.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "art/icons.h"
#include "platform/texture.h"

namespace ml {
namespace {

// A real PNG or JPEG of a w x h picture: red left half, blue right half.
std::vector<std::uint8_t> Encode(int w, int h, bool jpeg) {
  // RGBA32 names a byte order, not a packed integer layout, so p[0] is red and p[3] alpha on any
  // platform.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by pitch, which may be larger than w * 4 when the surface pads its rows.
      auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      bool left = x < w / 2;
      p[0] = left ? 255 : 0;
      p[1] = 0;
      p[2] = left ? 0 : 255;
      p[3] = 255;
    }
  // The memory stream cannot grow, so 1 MiB is the ceiling for an encoded picture. Flat halves
  // compress well enough for even 2048 x 2048 to fit.
  std::vector<std::uint8_t> out(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 after rw keeps the stream open after saving, because its position is still needed below.
  int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  // The position after saving is the number of bytes written. It has to be read before the stream
  // is closed.
  Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  EXPECT_EQ(rc, 0) << IMG_GetError();
  // A failed save gives an empty vector along with the recorded test failure, so unused buffer
  // bytes never pass for a picture.
  out.resize(rc == 0 ? static_cast<std::size_t>(size) : 0);
  return out;
}

// Writes v with its highest byte first, as PNG stores numbers: 100000 is 0x000186A0 and becomes 00
// 01 86 A0. The caller must make sure that four bytes exist from `at` on.
void PutBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = v >> 24;
  b[at + 1] = (v >> 16) & 0xFF;
  b[at + 2] = (v >> 8) & 0xFF;
  b[at + 3] = v & 0xFF;
}

// Sets the size in a JPEG's frame header (the first SOF0 marker).
void PutJpegSize(std::vector<std::uint8_t>& b, std::uint16_t w, std::uint16_t h) {
  // The scan starts after the two-byte start marker. From FF C0 the header holds a two-byte length
  // and one byte of precision, so height begins at i + 5 and width at i + 7, high byte first. The
  // bound keeps i + 8 inside the vector.
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      b[i + 5] = h >> 8;
      b[i + 6] = h & 0xFF;
      b[i + 7] = w >> 8;
      b[i + 8] = w & 0xFF;
      return;
    }
  ADD_FAILURE() << "no frame header";
}

TEST(Texture, DecodesPngAndJpegWithTheirSizeAndColours) {
  for (bool jpeg : {false, true}) {
    std::vector<std::uint8_t> bytes = Encode(16, 8, jpeg);
    std::string error;
    auto t = TextureFromBytes(bytes, &error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 8);
    // Red ends at x = 7 and blue starts at x = 8. Sampling at 2 and 13 stays clear of that edge,
    // and the loose bounds leave room for JPEG loss.
    glm::vec4 left = t->GetPixel(2, 4), right = t->GetPixel(13, 4);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_NEAR(left.a, 1.0f, 1e-6);
  }
}

struct BadBytes {
  const char* what;
  // A function rather than ready bytes, so pictures are encoded while the test runs and not while
  // the table is being registered.
  std::vector<std::uint8_t> (*make)();
};

class TextureBadBytes : public ::testing::TestWithParam<BadBytes> {};

// Checks both ways in: TextureFromBytes must give null with a reason, and LoadImage on an existing
// texture must refuse without touching its size, version or pixels.
TEST_P(TextureBadBytes, GiveNullAndAReasonAndLeaveALoadedTextureAsItWas) {
  std::vector<std::uint8_t> bytes = GetParam().make();
  std::string error;
  EXPECT_EQ(TextureFromBytes(bytes, &error), nullptr) << GetParam().what;
  EXPECT_FALSE(error.empty()) << GetParam().what;

  Texture t(2, 2);
  t.Fill({0, 1, 0, 1});
  // Taken after Fill, so a later difference could only come from LoadImage.
  std::uint64_t version = t.version();
  EXPECT_FALSE(t.LoadImage(bytes)) << GetParam().what;
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.version(), version);
  EXPECT_GT(t.GetPixel(1, 1).g, 0.9f);
}

// Cases are named by index because gtest allows only letters, digits and underscores in these
// names, and the descriptions contain spaces. The description appears in the failure messages
// instead.
INSTANTIATE_TEST_SUITE_P(Inputs, TextureBadBytes,
                         ::testing::Values(BadBytes{"empty", [] { return std::vector<std::uint8_t>{}; }},
                                           BadBytes{"html error page",
                                                    [] {
                                                      const char* page = "<html><body>404 Not Found</body></html>";
                                                      return std::vector<std::uint8_t>(page, page + std::strlen(page));
                                                    }},
                                           BadBytes{"png signature only",
                                                    [] {
                                                      auto b = Encode(8, 8, false);
                                                      // Eight bytes are exactly the PNG signature, so the
                                                      // format is recognised but no header follows.
                                                      b.resize(8);
                                                      return b;
                                                    }},
                                           BadBytes{"truncated png",
                                                    [] {
                                                      auto b = Encode(64, 64, false);
                                                      // The header survives with a valid size; it is the
                                                      // pixel data that ends early.
                                                      b.resize(b.size() / 2);
                                                      return b;
                                                    }},
                                           BadBytes{"png damaged inside",
                                                    [] {
                                                      auto b = Encode(64, 64, false);
                                                      // The signature and header chunk take the first 33
                                                      // bytes, so starting at 40 leaves the claimed size
                                                      // believable. The last 16 bytes also stay whole,
                                                      // which keeps the 12-byte end chunk, so the damage
                                                      // lies only in between.
                                                      for (std::size_t i = 40; i < b.size() - 16; i += 7) b[i] ^= 0x5A;
                                                      return b;
                                                    }},
                                           BadBytes{"png claiming 100000 x 100000",
                                                    [] {
                                                      auto b = Encode(8, 8, false);
                                                      // Width sits at byte 16 of a PNG and height at byte
                                                      // 20, after the 8-byte signature and the chunk's
                                                      // length and type. The product is 10,000,000,000
                                                      // pixels, more than 32 bits can hold.
                                                      PutBe32(b, 16, 100000);
                                                      PutBe32(b, 20, 100000);
                                                      return b;
                                                    }},
                                           BadBytes{"png of 4096 x 1025, over the pixel budget",
                                                    [] {
                                                      auto b = Encode(8, 8, false);
                                                      // 4096 * 1025 is 4,198,400 pixels, just one row of
                                                      // 4096 over the budget of 4,194,304.
                                                      PutBe32(b, 16, 4096);
                                                      PutBe32(b, 20, 1025);
                                                      return b;
                                                    }},
                                           BadBytes{"tiny jpeg claiming 8000 x 8000",
                                                    [] {
                                                      auto b = Encode(8, 8, true);
                                                      PutJpegSize(b, 8000, 8000);
                                                      return b;
                                                    }},
                                           BadBytes{"png claiming zero width",
                                                    [] {
                                                      auto b = Encode(8, 8, false);
                                                      // Zero width makes zero pixels, which a check with
                                                      // only an upper bound would let through.
                                                      PutBe32(b, 16, 0);
                                                      return b;
                                                    }},
                                           BadBytes{"jpeg start then noise",
                                                    [] {
                                                      std::vector<std::uint8_t> b = {0xFF, 0xD8, 0xFF,
                                                                                     0xE0, 0x00, 0x10};
                                                      // The noise is computed, so a failure repeats with
                                                      // the same bytes. As 37 is odd, the values run
                                                      // through all 256 bytes before they repeat.
                                                      for (int i = 0; i < 500; ++i)
                                                        b.push_back(static_cast<std::uint8_t>(i * 37 + 11));
                                                      return b;
                                                    }},
                                           BadBytes{"truncated jpeg",
                                                    [] {
                                                      auto b = Encode(64, 64, true);
                                                      b.resize(b.size() / 3);
                                                      return b;
                                                    }},
                                           BadBytes{"over the input limit",
                                                    [] {
                                                      auto b = Encode(8, 8, false);
                                                      // The front is still a complete PNG and only zeros
                                                      // follow, so the length, one byte over the limit, is
                                                      // the one thing wrong.
                                                      b.resize(kMaxPictureBytes + 1, 0);
                                                      return b;
                                                    }}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Texture, PictureLimitsOfACallerAreCheckedBeforeDecoding) {
  // maxBytes limits the encoded input, not the decoded pixels; maxSide applies to width and height
  // separately.
  const PictureLimits icons{.maxSide = 2048, .maxBytes = 4u * 1024u * 1024u};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool loads;
  };
  // Only the header is changed; the data behind it is still that of an 8 x 8 picture.
  auto claiming = [](std::uint32_t w, std::uint32_t h) {
    auto b = Encode(8, 8, false);
    PutBe32(b, 16, w);
    PutBe32(b, 20, h);
    return b;
  };
  auto padded = Encode(8, 8, false);
  padded.resize(icons.maxBytes + 1, 0);
  const std::vector<Case> cases = {
      {"2048 wide png", Encode(2048, 4, false), true},
      {"2049 wide png", Encode(2049, 4, false), false},
      {"2049 tall jpeg", Encode(4, 2049, true), false},
      {"png header claiming 30000 x 30000", claiming(30000, 30000), false},
      {"png header claiming 2100 x 8", claiming(2100, 8), false},
      {"over the caller's byte cap", padded, false},
      {"not a picture at all", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, false},
  };
  // The reason must be set exactly when loading fails, so callers may rely on either the pointer
  // or the string.
  for (const Case& c : cases) {
    std::string error;
    auto t = TextureFromBytes(c.bytes, icons, &error);
    EXPECT_EQ(t != nullptr, c.loads) << c.what << ": " << error;
    EXPECT_EQ(error.empty(), c.loads) << c.what;
  }
  std::string error;
  TextureFromBytes(claiming(2100, 8), icons, &error);
  // 2100 * 8 is only 16,800 pixels, far below the pixel budget, so it is the limit per side that
  // refuses it. The exact text shows that the size was read from the header.
  EXPECT_EQ(error, "picture size 2100x8 over the limit of 2048 per side") << "refused on its header, not decoded";
  EXPECT_NE(TextureFromBytes(Encode(2049, 4, false), &error), nullptr) << "the general limits are wider: " << error;
}

TEST(Texture, SpriteCoversTheWholeTextureOrAClampedRect) {
  auto t = SolidTexture(32, 16, {1, 1, 1, 1});
  auto whole = CreateSprite(t);
  ASSERT_NE(whole, nullptr);
  EXPECT_FLOAT_EQ(whole->rect.width, 32);
  EXPECT_FLOAT_EQ(whole->rect.height, 16);
  // The rect is cut at the texture's edges: 32 - 24 leaves a width of 8 and 16 - 8 a height of 8.
  auto part = CreateSprite(t, {24, 8, 100, 100});
  EXPECT_FLOAT_EQ(part->rect.width, 8);
  EXPECT_FLOAT_EQ(part->rect.height, 8);
  EXPECT_EQ(CreateSprite(nullptr), nullptr);
}

TEST(Texture, DrawnShapesAreOpaqueInsideAndClearOutside) {
  auto circle = CircleTexture(64, {1, 1, 1, 1});
  EXPECT_NEAR(circle->GetPixel(32, 32).a, 1.0f, 1e-6);
  // The circle's radius is 32, while this pixel lies about 43 from the centre.
  EXPECT_NEAR(circle->GetPixel(1, 1).a, 0.0f, 1e-6);
  float edge = circle->GetPixel(32, 0).a;  // on the rim: partly covered
  EXPECT_GT(edge, 0.0f);
  EXPECT_LT(edge, 1.0f);

  auto ring = CircleTexture(64, {1, 1, 1, 1}, 6);
  EXPECT_NEAR(ring->GetPixel(32, 32).a, 0.0f, 1e-6);
  // Row 3 is about 28.5 from the centre, inside the band from 26 to 32 that a ring 6 wide covers.
  EXPECT_NEAR(ring->GetPixel(32, 3).a, 1.0f, 1e-6);

  auto panel = RoundedRectTexture(100, 50, 20, {0, 0, 1, 1}, 4, {1, 1, 1, 1});
  EXPECT_NEAR(panel->GetPixel(0, 0).a, 0.0f, 1e-6);  // rounded corner
  EXPECT_GT(panel->GetPixel(50, 1).r, 0.9f);         // border
  EXPECT_GT(panel->GetPixel(50, 25).b, 0.9f);        // fill
  EXPECT_LT(panel->GetPixel(50, 25).r, 0.1f);

  // Eleven rows put row 5 exactly halfway, at 5 / 10 of the way from black to white.
  auto fade = GradientTexture(4, 11, {0, 0, 0, 1}, {1, 1, 1, 1});
  EXPECT_NEAR(fade->GetPixel(0, 0).r, 0.0f, 1e-6);
  EXPECT_NEAR(fade->GetPixel(0, 5).r, 0.5f, 0.01f);
  EXPECT_NEAR(fade->GetPixel(0, 10).r, 1.0f, 1e-6);
}

TEST(Texture, ArtThatIsOnlyDrawnLetsGoOfItsPixelsOnceUploaded) {
  auto kept = SolidTexture(8, 4, {1, 0, 0, 1});
  auto drawn = SolidTexture(8, 4, {1, 0, 0, 1});
  // Apply only marks the pixels as no longer needed; ReleasePixelsIfUnreadable drops them later.
  // Version is read after this call, so that it can serve as the baseline for the ignored writes.
  drawn->Apply(/*makeNoLongerReadable=*/true);
  const auto version = drawn->version();
  EXPECT_FALSE(drawn->isReadable());
  EXPECT_NEAR(drawn->GetPixel(1, 1).r, 1.0f, 1e-6);  // still there until the renderer has it
  // This texture was never marked, so the same call must leave its pixels alone.
  kept->ReleasePixelsIfUnreadable();
  drawn->ReleasePixelsIfUnreadable();  // what the renderer does after its upload
  EXPECT_NEAR(kept->GetPixel(1, 1).r, 1.0f, 1e-6);
  EXPECT_TRUE(drawn->pixels().empty());
  EXPECT_EQ(drawn->width(), 8);  // the picture keeps its size
  EXPECT_EQ(drawn->GetPixel(1, 1), glm::vec4(0.0f));
  drawn->SetPixel(1, 1, {0, 1, 0, 1});  // ignored, no crash
  drawn->Fill({0, 0, 1, 1});
  // Writes after the release are dropped and must not count as a new version.
  EXPECT_EQ(drawn->version(), version);
  // A copy takes over the unreadable state as well, and its reads give zero instead of failing.
  Texture copy(*drawn);
  EXPECT_FALSE(copy.isReadable());
  EXPECT_EQ(copy.GetPixel(0, 0), glm::vec4(0.0f));
}

TEST(Texture, RoundedPanelIsASmallSlicedPictureWhoseBorderHoldsTheCorners) {
  struct Case {
    float radius, ring;
  };
  // The cases are a plain ring, a ring nearly as wide as its radius, square corners with no ring,
  // and a radius far over the 256 that is kept.
  for (Case c : {Case{24, 2}, Case{6, 4}, Case{0, 0}, Case{900, 0}}) {
    auto sprite = RoundedPanelSprite(c.radius, {0, 0, 1, 1}, c.ring, {1, 1, 1, 1});
    ASSERT_NE(sprite, nullptr);
    const Texture& t = *sprite->texture;
    // The corners are the whole border; two plain pixels between them are what stretches.
    const float corner = sprite->border.x;
    EXPECT_EQ(sprite->border, glm::vec4(corner));
    // With a corner of 24, for example, the side is 2 * 24 + 2 = 50 pixels.
    EXPECT_EQ(t.width(), static_cast<int>(2 * corner + 2));
    EXPECT_EQ(t.height(), t.width());
    // The border may be a little larger than the radius, but never smaller, or the curve would
    // reach into the part that stretches.
    EXPECT_GE(corner, std::min(c.radius, 256.0f));
    EXPECT_LE(t.width(), 2 * 258 + 2);  // a huge radius is held, not a huge texture
    const int mid = t.width() / 2;
    EXPECT_GT(t.GetPixel(mid, mid).b, 0.9f);  // fill in the middle
    // Only a rounded corner is clear at (0, 0); with radius 0 the fill reaches it.
    if (c.radius >= 4) {
      EXPECT_LT(t.GetPixel(0, 0).a, 0.1f);  // rounded away at the corner
    }
    if (c.ring > 0) {
      EXPECT_GT(t.GetPixel(mid, 0).r, 0.9f);  // the ring along the edge
    }
  }
}

TEST(Texture, EveryIconDrawsSomethingInsideItsSquareAndLeavesTheCornersClear) {
  // The index serves both as enum value and as position in the name table, so the two must keep
  // the same order.
  for (int i = 0; i < static_cast<int>(std::size(kIconShapeNames)); ++i) {
    auto icon = IconTexture(static_cast<IconShape>(i), 48);
    int covered = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) covered += icon->GetPixel(x, y).a > 0.5f;
    // Of 2304 pixels, more than 115 and fewer than 1728 must be covered, which catches both an
    // empty icon and a filled square.
    EXPECT_GT(covered, 48 * 48 / 20) << kIconShapeNames[i];
    EXPECT_LT(covered, 48 * 48 * 3 / 4) << kIconShapeNames[i];
    EXPECT_EQ(icon->GetPixel(0, 0).a, 0.0f) << kIconShapeNames[i];
    EXPECT_EQ(icon->name, kIconShapeNames[i]);
  }
}

TEST(Texture, APictureAtThePixelBudgetDecodesAndOneOverItSaysWhy) {
  auto at = Encode(2048, 2048, false);
  // Ties the literal size to the constant, so a changed budget stops the test here and not at a
  // puzzling decode result.
  ASSERT_EQ(2048u * 2048u, kMaxPicturePixels);
  std::string error;
  auto t = TextureFromBytes(at, &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width(), 2048);
  auto over = Encode(8, 8, true);
  // One column more makes 4,196,352 pixels, 2048 over. The data is still that of an 8 x 8 picture,
  // so the message can get 2049x2048 only from the header.
  PutJpegSize(over, 2049, 2048);
  EXPECT_EQ(TextureFromBytes(over, &error), nullptr);
  EXPECT_NE(error.find("2049x2048"), std::string::npos) << error;
  EXPECT_NE(error.find("4194304 pixels"), std::string::npos) << error;
}

TEST(Texture, SidesAreHeldToTheLimits) {
  // Zero and negative sides both become 1, so the buffer holds one pixel of four values and is
  // never empty.
  Texture tiny(0, -5);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.height(), 1);
  EXPECT_EQ(tiny.pixels().size(), 4u);
  EXPECT_EQ(tiny.GetPixel(3, 3), glm::vec4(0));
  tiny.SetPixel(-1, 0, {1, 1, 1, 1});  // ignored, no write outside
}

}  // namespace
}  // namespace ml
