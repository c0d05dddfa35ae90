// The broken windscreen's cracks, drawn as lines by the overlay.
#include "art/glass_cracks.h"

#include <cmath>
#include <map>
#include <mutex>

namespace ml {

namespace {

// Crack lines on the unit square: a few impact points with branching rays and broken rings.
std::vector<ScreenOverlay::Line> MakeCracks(int seed) {
  // The multiplier spreads neighbouring seeds apart, and unsigned arithmetic wraps by definition.
  // Seed 0 starts from 1.
  unsigned s = static_cast<unsigned>(seed) * 2654435761u + 1u;
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1. Each
    // call moves the sequence on, so an added or removed call changes all the cracks after it.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<ScreenOverlay::Line> lines;
  int impacts = 2 + static_cast<int>(rnd() * 2);
  for (int i = 0; i < impacts; ++i) {
    glm::vec2 centre(0.15f + rnd() * 0.7f, 0.15f + rnd() * 0.7f);
    int rays = 9 + static_cast<int>(rnd() * 6);
    for (int r = 0; r < rays; ++r) {
      // Each ray keeps to the first 0.6 of its own slice of the circle, so rays start out apart.
      float angle = 6.2831853f * (r + rnd() * 0.6f) / rays;
      glm::vec2 p = centre;
      float length = 0.25f + rnd() * 0.45f;
      int steps = 6;
      for (int k = 0; k < steps; ++k) {
        angle += (rnd() - 0.5f) * 0.5f;
        glm::vec2 q = p + glm::vec2(std::cos(angle), std::sin(angle)) * (length / steps);
        lines.push_back({p, q});
        if (rnd() < 0.25f) {  // a side branch
          float b = angle + (rnd() < 0.5f ? 0.7f : -0.7f);
          lines.push_back({q, q + glm::vec2(std::cos(b), std::sin(b)) * (length / steps) * 1.3f});
        }
        p = q;
      }
    }
    for (float ring : {0.035f, 0.08f}) {
      int segments = 14;
      for (int k = 0; k < segments; ++k) {
        // Dropping about three segments in ten is what breaks the ring.
        if (rnd() < 0.3f) continue;
        float a0 = 6.2831853f * k / segments, a1 = 6.2831853f * (k + 1) / segments;
        // Both radii are drawn anew for each segment, so neighbouring ends rarely meet and the
        // ring looks jagged.
        float r0 = ring * (0.85f + rnd() * 0.3f), r1 = ring * (0.85f + rnd() * 0.3f);
        lines.push_back(
            {centre + glm::vec2(std::cos(a0), std::sin(a0)) * r0, centre + glm::vec2(std::cos(a1), std::sin(a1)) * r1});
      }
    }
  }
  return lines;
}

}  // namespace

std::shared_ptr<const std::vector<ScreenOverlay::Line>> GlassCracks(int seed) {
  static std::mutex mutex;
  static std::map<int, std::weak_ptr<const std::vector<ScreenOverlay::Line>>> made;
  // Held while the lines are made, so two threads asking for one seed share one pattern.
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const std::vector<ScreenOverlay::Line>>& entry = made[seed];
  // Empty for a new seed and also once the last holder has let go; both cases build the pattern
  // again.
  if (auto alive = entry.lock()) return alive;
  auto lines = std::make_shared<const std::vector<ScreenOverlay::Line>>(MakeCracks(seed));
  entry = lines;
  return lines;
}

}  // namespace ml
