// The cash label owner and the dialogs shared by the three menu screens: the exit dialog, the
// settings dialog (with its GameSettingsManager) and the free-cash offer, all hidden, plus the
// CashText that opens and closes them and answers the Back key.
#pragma once

#include <string>

#include "scenes/widgets.h"

namespace ml {

class CashText;

// Builds the dialogs under `canvas` (after the screen's own content, so they draw over it).
// `cashLabel` is the screen's cash label, kept current by the CashText.
CashText* BuildMenuSharedDialogs(GameObject* canvas, const widgets::ScreenSounds& sounds, Text* cashLabel);

// The top bar of a menu screen: the cash label with its coin, and the settings and free-cash
// buttons bound to the operations of the scene's CashText. Returns the cash label.
Text* BuildMenuTopBar(GameObject* canvas, const widgets::ScreenSounds& sounds, const std::string& cashLabelName);

}  // namespace ml
