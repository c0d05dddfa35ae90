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
    for (bool shadows : {false, true}) {
      const std::vector<int> wanted = L::Wanted(grain, shadows);
      // What the renderer asks for: meshes with or without a texture, the ground with its grain
      // when the quality has it, lamps' glow, each near a lamp or not.
      for (int base : {0, +L::kTexture, grain ? +L::kDetail : 0, +L::kEmissive, L::kEmissive | L::kTexture})
        for (int points : {0, +L::kPoints}) {
          const int variant = L::Resolve(base | points, shadows);
          EXPECT_TRUE(Has(wanted, variant)) << "grain " << grain << " shadows " << shadows << " asks " << (base | points);
        }
      for (int f : wanted) {
        EXPECT_EQ((f & L::kShadows) != 0, shadows && !(f & L::kEmissive)) << f;  // nothing kept that is never asked for
        if (!grain) EXPECT_FALSE(f & L::kDetail) << f;
      }
      EXPECT_EQ(wanted.size(), grain ? 8u : 6u);
    }
}

TEST(LitPrograms, ALampsGlowKeepsOnlyItsTexture) {
  EXPECT_EQ(L::Resolve(L::kEmissive | L::kPoints | L::kTexture, true), L::kEmissive | L::kTexture);
  EXPECT_EQ(L::Resolve(L::kEmissive | L::kDetail, false), +L::kEmissive);
  EXPECT_EQ(L::Resolve(L::kTexture | L::kShadows, false), +L::kTexture);
}

}  // namespace
}  // namespace ml::render
