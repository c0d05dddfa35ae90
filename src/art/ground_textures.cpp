// Ground and track pictures from noise. Coordinates: texel (x, y), y down; every pattern is
// sampled over whole noise periods so its edges meet when it repeats.
#include "art/ground_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/noise.h"

namespace ml {
namespace {

float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Repeatable 0..1 for an integer cell.
float CellHash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
  h = (h ^ (h >> 13)) * 0x85EBCA6Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Pebbles: distance to the nearest and second nearest jittered point of a `cells`-wide grid that
// wraps, with the nearest cell's own shade. `u`, `v` in cells.
struct Pebble {
  float edge;   // 0 on the gap between two pebbles, growing inside
  float shade;  // 0..1, one value per pebble
};
Pebble Pebbles(float u, float v, int cells, int seed) {
  const int cx = static_cast<int>(std::floor(u)), cy = static_cast<int>(std::floor(v));
  float d1 = 1e9f, d2 = 1e9f, shade = 0.5f;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int gx = cx + dx, gy = cy + dy;
      const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
      const glm::vec2 p(static_cast<float>(gx) + 0.15f + 0.7f * CellHash(wx, wy, seed),
                        static_cast<float>(gy) + 0.15f + 0.7f * CellHash(wx, wy, seed + 1));
      const float d = glm::length(p - glm::vec2(u, v));
      if (d < d1) {
        d2 = d1;
        d1 = d;
        shade = CellHash(wx, wy, seed + 2);
      } else if (d < d2) {
        d2 = d;
      }
    }
  return {d2 - d1, shade};
}

float GrassPattern(float u, float v) {
  // Clumps a few texels wide over a softer meadow, and short bright blades.
  const float clumps = noise::Fractal(u * 16.0f, v * 16.0f, 0.5f, 4, 0.55f, 16, 11);
  const float blades = noise::Ridged(u * 64.0f, v * 64.0f, 1.5f, 2, 0.5f, 64, 12);
  const float fine = noise::Perlin(u * 128.0f, v * 128.0f, 2.5f, 128, 128, 0, 13);
  return 0.5f + 0.26f * clumps + 0.22f * (blades - 0.45f) + 0.08f * fine;
}

float GravelPattern(float u, float v) {
  const Pebble p = Pebbles(u * 32.0f, v * 32.0f, 32, 21);
  const float gap = Smooth(0.0f, 0.22f, p.edge);  // dark between the stones
  const float grit = noise::Perlin(u * 128.0f, v * 128.0f, 3.5f, 128, 128, 0, 22);
  return 0.22f + 0.5f * gap * (0.6f + 0.4f * p.shade) + 0.1f * grit;
}

float RockPattern(float u, float v) {
  const float body = noise::Fractal(u * 4.0f, v * 4.0f, 4.5f, 5, 0.55f, 4, 31);
  const float cracks = noise::Ridged(u * 8.0f, v * 8.0f, 5.5f, 3, 0.5f, 8, 32);
  const float grain = noise::Perlin(u * 64.0f, v * 64.0f, 6.5f, 64, 64, 0, 33);
  return 0.55f + 0.25f * body - 0.32f * Smooth(0.55f, 0.9f, cracks) + 0.07f * grain;
}

float SoilPattern(float u, float v) {
  const float clods = noise::Fractal(u * 8.0f, v * 8.0f, 7.5f, 5, 0.6f, 8, 41);
  const float speckle = noise::Perlin(u * 128.0f, v * 128.0f, 8.5f, 128, 128, 0, 42);
  return 0.5f + 0.28f * clods + 0.1f * speckle;
}

std::shared_ptr<Texture> MakeDetail(int size) {
  auto t = std::make_shared<Texture>(size, size);
  std::vector<std::uint8_t>& px = t->mutablePixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(size);
      const float v = static_cast<float>(y) / static_cast<float>(size);
      const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
      px[i + 0] = Byte(GrassPattern(u, v));
      px[i + 1] = Byte(GravelPattern(u, v));
      px[i + 2] = Byte(RockPattern(u, v));
      px[i + 3] = Byte(SoilPattern(u, v));
    }
  t->name = "GroundDetail";
  t->Apply(true);  // only drawn: the CPU copy goes once the renderer has it
  return t;
}

std::shared_ptr<Texture> MakeTrack(glm::vec4 soil, int width, int length);

}  // namespace

std::shared_ptr<Texture> GroundDetailTexture(int size) {
  size = std::clamp(size, 16, 256);
  // Made once a run: the menus and every level share it, and a rebuilt level finds it ready.
  static std::map<int, std::shared_ptr<Texture>> made;
  std::shared_ptr<Texture>& kept = made[size];
  if (!kept) kept = MakeDetail(size);
  return kept;
}

std::shared_ptr<Texture> TrackTexture(glm::vec4 soil, int width, int length) {
  width = std::clamp(width, 16, 256);
  length = std::clamp(length, 16, 1024);
  // Once a run for each look: a level started again finds its track ready.
  static std::map<std::array<int, 6>, std::shared_ptr<Texture>> made;
  std::shared_ptr<Texture>& kept =
      made[{int(soil.r * 1000), int(soil.g * 1000), int(soil.b * 1000), int(soil.a * 1000), width, length}];
  if (!kept) kept = MakeTrack(soil, width, length);
  return kept;
}

namespace {

std::shared_ptr<Texture> MakeTrack(glm::vec4 soil, int width, int length) {
  auto t = std::make_shared<Texture>(width, length);
  const glm::vec3 base(soil), rut = base * 0.72f, crown(0.36f, 0.42f, 0.2f), water(0.2f, 0.25f, 0.27f);
  const int periodsAlong = length / width;  // the noise repeats along v as often as the texture does
  for (int y = 0; y < length; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(width);  // square texels
      const float wobble = 0.02f * noise::Perlin(0.0f, v * 2.0f, 0.5f, 0, 2 * periodsAlong, 0, 51);
      const float across = u + wobble;
      // Two ruts a wheel wide, a vehicle's track apart in a ribbon about seven metres wide.
      const float rutDepth =
          std::max(1.0f - std::abs(across - 0.385f) / 0.06f, 1.0f - std::abs(across - 0.615f) / 0.06f);
      const float inRut = Smooth(0.0f, 0.5f, rutDepth);
      const float middle = 1.0f - std::min(1.0f, std::abs(across - 0.5f) / 0.07f);
      const float patch = noise::Fractal(u * 4.0f, v * 4.0f, 1.5f, 3, 0.55f, 4 * periodsAlong, 52);
      const float grit = noise::Perlin(u * 32.0f, v * 32.0f, 2.5f, 32, 32 * periodsAlong, 0, 53);
      glm::vec3 c = glm::mix(base, rut, inRut) * (0.9f + 0.18f * patch + 0.1f * grit);
      // Grass survives on the crown between the ruts, in tufts.
      const float tufts = Smooth(0.1f, 0.45f, noise::Fractal(u * 8.0f, v * 8.0f, 3.5f, 3, 0.5f, 8 * periodsAlong, 54));
      c = glm::mix(c, crown * (0.85f + 0.3f * grit), Smooth(0.3f, 0.8f, middle) * tufts * 0.8f);
      // Puddles stand in the ruts where the ground dips: dark, still water with a paler rim.
      const float dip = noise::Fractal(u * 2.0f, v * 2.0f, 4.5f, 3, 0.5f, 2 * periodsAlong, 55);
      const float puddle = Smooth(0.28f, 0.4f, dip) * inRut;
      c = glm::mix(c, base * 1.15f, Smooth(0.2f, 0.3f, dip) * inRut * (1.0f - puddle) * 0.5f);
      c = glm::mix(c, water, puddle);
      // Frayed edges: the track fades into the grass over its outer eighth.
      const float edgeNoise = 0.05f * noise::Fractal(v * 4.0f, u * 2.0f, 6.5f, 3, 0.5f, 4 * periodsAlong, 56);
      const float edge = std::min(across, 1.0f - across) + edgeNoise;
      const float alpha = Smooth(0.0f, 0.14f, edge);
      t->SetPixel(x, y, glm::vec4(c, alpha));
    }
  t->name = "Track";
  t->Apply(true);
  return t;
}

}  // namespace
}  // namespace ml
