// The level autopilot: drives the active vehicle along the level's route for tests, demos and
// players who want to watch a level.
//
// It works only through the controls a player has: each frame it sets the touch layers' virtual
// axes "Vertical" (throttle) and "Horizontal" (steering) as the on-screen pedals and steering do;
// it never moves the vehicle or touches its physics. It steers by pure pursuit of a point ahead on
// the route, picks a speed from the route's speeds, its bends and what lies ahead (it stops for
// crossing animals and crawls past fallen rocks), and when the vehicle stalls against something
// it backs off for a moment and tries again.
//
// Switched off by default; the automation's `autopilot on|off` and the R key (AutopilotKey) switch
// it. Switching it off releases the axes it held.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace ml {

class LevelRoute;
class AnimalMove;

class Autopilot : public Component {
  ML_COMPONENT(Autopilot)

 public:
  // Tuning (metres, seconds, m/s²).
  float lookAheadMin = 6.0f;       // pursuit point distance at a crawl
  float lookAheadPerSpeed = 0.5f;  // extra metres of look-ahead per m/s
  float lateralGrip = 3.5f;        // m/s² of sideways acceleration it allows in bends
  float braking = 3.0f;            // m/s² it plans to brake with before a slower stretch
  float stuckSeconds = 2.0f;       // pushing without moving this long means stuck
  float reverseSeconds = 1.8f;     // how long it backs off when stuck

  // What it decided last frame, for the inspector and tests.
  float throttle = 0.0f;
  float steer = 0.0f;
  float targetSpeed = 0.0f;
  float speed = 0.0f;  // the vehicle's speed along its facing, m/s
  int waypoint = 0;    // index of the route segment it is on

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  int recoveries() const { return recoveries_; }

 private:
  struct Car;
  bool Sense(Car& car);
  void Track(const Car& car);
  float PlanSpeed(const Car& car) const;
  float HazardSpeed(const Car& car) const;
  void Feed(float throttleValue, float steerValue);

  const LevelRoute* route_ = nullptr;
  Ref<GameObject> level_;
  std::vector<Ref<Component>> animals_;
  float stuckTime_ = 0.0f;
  float reverseTime_ = 0.0f;
  float reverseSteer_ = 0.0f;
  int recoveries_ = 0;
};

// Switches the scene's Autopilot on and off with the R key (windowed play).
class AutopilotKey : public Component {
  ML_COMPONENT(AutopilotKey)

 public:
  void Update() override;
};

// Adds a switched-off Autopilot and its key to `object` (the gameplay scene's controller object).
Autopilot* AddAutopilot(GameObject& object);

}  // namespace ml
