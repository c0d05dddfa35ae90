// Drawn UI elements: labels and images.
#include "platform/ui.h"

namespace ml {

void Text::Fields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("color", color);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment, kTextAnchorNames);
  v.Field("bold", bold);
  v.Field("raycastTarget", raycastTarget);
}

void Image::Fields(FieldVisitor& v) {
  // Sprites are not scene objects: the name is shown, an edit of it is ignored.
  std::string spriteName = sprite ? sprite->name : "";
  v.Field("sprite", spriteName);
  v.Field("color", color);
  v.Field("type", type, kImageTypeNames);
  v.Field("fillMethod", fillMethod, kFillMethodNames);
  v.Field("fillAmount", fillAmount);
  v.Field("preserveAspect", preserveAspect);
  v.Field("raycastTarget", raycastTarget);
}

void RawImage::Fields(FieldVisitor& v) {
  std::string textureName = texture ? texture->name : "";
  v.Field("texture", textureName);
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

Text* FindLabel(GameObject& object) {
  if (Text* own = object.GetComponent<Text>()) return own;
  // Only direct children: a dialog is not labelled by some caption deep inside it.
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (Text* text = t.GetChild(i)->gameObject().GetComponent<Text>()) return text;
  return nullptr;
}

}  // namespace ml
