/*
 * Turns the level route into throttle and steering, once per frame. Update has Sense fill a Car
 * snapshot and refresh the cached route, then Track settles the current segment, and PlanSpeed and
 * the pursuit loop both start from that segment, so the order matters. Each path through Update
 * ends in Feed, which writes the axes and mirrors the values into the public fields.
 */
#include "gameplay/autopilot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "driving/offroad_car_controller.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_route.h"
#include "gameplay/props_animal.h"
#include "gameplay/props_rock_fall.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace ml {

namespace {
constexpr float kWheelbase = 2.7f;     // metres; close enough for every vehicle of the line-up
constexpr float kAnimalWatch = 40.0f;  // metres ahead in which crossing animals matter
constexpr float kRockWatch = 25.0f;

// Route and hazard geometry is done in the ground plane: world z becomes the vector's y, and
// height differences do not count as distance.
glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }
}  // namespace

struct Autopilot::Car {
  GameObject* object = nullptr;
  OffroadCarController* controller = nullptr;
  glm::vec2 position{0.0f};
  glm::vec2 forward{0.0f, 1.0f};
  float speed = 0.0f;  // along its facing, m/s (negative backwards)
  // Full-lock angle in degrees, kept at 30 when the controller is absent or reports 1 or less, so
  // Update never divides by zero.
  float steeringAngle = 30.0f;
};

void Autopilot::Fields(FieldVisitor& v) {
  v.Field("lookAheadMin", lookAheadMin);
  v.Field("lookAheadPerSpeed", lookAheadPerSpeed);
  v.Field("lateralGrip", lateralGrip);
  v.Field("braking", braking);
  v.Field("stuckSeconds", stuckSeconds);
  v.Field("reverseSeconds", reverseSeconds);
  v.Field("throttle", throttle);
  v.Field("steer", steer);
  v.Field("targetSpeed", targetSpeed);
  v.Field("speed", speed);
  v.Field("waypoint", waypoint);
}

void Autopilot::OnEnable() {
  Log::Info("Autopilot on");
  stuckTime_ = reverseTime_ = 0.0f;
}

void Autopilot::OnDisable() {
  Feed(0.0f, 0.0f);
  Log::Info("Autopilot off");
}

void Autopilot::Feed(float throttleValue, float steerValue) {
  throttle = throttleValue;
  steer = steerValue;
  TouchControls::SetAxis(TouchControls::kButtonLayer, "Vertical", throttleValue);
  TouchControls::SetAxis(TouchControls::kButtonLayer, "Horizontal", steerValue);
  TouchControls::SetAxis(TouchControls::kWheelLayer, "Horizontal", steerValue);
}

// Returns false when there is nothing to drive or follow; the caller must then not use the car or
// route_.
bool Autopilot::Sense(Car& car) {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->ActiveVehicle) return false;
  LevelInfo* level = gm->CurrentLevel();
  if (!level || !level->LevelParent) return false;
  if (level_.get() != level->LevelParent.get()) {
    // A new level: start at its first waypoint and learn where its animals are.
    level_ = level->LevelParent;
    route_ = level_->GetComponent<LevelRoute>();
    waypoint = 0;
    animals_.clear();
    for (AnimalMove* a : level_->GetComponentsInChildren<AnimalMove>(true)) animals_.emplace_back(a);
  }
  // One segment needs two points. Track and PlanSpeed index waypoint + 1 without checking and rely
  // on this.
  if (!route_ || route_->points.size() < 2) return false;
  car.object = gm->ActiveVehicle.get();
  car.controller = car.object->GetComponent<OffroadCarController>();
  if (car.controller && car.controller->SteeringAngle > 1.0f) car.steeringAngle = car.controller->SteeringAngle;
  Transform& t = car.object->transform();
  car.position = Flat(t.position());
  const glm::vec2 f = Flat(t.forward());
  // A car standing on its nose or tail has almost no ground heading; it keeps the default forward,
  // as normalizing a zero vector would give NaN.
  if (glm::length(f) > 1e-3f) car.forward = glm::normalize(f);
  if (auto* rb = car.object->GetComponent<Rigidbody>()) car.speed = glm::dot(Flat(rb->velocity()), car.forward);
  return true;
}

// Moves `waypoint` on to the segment the car is beside (never back), looking a few ahead so a cut
// corner is not chased.
void Autopilot::Track(const Car& car) {
  const auto& pts = route_->points;
  const int last = static_cast<int>(pts.size()) - 2;
  int best = waypoint;
  float bestDist = 1e30f;
  for (int i = waypoint; i <= std::min(last, waypoint + 4); ++i) {
    const glm::vec2 a = Flat(pts[i]), ab = Flat(pts[i + 1]) - a;
    // Position of the car's projection along the segment, 0 at its start and 1 at its end; the
    // floor on the divisor covers two coinciding points.
    const float u = std::clamp(glm::dot(car.position - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    const float d = glm::length(car.position - (a + ab * u));
    // A later segment wins only if it is more than 0.5 m closer. At distances 3.0 and 2.7 the
    // earlier one stays, which stops flicker near a shared corner.
    if (d < bestDist - 0.5f) {
      bestDist = d;
      best = i;
    }
  }
  waypoint = best;
  const glm::vec2 a = Flat(pts[waypoint]), b = Flat(pts[waypoint + 1]);
  // Past the far end of the segment the car moves on even if the distance test has not switched
  // yet. Stopping at last keeps waypoint + 1 a valid index.
  if (waypoint < last && glm::dot(car.position - b, b - a) > 0.0f) ++waypoint;
}

// Takes the lowest of the current segment's speed, what braking allows for the points ahead within
// 120 m, and the hazard limit.
float Autopilot::PlanSpeed(const Car& car) const {
  const auto& pts = route_->points;
  const auto& speeds = route_->speeds;
  auto speedAt = [&](std::size_t i) { return i < speeds.size() ? speeds[i] : 10.0f; };
  float plan = speedAt(waypoint);
  // Ahead: each waypoint's speed (and its bend) must be reachable with gentle braking.
  float dist = glm::length(Flat(pts[waypoint + 1]) - car.position);
  for (std::size_t j = waypoint + 1; j < pts.size() && dist < 120.0f; ++j) {
    float corner = speedAt(j);
    if (j + 1 < pts.size()) {
      const glm::vec2 in = Flat(pts[j]) - Flat(pts[j - 1]), out = Flat(pts[j + 1]) - Flat(pts[j]);
      const float li = glm::length(in), lo = glm::length(out);
      if (li > 0.1f && lo > 0.1f) {
        const float turn = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
        // The bend's radius is about the shorter leg divided by the turn in radians. Legs of 10 m
        // turning by 0.5 give 20 m, and with grip 3.5 the limit is sqrt(70), about 8.4 m/s.
        if (turn > 0.05f) corner = std::min(corner, std::sqrt(lateralGrip * std::min(li, lo) / turn));
      }
    }
    // Highest speed now that still allows slowing to the corner speed over dist: for 5 m/s in 20 m
    // with braking 3, sqrt(25 + 120) is about 12 m/s.
    plan = std::min(plan, std::sqrt(corner * corner + 2.0f * braking * dist));
    if (j + 1 < pts.size()) dist += glm::length(Flat(pts[j + 1]) - Flat(pts[j]));
  }
  return std::min(plan, HazardSpeed(car));
}

// Returns a huge value when nothing is in the way, so the caller's min leaves its plan unchanged.
float Autopilot::HazardSpeed(const Car& car) const {
  float limit = 1e9f;
  const glm::vec2 side{car.forward.y, -car.forward.x};
  auto ahead = [&](const glm::vec2& p, float range, float halfWidth) {
    const glm::vec2 d = p - car.position;
    const float along = glm::dot(d, car.forward);
    // The box starts 2 m behind the car's origin, so a hazard right beside it still counts.
    return along > -2.0f && along < range && std::abs(glm::dot(d, side)) < halfWidth;
  };
  for (const auto& ref : animals_) {
    auto* animal = static_cast<AnimalMove*>(ref.get());
    if (!animal || !animal->gameObject().activeInHierarchy() || animal->isReached()) continue;
    const glm::vec2 p = Flat(animal->transform().position());
    if (!ahead(p, kAnimalWatch, 14.0f)) continue;
    // Walking across: wait for it. Still waiting by the road: come up slowly, it will start.
    limit = std::min(limit, animal->enabled() ? 0.0f : 7.0f);
  }
  for (DestroyRocks* fall : FindObjectsOfType<DestroyRocks>())
    for (const auto& rock : fall->Rocks)
      if (rock && ahead(Flat(rock->transform().position()), kRockWatch, 5.0f)) limit = std::min(limit, 4.0f);
  return limit;
}

void Autopilot::Update() {
  Car car;
  GameManager* gm = GameManager::instance;
  // Sense runs first: gm is known to be non-null only once it has succeeded.
  if (!Sense(car) || !gm->isTime || gm->IsComplete) {
    Feed(0.0f, 0.0f);
    return;
  }
  Track(car);
  speed = car.speed;
  const float dt = Time::deltaTime();

  // Pursuit point: a little way ahead along the route from where the car is.
  const auto& pts = route_->points;
  float reach = lookAheadMin + lookAheadPerSpeed * std::abs(car.speed);
  glm::vec2 target = Flat(pts.back());
  glm::vec2 from = car.position;
  // Spends reach leg by leg, the first leg running from the car itself. At 10 m/s reach is 11 m;
  // with the next point 4 m away, 7 m remain for the following leg. If the route runs out, the
  // target stays its last point.
  for (std::size_t i = waypoint + 1; i < pts.size(); ++i) {
    const glm::vec2 p = Flat(pts[i]);
    const float seg = glm::length(p - from);
    if (seg >= reach) {
      target = from + (p - from) * (reach / seg);
      break;
    }
    reach -= seg;
    from = p;
  }
  const glm::vec3 local = car.object->transform().InverseTransformPoint({target.x, 0.0f, target.y});
  const glm::vec2 l{local.x, local.z};
  const float d2 = std::max(glm::dot(l, l), 1.0f);
  // Pure pursuit: the arc through the target has curvature 2x / d². A target 2 m right and 10 m
  // ahead gives about 5.9 degrees, or 0.2 of a 30 degree lock.
  const float wheelAngle = glm::degrees(std::atan(kWheelbase * 2.0f * l.x / d2));
  float steerValue = std::clamp(wheelAngle / car.steeringAngle, -1.0f, 1.0f);

  targetSpeed = PlanSpeed(car);
  if (car.controller) targetSpeed = std::min(targetSpeed, car.controller->MaxSpeed + 1.0f);

  // Unsticking: back off with the wheels turned the other way, then try again.
  if (reverseTime_ > 0.0f) {
    reverseTime_ -= dt;
    Feed(-1.0f, reverseSteer_);
    return;
  }
  float throttleValue;
  const float error = targetSpeed - car.speed;
  if (targetSpeed < 0.3f) {
    throttleValue = car.speed > 1.2f ? -0.7f : 0.0f;  // stop, but never start reversing
  } else if (error < -1.5f && car.speed > 2.0f) {
    throttleValue = std::clamp(0.3f * error, -1.0f, 0.0f);
  } else {
    // The 0.2 offset holds speed against drag: on target the throttle is 0.2, and it reaches zero
    // at 0.5 m/s too fast.
    throttleValue = std::clamp(0.4f * error + 0.2f, 0.0f, 1.0f);
  }
  // Pushing without getting anywhere (and not waiting on purpose).
  if (throttleValue > 0.3f && std::abs(car.speed) < 0.5f) {
    stuckTime_ += dt;
    if (stuckTime_ > stuckSeconds) {
      stuckTime_ = 0.0f;
      reverseTime_ = reverseSeconds;
      reverseSteer_ = steerValue >= 0.0f ? -1.0f : 1.0f;
      ++recoveries_;
      Log::Info("Autopilot: stuck, backing off");
    }
  } else {
    // Drains rather than resets, so a brief twitch does not wipe out the time already spent stuck.
    stuckTime_ = std::max(0.0f, stuckTime_ - dt);
  }
  Feed(throttleValue, steerValue);
}

void AutopilotKey::Update() {
  if (!Input::GetKeyDown(KeyCode::R)) return;
  // Without an Autopilot in the scene the key does nothing.
  if (auto* pilot = FindObjectOfType<Autopilot>(/*includeInactive=*/true)) pilot->SetEnabled(!pilot->enabled());
}

Autopilot* AddAutopilot(GameObject& object) {
  auto* pilot = object.AddComponent<Autopilot>();
  pilot->SetEnabled(false);
  object.AddComponent<AutopilotKey>();
  return pilot;
}

}  // namespace ml
