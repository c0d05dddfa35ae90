// Mudlark platform seam: cameras.
//
// A `Camera` component looks along its object's forward (+Z) with Y up. Every enabled camera on
// an active object draws each frame, lowest `depth` first, into its `rect` of the screen (a
// later camera draws over an earlier one: the scene camera of the final-jump shot works so).
// `Camera::main()` is the enabled camera tagged "MainCamera", else the first enabled one.
//
// The screen size is the window's drawable size in pixels (1280 x 720 in headless runs); the
// helpers below convert between world points and screen pixels, origin bottom-left.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene.h"

namespace ml {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
  ML_COMPONENT(Camera)
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  static constexpr const char* kClearFlagNames[] = {"Skybox", "SolidColor", "Depth", "Nothing"};

  float fieldOfView = 60.0f;               // vertical, degrees
  float nearClipPlane = 0.3f;              // metres
  float farClipPlane = 1000.0f;            // metres (the quality level's draw distance caps it)
  float depth = 0.0f;                      // draw order: lower first
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport (x, y, width, height) as shares of the screen
  ClearFlags clearFlags = ClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // for SolidColor

  // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr when none.
  static Camera* main();
  // Every enabled camera on an active object, lowest depth first.
  static std::vector<Camera*> allCameras();

  // Screen size in pixels; the window sets it, headless runs keep 1280 x 720.
  static glm::ivec2 screenSize();
  static void SetScreenSize(int width, int height);

  float aspect() const;                   // width / height of this camera's viewport
  glm::mat4 projectionMatrix() const;     // OpenGL clip space, far plane already capped
  glm::mat4 worldToCameraMatrix() const;  // view matrix (camera looks down its +Z)
  // The far distance actually drawn: farClipPlane capped by the quality level's draw distance.
  float effectiveFarClip() const;

  // World point -> screen pixels (x, y from bottom-left) and z = metres in front of the camera
  // (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Screen pixels (x, y) and z metres in front -> world point.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // A ray from the camera through a screen pixel.
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ml
