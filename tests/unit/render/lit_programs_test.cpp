// Which lit variants a quality keeps: every draw must find its variant built, or it would be
// compiled in the middle of a drive (or not drawn at all).
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/lit_programs.h"

namespace ml::render {
namespace {

using L = LitPrograms;

bool Has(const std::vector<int>& set, int f) { return std::find(set.begin(), set.end(), f) != set.end(); }

TEST(LitPrograms, EveryDrawOfAQualityFindsItsVariantAmongTheOnesKept) {
  for (bool grain : {false, true})
    for (bool shadows : {false, true})
      for (bool textures : {false, true}) {
        const std::vector<int> wanted = L::Wanted(grain, shadows, textures);
        // What the renderer asks for: meshes (textured ones when the scene has them), the ground
        // with its grain when the quality has it, lamps' glow, each near a lamp or not.
        const int tex = textures ? +L::kTexture : 0;
        for (int base : {0, tex, grain ? +L::kDetail : 0, +L::kEmissive, L::kEmissive | tex})
          for (int points : {0, +L::kPoints}) {
            const int variant = L::Resolve(base | points, shadows);
            EXPECT_TRUE(Has(wanted, variant)) << "grain " << grain << " shadows " << shadows << " textures " << textures
                                              << " asks " << (base | points);
          }
        // Nothing kept that is never asked for.
        for (int f : wanted) {
          EXPECT_EQ((f & L::kShadows) != 0, shadows && !(f & L::kEmissive)) << f;
          if (!grain) {
            EXPECT_FALSE(f & L::kDetail) << f;
          }
          if (!textures) {
            EXPECT_FALSE(f & L::kTexture) << f;
          }
        }
        EXPECT_EQ(wanted.size(), (textures ? 2u : 1u) + 2u * (1 + textures + grain));
      }
}

TEST(LitPrograms, ALampsGlowKeepsOnlyItsTexture) {
  EXPECT_EQ(L::Resolve(L::kEmissive | L::kPoints | L::kTexture, true), L::kEmissive | L::kTexture);
  EXPECT_EQ(L::Resolve(L::kEmissive | L::kDetail, false), +L::kEmissive);
  EXPECT_EQ(L::Resolve(L::kTexture | L::kShadows, false), +L::kTexture);
}

}  // namespace
}  // namespace ml::render
