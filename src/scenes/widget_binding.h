// What pressing a widget does. A button or slider is bound to an operation: a name such as
// "MainMenu.Play" (what scripts click and the inspector lists), an optional int argument
// ("LevelSelection.LevelNo" 3), the click it plays first, and the action. The actions are made
// by Call, which reaches the screen's controller through a reference that goes empty with it, or
// by CallInstance, which finds the controller through its `instance` when pressed (for widgets
// built before the controller exists, such as the top bar shared by the menu screens):
//
//   Bind(MakeButton(card, "Ok", "OK", kBottom, {0, -55}, {220, 70}), "MainMenu.RewardOk", sounds.click,
//        CallInstance(&MainMenu::RewardOk));
#pragma once

#include <functional>
#include <string>

#include "platform/audio.h"
#include "platform/ui.h"

namespace ml::widgets {

// Pressing `button` plays `click` (when given) and runs `action`.
void Bind(Button* button, const std::string& operation, AudioSource* click, std::function<void()> action);
// The same with an argument, which the action receives.
void Bind(Button* button, const std::string& operation, int argument, AudioSource* click,
          std::function<void(int)> action);
// A hold button: `down` runs when a finger goes down on it, `up` when it lifts (no click: a held
// control is pressed again and again while driving).
void BindHold(Button* button, const std::string& downOperation, std::function<void()> down,
              const std::string& upOperation, std::function<void()> up);
// Every change of the slider's value runs `action`.
void Bind(Slider* slider, const std::string& operation, std::function<void()> action);

// The action "call `op` on `target`"; nothing once the target is gone.
template <class T>
std::function<void()> Call(T* target, void (T::*op)()) {
  Ref<T> self = target;
  return [self, op] {
    if (self) (self.get()->*op)();
  };
}
template <class T>
std::function<void(int)> Call(T* target, void (T::*op)(int)) {
  Ref<T> self = target;
  return [self, op](int n) {
    if (self) (self.get()->*op)(n);
  };
}

// The action "call `op` on T::instance", looked up when pressed; nothing while there is none.
template <class T>
std::function<void()> CallInstance(void (T::*op)()) {
  return [op] {
    if (T::instance) (T::instance->*op)();
  };
}
template <class T>
std::function<void(int)> CallInstance(void (T::*op)(int)) {
  return [op](int n) {
    if (T::instance) (T::instance->*op)(n);
  };
}

}  // namespace ml::widgets
