// ControlsPage: the "Controls" page, opened from the settings dialog of the menu screens. Every
// action of the keyboard and the gamepad (core/controls.h) with its key and pad button: select one,
// press the new key or button, and it is taken at once; a key that another action had goes to that
// action in exchange, so nothing is lost. "Reset to defaults" puts every key and button back. Each
// change is stored and in force before the next frame.
//
// While a key is awaited the Back key keeps the old one (unless it is Back's own key being set);
// with nothing awaited Back closes the page. The menus' CashText hands Back to the page while it
// is open.
#pragma once

#include <vector>

#include "core/controls.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class ControlsPage : public Component {
  ML_COMPONENT(ControlsPage)

 public:
  // The open page, nullptr while it is closed.
  inline static ControlsPage* instance = nullptr;

  std::vector<Ref<Text>> KeyLabels;  // one per action, in the order of controls::Action
  std::vector<Ref<Text>> PadLabels;
  std::vector<Ref<GameObject>> KeyGlows;  // the highlight of the cell being set
  std::vector<Ref<GameObject>> PadGlows;
  Ref<Text> Prompt;
  int selectedAction = -1;  // the action whose key or button is awaited, -1 for none
  bool selectingPad = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Buttons.
  void SelectKey(int action);
  void SelectPad(int action);
  void ResetToDefaults();
  void Close();
  // The Back key: forgets a selection, or closes the page.
  void Back();

 private:
  void Take(const controls::Bindings& bindings);
  void Refresh();
};

}  // namespace ml
