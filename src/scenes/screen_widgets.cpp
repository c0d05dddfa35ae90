/*
 * Builds screen elements as small trees of scene objects. An element builder creates an object,
 * gives it a RectTransform, adds the image, text or control, and returns the part that callers go
 * on to set up. Larger widgets are put together from the smaller ones: a button is a panel with a
 * label or icon on it, a dialog is a backdrop with a panel on it. Panels and icons draw their
 * pictures through one cache keyed by text. The Bind functions then join a finished control to its
 * action, holding the click sound by a Ref that is tested at each press.
 */
#include "scenes/screen_widgets.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "art/sounds.h"

namespace ml::widgets {

namespace {

// Generated art, by shape and colour, shared while an image shows it (SharedWhileUsed): a screen's
// art goes with the scene instead of staying for the whole run.
std::shared_ptr<Sprite> CachedSprite(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
  // The map holds weak references, so it keeps no sprite alive by itself. A key stays after its
  // sprite is gone, and the next request for it fills the same slot again.
  static std::map<std::string, std::weak_ptr<Sprite>> cache;
  return SharedWhileUsed(cache[key], [&] {
    auto sprite = make();
    // The maker may return null; only a real sprite is given its key as a name.
    if (sprite) sprite->name = key;
    return sprite;
  });
}

// Writes the colour as the part of a cache key, to three decimals: kDim gives
// "0.000,0.000,0.000,0.600". Colours that agree to three decimals therefore share one picture.
std::string ColourKey(glm::vec4 c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
  return buf;
}

// Panels of every size share one small sliced picture per radius and colour.
std::shared_ptr<Sprite> RoundedSprite(glm::vec4 colour, float radius) {
  const std::string key = "rounded r" + std::to_string(static_cast<int>(radius)) + " " + ColourKey(colour);
  return CachedSprite(key, [=] {
    // The second colour is the panel's own at 60% strength with alpha unchanged: kGold (1, 0.8,
    // 0.2) gives (0.6, 0.48, 0.12).
    return RoundedPanelSprite(radius, colour, 2.0f,
                              glm::vec4(colour.r * 0.6f, colour.g * 0.6f, colour.b * 0.6f, colour.a));
  });
}

std::shared_ptr<Sprite> IconSprite(IconShape shape, int size) {
  // The names are indexed by the enum's value, so their table must keep the order of IconShape.
  // The size is part of the key because each size is a texture of its own.
  const std::string key = std::string("icon ") + kIconShapeNames[static_cast<int>(shape)] + " " + std::to_string(size);
  return CachedSprite(key, [=] {
    auto texture = IconTexture(shape, size);
    texture->Apply(/*makeNoLongerReadable=*/true);  // only drawn: the GPU copy is enough
    return CreateSprite(texture);
  });
}

// Adds the RectTransform itself, so it is meant for a new object that has none yet.
RectTransform* Place(GameObject* o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* rect = o->AddComponent<RectTransform>();
  rect->Place(anchor, pos, size);
  return rect;
}

}  // namespace

Camera* MakeScreenCamera(Scene& scene, glm::vec4 background) {
  GameObject* o = scene.CreateObject("Main Camera");
  o->tag = "MainCamera";
  auto* camera = o->AddComponent<Camera>();
  // The background colour is what a solid-colour clear paints, so the two settings belong
  // together.
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = background;
  return camera;
}

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject* o = scene.CreateObject(name);
  // The canvas fills the screen, which gives the anchors of its children the whole design area to
  // refer to.
  o->AddComponent<RectTransform>()->Stretch();
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

GameObject* MakeRect(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size) {
  GameObject* o = scene.CreateObject(name, parent);
  Place(o, anchor, pos, size);
  return o;
}

GameObject* MakeStretched(Scene& scene, GameObject* parent, const std::string& name) {
  GameObject* o = scene.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->Stretch();
  return o;
}

Image* MakePanel(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, glm::vec4 colour, float radius) {
  GameObject* o = MakeRect(scene, parent, name, anchor, pos, size);
  auto* image = o->AddComponent<Image>();
  image->sprite = RoundedSprite(colour, radius);
  image->type = ImageType::Sliced;
  // The colour is already drawn into the sprite, so the tint stays white; tinting with it as well
  // would apply it twice.
  image->color = {1, 1, 1, 1};
  return image;
}

Image* MakeBackdrop(Scene& scene, GameObject* parent, const std::string& name, glm::vec4 colour) {
  GameObject* o = MakeStretched(scene, parent, name);
  auto* image = o->AddComponent<Image>();
  // No sprite is set here: unlike in MakePanel, the colour comes from the tint alone, so it can be
  // changed later without a new picture.
  image->color = colour;
  return image;
}

Text* MakeLabel(Scene& scene, GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                glm::vec2 pos, glm::vec2 size, int fontSize, glm::vec4 colour, TextAnchor align) {
  GameObject* o = MakeRect(scene, parent, name, anchor, pos, size);
  auto* label = o->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = colour;
  label->alignment = align;
  return label;
}

Image* MakeIcon(Scene& scene, GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                glm::vec2 pos, float size, glm::vec4 colour) {
  GameObject* o = MakeRect(scene, parent, name, anchor, pos, {size, size});
  auto* image = o->AddComponent<Image>();
  // Drawn at 64 pixels whatever `size` is, so icons of one shape share one texture; `size` sets
  // only the element's rectangle, and the colour is a tint.
  image->sprite = IconSprite(shape, 64);
  image->color = colour;
  // Lets touches through to what is under the icon, such as the face of an icon button.
  image->raycastTarget = false;
  image->preserveAspect = true;
  return image;
}

Button* MakeButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour, int fontSize) {
  // The corner radius follows the height up to a limit of 28: a button 60 high gets 24, one 80
  // high would get 32 and is held at 28.
  Image* face = MakePanel(scene, parent, name, anchor, pos, size, colour, std::min(size.y * 0.4f, 28.0f));
  GameObject* o = &face->gameObject();
  // Created before any other child, which makes it child 0 as the header promises.
  MakeLabel(scene, o, "Caption", caption, kCentre, {0, 0}, size, fontSize, colour::kText);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Button* MakeIconButton(Scene& scene, GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                       glm::vec2 pos, float size, glm::vec4 colour) {
  // A radius of half the side turns the square panel into a circle: size 72 gives radius 36, with
  // an icon of 43.2 inside.
  Image* face = MakePanel(scene, parent, name, anchor, pos, {size, size}, colour, size / 2.0f);
  GameObject* o = &face->gameObject();
  MakeIcon(scene, o, "Icon", shape, kCentre, {0, 0}, size * 0.6f);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

Slider* MakeSlider(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, float minValue, float maxValue, float value) {
  Image* track = MakePanel(scene, parent, name, anchor, pos, size, {0.1f, 0.12f, 0.11f, 1.0f}, size.y / 2.0f);
  GameObject* o = &track->gameObject();
  GameObject* fillArea = MakeStretched(scene, o, "Fill Area");
  GameObject* fill = MakeStretched(scene, fillArea, "Fill");
  fill->AddComponent<Image>()->color = colour::kButton;
  GameObject* handleArea = MakeStretched(scene, o, "Handle Slide Area");
  // The handle is 1.4 times the track's height and its radius is half of that, so it is round and
  // stands out over the track: height 20 gives a handle of 28 with radius 14.
  Image* handle = MakePanel(scene, handleArea, "Handle", kLeft, {0, 0}, {size.y * 1.4f, size.y * 1.4f},
                            {0.95f, 0.95f, 0.95f, 1.0f}, size.y * 0.7f);
  auto* slider = o->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->gameObject().GetComponent<RectTransform>();
  slider->targetGraphic = handle;
  // The limits are put in order first, so a caller may give them either way round.
  slider->SetRange(std::min(minValue, maxValue), std::max(minValue, maxValue));
  // Set after the range, so that the value is taken against the final limits, and without
  // notifying, so that building a screen doesn't count as a change by the player.
  slider->SetValueWithoutNotify(value);
  return slider;
}

void AddSliderSteps(Scene& scene, Slider* slider, const std::string& operation, AudioSource* click) {
  GameObject& track = slider->gameObject();
  GameObject* parent = track.transform().parent() ? &track.transform().parent()->gameObject() : nullptr;
  auto* rect = track.GetComponent<RectTransform>();
  // The buttons are made as siblings of the slider, placed from its rectangle; without a parent or
  // a RectTransform none are added.
  if (!parent || !rect) return;
  const float size = 40.0f;
  // Distance from the slider's position to a button's: half the track, half the button and a gap
  // of 12. A track 300 wide gives 150 + 20 + 12 = 182 to either side.
  const float reach = rect->sizeDelta.x / 2.0f + size * 0.5f + 12.0f;
  // The buttons are separate objects from the slider, so their listeners hold a Ref and do nothing
  // once the slider is gone.
  Ref<Slider> target = slider;
  const struct {
    const char* name;
    IconShape shape;
    int direction;
  } steps[] = {{" Minus", IconShape::Minus, -1}, {" Plus", IconShape::Plus, +1}};
  for (const auto& step : steps) {
    Button* b =
        MakeIconButton(scene, parent, track.name + step.name, step.shape, rect->anchorMin,
                       rect->anchoredPosition + glm::vec2(step.direction * reach, 0.0f), size, colour::kButtonAlt);
    Bind(b, operation, step.direction, click, [target](int direction) {
      if (!target) return;
      // Worked out at each press, so a range changed later is respected: a range of 20 to 120
      // moves by 10, and with direction -1 a value of 50 becomes 40.
      const float stepSize = (target->maxValue() - target->minValue()) / 10.0f;
      // SetValue, not the silent setter MakeSlider uses, because the slider's listeners have to
      // hear of the step.
      target->SetValue(target->value() + direction * stepSize);
    });
  }
}

Image* MakeBar(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, glm::vec4 colour) {
  Image* track = MakePanel(scene, parent, name + " Track", anchor, pos, size, {0.1f, 0.12f, 0.11f, 1.0f}, 6.0f);
  // The fill gets the plain name and the track the name with " Track" added. The fill is also what
  // is returned, so callers set `fillAmount` on it directly.
  GameObject* o = MakeStretched(scene, &track->gameObject(), name);
  auto* bar = o->AddComponent<Image>();
  bar->color = colour;
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  return bar;
}

GameObject* MakeDialog(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 cardSize,
                       const std::string& title, GameObject** card) {
  Image* dim = MakeBackdrop(scene, parent, name, colour::kDim);
  GameObject* root = &dim->gameObject();
  Image* cardImage = MakePanel(scene, root, "Card", kCentre, {0, 0}, cardSize, colour::kCard, 24.0f);
  // An empty title makes no label at all. Otherwise the label is 40 narrower than the card, 20 on
  // each side.
  if (!title.empty())
    MakeLabel(scene, &cardImage->gameObject(), "Title", title, kTop, {0, 50}, {cardSize.x - 40, 60}, 40, colour::kGold);
  // Only the root is switched off, so showing the dialog takes a single SetActive(true) on what is
  // returned.
  root->SetActive(false);
  // `card` may be null when the caller has no use for the card.
  if (card) *card = &cardImage->gameObject();
  return root;
}

void Bind(Button* button, const std::string& operation, AudioSource* click, std::function<void()> action) {
  Ref<AudioSource> sound = click;
  button->onClick.AddListener(operation, [sound, action = std::move(action)] {
    if (sound) sound->Play();
    // Calling an empty std::function throws, so a button bound without an action just clicks. The
    // sound is started before the action, which may hide the button or leave the screen.
    if (action) action();
  });
}

void Bind(Button* button, const std::string& operation, int argument, AudioSource* click,
          std::function<void(int)> action) {
  Ref<AudioSource> sound = click;
  // The argument is registered along with the operation and comes back as `n`, so one action can
  // serve several buttons, as the -1 and +1 of AddSliderSteps do.
  button->onClick.AddListener(operation, argument, [sound, action = std::move(action)](int n) {
    if (sound) sound->Play();
    if (action) action(n);
  });
}

// Plays no click, since a drag can change the value many times. The action is not given the value
// and has to read it from the slider.
void BindSlider(Slider* slider, const std::string& operation, std::function<void()> action) {
  slider->onValueChanged.AddListener(operation, [action = std::move(action)] {
    if (action) action();
  });
}

ScreenSounds MakeScreenSounds(Scene& scene, bool withMusic) {
  ScreenSounds sounds;
  GameObject* clickObject = scene.CreateObject("ClickSound");
  sounds.click = clickObject->AddComponent<AudioSource>();
  sounds.click->clip = GeneratedClip("click");
  // The click must sound only when a bound button plays it, while the music below starts by itself
  // and loops.
  sounds.click->playOnAwake = false;
  // Without music `sounds.music` stays null, so code that uses it has to check first.
  if (withMusic) {
    GameObject* musicObject = scene.CreateObject("GameMusic");
    sounds.music = musicObject->AddComponent<AudioSource>();
    sounds.music->clip = GeneratedClip("music");
    sounds.music->loop = true;
    sounds.music->playOnAwake = true;
  }
  return sounds;
}

}  // namespace ml::widgets
