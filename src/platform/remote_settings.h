// Mudlark platform seam: remote settings.
//
// A few values the server may change without a new build of the game ("AdsSequence", the order
// in which the ad networks are tried; "AdsAmount", the banner switch). The server serves one JSON
// object of key -> integer or string:
//
//   { "AdsSequence": "0,1,2,3,0,2,1,3,...", "AdsAmount": 1 }
//
// Game logic only reads, always giving the default it wants when the server says nothing:
//
//   std::string sequence = RemoteSettings::GetString("AdsSequence", kBuiltInSequence);
//   if (RemoteSettings::GetInt("AdsAmount", 0) != 0) { ... }
//
// Where the values come from (the engine starts this before the first scene):
//  - content/app.toml `[remote_settings].source` (http or https), or `--remote-settings URL|FILE`
//    on the command line; a file is read at once (tests, offline play).
//  - The last good document is kept in the data folder ("remote_settings.json"), replaced through
//    a temporary file and a rename, and is what the game uses when a fetch fails.
//
// Which copy is in effect, as on a phone's remote-config service: at start the cached copy of the
// last run is active at once; the fetch runs in the background (size, connection and total time
// limited, so a slow or dead server never holds the game up), and a good document that arrives
// replaces the active values from then on and becomes the cached copy. So a value read once at the
// start of a component (the scheduler reads "AdsSequence" when it starts) is the cached value while
// the fetch is still running and the fresh one only if the fetch has already arrived; what was
// fetched in one run is in effect from the start of the next. A value read every time it is used
// ("AdsAmount") follows the fetch as soon as it lands.
//
// A document that is not JSON, not an object, nested deeper than 64 levels or larger than the size
// cap is refused with one warning and changes nothing (the cached copy, or the defaults, stay).
// A missing key gives the caller's default; so does a value of the wrong type (a string read as
// an integer, a float, an array, ...), with one warning per key and document.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ml::RemoteSettings {

// The integer under `key` (a JSON integer that fits 32 bits), else `defaultValue`.
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
// The string under `key` (a JSON string), else `defaultValue`.
std::string GetString(std::string_view key, std::string_view defaultValue = {});
// Whether the document in effect has `key` (with any type).
bool HasKey(std::string_view key);

// Where the values in effect came from.
enum class Origin {
  Defaults,  // no good document yet: every read gives its default
  Cache,     // the copy a previous run stored
  Fetched,   // this run's document (from the server or the file given on the command line)
};
Origin origin();

}  // namespace ml::RemoteSettings
