// One-line text entry.
#include "platform/ui.h"

namespace ml {
namespace {

// Cuts `s` to at most `limit` UTF-8 characters (0: no limit), never inside a character.
std::string CutToCharacters(const std::string& s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool starts = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    if (starts && count++ == limit) return s.substr(0, i);
  }
  return s;
}

}  // namespace

void InputField::SetText(const std::string& t) {
  std::string next = CutToCharacters(t, characterLimit);
  bool changed = next != text_;
  text_ = std::move(next);
  Refresh();
  if (changed) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
  if (Text* shown = textComponent.get()) shown->text = text_;
  if (Text* hint = placeholder.get()) hint->gameObject().SetActive(text_.empty());
}

void InputField::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  std::string t = text_;
  v.Field("text", t);
  if (t != text_) SetText(t);
  v.Field("characterLimit", characterLimit);
  v.Field("textComponent", textComponent);
  v.Field("placeholder", placeholder);
  VisitListeners(v, "onValueChanged", onValueChanged);
  VisitListeners(v, "onEndEdit", onEndEdit);
}

}  // namespace ml
