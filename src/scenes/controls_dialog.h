// The "Controls" page of the menus' settings dialog (its ControlsPage fills and changes it), and
// the button on the settings dialog that opens it.
#pragma once

#include "scenes/widgets.h"

namespace ml {

// Builds the page, hidden, under `canvas` (after the settings dialog, so it draws over it), and a
// "Controls" button on `settingsCard` that opens it. Returns the page's root.
GameObject* BuildControlsDialog(GameObject* canvas, GameObject* settingsCard, AudioSource* click);

}  // namespace ml
