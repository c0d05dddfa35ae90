/*
 * Rebinds one action at a time from the next key or pad press. SelectKey or SelectPad marks the
 * cell to set; Update then polls the input each frame until a usable press arrives, edits a copy
 * of the bindings and gives it to Take, which applies, stores and redraws. selectedAction ties the
 * methods together: at -1 nothing is awaited, so Update does nothing, Back closes the page and
 * Refresh shows the idle prompt.
 */
#include "settings/controls_page.h"

#include "platform/input.h"
#include "platform/prefs.h"

namespace ml {

namespace {

using controls::Action;

constexpr const char* kIdlePrompt = "Select a key or a button, then press the new one";

void Show(const Ref<GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

Action ActionAt(int i) { return static_cast<Action>(i); }

}  // namespace

void ControlsPage::Fields(FieldVisitor& v) {
  v.Field("KeyLabels", KeyLabels);
  v.Field("PadLabels", PadLabels);
  v.Field("KeyGlows", KeyGlows);
  v.Field("PadGlows", PadGlows);
  v.Field("Prompt", Prompt);
  v.Field("selectedAction", selectedAction);
  v.Field("selectingPad", selectingPad);
}

void ControlsPage::OnEnable() {
  instance = this;
  selectedAction = -1;
  Refresh();
}

void ControlsPage::OnDisable() {
  // Cleared only while it still points here, so a page enabled later keeps its own registration.
  if (instance == this) instance = nullptr;
  selectedAction = -1;
}

void ControlsPage::SelectKey(int action) {
  // Update casts this index to an Action and looks up bindings with it, so a bad one stops here
  // and leaves a pending selection as it was.
  if (action < 0 || action >= controls::kActionCount) return;
  selectedAction = action;
  selectingPad = false;
  Refresh();
}

void ControlsPage::SelectPad(int action) {
  if (action < 0 || action >= controls::kActionCount) return;
  selectedAction = action;
  selectingPad = true;
  Refresh();
}

void ControlsPage::Update() {
  if (selectedAction < 0) return;
  const Action action = ActionAt(selectedAction);
  const controls::Binding back = controls::Current()[Action::Back];
  // Edited as a local copy; the change takes effect only as a whole, through Take.
  controls::Bindings bindings = controls::Current();
  if (!selectingPad) {
    const KeyCode key = Input::firstKeyDown();
    // Back's own key keeps the old one (CashText hands that press to Back()).
    if (key == KeyCode::None || (key == back.key && action != Action::Back)) return;
    bindings.SetKey(action, key);
  } else {
    const PadButton pad = Input::firstPadButtonDown();
    // As with keys, Back's pad button is no choice for another action. Returning here keeps the
    // selection, so polling goes on next frame.
    if (pad == PadButton::None || (pad == back.pad && action != Action::Back)) return;
    bindings.SetPad(action, pad);
  }
  // Must come before Take, whose Refresh would otherwise still draw the cell as waiting.
  selectedAction = -1;
  Take(bindings);
}

void ControlsPage::ResetToDefaults() {
  selectedAction = -1;
  Take(controls::Bindings::Defaults());
}

void ControlsPage::Take(const controls::Bindings& bindings) {
  controls::Apply(bindings);
  controls::Save(bindings);
  Prefs().Flush();  // a settings change: it survives a power cut
  Refresh();
}

void ControlsPage::Close() { gameObject().SetActive(false); }

void ControlsPage::Back() {
  // A pending selection uses up this call; the page closes only on the next one.
  if (selectedAction >= 0) {
    selectedAction = -1;
    Refresh();
    return;
  }
  Close();
}

void ControlsPage::Refresh() {
  const controls::Bindings& b = controls::Current();
  for (int i = 0; i < controls::kActionCount; ++i) {
    const Action a = ActionAt(i);
    const bool keyWaits = selectedAction == i && !selectingPad, padWaits = selectedAction == i && selectingPad;
    // The lists are filled from the scene, so they may be shorter than kActionCount or have empty
    // slots; such cells are skipped.
    if (i < static_cast<int>(KeyLabels.size()) && KeyLabels[i])
      KeyLabels[i]->text = keyWaits ? "press a key" : KeyCodeLabel(b[a].key);
    if (i < static_cast<int>(PadLabels.size()) && PadLabels[i])
      PadLabels[i]->text = padWaits ? "press a button" : PadButtonLabel(b[a].pad);
    if (i < static_cast<int>(KeyGlows.size())) Show(KeyGlows[i], keyWaits);
    if (i < static_cast<int>(PadGlows.size())) Show(PadGlows[i], padWaits);
  }
  if (!Prompt) return;
  if (selectedAction < 0) {
    Prompt->text = kIdlePrompt;
  } else {
    Prompt->text = std::string(selectingPad ? "Press a gamepad button for " : "Press a key for ") +
                   controls::ActionLabel(ActionAt(selectedAction)) + " (" +
                   (selectingPad ? PadButtonLabel(b[Action::Back].pad) : KeyCodeLabel(b[Action::Back].key)) +
                   ": keep it)";
  }
}

}  // namespace ml
