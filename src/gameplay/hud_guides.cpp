/*
 * Works out what the driving screen shows from the game manager's state, anew each frame. The
 * speedometer turns the vehicle body's velocity into a number and a dial share. The route arrow
 * picks a target with PointAhead, or the nearest route point when off the track, has
 * PointerDegrees turn it into an angle against the camera, and shows the closest of its ready-made
 * sprites. Awake must have filled those sprites before LateUpdate picks one.
 */
#include "gameplay/hud_guides.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "art/icons.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_route.h"
#include "gameplay/play_area_guard.h"
#include "platform/physics.h"

namespace ml {
namespace {

// The vehicle only while the clock runs and the level is not complete, otherwise nullptr.
GameObject* ActiveVehicle() {
  GameManager* gm = GameManager::instance;
  return gm && gm->isTime && !gm->IsComplete ? gm->ActiveVehicle.get() : nullptr;
}

}  // namespace

void Speedometer::Update() {
  GameObject* car = GameManager::instance ? GameManager::instance->ActiveVehicle.get() : nullptr;
  auto* body = car ? car->GetComponent<Rigidbody>() : nullptr;
  // Metres per second to km/h, vertical speed included: 25 m/s reads 90. No vehicle or no body
  // reads 0.
  kmh = body ? glm::length(body->velocity()) * 3.6f : 0.0f;
  if (speedText) speedText->text = std::to_string(static_cast<int>(std::lround(kmh)));
  // The lower bound of 1 keeps a zero top speed from dividing by zero.
  if (dial) dial->fillAmount = std::clamp(kmh / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
}

void Speedometer::Fields(FieldVisitor& v) {
  v.Field("speedText", speedText);
  v.Field("dial", dial);
  v.Field("topSpeed", topSpeed);
  v.Field("kmh", kmh);
}

// Finds the nearest place on the line, then walks on from it segment by segment. With points at z
// = 0, 20 and 60, from z = 5 and 35 m ahead, 15 m are used up to the second point and the other 20
// end at z = 40.
glm::vec3 PointAhead(const std::vector<glm::vec3>& points, const glm::vec3& from, float ahead) {
  if (points.empty()) return from;
  if (points.size() == 1) return points.front();
  // The nearest segment and how far along it, in x and z.
  std::size_t best = 0;
  float bestT = 0.0f, bestDistance = 1e30f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a(points[i].x, points[i].z), ab = glm::vec2(points[i + 1].x, points[i + 1].z) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(glm::vec2(from.x, from.z) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(glm::vec2(from.x, from.z) - (a + ab * t));
    // The strict comparison keeps the earlier segment when two are equally near.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      bestT = t;
    }
  }
  glm::vec3 at = points[best] + (points[best + 1] - points[best]) * bestT;
  float left = ahead;
  for (std::size_t i = best + 1; i < points.size(); ++i) {
    const float step = glm::length(points[i] - at);
    if (step >= left) return at + (points[i] - at) * (left / step);
    left -= step;
    at = points[i];
  }
  return points.back();
}

// Both directions become yaws with 0 along +z and 90 along +x, and their difference is wrapped: a
// yaw of 170 seen by a camera at -170 gives 340, so -20.
float PointerDegrees(const glm::vec3& cameraForward, const glm::vec3& from, const glm::vec3& target) {
  const float facing = std::atan2(cameraForward.x, cameraForward.z);
  const glm::vec3 d = target - from;
  // A target straight above, below or at `from` has no bearing, so the pointer stays upright.
  if (std::abs(d.x) + std::abs(d.z) < 1e-4f) return 0.0f;
  float a = glm::degrees(std::atan2(d.x, d.z) - facing);
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

void RouteArrow::Awake() {
  for (int i = 0; i < kDirections; ++i) {
    auto sprite = std::make_shared<Sprite>();
    // One picture for every 22.5 degrees; LateUpdate swaps pictures and never turns the image.
    sprite->texture = PointerTexture(360.0f * static_cast<float>(i) / kDirections, 96, {1.0f, 0.82f, 0.2f, 1.0f});
    sprite->rect = {0, 0, 96, 96};
    sprites_.push_back(sprite);
  }
}

void RouteArrow::LateUpdate() {
  if (!pointer) return;
  GameObject* car = ActiveVehicle();
  GameManager* gm = GameManager::instance;
  LevelInfo* level = gm ? gm->CurrentLevel() : nullptr;
  auto* route = level && level->LevelParent ? level->LevelParent->GetComponent<LevelRoute>() : nullptr;
  // A non-null car also proves that `gm` is set, which makes the later uses of `gm` valid.
  const bool show = car && gm->MainCam && route && route->points.size() >= 2;
  if (pointer->enabled() != show) pointer->SetEnabled(show);
  if (!show) return;
  const glm::vec3 at = car->transform().position();
  const RoutePlace nearest = NearestRoutePlace(route->points, at);
  // Measured flat, so a height difference between vehicle and route does not count as being off
  // the track.
  const float away = glm::length(glm::vec2(nearest.position.x - at.x, nearest.position.z - at.z));
  const glm::vec3 target = away > offTrack ? nearest.position : PointAhead(route->points, at, lookAhead);
  degrees = PointerDegrees(gm->MainCam->transform().forward(), at, target);
  const int step = static_cast<int>(std::lround(degrees / (360.0f / kDirections)));
  // The remainder of a negative number is negative in C++, so it is shifted up first: -45 degrees
  // is step -2 and picks sprite 14.
  pointer->sprite = sprites_[static_cast<std::size_t>(((step % kDirections) + kDirections) % kDirections)];
}

void RouteArrow::Fields(FieldVisitor& v) {
  v.Field("pointer", pointer);
  v.Field("lookAhead", lookAhead);
  v.Field("offTrack", offTrack);
  v.Field("degrees", degrees);
}

}  // namespace ml
