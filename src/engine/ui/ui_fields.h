// Field listing helpers for UI components: the field visitor knows 3-vectors, so 2D values are
// listed as (x, y, 0) and written back after an edit.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/fields.h"

namespace ml {

inline void VisitVec2(FieldVisitor& v, const char* name, glm::vec2& value) {
  glm::vec3 wide(value, 0.0f);
  v.Field(name, wide);
  value = glm::vec2(wide);
}

}  // namespace ml
