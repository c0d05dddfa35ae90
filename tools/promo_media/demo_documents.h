// What the demo server serves: the five promotion descriptors and the remote-settings document
// (JSON, under /descriptors/ and /remote_settings.json), the media they name (icons, still
// pictures, videos), and the config file that points the game at it all.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace ml::promo {

struct MediaFile {
  std::string bytes;
  std::string type;  // content type
};

// Every icon and still picture, and the two promotion videos (encoded into `videoFolder` and read
// back), by the path they are served under. nullopt with `error` when encoding fails.
std::optional<std::map<std::string, MediaFile>> MakeDemoMedia(const std::string& videoFolder, std::string& error);

// The JSON documents by path, their addresses under `base` ("http://127.0.0.1:8765"), each
// descriptor at `version`.
std::map<std::string, std::string> DemoDocuments(const std::string& base, int version);

// A config file for `mudlark --config` whose [promotion] and [remote_settings] addresses are
// the documents under `base`.
std::string DemoConfigToml(const std::string& base);

}  // namespace ml::promo
