// SuvController: the mission triggers on every player vehicle.
//
// A level is laid out with trigger volumes, each known by its tag. When the vehicle enters, stays
// in or leaves one, this component reacts: the ramp warning hands the view to the follow camera,
// the final-jump volume plays a slowed-down shot from a scene camera, rock volumes drop rocks,
// animals start across the road, each stretch gets its own speed / power / brake limits, "Water"
// volumes note that the vehicle is wet, and "Fail" / "Finish" end the level: a banner slides in at
// once and the level controller is called 2 s of real time later.
// Every frame it also turns the guide arrow to the finish, keeps the camera on the vehicle after
// a crash and shows the water spray while the vehicle is in water and the splash button is held.
#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/audio.h"
#include "platform/scene.h"

namespace ml {

class OffroadCarController;
class Collider;
class Material;
class RectTransform;

class SuvController : public Component {
  ML_COMPONENT(SuvController)

 public:
  // Messages of the message bar.
  static constexpr const char* kRampMessage =
      "Ramp Is Ahead becarefull in your drive jump and land on island to finish your mission.";
  static constexpr const char* kAnimalMessage = "Animals are passing becarefull while passing them.";
  static constexpr float kEndDelay = 2.0f;     // real seconds from a Fail / Finish to the controller
  static constexpr float kShotSeconds = 5.0f;  // real seconds of the final-jump shot
  static constexpr float kShotTimeScale = 0.5f;
  static constexpr float kMessageSeconds = 6.0f;  // real seconds the message bar stays up

  Ref<AudioSource> GlassBrake;                     // glass-breaking sound (played on a heavy dent)
  Ref<GameObject> WaterParticles;                  // spray around the vehicle
  Ref<GameObject> EndPointParticles;               // shown at the finish
  Ref<GameObject> waterSplash;                     // template of the splash spawned at a crash
  Ref<GameObject> HandBackLight;                   // hand-brake light
  Ref<GameObject> CarBackLightSystem;              // reversing lights
  Ref<GameObject> Glass;                           // broken-glass overlay
  Ref<GameObject> TargetPoint;                     // what the cameras look at
  std::shared_ptr<Material> GlassMaterial;         // the windows' material
  glm::vec4 GlassColor{0.55f, 0.7f, 0.8f, 0.45f};  // window colour set when the vehicle starts
  Ref<GameObject> Cameras;                         // children 1..3 are the fixed camera points
  Ref<GameObject> Arrow;                           // guide arrow to the finish (may be empty)
  bool iswater = false;                            // inside a "Water" volume

  void Fields(FieldVisitor& v) override;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The player leaves the level through the loader: the crash or finish on its way to the level
  // controller stops here, so nothing ends the level under the loading panel.
  void CancelLevelEnd();

  // State, readable for tests and tools.
  bool isFailed() const { return IsFail; }
  bool isOnIsland() const { return IsOnIsland; }
  GameObject* shotCamera() const { return tempcam.get(); }

 private:
  void RampWarning(GameObject& volume);
  void FinalJumpShot(GameObject& volume);
  void RockFall(GameObject& volume);
  void Crash();
  void Finish(Collider& volume);
  void AnimalCrossing(GameObject& animal);
  void ShowMessage(const std::string& text);
  void SetLimits(float maxSpeed, float motorPower, float brakingTorque);
  void SlideBannerIn(RectTransform* banner);
  Routine HideMessageLater();
  Routine EndOfShot();
  Routine FailLater();
  Routine CompleteLater();
  OffroadCarController* Car() const;

  bool IsOnIsland = false;  // passed the final-jump volume
  bool IsFail = false;      // a "Fail" volume was entered; the crash runs once
  Ref<GameObject> tempcam;  // scene camera of the final-jump shot
  Ref<GameObject> temp;     // not used
  RoutineId messageRoutine_;
  RoutineId failRoutine_;      // the crash's wait for the level controller
  RoutineId completeRoutine_;  // the finish's
};

}  // namespace ml
