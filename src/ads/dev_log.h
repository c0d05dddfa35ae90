// The scheduler's developer log, for the ad adapters: nothing when no scheduler exists.
#pragma once

#include <string>

#include "ads/ads_loader.h"

namespace ml {

inline void DevLog(const std::string& text) {
  if (AdsLoader::instance) AdsLoader::instance->Log(text);
}

}  // namespace ml
