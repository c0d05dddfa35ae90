// Typing1: a label that types a message out letter by letter (the level selection's objective).
#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class Typing1 : public Component {
  ML_COMPONENT(Typing1)

 public:
  std::string message = "Hello World";  // text being typed
  Ref<Text> textComp;                   // the label on the same object, found when created
  float startdelay = 2.0f;              // seconds of game time before the first letter
  float typingDelay = 0.001f;           // seconds of game time between two letters

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Types `msg` into the label after `startTime` seconds. A run still typing stops: two quick
  // calls would otherwise type over each other, the longer text winning whichever came last.
  void Typer(const std::string& msg, float startTime);

 private:
  Routine TypeText(std::string text, float delay);
  RoutineId typing_;
};

}  // namespace ml
