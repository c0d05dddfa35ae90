// Engine side of the device facility: what the app sets at start-up, the overrides tests use, and
// the toast queue that the renderer draws.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace ml {

// From `--platform android|ios|editor|desktop`. Start value: Android.
void SetRuntimePlatform(RuntimePlatform platform);
// "android" -> Android, "ios" -> IPhonePlayer, "editor" -> Editor, "desktop" -> Desktop.
std::optional<RuntimePlatform> ParseRuntimePlatform(const std::string& name);

// Forces what internetReachability() answers (tests, `--offline`); nullopt returns to the
// real check (a default route in /proc/net/route or /proc/net/ipv6_route).
void OverrideReachability(std::optional<NetworkReachability> reachability);
// The real check, uncached (exposed for tests).
NetworkReachability DetectReachability();

// Clears the quit request (tests; the app after handling it).
void ResetQuitRequest();

// Toasts: ShowToast queues a text; the first one in the queue is shown for kToastSeconds of real
// time, then the next. Real time is the runtime's (the frame step in headless runs). A toast's
// time starts at the first ActiveToast() that returns it, so the renderer (or the headless loop)
// calls ActiveToast() once a frame.
inline constexpr double kToastSeconds = 2.0;
// The toast on screen now ("" when none); drops expired ones. Main thread.
std::string ActiveToast();
// The toast on screen now followed by those waiting, in order.
std::vector<std::string> PendingToasts();
// Every toast shown since the start of the process (for tests and `print log`-style checks).
std::vector<std::string> ToastHistory();
void ClearToasts();

}  // namespace ml
