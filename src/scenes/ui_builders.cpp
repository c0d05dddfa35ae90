/*
 * Builds UI elements in layers. MakeRect and MakeGroup create a child object with its rectangle,
 * MakePanel adds a rounded image to such a child, and the button and slider builders put their
 * component on a panel. Objects are created in the parent's scene, so the parent must exist first
 * and must not be null. Panel and icon pictures come from two static maps of weak pointers, which
 * let elements share a sprite without keeping it alive.
 */
#include "scenes/ui_builders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/scene.h"

namespace ml::ui {

namespace {

// Reuses a rectangle the object already has, so callers need not know whether another component
// brought one.
RectTransform* AddRect(GameObject* object) {
  auto* rect = object->GetComponent<RectTransform>();
  return rect ? rect : object->AddComponent<RectTransform>();
}

GameObject* Child(GameObject* parent, const std::string& name) { return parent->scene().CreateObject(name, parent); }

}  // namespace

std::shared_ptr<Sprite> RoundedSprite(glm::vec4 colour, float radius) {
  // One small sliced picture per radius and colour serves panels of every size. Shared while an
  // image uses it, not kept for the whole run (see SharedWhileUsed).
  using Key = std::tuple<int, int, int, int, int>;
  static std::map<Key, std::weak_ptr<Sprite>> cache;
  // Colours are compared at 8 bits: 0.62 becomes 158, and so does 0.621. Values are not clamped,
  // so 1.2 gets a key of its own (306) apart from 1.0.
  const auto q = [](float c) { return static_cast<int>(std::lround(c * 255.0f)); };
  const Key key{static_cast<int>(std::lround(radius)), q(colour.r), q(colour.g), q(colour.b), q(colour.a)};
  // The key holds the rounded radius but the drawing uses the exact one, so radii 17.6 and 18.4
  // share whichever picture was drawn first.
  return SharedWhileUsed(cache[key], [&] { return RoundedPanelSprite(radius, colour); });
}

std::shared_ptr<Sprite> IconSprite(IconShape shape) {
  static std::map<IconShape, std::weak_ptr<Sprite>> cache;
  // The shape alone is the key because the picture is always 96 pixels; size and colour are set on
  // the rectangle and the image that show it.
  return SharedWhileUsed(cache[shape], [&] {
    auto texture = IconTexture(shape, 96);
    texture->Apply(/*makeNoLongerReadable=*/true);  // only drawn: the GPU copy is enough
    return CreateSprite(texture);
  });
}

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* object = scene.CreateObject(name);
  object->layer = 5;  // UI
  object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  AddRect(object)->Stretch();
  return object;
}

GameObject* MakeGroup(GameObject* parent, const std::string& name) {
  GameObject* object = Child(parent, name);
  AddRect(object)->Stretch();
  return object;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     glm::vec2 pivot) {
  GameObject* object = Child(parent, name);
  AddRect(object)->Place(anchor, position, size, pivot);
  return object;
}

GameObject* MakePanel(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      glm::vec4 colour, float radius) {
  GameObject* object = MakeRect(parent, name, anchor, position, size);
  auto* image = object->AddComponent<Image>();
  // The sprite is requested in white and the colour goes on the image. Panels of one radius
  // therefore share one picture however many colours they use.
  image->sprite = RoundedSprite(glm::vec4(1.0f), radius);
  image->type = ImageType::Sliced;
  image->color = colour;
  return object;
}

GameObject* MakeShade(GameObject* parent, const std::string& name, glm::vec4 colour) {
  GameObject* object = MakeGroup(parent, name);
  object->AddComponent<Image>()->color = colour;
  return object;
}

Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, int fontSize, TextAnchor alignment) {
  GameObject* object = MakeRect(parent, name, anchor, position, size);
  auto* label = object->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->color = kTextColour;
  return label;
}

Image* MakeIcon(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 position,
                glm::vec2 size, glm::vec4 colour) {
  GameObject* object = MakeRect(parent, name, anchor, position, size);
  auto* image = object->AddComponent<Image>();
  image->sprite = IconSprite(shape);
  image->color = colour;
  // The picture is square, so this keeps it from being stretched when the size is not.
  image->preserveAspect = true;
  // Icons sit on top of buttons; as a touch target the icon would take presses meant for the
  // button beneath.
  image->raycastTarget = false;
  return image;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
  // The corner radius is 30 % of the height up to 24: a height of 60 gives 18, a height of 100
  // gives 24. The caption size follows the same pattern, 45 % up to 30, with the fraction dropped:
  // 50 gives 22.
  GameObject* object = MakePanel(parent, name, anchor, position, size, colour, std::min(size.y * 0.3f, 24.0f));
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = object->GetComponent<Image>();
  if (!caption.empty())
    MakeLabel(object, "Caption", caption, kCentre, {0, 0}, size, static_cast<int>(std::min(30.0f, size.y * 0.45f)))
        ->bold = true;
  return button;
}

Button* MakeIconButton(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
  Button* button = MakeButton(parent, name, "", anchor, position, size, colour);
  // The empty caption above made no label, so the icon has the face to itself. A 64 x 64 button
  // gets an icon of about 39.7 units.
  MakeIcon(&button->gameObject(), "Icon", shape, kCentre, {0, 0}, size * 0.62f);
  return button;
}

// The panel itself is the track and carries the Slider. Half the height as radius makes the ends
// round. No range or value is set here, so the caller gets the component's own defaults.
Slider* MakeSlider(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject* object = MakePanel(parent, name, anchor, position, size, {0.2f, 0.24f, 0.28f, 1.0f}, size.y * 0.5f);
  auto* slider = object->AddComponent<Slider>();
  GameObject* fill = MakePanel(object, "Fill", kLeft, {0, 0}, size, kButtonColour, size.y * 0.5f);
  // Touches on the filled part have to reach the track beneath, where the Slider is.
  fill->GetComponent<Image>()->raycastTarget = false;
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->targetGraphic = object->GetComponent<Image>();
  return slider;
}

}  // namespace ml::ui
