// Camera maths. The game's world is left-handed (X right, Y up, Z forward); OpenGL's view space is
// right-handed looking down -Z. The view matrix therefore mirrors Z, which also turns the winding
// of every triangle on screen round (the renderer culls accordingly).
#include "platform/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render.h"

namespace ml {
namespace {
glm::ivec2 gScreen{1280, 720};
}  // namespace

glm::ivec2 Camera::screenSize() { return gScreen; }

// At least 1, because both sizes are used as divisors.
void Camera::SetScreenSize(int width, int height) { gScreen = {std::max(width, 1), std::max(height, 1)}; }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

// The first enabled camera tagged MainCamera wins wherever it stands in the list; failing that,
// the first enabled one, or null when there is none.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// `rect` holds fractions of the screen: width 0.5 and height 1 on 1280x720 give 640 / 720, about
// 0.89. The floor keeps an empty rect from dividing by zero.
float Camera::aspect() const {
  glm::ivec2 s = screenSize();
  float w = std::max(rect.z, 1e-4f) * static_cast<float>(s.x);
  float h = std::max(rect.w, 1e-4f) * static_cast<float>(s.y);
  return w / h;
}

float Camera::effectiveFarClip() const {
  float far = std::min(farClipPlane, QualitySettings::current().drawDistance);
  // Far must stay beyond near or the projection divides by zero: near 10 with a draw distance of 5
  // gives 10.01.
  return std::max(far, nearClipPlane + 0.01f);
}

glm::mat4 Camera::projectionMatrix() const {
  float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  float near = std::max(nearClipPlane, 0.001f);
  return glm::perspective(glm::radians(fov), aspect(), near, effectiveFarClip());
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The mirror is leftmost, so it acts last: a point 5 ahead of the camera is at z +5 after the
  // inverse and at -5 here.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec3 ndc = glm::vec3(clip) / (std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f);
  glm::ivec2 s = screenSize();
  float x = (rect.x + (ndc.x * 0.5f + 0.5f) * rect.z) * static_cast<float>(s.x);
  float y = (rect.y + (ndc.y * 0.5f + 0.5f) * rect.w) * static_cast<float>(s.y);
  // Signed world distance along forward. Behind the camera it is negative and the division by a
  // negative w has flipped x and y, so check it before using them.
  float ahead = glm::dot(world - transform().position(), transform().forward());
  return {x, y, ahead};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  glm::ivec2 s = screenSize();
  // WorldToScreenPoint run backwards: on a full-width view of 1280, x = 960 gives 0.75, then 0.5.
  float nx = ((screen.x / static_cast<float>(s.x) - rect.x) / std::max(rect.z, 1e-4f)) * 2.0f - 1.0f;
  float ny = ((screen.y / static_cast<float>(s.y) - rect.y) / std::max(rect.w, 1e-4f)) * 2.0f - 1.0f;
  glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  // The pixel's points on the near and far planes; after the divide by w, their difference gives
  // the ray's direction.
  glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  Ray r;
  r.origin = transform().position();
  r.direction = glm::normalize(pb - pa);
  return r;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  Ray r = ScreenPointToRay({screen.x, screen.y});
  // `screen.z` is the distance along the camera's forward, not along the ray.
  float along = glm::dot(r.direction, transform().forward());
  // With screen.z 10 and a ray whose forward part is 0.8, t is 12.5, which ends 10 ahead.
  float t = along > 1e-6f ? screen.z / along : screen.z;
  return r.origin + r.direction * t;
}

void Camera::Fields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("depth", depth);
  v.Field("rect", rect);
  v.Field("clearFlags", clearFlags, kClearFlagNames);
  v.Field("backgroundColor", backgroundColor);
}

}  // namespace ml
