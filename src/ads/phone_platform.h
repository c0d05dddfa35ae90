// Whether the game runs on a phone platform (Android or iOS), where the ad networks exist.
#pragma once

#include "platform/device.h"

namespace ml {

inline bool OnPhonePlatform() {
  RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

}  // namespace ml
