// Engine side of remote settings: where the document comes from, the cached copy, and the
// controls tests use. See platform/remote_settings.h for what game logic sees.
#pragma once

#include <string>
#include <string_view>

#include "platform/remote_settings.h"

namespace ml {

// The cached copy of the last good document, in the data folder.
inline constexpr const char* kRemoteSettingsCacheFile = "remote_settings.json";

struct RemoteSettingsLimits {
  double connectTimeoutSeconds = 5;
  double totalTimeoutSeconds = 10;
};

// Puts the cached copy in effect (if the data folder holds a good one), then takes the document
// from `source`: an http(s) address is fetched in the background (the game loop must be running
// to receive it), anything else is a file path, read at once. An empty source only uses the cache.
void StartRemoteSettings(const std::string& source, const RemoteSettingsLimits& limits = {});

// Checks `text` and, when good, puts it in effect as coming from `origin`; with `cache` it also
// replaces the cached copy. False (one warning naming `from`) when refused: nothing changes then.
bool ApplyRemoteSettings(std::string_view text, RemoteSettings::Origin origin, const std::string& from, bool cache);

// Whether a fetch has started and not finished yet.
bool RemoteSettingsFetchPending();

// Back to no document at all (tests); a fetch still running is ignored when it ends.
void ResetRemoteSettings();

}  // namespace ml
