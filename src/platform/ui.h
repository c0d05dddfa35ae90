// Mudlark platform seam: user interface widgets.
//
// A UI is a tree of GameObjects under an object that carries a `Canvas`. The Transform gives the
// hierarchy and `localScale` the UI scale (punch and pulse effects scale it); a `RectTransform`
// places each element in its parent's rectangle. Widgets are components on those objects:
// `Text`, `Image`, `RawImage`, `Button`, `Slider`, `Toggle`, `InputField`, `ScrollRect`,
// `ScrollListView`, `CanvasGroup`.
//
// Canvas units: a canvas is 1280 x 720 design units (the window scales it to the screen).
// The origin is the TOP-LEFT corner and y grows DOWNWARDS, everywhere in this header:
//   anchor (0, 0) = the parent's top-left corner, (1, 1) = its bottom-right corner;
//   pivot (0, 0) = the element's own top-left corner, (0.5, 0.5) its centre;
//   anchoredPosition = offset of the pivot from the anchor reference point (+y moves down).
//
// Buttons are bound to named operations, so the automation and the inspector can address them:
//   button->onClick.AddListener("MainMenu.Play", [this] { Play(); });
//   button->onClick.AddListener("LevelSelection.LevelNo", 3, [this](int n) { LevelNo(n); });
//   brake->onDown.AddListener("GameManager.HandBrakeDown", [this] { HandBrakeDown(); });
// Listeners run on the main thread between frames (pointer events are sampled with input).
// Listeners are plain functions: a copy made by Instantiate calls the same functions as the
// original, so a spawned button should be bound after it is spawned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/scene.h"
#include "platform/texture.h"

namespace ml {

// Size of every canvas in design units.
inline constexpr float kCanvasDesignWidth = 1280.0f;
inline constexpr float kCanvasDesignHeight = 720.0f;

// ---- events with named listeners ----

// One bound listener: the operation it stands for ("LevelSelection.LevelNo") and its int argument.
template <class... Args>
struct UiListener {
  std::string operation;
  std::optional<int> argument;
  std::function<void(Args...)> call;
};

// A list of listeners, called in the order they were added.
template <class... Args>
class UiEvent {
 public:
  // `f` takes the event's arguments, or nothing.
  template <class F>
  void AddListener(std::string operation, F&& f) {
    listeners_.push_back({std::move(operation), std::nullopt, Wrap(std::forward<F>(f))});
  }
  // Bound with an int argument: `f` takes the int, or nothing.
  template <class F>
  void AddListener(std::string operation, int argument, F&& f) {
    listeners_.push_back({std::move(operation), argument, WrapArg(std::forward<F>(f), argument)});
  }
  // An unnamed listener (cannot be addressed by the automation).
  template <class F>
  requires(!std::is_convertible_v<F, std::string>) void AddListener(F&& f) {
    AddListener(std::string{}, std::forward<F>(f));
  }
  // Removes the listeners bound to `operation` (with any argument).
  void RemoveListener(const std::string& operation) {
    std::erase_if(listeners_, [&](const UiListener<Args...>& l) { return l.operation == operation; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls every listener. A listener may add or remove listeners: this call uses the list as it
  // stood when the event fired.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy)
      if (l.call) l.call(args...);
  }
  bool Has(const std::string& operation, std::optional<int> argument) const {
    for (auto& l : listeners_)
      if (l.operation == operation && (!argument || l.argument == argument)) return true;
    return false;
  }
  const std::vector<UiListener<Args...>>& listeners() const { return listeners_; }
  std::size_t size() const { return listeners_.size(); }
  // "LevelSelection.LevelNo 3" per listener, for printing and the inspector.
  std::vector<std::string> Describe() const {
    std::vector<std::string> out;
    for (auto& l : listeners_)
      out.push_back(l.argument ? l.operation + " " + std::to_string(*l.argument) : l.operation);
    return out;
  }

 private:
  template <class F>
  static std::function<void(Args...)> Wrap(F&& f) {
    if constexpr (std::is_invocable_v<F&, Args...>) {
      return std::function<void(Args...)>(std::forward<F>(f));
    } else {
      static_assert(std::is_invocable_v<F&>, "listener must take the event's arguments or nothing");
      return [g = std::forward<F>(f)](Args...) mutable { g(); };
    }
  }
  template <class F>
  static std::function<void(Args...)> WrapArg(F&& f, int argument) {
    if constexpr (std::is_invocable_v<F&>) {
      return [g = std::forward<F>(f)](Args...) mutable { g(); };
    } else {
      static_assert(std::is_invocable_v<F&, int>, "listener must take the int argument or nothing");
      return [g = std::forward<F>(f), argument](Args...) mutable { g(argument); };
    }
  }
  std::vector<UiListener<Args...>> listeners_;
};

// Lists an event's bound operations as a read-only field.
template <class... Args>
void VisitListeners(FieldVisitor& v, const char* name, const UiEvent<Args...>& e) {
  std::vector<std::string> ops = e.Describe();
  v.Field(name, ops);
}

// ---- layout ----

// Places an element in its parent's rectangle (see the unit note at the top).
class RectTransform : public Component {
  ML_COMPONENT(RectTransform)
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};  // size minus the anchors' span (equals the size when anchors meet)
  glm::vec2 pivot{0.5f, 0.5f};

  // Fills the parent: anchors 0..1, no offset, no size change.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }
  // Fixed size at an anchor point of the parent (anchorMin = anchorMax = `anchor`).
  void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotPoint = {0.5f, 0.5f}) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
  }
  // The element's own size in its parent's units (before its localScale), from the parent's layout.
  glm::vec2 rectSize() const;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// Root of a UI tree. Higher `sortingOrder` draws (and takes touches) above lower ones; equal
// orders keep the order the canvases were created in. Screen-space overlay only.
class Canvas : public Component {
  ML_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  void Fields(FieldVisitor& v) override { v.Field("sortingOrder", sortingOrder); }
  bool WantsFrameCalls() const override { return false; }
};

// Bands along the top and bottom edge of the screen that a view of their own covers (an ad
// banner): every canvas whose sortingOrder is below `coveringOrder` is laid out in the rest of the
// screen, so nothing of the game's own UI hides behind the band (elements anchored to that edge
// move in by the band; stretched ones shrink). Design units; 0 for no band. The last call holds.
void SetCoveredScreenBands(float top, float bottom, int coveringOrder);

// Alpha and input switches for a whole subtree (fades, disabled panels).
class CanvasGroup : public Component {
  ML_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;    // false: widgets below take no input (they still block touches)
  bool blocksRaycasts = true;  // false: touches pass through this subtree
  void Fields(FieldVisitor& v) override {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
  }
  bool WantsFrameCalls() const override { return false; }
};

// ---- graphics ----

// Something drawn in the element's rectangle. `raycastTarget`: it catches touches, so it blocks
// what lies under it (a full-screen dialog panel with an Image blocks the screen behind it).
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  bool WantsFrameCalls() const override { return false; }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
inline constexpr const char* kTextAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

// A text label. Labels do not catch touches unless asked (raycastTarget = false by default), so a
// caption never steals the press from the button it sits on.
class Text : public Graphic {
  ML_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 28;  // design units (pixels at 1280 x 720)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  void Fields(FieldVisitor& v) override;
};

enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };
inline constexpr const char* kImageTypeNames[] = {"Simple", "Filled", "Sliced"};
inline constexpr const char* kFillMethodNames[] = {"Horizontal", "Vertical", "Radial360"};

// A sprite (or a plain colour without one). A `Filled` image shows the part `fillAmount` (0..1):
// horizontal fills from the left, vertical from the bottom, radial clockwise from the top. A
// `Sliced` image keeps its sprite's border at its size and stretches the rest (Sprite::border).
class Image : public Graphic {
  ML_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  bool preserveAspect = false;
  // The fill amount held to 0..1 (what is drawn).
  float clampedFill() const { return fillAmount < 0 ? 0 : (fillAmount > 1 ? 1 : fillAmount); }
  void Fields(FieldVisitor& v) override;
};

// A whole texture (a video frame, a downloaded still picture). Without a texture nothing is drawn.
class RawImage : public Graphic {
  ML_COMPONENT(RawImage)
 public:
  std::shared_ptr<Texture> texture;
  void Fields(FieldVisitor& v) override;
};

// ---- interactive widgets ----

// Base of the widgets that take input. A widget that is not interactable (or sits under a
// CanvasGroup that is not) still blocks touches but fires nothing.
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the renderer while pressed or disabled
  // interactable, enabled, active in the hierarchy and not switched off by a CanvasGroup.
  bool IsInteractable() const;
  // Pressed by at least one pointer right now (the renderer darkens it).
  bool isPressed() const { return pressCount_ > 0; }
  bool WantsFrameCalls() const override { return false; }

 protected:
  friend class UiEventSystem;
  int pressCount_ = 0;
};

// A push button. `onDown`/`onUp` fire on press and release (hold buttons such as the hand brake);
// `onClick` fires on a release over the same button.
class Button : public Selectable {
  ML_COMPONENT(Button)
 public:
  UiEvent<> onClick;
  UiEvent<> onDown;
  UiEvent<> onUp;
  // Bound to `operation` (and `argument` when given) by any of its three events.
  bool BoundTo(const std::string& operation, std::optional<int> argument) const {
    return onClick.Has(operation, argument) || onDown.Has(operation, argument) || onUp.Has(operation, argument);
  }
  void Fields(FieldVisitor& v) override;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline constexpr const char* kSliderDirectionNames[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

// A value between minValue and maxValue, dragged along the element's rectangle. The value is
// always held in range (and rounded with wholeNumbers): a stored value outside the range shows
// as the nearest end, and that is what `value()` then reads.
class Slider : public Selectable {
  ML_COMPONENT(Slider)
 public:
  UiEvent<float> onValueChanged;  // listeners take the new value, or nothing
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched to the value by the layout each frame it is drawn
  Ref<RectTransform> handleRect;  // placed at the value

  float value() const { return value_; }
  // Sets the value (clamped); fires onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Changing the range or rounding re-clamps the value (firing onValueChanged if it moved).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetRange(float minV, float maxV);
  void SetWholeNumbers(bool on);
  // Position of the value in the range, 0..1.
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // Stretches fillRect and places handleRect at the value (done by every change of value).
  void UpdateVisuals();

  void Fields(FieldVisitor& v) override;

 private:
  float Clamp(float v) const;
  void Apply(float v, bool notify);
  float value_ = 0.0f;
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
};

// An on/off switch; a click flips it.
class Toggle : public Selectable {
  ML_COMPONENT(Toggle)
 public:
  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark, shown while on
  bool isOn() const { return on_; }
  void SetIsOn(bool on);  // fires onValueChanged when it changed
  void SetIsOnWithoutNotify(bool on);
  void Fields(FieldVisitor& v) override;

 private:
  bool on_ = false;
};

// A one-line text entry. A click focuses it (or ActivateInputField); while focused it switches
// the system's text input on (input.h, TextInput) and typed text goes to it. Its label shows the
// text, then what an input method is composing, then a caret while focused.
class InputField : public Selectable {
  ML_COMPONENT(InputField)
 public:
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  Ref<Text> textComponent;  // shows the text
  Ref<Text> placeholder;    // shown while the text is empty
  int characterLimit = 0;   // 0: no limit (counted in UTF-8 characters)
  const std::string& text() const { return text_; }
  // Takes `t` without its control characters (one line: no tabs or line breaks), cut to
  // characterLimit; fires onValueChanged on change.
  void SetText(const std::string& t);
  bool isFocused() const { return focused_; }
  // Takes the focus, as a tap on it does (the phone's keyboard comes up).
  void ActivateInputField();
  void Fields(FieldVisitor& v) override;

 private:
  friend class UiEventSystem;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

// A view whose `content` is dragged inside it. normalizedPosition: x 0 = content's left edge at
// the view's left, 1 = right edge at the right; y 1 = top edge at the top, 0 = bottom at the bottom.
class ScrollRect : public Component {
  ML_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the visible area (drawing clips to it); the content is its child
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 40.0f;  // design units per wheel step

  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 p);
  // Moves the content by `delta` design units (drag direction), held inside the view.
  void ScrollBy(glm::vec2 delta);
  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

// A list of items made from a template under a ScrollRect's content: icon, label, click action.
class ScrollListView : public Component {
  ML_COMPONENT(ScrollListView)
 public:
  Ref<GameObject> itemTemplate;   // hidden template: an Image (icon), a Text (label) and a Button
  Ref<RectTransform> content;     // where items go, one after another
  float itemSpacing = 10.0f;      // design units between two items
  bool horizontalLayout = false;  // items left to right instead of top to bottom

  // Makes an item from the template at the end of the list, at scale 1. The button's click runs
  // `action`, bound to `operation` for the automation.
  GameObject* AddItem(std::shared_ptr<Sprite> icon, const std::string& label, std::function<void()> action,
                      const std::string& operation = "");
  // Destroys every item view.
  void Clear();
  int itemCount() const;  // live item views
  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }

 private:
  void Relayout();
  std::vector<Ref<GameObject>> items_;
};

// ---- helpers for game code ----

// The label of an object: its own Text, else the Text of its first direct child that has one.
Text* FindLabel(GameObject& object);

}  // namespace ml
