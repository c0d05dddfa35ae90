// Gui:: calls forwarded to the installed backend, with the changed flag kept here so every
// backend reports changes the same way.
#include <cmath>

#include "engine/imgui/gui_backend.h"
#include "engine/scene/runtime.h"

namespace ml {
namespace {
GuiBackend gNullBackend;
// Never null, since SetGuiBackend swaps null for the null backend; the forwarding calls rely on
// this and do not check.
GuiBackend* gBackend = &gNullBackend;
bool gChanged = false;

// Only ever raises the flag, so it covers all controls since the last reset: a slider going from
// 0.5 to 0.7 sets it, and an untouched one after it leaves it set.
template <class T>
T Track(T before, T after) {
  if (!(before == after)) gChanged = true;
  return after;
}
}  // namespace

void SetGuiBackend(GuiBackend* backend) { gBackend = backend ? backend : &gNullBackend; }
GuiBackend& CurrentGuiBackend() { return *gBackend; }

namespace {
// Collected into a list before any panel runs, so OnGUI may enable or disable components without
// upsetting the walk.
std::vector<Component*> EnabledDrawers(Runtime& runtime) {
  return runtime.FindComponents(false, [](Component* c) {
    if (!c->enabled()) return false;
    auto* drawer = dynamic_cast<GuiDrawer*>(c);
    return drawer != nullptr && drawer->WantsGui();
  });
}
}  // namespace

bool HasGuiPanels(Runtime& runtime) { return !EnabledDrawers(runtime).empty(); }

int RunGuiPass(Runtime& runtime) {
  int count = 0;
  for (Component* c : EnabledDrawers(runtime)) {
    if (!c->Alive() || !c->isActiveAndEnabled()) continue;  // an earlier panel may hide it
    // Reset for each panel, so one panel's edits do not show up as changes in the next.
    gChanged = false;
    // Cannot be null here, as EnabledDrawers kept only components that pass this same cast.
    dynamic_cast<GuiDrawer*>(c)->OnGUI();
    ++count;
  }
  return count;
}

namespace Gui {

void Box(const Rect& r, std::string_view text) { gBackend->Box(r, text); }
void Label(const Rect& r, std::string_view text, const glm::vec4& colour) { gBackend->Label(r, text, colour); }
float HorizontalSlider(const Rect& r, float value, float min, float max) {
  return Track(value, gBackend->HorizontalSlider(r, value, min, max));
}
bool Toggle(const Rect& r, bool value, std::string_view text) { return Track(value, gBackend->Toggle(r, value, text)); }
bool Button(const Rect& r, std::string_view text) {
  bool clicked = gBackend->Button(r, text);
  // A button has no value to compare, so the click itself counts as the change.
  if (clicked) gChanged = true;
  return clicked;
}
bool Begin(std::string_view title, const Rect& initial, bool* open) { return gBackend->Begin(title, initial, open); }
void End() { gBackend->End(); }
void Text(std::string_view text) { gBackend->Text(text); }
float SliderFloat(std::string_view label, float value, float min, float max) {
  return Track(value, gBackend->SliderFloat(label, value, min, max));
}
int SliderInt(std::string_view label, int value, int min, int max) {
  return Track(value, gBackend->SliderInt(label, value, min, max));
}
bool Checkbox(std::string_view label, bool value) { return Track(value, gBackend->Checkbox(label, value)); }
bool ButtonText(std::string_view label) {
  bool clicked = gBackend->ButtonText(label);
  if (clicked) gChanged = true;
  return clicked;
}
void Separator() { gBackend->Separator(); }
void SameLine() { gBackend->SameLine(); }
bool changed() { return gChanged; }
// Lets a panel clear the flag between controls to find out which group of them changed.
void SetChanged(bool value) { gChanged = value; }
bool WantsInput() { return gBackend->WantsInput(); }

}  // namespace Gui
}  // namespace ml
