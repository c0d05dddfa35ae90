// Pointer events for the UI model: the window (mouse, touches) and tests feed pointer down, move
// and up at canvas points; this turns them into button presses and releases, clicks (release over
// the same button), slider drags, scroll drags and text entry. Several pointers may be down at
// once, each with its own id (a finger on the pedal and one on the steering wheel).
#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui.h"

namespace ml {

class UiEventSystem {
 public:
  // A press at `p` (canvas units). Returns true when the UI caught it, a widget or a panel that
  // blocks touches (the window then keeps the touch from the game's own touch input).
  bool PointerDown(int pointerId, glm::vec2 p);
  void PointerMove(int pointerId, glm::vec2 p);
  void PointerUp(int pointerId, glm::vec2 p);
  // The pointer is gone without a release over anything (touch cancelled, window lost focus).
  void PointerCancel(int pointerId);
  // Mouse wheel over a scroll view: `steps` > 0 scrolls up/left.
  void Scroll(glm::vec2 p, glm::vec2 steps);
  // Typed text and editing keys go to the focused input field.
  void TextInput(const std::string& utf8);
  // What an input method is composing (not committed yet), shown in the focused field.
  void Compose(const std::string& utf8);
  void Backspace();
  void Submit();  // Enter: ends editing
  // The field that takes typing: the focused one while it can still be typed into. A field that
  // was hidden, switched off or destroyed loses the focus here (and text input stops).
  InputField* focusedField();
  // Gives `field` the focus (nullptr: none); text input is on exactly while a field has it.
  void Focus(InputField* field);
  bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
  // Forgets all pointers (scene switch): pressed buttons get their release.
  void Reset();

  // Distance a press must move before it becomes a scroll drag, design units.
  static constexpr float kDragThreshold = 10.0f;

 private:
  struct PointerState {
    Ref<Selectable> pressed;  // the widget the press started on
    Ref<ScrollRect> scroll;   // scroll view that may take over the press as a drag
    glm::vec2 start{0};
    glm::vec2 last{0};
    bool dragging = false;  // the scroll view took over
    bool clickable = true;  // a drag that scrolled never ends in a click
  };
  void Release(PointerState& s);
  void DragSlider(Slider& slider, glm::vec2 p);
  std::map<int, PointerState> pointers_;
  Ref<InputField> focused_;
};

// The event system the window and the automation share.
UiEventSystem& GetUiEvents();

}  // namespace ml
