// Where a cached preference store keeps its values between runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"

namespace ml {

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Stores one value and commits it before returning. False when it could not be stored.
  virtual bool Write(const PrefEntry& entry) = 0;
  // Stores every value in one commit: all of them or none. False when nothing was stored.
  virtual bool WriteAll(const std::vector<const PrefEntry*>& entries) = 0;
  // Why the last write or flush failed, for the log ("" when nothing is known).
  virtual std::string LastError() const { return ""; }
  // Makes every committed value durable against a power loss.
  virtual bool Flush() = 0;
};

}  // namespace ml
