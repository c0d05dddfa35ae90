/*
 * Connects widget events to actions by adding listeners under an operation name. Each listener
 * owns its action and checks it first, because calling an empty std::function throws. The click
 * source is held through a Ref, so it may be null or go away before the button does.
 */
#include "scenes/widget_binding.h"

#include <utility>

namespace ml::widgets {

void Bind(Button* button, const std::string& operation, AudioSource* click, std::function<void()> action) {
  Ref<AudioSource> sound = click;
  button->onClick.AddListener(operation, [sound, action = std::move(action)] {
    // The click plays before the action, which may close the screen that owns the sound.
    if (sound) sound->Play();
    if (action) action();
  });
}

void Bind(Button* button, const std::string& operation, int argument, AudioSource* click,
          std::function<void(int)> action) {
  Ref<AudioSource> sound = click;
  button->onClick.AddListener(operation, argument, [sound, action = std::move(action)](int n) {
    if (sound) sound->Play();
    if (action) action(n);
  });
}

void BindHold(Button* button, const std::string& downOperation, std::function<void()> down,
              const std::string& upOperation, std::function<void()> up) {
  button->onDown.AddListener(downOperation, [down = std::move(down)] {
    if (down) down();
  });
  button->onUp.AddListener(upOperation, [up = std::move(up)] {
    if (up) up();
  });
}

void Bind(Slider* slider, const std::string& operation, std::function<void()> action) {
  // The listener passes no value, so the action has to read the slider itself.
  slider->onValueChanged.AddListener(operation, [action = std::move(action)] {
    if (action) action();
  });
}

}  // namespace ml::widgets
