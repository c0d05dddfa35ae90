// What the five promotion handlers share: the descriptor they keep, the cache of its files, the
// download at most once per handler kind and app run, and the version rule. Each handler is a
// class of its own built on this template with its own traits (names, files, log prefix); what
// it shows is its own (the panels).
//
// The road of one handler, when its scene starts:
//   descriptor file cached?  yes: read it, refresh the missing files, fill the panel, then ask the
//                                 server once per run for a newer version;
//                            no:  ask the server at once.
//   a download arrives:      not newer than the cache: nothing changes ("Downloaded version is
//                            not new."); newer: the files of dropped apps go, the descriptor is
//                            replaced and every file of the new list is fetched again; first ever:
//                            written as it came ("First time file load").
// Everything runs as routines on the main thread, one step after another within a handler;
// files are fetched one at a time. Failures are logged with the handler's prefix and nothing
// is retried within the run.
//
// Traits name: AppItem, Utils (the cache names), kPrefix, kLogsProgress (whether the logOn
// lines of the download and the version rule are written at all) and kVideo.
#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/web.h"
#include "promotion/app_items.h"
#include "promotion/promo_limits.h"

namespace ml {

template <class Traits>
class PromotionHandler : public Component {
 public:
  using AppItem = typename Traits::AppItem;
  using Descriptor = PromoDescriptor<AppItem>;
  using Utils = typename Traits::Utils;

  static constexpr const char* KEY_VERSION = "Version";
  static constexpr const char* KEY_APPLIST = "AppsList";
  static constexpr const char* KEY_ANDROID = "-Android";

  bool logOn = false;         // the informational lines below
  std::string configFileUrl;  // where the descriptor is downloaded from
  std::optional<Descriptor> _currentDesc;
  // Set when the first update check of this handler kind starts in this app process.
  static inline bool _updatesChecked = false;

  static AppItem parseItem(const JsonNode& node) { return AppItem::Parse(node); }
  // The descriptor in `json`, or none (and "Json parse error" in the log) for text that is not
  // JSON, whose root is not an object, or whose app list is there but not an array.
  static std::optional<Descriptor> parseResponse(std::string_view json);

  void loadConfig();
  void checkForUpdates();
  Routine DownloadJsonDescriptor();
  // Refreshes the cached files, fills the panel, then starts the update check if still due.
  Routine updateUI(bool forceReplace);

  void Start() override;
  void Fields(FieldVisitor& v) override;

 protected:
  // The update routine (updateMoreAppsPage, or updateNativeAds): the version rule and the cache
  // replacement for a downloaded descriptor text.
  Routine UpdateRoutine(std::string responseJson);
  // The file refresh of updateUI (icons, or videos and stills).
  virtual Routine RefreshFiles(bool forceReplace) = 0;
  // Deletes the per-app files of `index` that exist (a shrinking list).
  virtual void DeleteFilesOf(int index) = 0;
  // The panel step of updateUI.
  virtual void FillPanel() = 0;
  // Start-up before the descriptor logic; false stops the handler there.
  virtual bool StartUp() { return true; }

  static void Info(std::string_view text) { Log::Info(std::string(Traits::kPrefix) + std::string(text)); }
  static void Error(std::string_view text) { Log::Error(std::string(Traits::kPrefix) + std::string(text)); }
  void Progress(std::string_view text) const {
    if (Traits::kLogsProgress && logOn) Info(text);
  }
  // Downloads `url` and writes it to `path` (replacing it), producing whether the file was written.
  static Routine DownloadFile(std::string url, std::string path, WebLimits limits, std::function<void(bool)> produce,
                              bool logAddress = false);
};

// ---- implementation ----

template <class Traits>
auto PromotionHandler<Traits>::parseResponse(std::string_view json) -> std::optional<Descriptor> {
  Descriptor desc;
  auto root = ParseJson(json);
  std::optional<JsonNode> list;
  bool readable = root && root->isObject();
  if (readable) {
    auto version = root->member(KEY_VERSION);
    desc.Version = version ? version->asInt().value_or(0) : 0;
    list = root->member(std::string(KEY_APPLIST) + KEY_ANDROID);
    readable = !list || list->isArray();
  }
  if (!readable || (list && list->size() > static_cast<std::size_t>(INT32_MAX))) {
    Error("Json parse error");
    return std::nullopt;
  }
  desc.AppsCount = list ? static_cast<std::int32_t>(list->size()) : 0;
  for (std::int32_t i = 0; i < desc.AppsCount; ++i) desc.Items.push_back(parseItem(*list->at(i)));
  return desc;
}

template <class Traits>
void PromotionHandler<Traits>::loadConfig() {
  auto text = Files::ReadAllText(Utils::GetSettingsFilePath());
  _currentDesc = text ? parseResponse(*text) : std::nullopt;
  if (!text) Error("Json parse error");  // the file went, or cannot be read: nothing to parse
}

template <class Traits>
void PromotionHandler<Traits>::checkForUpdates() {
  _updatesChecked = true;
  StartCoroutine(DownloadJsonDescriptor());
}

template <class Traits>
Routine PromotionHandler<Traits>::DownloadJsonDescriptor() {
  if (Traits::kVideo && configFileUrl.empty()) co_return;
  auto request = WebGet(configFileUrl, kDescriptorDownload);
  co_await request;
  if (!request->error().empty()) {
    Error("WWW error: " + request->error());
    co_return;
  }
  Progress("Descriptor downloaded");
  co_await UpdateRoutine(request->text());
}

template <class Traits>
Routine PromotionHandler<Traits>::UpdateRoutine(std::string responseJson) {
  std::optional<Descriptor> desc = parseResponse(responseJson);
  if (!desc) {
    Error("Error parsing downloaded descriptor file");
    co_return;
  }
  bool forceReplace = false;
  if (Utils::ConfigFileExists()) {
    // A cache file that did not read gave no descriptor: there is nothing to compare with or to
    // clean, and the download replaces it.
    const int oldVersion = _currentDesc ? _currentDesc->Version : INT_MIN;
    const int oldCount = _currentDesc ? _currentDesc->AppsCount : 0;
    if (oldVersion >= desc->Version) {
      Progress("Downloaded version is not new.");
      co_return;
    }
    for (int index = desc->AppsCount; index < oldCount; ++index) DeleteFilesOf(index);
    forceReplace = true;
  } else {
    Progress("First time file load");
  }
  Files::WriteAllText(Utils::GetSettingsFilePath(), responseJson);
  _currentDesc = std::move(desc);
  co_await updateUI(forceReplace);
}

template <class Traits>
Routine PromotionHandler<Traits>::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    Error("desciptor is NULL");
    co_return;
  }
  co_await RefreshFiles(forceReplace);
  FillPanel();
  if (!forceReplace && !_updatesChecked) checkForUpdates();
}

template <class Traits>
Routine PromotionHandler<Traits>::DownloadFile(std::string url, std::string path, WebLimits limits,
                                               std::function<void(bool)> produce, bool logAddress) {
  auto request = WebGet(url, limits);
  co_await request;
  if (logAddress) Log::Info(url);
  if (!request->error().empty()) {
    Error("WWW error: " + request->error());
    produce(false);
    co_return;
  }
  // The file is produced as written only when it is on disk (a full disk is a failure too).
  produce(Files::WriteAllText(path, request->text()));
}

template <class Traits>
void PromotionHandler<Traits>::Start() {
  if (!StartUp()) return;
  if (Utils::ConfigFileExists()) {
    loadConfig();
    StartCoroutine(updateUI(false));
  } else {
    checkForUpdates();
  }
  if (logOn) Info("data path: " + Utils::GetSettingsFilePath());
}

template <class Traits>
void PromotionHandler<Traits>::Fields(FieldVisitor& v) {
  v.Field("logOn", logOn);
  v.Field("configFileUrl", configFileUrl);
  bool checked = _updatesChecked;
  v.Field("_updatesChecked", checked);
  if (_currentDesc) v.Field("_currentDesc", *_currentDesc);
}

}  // namespace ml
