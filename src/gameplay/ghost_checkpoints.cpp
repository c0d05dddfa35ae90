/*
 * Turns a road polyline into evenly spaced gates and walks one vehicle through them in order.
 */
#include "gameplay/ghost_checkpoints.h"

#include <glm/geometric.hpp>

namespace ml {

std::vector<Checkpoint> RouteCheckpoints(const std::vector<glm::vec3>& route, float spacing) {
  std::vector<Checkpoint> gates;
  // Zero spacing is refused too: nextGate would never advance and the loop below would not end.
  if (route.size() < 2 || !(spacing > 0.0f)) return gates;
  float total = 0.0f;
  for (std::size_t i = 1; i < route.size(); ++i) total += glm::distance(route[i - 1], route[i]);
  // With 600 m of road and a spacing of 120, gates fall at 120, 240, 360 and 480, since the limit
  // is 540.
  float along = 0.0f, nextGate = spacing;
  for (std::size_t i = 1; i < route.size(); ++i) {
    const glm::vec3 a = route[i - 1], b = route[i];
    const float length = glm::distance(a, b);
    glm::vec3 dir = b - a;
    dir.y = 0.0f;
    if (length <= 0.0f || glm::length(dir) <= 0.0f) continue;
    dir = glm::normalize(dir);
    // Gates stop short of the last stretch: the finish itself tells there.
    while (nextGate <= along + length && nextGate < total - spacing * 0.5f) {
      gates.push_back({a + (b - a) * ((nextGate - along) / length), dir});
      nextGate += spacing;
    }
    along += length;
  }
  return gates;
}

std::optional<std::size_t> CheckpointTracker::Step(const glm::vec3& position) {
  if (!gates_ || next_ >= gates_->size()) return std::nullopt;
  const Checkpoint& gate = (*gates_)[next_];
  const glm::vec3 offset = position - gate.position;
  if (glm::dot(offset, gate.forward) < 0.0f || glm::length(offset) > kGateRadius) return std::nullopt;
  // The index returned is the gate just passed; one call passes one gate at most.
  return next_++;
}

}  // namespace ml
