// Where a cached preference store keeps its values between runs.
#pragma once

#include <string_view>

#include "platform/prefs.h"

namespace ml {

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Stores one value and commits it before returning. False when it could not be stored.
  virtual bool Write(const PrefEntry& entry) = 0;
  // Makes every committed value durable against a power loss.
  virtual bool Flush() = 0;
};

}  // namespace ml
