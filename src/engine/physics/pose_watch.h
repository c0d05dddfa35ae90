// Which transforms have moved: a version per transform that goes up whenever its own local
// values, its parent, or anything above it changed, worked out once per pass and shared by every
// collider below the same parents. Engine-internal.
//
// Static colliders are placed again only when their transform's version differs from the one
// they were placed at; most of a level never moves, and looking at each collider's whole chain of
// transforms every step was most of the cost of a level's static colliders. Transforms are plain
// fields that game code writes directly, so nothing tells the world of a move: the versions come
// from comparing each watched transform's local values with the last ones seen.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ml {

class Transform;

class PoseWatch {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Starts a pass: versions are worked out at most once per pass, when first asked.
  void BeginPass() { ++pass_; }
  // The entry that watches `t` (made on first use; valid until Forget).
  std::uint32_t Watch(const Transform& t);
  // The version of the entry's transform in this pass. `entry` must watch a transform that is
  // still there (a collider's own object).
  std::uint64_t Version(std::uint32_t entry);
  // Drops every entry (kept entries of transforms long gone would otherwise pile up); handles
  // taken before are no longer valid, which `epoch` tells.
  void Forget();
  std::uint32_t epoch() const { return epoch_; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    const Transform* transform = nullptr;
    const Transform* parent = nullptr;
    std::uint32_t parentEntry = kNone;
    std::uint64_t parentVersion = 0;  // the parent's version when last looked at
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint64_t version = 0;
    std::uint64_t pass = 0;  // the pass `version` was worked out in
  };
  std::vector<Entry> entries_;
  std::unordered_map<const Transform*, std::uint32_t> index_;
  std::uint64_t pass_ = 1;
  std::uint32_t epoch_ = 1;
};

}  // namespace ml
