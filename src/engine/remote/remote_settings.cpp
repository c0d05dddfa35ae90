// Remote settings: the document in effect, the cached copy and the fetch.
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/remote/remote_document.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/web/url_scheme.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/web.h"

namespace ml {

namespace {

// The one state behind all the functions here. The document, its origin and the warned keys belong
// together and are replaced together. There is no lock, so use it from one thread.
struct State {
  remote::Document document;
  RemoteSettings::Origin origin = RemoteSettings::Origin::Defaults;
  std::set<std::string, std::less<>> warned;  // keys already warned about in this document
  std::shared_ptr<WebRequest> fetch;
  unsigned generation = 0;  // bumped by a reset, so a fetch from before it is ignored
};

State& Current() {
  static State state;
  return state;
}

const char* OriginName(RemoteSettings::Origin origin) {
  switch (origin) {
    case RemoteSettings::Origin::Defaults: return "defaults";
    case RemoteSettings::Origin::Cache: return "cached copy";
    case RemoteSettings::Origin::Fetched: return "fetched document";
  }
  return "?";
}

std::string CachePath() {
  std::string folder = Files::PersistentDataPath();
  return folder.empty() ? "" : Files::Combine(folder, kRemoteSettingsCacheFile);
}

// `cache` is false because the text came from that very file.
void UseCachedCopy() {
  std::string path = CachePath();
  if (!Files::Exists(path)) return;
  auto text = Files::ReadAllText(path);
  if (!text) return;
  ApplyRemoteSettings(*text, RemoteSettings::Origin::Cache, path, false);
}

// A file source: read at once, refused when larger than a document may be.
void ReadFile(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Log::Warning("Remote settings: cannot read " + path + " (" + ec.message() + "); keeping the " +
                 OriginName(Current().origin));
    return;
  }
  // Tested before the read, so an oversized file is not loaded. Exactly 65536 bytes still passes;
  // 65537 does not.
  if (size > remote::kMaxDocumentBytes) {
    Log::Warning("Remote settings: " + path + " is larger than " + std::to_string(remote::kMaxDocumentBytes / 1024) +
                 " KiB; keeping the " + OriginName(Current().origin));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ApplyRemoteSettings(text, RemoteSettings::Origin::Fetched, path, true);
}

void Fetch(const std::string& url, const RemoteSettingsLimits& limits) {
  WebLimits web;
  web.maxBodyBytes = remote::kMaxDocumentBytes;
  web.connectTimeoutSeconds = limits.connectTimeoutSeconds;
  web.totalTimeoutSeconds = limits.totalTimeoutSeconds;
  State& s = Current();
  s.fetch = WebGet(url, web);
  // The callback keeps its own copy of the number. If a reset moves it from 0 to 1 meanwhile, the
  // comparison below fails and the late result is dropped.
  unsigned generation = s.generation;
  s.fetch->OnCompleted([url, generation] {
    State& now = Current();
    if (now.generation != generation || !now.fetch) return;
    // Moving the request out leaves `now.fetch` null, so the fetch stops counting as pending on
    // failure too, while `done` keeps the request alive until its error or text has been read.
    std::shared_ptr<WebRequest> done = std::move(now.fetch);
    if (!done->error().empty()) {
      Log::Warning("Remote settings: fetching " + url + " failed (" + done->error() + "); keeping the " +
                   OriginName(now.origin));
      return;
    }
    ApplyRemoteSettings(done->text(), RemoteSettings::Origin::Fetched, url, true);
  });
}

// The value under `key` when it holds a T; warns once per key when it holds something else.
template <class T>
const T* Typed(std::string_view key, const char* wanted) {
  State& s = Current();
  auto it = s.document.values.find(key);
  if (it == s.document.values.end()) return nullptr;
  // The pointer leads into the current document and dies with it at the next apply or reset;
  // GetInt and GetString copy the value at once.
  if (const T* v = std::get_if<T>(&it->second)) return v;
  // insert reports true only for a key not yet in the set, so a value read every frame logs once
  // until a new document clears the set.
  if (s.warned.insert(std::string(key)).second) {
    std::string found = std::holds_alternative<remote::OtherKind>(it->second)
                            ? std::get<remote::OtherKind>(it->second).name
                            : (std::holds_alternative<std::string>(it->second) ? "a string" : "an integer");
    Log::Warning("Remote settings: \"" + std::string(key) + "\" is " + found + ", not " + wanted +
                 "; using the default");
  }
  return nullptr;
}

}  // namespace

bool ApplyRemoteSettings(std::string_view text, RemoteSettings::Origin origin, const std::string& from, bool cache) {
  State& s = Current();
  std::string why;
  auto doc = remote::ParseDocument(text, why);
  if (!doc) {
    Log::Warning("Remote settings: refused " + from + ": " + why + "; keeping the " + OriginName(s.origin));
    return false;
  }
  // Reached only after a full parse, so a refusal leaves document and origin whole. Clearing
  // `warned` lets a key still wrong in the new document be reported again.
  s.document = std::move(*doc);
  s.origin = origin;
  s.warned.clear();
  Log::Info("Remote settings: using the " + std::string(OriginName(origin)) + " from " + from + " (" +
            std::to_string(s.document.values.size()) + " keys)");
  if (cache) {
    std::string path = CachePath();
    if (!path.empty()) Files::WriteAllText(path, text);
  }
  return true;
}

void StartRemoteSettings(const std::string& source, const RemoteSettingsLimits& limits) {
  // Cache first: if the source then fails or is refused, the cached values are already in effect.
  UseCachedCopy();
  if (source.empty()) return;
  // Web addresses contain "://" too, so they are tested first; another scheme, such as ftp, is
  // then refused rather than opened as a path.
  if (IsWebUrl(source)) {
    Fetch(source, limits);
  } else if (source.find("://") != std::string::npos) {
    Log::Warning("Remote settings: " + source + " is neither an http(s) address nor a file; keeping the " +
                 OriginName(Current().origin));
  } else {
    ReadFile(source);
  }
}

bool RemoteSettingsFetchPending() { return Current().fetch != nullptr; }

void ResetRemoteSettings() {
  State& s = Current();
  s.document = {};
  s.origin = RemoteSettings::Origin::Defaults;
  s.warned.clear();
  s.fetch.reset();
  // Dropping our pointer may not stop the request, so the bump makes its callback return early.
  // The cached file stays on disk.
  ++s.generation;
}

namespace RemoteSettings {

std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) {
  const std::int32_t* v = Typed<std::int32_t>(key, "an integer");
  return v ? *v : defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Typed<std::string>(key, "a string");
  return v ? *v : std::string(defaultValue);
}

// True for a value of any kind, so GetInt or GetString may still return the default for a key
// found here.
bool HasKey(std::string_view key) { return Current().document.values.count(key) != 0; }

Origin origin() { return Current().origin; }

}  // namespace RemoteSettings

}  // namespace ml
