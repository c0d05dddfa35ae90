/*
 * Applies setting values to the running scene, holding each to its slider range before it reaches
 * the camera, the buttons or the physics.
 */
#include "settings/in_game_effects.h"

#include "gameplay/game_manager.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "settings/settings_model.h"

namespace ml::settings {

Camera* GameplayCamera() {
  // A MainCam object without a Camera component also falls through to the main camera.
  if (GameManager::instance && GameManager::instance->MainCam)
    if (auto* cam = GameManager::instance->MainCam->GetComponent<Camera>()) return cam;
  return Camera::main();
}

void ApplyViewDistance(float metres) {
  if (Camera* cam = GameplayCamera()) cam->farClipPlane = kViewDistance.Clamp(metres);
}

void ApplyDashboardSize(const std::vector<Ref<GameObject>>& buttons, float scale) {
  const float s = kDashboardSize.Clamp(scale);
  for (const Ref<GameObject>& button : buttons)
    if (button) button->transform().localScale = glm::vec3(s);
}

// Dividing by the range minimum makes it the 1x point: strength 6 gives 9.81 * 6 / 5 = 11.77, and
// 0 is held to 5, giving 9.81.
float GravityAcceleration(float strength) { return kEarthGravity * kGravity.Clamp(strength) / kGravity.min; }

void ApplyGravity(float strength) { Physics::SetGravity({0.0f, -GravityAcceleration(strength), 0.0f}); }

}  // namespace ml::settings
