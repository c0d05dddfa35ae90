/*
 * Types a message into a label with a coroutine that writes a growing prefix and pauses after each
 * character.
 */
#include "menus/level_selection_typing.h"

namespace ml {

void Typing1::Fields(FieldVisitor& v) {
  v.Field("message", message);
  v.Field("textComp", textComp);
  v.Field("startdelay", startdelay);
  v.Field("typingDelay", typingDelay);
}

void Typing1::Awake() {
  if (!textComp) textComp = GetComponent<Text>();
}

void Typing1::Typer(const std::string& msg, float startTime) {
  message = msg;
  startdelay = startTime;
  if (typing_) StopCoroutine(typing_);
  // TypeText takes its text by value, so the coroutine keeps its own copy while suspended.
  typing_ = StartCoroutine(TypeText(message, startdelay));
}

Routine Typing1::TypeText(std::string text, float delay) {
  co_await WaitForSeconds{delay};
  // The bound is inclusive: "AB" shows as "", "A", "AB", so the first pass clears the label.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // Whole UTF-8 characters only: never show half of a multi-byte letter.
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (textComp) textComp->text = text.substr(0, i);
    co_await WaitForSeconds{typingDelay};
  }
}

}  // namespace ml
