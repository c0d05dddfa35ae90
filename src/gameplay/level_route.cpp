#include "gameplay/level_route.h"

#include <glm/geometric.hpp>

namespace ml {

float LevelRoute::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  return total;
}

}  // namespace ml
