#include "scenes/driving_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// A steering wheel drawn by code: rim, three spokes, hub and a mark at the top.
std::shared_ptr<Sprite> DrawWheelSprite() {
  const int n = 256;
  auto tex = std::make_shared<Texture>(n, n);
  const float c = n * 0.5f, outer = n * 0.48f, inner = n * 0.36f, hub = n * 0.12f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = x + 0.5f - c, dy = y + 0.5f - c;
      float r = std::hypot(dx, dy);
      float a = std::atan2(dy, dx);                                           // 0 right, +pi/2 down
      auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };  // d: signed distance
      float rim = cover(std::max(r - outer, inner - r));
      float hubA = cover(r - hub);
      float spokes = 0.0f;
      for (float s : {0.0f, 3.14159265f, 1.5707963f}) {  // left, right and down
        float rel = a - s;
        float along = r * std::cos(rel), across = std::abs(r * std::sin(rel));
        if (along > 0 && r < inner + 2) spokes = std::max(spokes, cover(across - n * 0.045f));
      }
      float mark = (std::abs(dx) < n * 0.03f && dy < -inner && dy > -outer) ? 1.0f : 0.0f;
      float alpha = std::max({rim, hubA, spokes});
      glm::vec3 colour = mark > 0 ? glm::vec3(1.0f, 0.55f, 0.1f) : glm::vec3(0.92f);
      float shade = 0.75f + 0.25f * std::clamp(-dy / outer, -1.0f, 1.0f);  // lit from above
      tex->SetPixel(x, y, glm::vec4(colour * shade, std::max(alpha, mark)));
    }
  tex->name = "SteeringWheel";
  tex->Apply(/*makeNoLongerReadable=*/true);  // only drawn: the GPU copy is enough
  return CreateSprite(tex);
}

// A rounded control face with a light rim, an icon and an optional caption. The face's colour is
// its TouchAxisButton's (lit or not), so its art carries both colours itself.
Button* ControlButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      IconShape icon, const std::string& caption) {
  GameObject* g = MakeRect(parent, name, anchor, position, size);
  auto* face = g->AddComponent<Image>();
  const float radius = std::floor(std::min(size.x, size.y) * 0.28f);
  face->sprite = RoundedSprite(radius, colour::kControlFace, 4.0f, colour::kControlRim);
  face->type = ImageType::Sliced;
  auto* button = g->AddComponent<Button>();
  button->targetGraphic = face;
  const float iconSide = std::min(size.x, size.y) * 0.55f;
  MakeIcon(g, "Icon", icon, kCentre, {0, caption.empty() ? 0.0f : -size.y * 0.12f}, iconSide);
  if (!caption.empty()) MakeLabel(g, "Label", caption, kBottom, {0, -size.y * 0.16f}, {size.x, 30}, 20)->bold = true;
  return button;
}

TouchAxisButton* AxisControl(Button* button, std::string_view layer, const std::string& axis, float value,
                             const std::string& operation) {
  auto* control = button->gameObject().AddComponent<TouchAxisButton>();
  control->layer = std::string(layer);
  control->axis = axis;
  control->value = value;
  control->operation = operation;
  // In a running scene Awake has already bound the button under the old name: bind it again.
  control->Bind();
  return control;
}

}  // namespace

DrivingControls BuildDrivingControls(GameObject* canvasParent) {
  DrivingControls c;
  c.allControls = MakeStretched(canvasParent, "AllControls");
  // The screen around the controls: a drag there turns the orbit views.
  c.allControls->AddComponent<TouchLookArea>();

  c.leftAndRight = MakeStretched(c.allControls, "LeftAndRightButton");
  c.left = ControlButton(c.leftAndRight, "Left", kBottomLeft, {115, -115}, {150, 150}, IconShape::ArrowLeft, "");
  c.right = ControlButton(c.leftAndRight, "Right", kBottomLeft, {290, -115}, {150, 150}, IconShape::ArrowRight, "");
  AxisControl(c.left, TouchControls::kButtonLayer, "Horizontal", -1.0f, "TouchControls.Left");
  AxisControl(c.right, TouchControls::kButtonLayer, "Horizontal", 1.0f, "TouchControls.Right");

  c.steering = MakeRect(c.allControls, "Steering", kBottomLeft, {200, -200}, {300, 300});
  auto* wheelImage = c.steering->AddComponent<Image>();
  wheelImage->sprite = SharedSprite("steering wheel", DrawWheelSprite);
  auto* wheel = c.steering->AddComponent<TouchSteeringWheel>();
  wheel->layer = std::string(TouchControls::kWheelLayer);
  wheel->targetGraphic = wheelImage;

  c.gas = ControlButton(c.allControls, "Race", kBottomRight, {-105, -150}, {140, 230}, IconShape::ArrowUp, "GAS");
  c.brake =
      ControlButton(c.allControls, "Brake", kBottomRight, {-265, -110}, {140, 150}, IconShape::ArrowDown, "BRAKE");
  AxisControl(c.gas, TouchControls::kButtonLayer, "Vertical", 1.0f, "TouchControls.Gas");
  AxisControl(c.brake, TouchControls::kButtonLayer, "Vertical", -1.0f, "TouchControls.Brake");

  c.handBrake =
      ControlButton(c.allControls, "HandBrake", kBottomRight, {-420, -90}, {120, 110}, IconShape::HandBrake, "HAND");
  c.handBrake->gameObject().AddComponent<KeyHoldButton>()->key = KeyCode::Space;
  c.reverse =
      ControlButton(c.allControls, "Reverse", kBottomRight, {-265, -275}, {120, 110}, IconShape::Reverse, "REV");
  c.waterSplash =
      ControlButton(c.allControls, "WaterSplash", kBottomRight, {-105, -355}, {120, 110}, IconShape::Water, "SPLASH");
  c.camera = ControlButton(c.allControls, "CamButton", kTopRight, {-70, 150}, {96, 96}, IconShape::Camera, "");
  return c;
}

}  // namespace ml
