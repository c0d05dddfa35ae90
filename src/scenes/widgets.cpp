/*
 * Builds the widget kit's objects in a scene: canvases, panels, labels, icons, buttons, sliders,
 * bars, dialogs and screen sounds. MakeRect and MakeStretched create the child and its rectangle,
 * and the other element builders add components to the result. Faces come from the shared art,
 * drawn white and tinted through the image's colour. The builders return the component or object a
 * caller is likely to adjust next, and behaviour is bound afterwards, except for the slider step
 * buttons, which are bound here.
 */
#include "scenes/widgets.h"

#include <algorithm>

#include "art/sounds.h"
#include "platform/physics.h"

namespace ml::widgets {

namespace {

// Keeps to one RectTransform per object: an existing one is reused, and a new one is added only
// when there is none.
RectTransform* RectOf(GameObject* object) {
  auto* rect = object->GetComponent<RectTransform>();
  return rect ? rect : object->AddComponent<RectTransform>();
}

// The child goes into its parent's own scene, which need not be the current one. The parent is
// dereferenced at once, so it must not be null.
GameObject* Child(GameObject* parent, const std::string& name) { return parent->scene().CreateObject(name, parent); }

}  // namespace

GameObject* MakeCanvas(Scene& scene, const std::string& name, CanvasLayer layer) {
  GameObject* object = scene.CreateObject(name);
  object->layer = Layers::UI;
  RectOf(object)->Stretch();
  // Layers are compared as plain numbers here, so the order of canvases follows the values of
  // CanvasLayer.
  object->AddComponent<Canvas>()->sortingOrder = static_cast<int>(layer);
  return object;
}

Camera* MakeScreenCamera(Scene& scene, glm::vec4 background) {
  GameObject* object = scene.CreateObject("Main Camera");
  object->tag = "MainCamera";
  auto* camera = object->AddComponent<Camera>();
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = background;
  return camera;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  GameObject* object = Child(parent, name);
  RectOf(object)->Place(anchor, pos, size);
  return object;
}

GameObject* MakeStretched(GameObject* parent, const std::string& name) {
  GameObject* object = Child(parent, name);
  RectOf(object)->Stretch();
  return object;
}

Image* MakePanel(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                 glm::vec4 colour, float radius) {
  auto* image = MakeRect(parent, name, anchor, pos, size)->AddComponent<Image>();
  // Only the radius selects the picture. The colour set below multiplies it, so the face shows the
  // colour itself and the edge 60 % of it: 0.5 gives an edge of 0.3.
  image->sprite = PanelSprite(radius);
  image->type = ImageType::Sliced;
  image->color = colour;
  return image;
}

Image* MakeBackdrop(GameObject* parent, const std::string& name, glm::vec4 colour) {
  auto* image = MakeStretched(parent, name)->AddComponent<Image>();
  image->color = colour;
  return image;
}

Image* MakeGradientBackdrop(GameObject* parent, const std::string& name, glm::vec4 top, glm::vec4 bottom) {
  // White leaves the gradient's own colours unchanged, as the image colour multiplies the picture.
  Image* image = MakeBackdrop(parent, name, glm::vec4(1.0f));
  // This sprite is made anew on each call and does not go through the shared cache. The picture is
  // only 4 pixels wide because the colour changes from top to bottom alone.
  image->sprite = CreateSprite(GradientTexture(4, 128, top, bottom));
  return image;
}

Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 pos,
                glm::vec2 size, int fontSize, glm::vec4 colour, TextAnchor align) {
  auto* label = MakeRect(parent, name, anchor, pos, size)->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = colour;
  label->alignment = align;
  return label;
}

Image* MakeIcon(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 pos,
                float size, glm::vec4 colour) {
  auto* image = MakeRect(parent, name, anchor, pos, {size, size})->AddComponent<Image>();
  // The picture size follows the displayed size: 52 units use 64 pixels, 80 units use 128.
  image->sprite = IconSprite(shape, IconPixels(size));
  image->color = colour;
  // Lets a press on the icon reach the button face under it.
  image->raycastTarget = false;
  image->preserveAspect = true;
  return image;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 colour, int fontSize) {
  // The corner radius is 40 % of the height up to 28: a height of 64 gives 25.6, which the art
  // rounds to 26, and a height of 80 gives 28 instead of 32.
  Image* face = MakePanel(parent, name, anchor, pos, size, colour, std::min(size.y * 0.4f, 28.0f));
  GameObject* object = &face->gameObject();
  MakeLabel(object, "Caption", caption, kCentre, {0, 0}, size, fontSize);
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Button* MakeIconButton(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 pos,
                       float size, glm::vec4 colour) {
  // Half the side as radius turns the square face into a circle. The icon takes 60 % of it, so a
  // 64-unit button shows a 38.4-unit icon.
  Image* face = MakePanel(parent, name, anchor, pos, {size, size}, colour, size / 2.0f);
  GameObject* object = &face->gameObject();
  MakeIcon(object, "Icon", shape, kCentre, {0, 0}, size * 0.6f);
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// Builds a track with two stretched areas on it, one holding the fill and one the handle, and
// gives the Slider their rectangles to move. Fill and handle are children of their areas, not of
// the track, so each is laid out within its own area.
Slider* MakeSlider(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   float minValue, float maxValue, float value) {
  Image* track = MakePanel(parent, name, anchor, pos, size, colour::kTrack, size.y / 2.0f);
  GameObject* object = &track->gameObject();
  // The fill is rounded like its track: however far the value reaches, it keeps the track's ends.
  GameObject* fill = MakeStretched(MakeStretched(object, "Fill Area"), "Fill");
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->sprite = PanelSprite(size.y / 2.0f);
  fillImage->type = ImageType::Sliced;
  fillImage->color = colour::kButton;
  // The handle is a circle 1.4 times the track's height: a 20-unit track gets a 28-unit handle
  // with radius 14.
  Image* handle = MakePanel(MakeStretched(object, "Handle Slide Area"), "Handle", kLeft, {0, 0},
                            {size.y * 1.4f, size.y * 1.4f}, colour::kHandle, size.y * 0.7f);
  auto* slider = object->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->gameObject().GetComponent<RectTransform>();
  slider->targetGraphic = handle;
  // The bounds are sorted, so a caller may pass them in either order. The range is set before the
  // value, so that the value is taken against the right limits.
  slider->SetRange(std::min(minValue, maxValue), std::max(minValue, maxValue));
  // Setting the starting value without notifying keeps the build from counting as a change by the
  // player.
  slider->SetValueWithoutNotify(value);
  return slider;
}

// Adds a minus and a plus button beside an existing slider. They become siblings of the track, so
// a slider without a parent or rectangle gets none. The slider must already be placed, since its
// position and width are read once, here.
void AddSliderSteps(Slider* slider, const std::string& operation, AudioSource* click) {
  GameObject& track = slider->gameObject();
  GameObject* parent = track.transform().parent() ? &track.transform().parent()->gameObject() : nullptr;
  auto* rect = track.GetComponent<RectTransform>();
  if (!parent || !rect) return;
  const float size = 40.0f;
  // Distance from the slider's centre to a button's centre: half the track, half the button and a
  // gap of 12. A 300-unit track gives 150 + 20 + 12 = 182. sizeDelta is the width only while the
  // slider hangs from a single anchor point.
  const float reach = rect->sizeDelta.x / 2.0f + size * 0.5f + 12.0f;
  Ref<Slider> target = slider;
  const struct {
    const char* name;
    IconShape shape;
    int direction;
  } steps[] = {{" Minus", IconShape::Minus, -1}, {" Plus", IconShape::Plus, +1}};
  for (const auto& step : steps) {
    Button* button =
        MakeIconButton(parent, track.name + step.name, step.shape, rect->anchorMin,
                       rect->anchoredPosition + glm::vec2(step.direction * reach, 0.0f), size, colour::kButtonAlt);
    // Both buttons share one operation name and differ by the argument, -1 or +1.
    Bind(button, operation, step.direction, click, [target](int direction) {
      if (!target) return;
      // The step is a tenth of the range as it stands at the press, so a later change of range is
      // followed. On 0 to 1, a plus at 0.5 leads to 0.6.
      const float stepSize = (target->maxValue() - target->minValue()) / 10.0f;
      // SetValue, unlike the silent call in MakeSlider, notifies, so the action bound to the
      // slider runs for these buttons as well.
      target->SetValue(target->value() + direction * stepSize);
    });
  }
}

// Returns the inner bar rather than its track, because the caller has to set fillAmount: 0 is
// empty, 1 is full, and it starts at 0. The track takes the name with " Track" added.
Image* MakeBar(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               glm::vec4 colour) {
  Image* track = MakePanel(parent, name + " Track", anchor, pos, size, colour::kTrack, 6.0f);
  auto* bar = MakeStretched(&track->gameObject(), name)->AddComponent<Image>();
  bar->color = colour;
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  return bar;
}

// The card is a child of the shade, so switching the root on or off shows or hides the whole
// dialog. It is returned hidden; the caller fills the card and activates the root when needed. An
// empty title makes no label.
Dialog MakeDialog(GameObject* parent, const std::string& name, glm::vec2 cardSize, const std::string& title) {
  Dialog dialog;
  dialog.root = &MakeBackdrop(parent, name, colour::kDim)->gameObject();
  dialog.card = &MakePanel(dialog.root, "Card", kCentre, {0, 0}, cardSize, colour::kCard, 24.0f)->gameObject();
  if (!title.empty()) MakeLabel(dialog.card, "Title", title, kTop, {0, 50}, {cardSize.x - 40, 60}, 40, colour::kGold);
  dialog.root->SetActive(false);
  return dialog;
}

ScreenSounds MakeScreenSounds(Scene& scene, bool withMusic) {
  ScreenSounds sounds;
  sounds.click = scene.CreateObject("ClickSound")->AddComponent<AudioSource>();
  sounds.click->clip = GeneratedClip("click");
  // Without this the click would sound by itself when the scene starts; it is played by the
  // listeners that Bind adds.
  sounds.click->playOnAwake = false;
  // The GameMusic object exists only when music is asked for. It loops and starts by itself, so
  // nothing has to call Play.
  if (withMusic) {
    sounds.music = scene.CreateObject("GameMusic")->AddComponent<AudioSource>();
    sounds.music->clip = GeneratedClip("music");
    sounds.music->loop = true;
    sounds.music->playOnAwake = true;
  }
  return sounds;
}

}  // namespace ml::widgets
