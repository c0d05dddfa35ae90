// Slider: a value held inside its range, shown by a fill and a handle.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_layout.h"
#include "platform/ui.h"

namespace ml {

float Slider::Clamp(float v) const {
  // NaN would pass through std::clamp and differ from every stored value, so each call would
  // notify.
  if (std::isnan(v)) v = min_;
  // std::clamp needs lo <= hi, while min may be set above max for a reversed range.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  // Rounding cannot leave the range, because SetRange rounds the ends too in this mode.
  return whole_ ? std::round(v) : v;
}

// The value is stored and drawn before listeners run, so they see the new state. A listener that
// sets the same value again causes no further call. Visuals refresh even without a change, as a
// new range moves the fill.
void Slider::Apply(float v, bool notify) {
  float next = Clamp(v);
  bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetMinValue(float v) { SetRange(v, max_); }
void Slider::SetMaxValue(float v) { SetRange(min_, v); }
void Slider::SetRange(float minV, float maxV) {
  min_ = whole_ ? std::round(minV) : minV;
  max_ = whole_ ? std::round(maxV) : maxV;
  // Fits the old value to the new range: 8 in 0..5 becomes 5 and notifies.
  Apply(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  // Set first, since SetRange and Clamp read it.
  whole_ = on;
  SetRange(min_, max_);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.0f;
  // Works for a reversed range too: min 10, max 0, value 2.5 gives 0.75.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  // Anchors in y-down units: "bottom to top" grows from anchor y = 1 upwards.
  auto span = [&](float& lo, float& hi, bool reversed) {
    // With t = 0.3 the span is 0.7..1 reversed, else 0..0.3.
    if (reversed) {
      lo = 1.0f - t;
      hi = 1.0f;
    } else {
      lo = 0.0f;
      hi = t;
    }
  };
  bool alongX = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
  if (RectTransform* fill = fillRect.get()) {
    if (alongX) {
      span(fill->anchorMin.x, fill->anchorMax.x, reversed);
      fill->anchorMin.y = 0.0f;
      fill->anchorMax.y = 1.0f;
    } else {
      span(fill->anchorMin.y, fill->anchorMax.y, reversed);
      fill->anchorMin.x = 0.0f;
      fill->anchorMax.x = 1.0f;
    }
    // No offset and no extra size: the anchors alone define the fill.
    fill->anchoredPosition = {0, 0};
    fill->sizeDelta = {0, 0};
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed ? 1.0f - t : t;
    if (alongX) {
      handle->anchorMin = {at, 0.0f};
      handle->anchorMax = {at, 1.0f};
    } else {
      handle->anchorMin = {0.0f, at};
      handle->anchorMax = {1.0f, at};
    }
    // The handle's sizeDelta is left alone, so it keeps its own thickness.
    handle->anchoredPosition = {0, 0};
  }
}

void Slider::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("direction", direction, kSliderDirectionNames);
  float minV = min_, maxV = max_, val = value_;
  bool whole = whole_;
  v.Field("minValue", minV);
  v.Field("maxValue", maxV);
  v.Field("wholeNumbers", whole);
  v.Field("value", val);
  // Written back only when edited, through the setters, so edits clamp and notify like a drag.
  if (whole != whole_) SetWholeNumbers(whole);
  if (minV != min_ || maxV != max_) SetRange(minV, maxV);
  // Comes after the range, so a new value is held to the new limits. If SetRange just cut 8 to 5,
  // the old 8 clamps to 5 again and nothing notifies twice.
  if (val != value_) SetValue(val);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  VisitListeners(v, "onValueChanged", onValueChanged);
}

}  // namespace ml
