// Tutorial: the overlay shown before the objective of the first level a player starts. Closing it
// remembers that it was seen ("Tutorial" = 1) and moves on to the objective dialog.
#pragma once

#include "platform/scene.h"

namespace ml {

class Tutorial : public Component {
  ML_COMPONENT(Tutorial)

 public:
  void TutorialOff();
};

}  // namespace ml
