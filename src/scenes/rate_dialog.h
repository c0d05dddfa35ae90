// The star-rating dialog (RateUs) of the main menu: five star buttons drawn by the game, a submit
// button for four stars or more, a thanks button for fewer, and a close button.
#pragma once

#include "scenes/widgets.h"

namespace ml {

class RateUs;

// Builds the hidden dialog "RateUsDialog" under `canvas` and its RateUs on an object "RateUs".
RateUs* BuildRateDialog(GameObject* canvas, AudioSource* click);

}  // namespace ml
