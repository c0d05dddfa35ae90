// What a promotion server may make the game download and decode. The server is anyone's until
// proven otherwise: a descriptor is a few kilobytes, an icon or still picture a few hundred, a
// promotion video a few megabytes; anything far beyond that is refused, and every download has a
// time limit of its own besides the web facility's connect and stall limits.
#pragma once

#include "platform/texture.h"
#include "platform/web.h"

namespace ml {

inline constexpr WebLimits kDescriptorDownload{
    .maxBodyBytes = 256u * 1024u, .connectTimeoutSeconds = 15, .totalTimeoutSeconds = 30};
inline constexpr WebLimits kPictureDownload{
    .maxBodyBytes = 4u * 1024u * 1024u, .connectTimeoutSeconds = 15, .totalTimeoutSeconds = 60};
inline constexpr WebLimits kVideoDownload{
    .maxBodyBytes = 32u * 1024u * 1024u, .connectTimeoutSeconds = 15, .totalTimeoutSeconds = 300};

// Icons and still pictures are decoded only up to 2048 pixels a side.
inline constexpr PictureLimits kPromoPictureLimits{.maxSide = 2048, .maxBytes = kPictureDownload.maxBodyBytes};

}  // namespace ml
