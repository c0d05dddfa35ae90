// Where the parts of the running gear are in the world during one rig update.
//
// The parts hang up to seven levels below the vehicle (chassis, axle, its middle and right end,
// the axle end, the knuckle, the hub), and one update asks where dozens of them are and which
// way they face, several times over. Asking a Transform walks its whole parent chain each time;
// here each part's frame is worked out once from its parent's and kept until the update turns or
// moves that part, which forgets the part and everything hanging from it.
//
// Nothing is kept from one update to the next (Begin forgets everything), so a part moved by
// anyone else between updates is seen where it is. The table allocates only while it grows to
// the size of the rig, in the first updates.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace ml {

class RigPoses {
 public:
  // Starts an update: every pose is worked out afresh when next asked.
  void Begin() { ++stamp_; }

  glm::vec3 Position(const Transform& t);
  glm::quat Rotation(const Transform& t);
  glm::vec3 Up(const Transform& t) { return Rotation(t) * glm::vec3(0.0f, 1.0f, 0.0f); }
  glm::vec3 Right(const Transform& t) { return Rotation(t) * glm::vec3(1.0f, 0.0f, 0.0f); }
  glm::vec3 Forward(const Transform& t) { return Rotation(t) * glm::vec3(0.0f, 0.0f, 1.0f); }
  // A world point in the local space of `t`.
  glm::vec3 InverseTransformPoint(const Transform& t, const glm::vec3& world);

  // Transform::LookAt through the kept poses: turns `part` so its forward axis points at the world
  // point `target`, with `up` as the world up direction.
  void LookAt(Transform& part, const glm::vec3& target, const glm::vec3& up);
  // `a` looks at `b`, then `b` looks at `a`, both with `up`: the second turn is the first's turned
  // about its up by half a circle (looking back along the same line), so it is not worked out anew.
  void LookAtEachOther(Transform& a, Transform& b, const glm::vec3& up);
  // Spins `part` about its own z axis by `degrees` (Transform::Rotate about z alone).
  void SpinZ(Transform& part, float degrees);
  // The local values of `t` were changed: forget its pose and those of everything below it.
  void Changed(const Transform& t);

 private:
  // A part's frame in the world: its axes (scaled) and origin, and its rotation.
  struct Frame {
    glm::mat3 basis{1.0f};
    glm::vec3 origin{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Slot {
    const Transform* key = nullptr;
    std::uint32_t stamp = 0;  // the frame holds for the update with this stamp
    Frame frame;
  };
  // The world rotation that points forward along `dir` (not normalised) with `up`, as
  // Transform::LookAt makes it; false when `dir` is too short to point anywhere.
  static bool LookRotation(glm::vec3 dir, const glm::vec3& up, glm::quat& rotation);
  // Gives `part` the world rotation `world` under its parent's frame.
  void SetWorldRotation(Transform& part, const glm::quat& parentRotation, const glm::quat& world);
  // The frame of `t`, or the world's for nullptr.
  const Frame& FrameOf(const Transform* t);
  Slot& SlotOf(const Transform& t);
  Slot* Find(const Transform& t);
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t stamp_ = 1;
  const Frame world_{};
};

}  // namespace ml
