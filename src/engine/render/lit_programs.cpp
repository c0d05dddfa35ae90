/*
 * Chooses and compiles the variants of one shader, indexed by a bit mask of features. Wanted lists
 * the masks a frame may need, Provide makes the built programs match that list, and Resolve maps a
 * draw's request onto a mask of the kind Wanted lists. Wanted and Resolve must therefore agree on
 * the shadow bit, or draws would ask for programs that were never built.
 */
#include "engine/render/lit_programs.h"

#include <algorithm>

#include "engine/render/shaders.h"

namespace ml::render {

// With all four flags set the list is 16, 17, 36, 4, 12, 5, 13, 6 and 14. A base of -1 marks a
// feature that is off and is skipped.
std::vector<int> LitPrograms::Wanted(bool grain, bool shadows, bool textures, bool instanced) {
  std::vector<int> wanted = {kEmissive};
  if (textures) wanted.push_back(kEmissive | kTexture);
  const int sun = shadows ? kShadows : 0;
  if (instanced) wanted.push_back(kInstanced | sun);  // plants: no lamps, no texture
  for (int base : {0, textures ? +kTexture : -1, grain ? +kDetail : -1})
    for (int points : {0, +kPoints})
      if (base >= 0) wanted.push_back(base | points | sun);
  return wanted;
}

int LitPrograms::Resolve(int features, bool shadows) {
  if (features & kEmissive) return features & (kEmissive | kTexture);
  return shadows ? features | kShadows : features & ~kShadows;
}

bool LitPrograms::Provide(const std::vector<int>& wanted, int detailReads, std::string& error) {
  auto isWanted = [&](int f) { return std::find(wanted.begin(), wanted.end(), f) != wanted.end(); };
  detailReads = std::clamp(detailReads, 1, 2);
  const bool detailChanged = detailReads != detailReads_;
  detailReads_ = detailReads;
  // Let go first, so that a change of quality never holds both sets at once.
  for (int f = 0; f < kVariants; ++f)
    if (!isWanted(f) || (detailChanged && (f & kDetail))) programs_[f].Release();
  // Programs already built are kept as they are. A failure returns at once, so later entries in
  // the list may stay unbuilt.
  for (int f : wanted) {
    if (f < 0 || f >= kVariants || built(f)) continue;
    std::string defines;
    if (f & kTexture) defines += "#define LIT_TEXTURE 1\n";
    if (f & kDetail) defines += "#define LIT_DETAIL " + std::to_string(detailReads_) + "\n";
    if (f & kShadows) defines += "#define LIT_SHADOWS 1\n";
    if (f & kPoints) defines += "#define LIT_POINTS 1\n";
    if (f & kEmissive) defines += "#define LIT_EMISSIVE 1\n";
    if (f & kInstanced) defines += "#define LIT_INSTANCED 1\n";
    if (!programs_[f].Build("lit", defines + shaders::kLitVertex, defines + shaders::kLitFragment, error)) return false;
  }
  return true;
}

}  // namespace ml::render
