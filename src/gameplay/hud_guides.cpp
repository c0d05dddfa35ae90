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

GameObject* ActiveVehicle() {
  GameManager* gm = GameManager::instance;
  return gm && gm->isTime && !gm->IsComplete ? gm->ActiveVehicle.get() : nullptr;
}

}  // namespace

void Speedometer::Update() {
  GameObject* car = GameManager::instance ? GameManager::instance->ActiveVehicle.get() : nullptr;
  auto* body = car ? car->GetComponent<Rigidbody>() : nullptr;
  kmh = body ? glm::length(body->velocity()) * 3.6f : 0.0f;
  if (speedText) speedText->text = std::to_string(static_cast<int>(std::lround(kmh)));
  if (dial) dial->fillAmount = std::clamp(kmh / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
}

void Speedometer::Fields(FieldVisitor& v) {
  v.Field("speedText", speedText);
  v.Field("dial", dial);
  v.Field("topSpeed", topSpeed);
  v.Field("kmh", kmh);
}

glm::vec3 PointAhead(const std::vector<glm::vec3>& points, const glm::vec3& from, float ahead) {
  if (points.empty()) return from;
  return PointAhead(points, NearestRoutePlace(points, from), ahead);
}

glm::vec3 PointAhead(const std::vector<glm::vec3>& points, const RoutePlace& start, float ahead) {
  if (points.size() < 2) return points.empty() ? start.position : points.front();
  glm::vec3 at = start.position;
  float left = ahead;
  for (std::size_t i = start.segment + 1; i < points.size(); ++i) {
    const float step = glm::length(points[i] - at);
    if (step >= left) return at + (points[i] - at) * (left / step);
    left -= step;
    at = points[i];
  }
  return points.back();
}

float PointerDegrees(const glm::vec3& cameraForward, const glm::vec3& from, const glm::vec3& target) {
  const float facing = std::atan2(cameraForward.x, cameraForward.z);
  const glm::vec3 d = target - from;
  if (std::abs(d.x) + std::abs(d.z) < 1e-4f) return 0.0f;
  float a = glm::degrees(std::atan2(d.x, d.z) - facing);
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

std::shared_ptr<Sprite> RouteArrow::PaintPointer(int direction) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = PointerTexture(360.0f * static_cast<float>(direction) / kDirections, 96, {1.0f, 0.82f, 0.2f, 1.0f});
  sprite->rect = {0, 0, 96, 96};
  return sprite;
}

void RouteArrow::UseSprites(std::vector<std::shared_ptr<Sprite>> sprites) {
  if (sprites.size() == kDirections) sprites_ = std::move(sprites);
}

void RouteArrow::Awake() {
  if (sprites_.size() == kDirections) return;
  sprites_.clear();
  for (int i = 0; i < kDirections; ++i) sprites_.push_back(PaintPointer(i));
}

void RouteArrow::LateUpdate() {
  if (!pointer) return;
  GameObject* car = ActiveVehicle();
  GameManager* gm = GameManager::instance;
  LevelInfo* level = gm ? gm->CurrentLevel() : nullptr;
  auto* route = level && level->LevelParent ? level->LevelParent->GetComponent<LevelRoute>() : nullptr;
  const bool show = car && gm->MainCam && route && route->points.size() >= 2;
  if (pointer->enabled() != show) pointer->SetEnabled(show);
  if (!show) return;
  const glm::vec3 at = car->transform().position();
  const RoutePlace nearest = NearestRoutePlace(route->points, at);
  const float away = glm::length(glm::vec2(nearest.position.x - at.x, nearest.position.z - at.z));
  const glm::vec3 target = away > offTrack ? nearest.position : PointAhead(route->points, nearest, lookAhead);
  degrees = PointerDegrees(gm->MainCam->transform().forward(), at, target);
  const int step = static_cast<int>(std::lround(degrees / (360.0f / kDirections)));
  pointer->sprite = sprites_[static_cast<std::size_t>(((step % kDirections) + kDirections) % kDirections)];
}

void RouteArrow::Fields(FieldVisitor& v) {
  v.Field("pointer", pointer);
  v.Field("lookAhead", lookAhead);
  v.Field("offTrack", offTrack);
  v.Field("degrees", degrees);
}

}  // namespace ml
