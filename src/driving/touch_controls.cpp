#include "driving/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "art/icons.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/time.h"

namespace ml {
namespace {

// What each held button adds to its layer axis; the axis is their sum.
std::map<std::string, std::map<const TouchAxisButton*, float>>& Contributions() {
  static std::map<std::string, std::map<const TouchAxisButton*, float>> all;
  return all;
}

void Contribute(const TouchAxisButton* button, const std::string& layer, const std::string& axis, float value) {
  auto& parts = Contributions()[layer + "\n" + axis];
  if (value == 0.0f)
    parts.erase(button);
  else
    parts[button] = value;
  float sum = 0.0f;
  for (auto& [b, v] : parts) sum += v;
  TouchControls::SetAxis(layer, axis, std::clamp(sum, -1.0f, 1.0f));
}

float WrapDegrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

void SetImageColour(GameObject& g, const glm::vec4& c) {
  if (auto* image = g.GetComponent<Image>()) image->color = c;
}

}  // namespace

// ---- TouchAxisButton ----

void TouchAxisButton::Awake() { Bind(); }

void TouchAxisButton::Bind() {
  Button* button = GetComponent<Button>();
  if (!button) return;
  if (bound_) {
    button->onDown.RemoveListener(boundOperation_);
    button->onUp.RemoveListener(boundOperation_ + "Up");
  }
  button->onDown.AddListener(operation, [this] { Press(true); });
  button->onUp.AddListener(operation + "Up", [this] { Press(false); });
  boundOperation_ = operation;
  bound_ = true;
}

void TouchAxisButton::Press(bool down) {
  fingers_ = std::max(0, fingers_ + (down ? 1 : -1));
  Contribute(this, layer, axis, fingers_ > 0 ? value : 0.0f);
}

void TouchAxisButton::Update() {
  float now = TouchControls::GetAxis(layer, axis);
  lit_ = held() || (value > 0 ? now > 0.3f : value < 0 ? now < -0.3f : false);
  SetImageColour(gameObject(), lit_ ? litColor : normalColor);
}

void TouchAxisButton::OnDisable() {
  // Hidden with the controls (pause, end of level): a held pedal lets go.
  if (fingers_ > 0) {
    fingers_ = 0;
    Contribute(this, layer, axis, 0.0f);
  }
  lit_ = false;
}

void TouchAxisButton::Fields(FieldVisitor& v) {
  v.Field("layer", layer);
  v.Field("axis", axis);
  v.Field("value", value);
  v.Field("operation", operation);
  v.Field("normalColor", normalColor);
  v.Field("litColor", litColor);
}

// ---- TouchSteeringWheel ----

float TouchSteeringWheel::FingerAngle(const PointerEventData& e) const {
  glm::vec2 d = e.position - e.elementCentre;
  // Canvas y points down, so atan2 grows clockwise on screen: turning right is positive.
  return glm::degrees(std::atan2(d.y, d.x));
}

void TouchSteeringWheel::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable() || held()) return;  // one finger turns the wheel
  finger_ = e.pointerId;
  lastFingerAngle_ = FingerAngle(e);
}

void TouchSteeringWheel::OnPointerDrag(const PointerEventData& e) {
  if (e.pointerId != finger_) return;
  glm::vec2 d = e.position - e.elementCentre;
  // Too near the hub the angle jumps about; wait for the finger to move out.
  if (std::hypot(d.x, d.y) < 8.0f) return;
  float a = FingerAngle(e);
  angle_ = std::clamp(angle_ + WrapDegrees(a - lastFingerAngle_), -maxAngle, maxAngle);
  lastFingerAngle_ = a;
  TouchControls::SetAxis(layer, axis, maxAngle > 0 ? angle_ / maxAngle : 0.0f);
}

void TouchSteeringWheel::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == finger_) finger_ = kNoFinger;
}

void TouchSteeringWheel::Update() {
  if (!held() && angle_ != 0.0f) {
    float step = returnSpeed * Time::unscaledDeltaTime();
    angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
    TouchControls::SetAxis(layer, axis, maxAngle > 0 ? angle_ / maxAngle : 0.0f);
  }
  // Show what the layer says, so a keyboard or gamepad turning the wheel layer turns it too.
  float now = TouchControls::GetAxis(layer, axis);
  float shown = held() ? angle_ : now * maxAngle;
  transform().localRotation = glm::angleAxis(glm::radians(-shown), glm::vec3(0, 0, 1));
  SetImageColour(gameObject(), held() || std::abs(now) > 0.05f ? litColor : normalColor);
}

void TouchSteeringWheel::OnDisable() {
  finger_ = kNoFinger;
  if (angle_ != 0.0f) {
    angle_ = 0.0f;
    TouchControls::SetAxis(layer, axis, 0.0f);
  }
}

void TouchSteeringWheel::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("layer", layer);
  v.Field("axis", axis);
  v.Field("maxAngle", maxAngle);
  v.Field("returnSpeed", returnSpeed);
  v.Field("normalColor", normalColor);
  v.Field("litColor", litColor);
}

// ---- building ----
namespace {

constexpr glm::vec4 kControlFill{0.10f, 0.12f, 0.15f, 0.62f};
constexpr glm::vec4 kControlRim{0.95f, 0.95f, 0.95f, 0.9f};

GameObject* Element(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject* g = CreateGameObject(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, position, size);
  return g;
}

// Control art is shared by every set of controls on show and goes with the last of them: its
// pixels live only on the GPU once drawn, so a later window (a new renderer) gets new art.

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

std::shared_ptr<Sprite> WheelSprite() {
  static std::weak_ptr<Sprite> shared;
  return SharedWhileUsed(shared, DrawWheelSprite);
}

// One per corner radius: a face of any size is the same small sliced picture.
std::shared_ptr<Sprite> FaceSprite(glm::vec2 size) {
  static std::map<int, std::weak_ptr<Sprite>> cache;
  const int radius = static_cast<int>(std::min(size.x, size.y) * 0.28f);
  return SharedWhileUsed(cache[radius], [radius] {
    return RoundedPanelSprite(static_cast<float>(radius), kControlFill, 4.0f, kControlRim);
  });
}

std::shared_ptr<Sprite> IconSprite(IconShape shape) {
  static std::map<IconShape, std::weak_ptr<Sprite>> cache;
  return SharedWhileUsed(cache[shape], [shape] {
    auto texture = IconTexture(shape, 128);
    texture->Apply(/*makeNoLongerReadable=*/true);
    return CreateSprite(texture);
  });
}

// A rounded control face with an icon and an optional caption.
Button* ControlButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      IconShape icon, const std::string& caption) {
  GameObject* g = Element(parent, name, anchor, position, size);
  auto* image = g->AddComponent<Image>();
  image->sprite = FaceSprite(size);
  image->type = ImageType::Sliced;
  auto* button = g->AddComponent<Button>();
  button->targetGraphic = image;
  float iconSide = std::min(size.x, size.y) * 0.55f;
  GameObject* iconObject =
      Element(g, "Icon", {0.5f, 0.5f}, {0, caption.empty() ? 0.0f : -size.y * 0.12f}, {iconSide, iconSide});
  auto* iconImage = iconObject->AddComponent<Image>();
  iconImage->sprite = IconSprite(icon);
  iconImage->raycastTarget = false;
  if (!caption.empty()) {
    GameObject* label = Element(g, "Label", {0.5f, 1.0f}, {0, -size.y * 0.16f}, {size.x, 30});
    auto* text = label->AddComponent<Text>();
    text->text = caption;
    text->fontSize = 20;
    text->bold = true;
  }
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

DrivingControls BuildDrivingControls(Scene& scene, GameObject* canvasParent) {
  (void)scene;
  DrivingControls c;
  c.allControls = CreateGameObject("AllControls", canvasParent);
  c.allControls->AddComponent<RectTransform>()->Stretch();
  const glm::vec2 bottomLeft{0.0f, 1.0f}, bottomRight{1.0f, 1.0f}, topRight{1.0f, 0.0f};

  c.leftAndRight = CreateGameObject("LeftAndRightButton", c.allControls);
  c.leftAndRight->AddComponent<RectTransform>()->Stretch();
  c.left = ControlButton(c.leftAndRight, "Left", bottomLeft, {115, -115}, {150, 150}, IconShape::ArrowLeft, "");
  c.right = ControlButton(c.leftAndRight, "Right", bottomLeft, {290, -115}, {150, 150}, IconShape::ArrowRight, "");
  AxisControl(c.left, TouchControls::kButtonLayer, "Horizontal", -1.0f, "TouchControls.Left");
  AxisControl(c.right, TouchControls::kButtonLayer, "Horizontal", 1.0f, "TouchControls.Right");

  c.steering = Element(c.allControls, "Steering", bottomLeft, {200, -200}, {300, 300});
  auto* wheelImage = c.steering->AddComponent<Image>();
  wheelImage->sprite = WheelSprite();
  auto* wheel = c.steering->AddComponent<TouchSteeringWheel>();
  wheel->layer = std::string(TouchControls::kWheelLayer);
  wheel->targetGraphic = wheelImage;

  c.gas = ControlButton(c.allControls, "Race", bottomRight, {-105, -150}, {140, 230}, IconShape::ArrowUp, "GAS");
  c.brake = ControlButton(c.allControls, "Brake", bottomRight, {-265, -110}, {140, 150}, IconShape::ArrowDown, "BRAKE");
  AxisControl(c.gas, TouchControls::kButtonLayer, "Vertical", 1.0f, "TouchControls.Gas");
  AxisControl(c.brake, TouchControls::kButtonLayer, "Vertical", -1.0f, "TouchControls.Brake");

  c.handBrake =
      ControlButton(c.allControls, "HandBrake", bottomRight, {-420, -90}, {120, 110}, IconShape::Pause, "HAND");
  c.reverse = ControlButton(c.allControls, "Reverse", bottomRight, {-265, -275}, {120, 110}, IconShape::Restart, "REV");
  c.waterSplash =
      ControlButton(c.allControls, "WaterSplash", bottomRight, {-105, -355}, {120, 110}, IconShape::Music, "SPLASH");
  c.camera = ControlButton(c.allControls, "CamButton", topRight, {-70, 150}, {96, 96}, IconShape::Camera, "");
  return c;
}

}  // namespace ml
