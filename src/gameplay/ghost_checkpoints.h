// The checkpoints of a level's route where the ghost's time is compared with the player's: gates
// every kCheckpointSpacing metres along the road (none on the last stretch, where the finish
// itself tells). A vehicle passes a gate when it is past the gate's line across the road and
// within kGateRadius of its middle; gates are passed in order, so a gate that is missed (a short
// cut) keeps the next ones waiting until the vehicle comes by it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace ml {

inline constexpr float kCheckpointSpacing = 120.0f;  // metres of road between two gates
inline constexpr float kGateRadius = 35.0f;          // metres from the gate's middle that count

struct Checkpoint {
  glm::vec3 position{0.0f};             // on the road
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // along the road, level
};

// The gates of a route given by its points (at least two; fewer give none).
std::vector<Checkpoint> RouteCheckpoints(const std::vector<glm::vec3>& route, float spacing = kCheckpointSpacing);

// Follows one vehicle through the gates.
class CheckpointTracker {
 public:
  explicit CheckpointTracker(const std::vector<Checkpoint>* gates = nullptr) : gates_(gates) {}
  // The gate passed at `position`, if the next gate is passed there.
  std::optional<std::size_t> Step(const glm::vec3& position);
  std::size_t next() const { return next_; }

 private:
  const std::vector<Checkpoint>* gates_;
  std::size_t next_ = 0;
};

}  // namespace ml
