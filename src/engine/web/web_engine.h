// Engine side of the web facility.
#pragma once

#include <cstddef>

#include "platform/web.h"

namespace ml {

// Windowed runs call SetHeadless(false) so OpenURL hands addresses to the desktop; until then
// (and in every headless run and test) OpenURL only logs them.
void SetHeadless(bool headless);
bool IsHeadless();

// Limits of one download unless the caller gives its own (WebLimits).
inline constexpr std::size_t kWebMaxBodyBytes = WebLimits{}.maxBodyBytes;  // 32 MiB
// A transfer slower than 1 byte/s for this long is abandoned.
inline constexpr long kWebStallSeconds = 30;
// Redirects followed at most (each to http or https only).
inline constexpr long kWebMaxRedirects = 3;

// Downloads started and not yet handed to their requests (main thread; `wait downloads` reads it).
int WebDownloadsInFlight();

// Aborts running downloads and stops the worker threads (the app calls this before exit; it
// also runs at process exit). Requests still running never complete.
void ShutdownWeb();

}  // namespace ml
