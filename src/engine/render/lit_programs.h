// The lit program's variants: each is the one lit shader compiled with the features a draw needs
// (a texture, the ground's grain, the sun's shadow map, lamps, a lamp's own glow, placed copies), because work
// behind a branch that no pixel takes still costs a software renderer much of its price. Only the
// variants the current quality and scene can ask for are kept: each is about a megabyte on Mesa.
#pragma once

#include <string>
#include <vector>

#include "engine/render/shader_program.h"

namespace ml::render {

class LitPrograms {
 public:
  enum Feature {
    kTexture = 1,
    kDetail = 2,
    kShadows = 4,
    kPoints = 8,
    kEmissive = 16,
    kInstanced = 32,
    kVariants = 64
  };
  // What a frame can ask for: lamps' glow, and every mesh and the ground with or without lamps;
  // with the grain, the shadows, textured materials and placed copies only when the frame has them.
  static std::vector<int> Wanted(bool grain, bool shadows, bool textures, bool instanced = false);
  // The variant a draw asking for `features` uses: a lamp's glow keeps only its texture bit, and
  // every other draw gets the shadow map while the sun casts shadows.
  static int Resolve(int features, bool shadows);
  // Builds the wanted variants that are missing and lets go of the others. False with the first
  // driver error when one fails; the ones that built stay usable.
  // `detailReads` (1 or 2) is how many detail texture reads the ground's variants make; a change
  // rebuilds them.
  bool Provide(const std::vector<int>& wanted, int detailReads, std::string& error);
  bool built(int features) const { return features >= 0 && features < kVariants && programs_[features].built(); }
  ShaderProgram& operator[](int features) { return programs_[features]; }

 private:
  ShaderProgram programs_[kVariants];
  int detailReads_ = 1;
};

}  // namespace ml::render
