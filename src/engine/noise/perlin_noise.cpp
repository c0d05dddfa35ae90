// The noise seam on stb_perlin (libstb).
#include <algorithm>
#include <cmath>

#include <stb_perlin.h>

#include "platform/noise.h"

namespace ml::noise {
namespace {

// stb_perlin wraps at powers of two up to 256; anything else gives no wrap rather than a seam.
int Wrap(int w) { return w > 0 && w <= 256 && (w & (w - 1)) == 0 ? w : 0; }

}  // namespace

// Only the low 8 bits of the seed count, so 300 gives the same noise as 44.
float Perlin(float x, float y, float z, int wrapX, int wrapY, int wrapZ, int seed) {
  return stb_perlin_noise3_seed(x, y, z, Wrap(wrapX), Wrap(wrapY), Wrap(wrapZ), seed & 255);
}

float Fractal(float x, float y, float z, int octaves, float gain, int wrap, int seed) {
  float sum = 0.0f, amplitude = 1.0f, norm = 0.0f, frequency = 1.0f;
  for (int o = 0; o < std::max(octaves, 1); ++o) {
    // The wrap grows with the frequency so that each octave repeats over the same distance. From
    // 64 it goes 64, 128, 256 and then stays at 256, which still fits a whole number of times.
    const int w = wrap > 0 ? std::min(256, static_cast<int>(static_cast<float>(wrap) * frequency)) : 0;
    sum += amplitude * Perlin(x * frequency, y * frequency, z + static_cast<float>(o) * 7.31f, w, w, 0, seed + o);
    norm += amplitude;
    amplitude *= gain;
    frequency *= 2.0f;
  }
  // Dividing by the summed amplitudes keeps the scale of a single octave: three at gain 0.5 divide
  // by 1.75.
  return sum / norm;
}

float Ridged(float x, float y, float z, int octaves, float gain, int wrap, int seed) {
  float sum = 0.0f, amplitude = 1.0f, norm = 0.0f, frequency = 1.0f;
  for (int o = 0; o < std::max(octaves, 1); ++o) {
    const int w = wrap > 0 ? std::min(256, static_cast<int>(static_cast<float>(wrap) * frequency)) : 0;
    const float n = Perlin(x * frequency, y * frequency, z + static_cast<float>(o) * 7.31f, w, w, 0, seed + o);
    // Highest where the noise crosses zero: n = 0 gives 1, n = 0.25 gives 0.6 (0.36 once squared),
    // and from 0.625 up it is 0.
    const float crest = 1.0f - std::min(1.0f, std::abs(n) * 1.6f);
    sum += amplitude * crest * crest;
    norm += amplitude;
    amplitude *= gain;
    frequency *= 2.0f;
  }
  return sum / norm;
}

}  // namespace ml::noise
