// Mudlark platform seam: gradient noise for art made by code (ground textures, clouds).
//
// Perlin noise in three dimensions, from a library made for it. The values are smooth, repeatable
// for the same inputs and about -1..1 (rarely beyond ±0.9). A `wrap` of N (a power of two up to
// 256, or 0 for none) makes the noise repeat every N units along that axis, which is what a
// texture that tiles needs: sample it over [0, N) and its edges meet.
#pragma once

namespace ml::noise {

// One octave; `seed` picks one of 256 unrelated noise fields.
float Perlin(float x, float y, float z, int wrapX = 0, int wrapY = 0, int wrapZ = 0, int seed = 0);

// `octaves` of Perlin noise, each at twice the frequency and `gain` times the amplitude of the
// one before, normalised back to about -1..1. With `wrap` > 0 every octave repeats over
// [0, wrap) in x and y at the base frequency (x and y given in those units), so the sum tiles.
float Fractal(float x, float y, float z, int octaves, float gain = 0.5f, int wrap = 0, int seed = 0);

// Ridged fractal noise, 0..1: sharp crests where the noise crosses zero (cracks, veins, pebble
// edges). Tiles like Fractal.
float Ridged(float x, float y, float z, int octaves, float gain = 0.5f, int wrap = 0, int seed = 0);

}  // namespace ml::noise
