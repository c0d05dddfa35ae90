// Mudlark platform seam: animators.
//
// An `Animator` plays simple procedural animation on the parts of the object it sits on, driven
// by named boolean parameters that game code sets ("Run", "Idle", "Die" for the animals). The game
// ships no animation files; each rig is a few lines of motion code in the engine.
//
// Rigs
//   FourLegged: children named "Body", "Head", "Tail", "LegFL", "LegFR", "LegBL", "LegBR" (any of
//   them may be missing). Legs swing about their own x axis from their hip (the child's origin).
//   States, by the first set parameter in this order:
//     "Die"  the body sinks and rolls onto its side within 0.6 s and stays there;
//     "Run"  a trot: diagonal leg pairs swing together, the body bobs, the head nods;
//     "Idle" grazing: legs at rest, the head lowers and rises slowly, the tail swishes;
//     none   the rest pose.
//   The rest pose is each part's local pose when the animator first updates, and every state is
//   drawn as an offset from it, so switching states never makes parts drift.
//
// Switching the animator off (SetEnabled(false)) freezes the parts where they are; physics may
// then move them (a ragdoll). The animation runs on game time in LateUpdate.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace ml {

class Animator : public Component {
  ML_COMPONENT(Animator)

 public:
  enum class Rig { None, FourLegged };
  static constexpr const char* kRigNames[] = {"None", "FourLegged"};
  // What the parameters select, for tools and tests.
  enum class State { Rest, Idle, Run, Die };

  Animator() = default;
  // A spawned copy keeps the settings and parameters and finds its own parts.
  Animator(const Animator& other)
      : Component(other),
        rig(other.rig),
        speed(other.speed),
        strideDegrees(other.strideDegrees),
        strideRate(other.strideRate),
        parameters_(other.parameters_) {}

  Rig rig = Rig::FourLegged;
  float speed = 1.0f;        // playback speed factor
  float strideDegrees = 28;  // leg swing either side of the rest pose while running
  float strideRate = 2.2f;   // full leg cycles per second at speed 1

  // Boolean parameters; unknown names are created by SetBool and read false before that.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  State state() const;
  // Seconds since the current state began (game time, times `speed`).
  float stateTime() const { return stateTime_; }

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;

  // One named parameter (public so the field list can show it).
  struct Parameter {
    std::string name;
    bool value = false;
    void Fields(FieldVisitor& v) {
      v.Field("name", name);
      v.Field("value", value);
    }
  };

 private:
  struct Part {
    std::string name;
    Ref<GameObject> object;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void CaptureRest();
  void Pose(float dt);

  std::vector<Parameter> parameters_;
  std::vector<Part> parts_;
  bool captured_ = false;
  State lastState_ = State::Rest;
  float stateTime_ = 0.0f;
  float cycle_ = 0.0f;  // gait phase, 0..1
};

}  // namespace ml
