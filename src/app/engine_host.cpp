#include "app/engine_host.h"

#include <algorithm>

#include "ads/ads_loader.h"
#include "core/controls.h"
#include "core/pref_keys.h"
#include "driving/vehicle_catalog.h"
#include "engine/ads/ad_service.h"
#include "engine/analytics/analytics_service.h"
#include "engine/audio/audio_backend.h"
#include "engine/device/device_engine.h"
#include "engine/files/files_setup.h"
#include "engine/game_services/local_game_services.h"
#include "engine/log/log_capture.h"
#include "engine/notifications/notification_service.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/remote/remote_settings_engine.h"
#include "engine/scene/runtime.h"
#include "engine/threads/worker_threads.h"
#include "engine/web/web_engine.h"
#include "menus/level_selection_rules.h"
#include "platform/content.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"

namespace ml::app {

namespace {
constexpr const char* kSplashScene = "Splash";
constexpr const char* kGameplayScene = "GamePlay";

std::string ConfiguredRemoteSettingsSource() {
  return AppConfig()["remote_settings"]["source"].asString().value_or("");
}

RemoteSettingsLimits ConfiguredRemoteSettingsLimits() {
  const ContentNode& table = AppConfig()["remote_settings"];
  RemoteSettingsLimits limits;
  limits.connectTimeoutSeconds = table["connect_timeout_seconds"].asNumber().value_or(limits.connectTimeoutSeconds);
  limits.totalTimeoutSeconds = table["timeout_seconds"].asNumber().value_or(limits.totalTimeoutSeconds);
  return limits;
}

// A start value from the command line held to what the game has; a warning says when it moved.
// The store only ever receives values its own screens could have written.
int StartValue(const char* flag, int given, int first, int last, const char* what) {
  int value = std::clamp(given, first, last);
  if (value != given)
    Log::Warning(std::string(flag) + " " + std::to_string(given) + " is outside " + std::to_string(first) + ".." +
                 std::to_string(last) + "; playing " + what + " " + std::to_string(value));
  return value;
}
}  // namespace

EngineHost::EngineHost(const Options& options) {
  SetWorkerThreadLimit(options.threads);
  dataDir_ = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  bool folderOk = SetPersistentDataPath(dataDir_);
  // Headless runs keep stderr for script failures and prints; the log still goes to the file.
  InitLogging(folderOk ? Files::Combine(dataDir_, "mudlark.log") : "", options.headless);
  Log::Info("Data folder: " + dataDir_ + "; content folder: " + ContentDir());
  SetRuntimePlatform(ParseRuntimePlatform(options.platform).value_or(RuntimePlatform::Android));
  SetHeadless(options.headless);
  if (options.headless) audio::UseSilentBackend();
  // The runtime first: the preference store may show a toast, which is timed in real time.
  runtime_ = std::make_unique<Runtime>();
  physics_ = std::make_unique<PhysicsWorld>(*runtime_);
  ads_ = std::make_unique<adsim::AdService>(*runtime_);
  ads_->SetFrameLocked(options.headless);
  OpenPreferenceStore(dataDir_);
  StartRemoteSettings(options.remoteSettings.empty() ? ConfiguredRemoteSettingsSource() : options.remoteSettings,
                      ConfiguredRemoteSettingsLimits());
  OpenLocalServices();
  // The player's keys and pad buttons, from the store (the Controls page).
  controls::LoadAndApply();
}

// The services a phone would provide, played by the game on this machine: each keeps its data in
// the data folder and answers at the end of a frame.
void EngineHost::OpenLocalServices() {
  InstallNotificationService(NotificationService::Open(dataDir_));
  InstallGameServices(
      LocalGameServices::Open(dataDir_, GameServicesCatalog::FromContent(AppConfig()["game_services"])));
  InitializeAnalytics(dataDir_);
  runtime_->AddSystem(&GetNotificationService());
  runtime_->AddSystem(&GetGameServices());
}

EngineHost::~EngineHost() {
  ShutdownWeb();
  Prefs().Flush();
  // Scenes end while the physics world their colliders live in still exists; then the world,
  // then the runtime it is part of.
  runtime_->Shutdown();
  // The ad networks after the scenes (whose adapters unsubscribe from them), before the runtime
  // their threads deliver to.
  ads_.reset();
  // After the scenes: the quit event is sent as they end.
  ShutdownAnalytics();
  runtime_->RemoveSystem(&GetNotificationService());
  runtime_->RemoveSystem(&GetGameServices());
  InstallNotificationService(nullptr);  // closes the files and stops desktop notifications
  InstallGameServices(nullptr);
  physics_.reset();
  runtime_.reset();
}

void EngineHost::LoadFirstScene(const Options& options) {
  LoadSceneChosenBy(options);
  // The first scene's scheduler is the one for the whole run.
  if (AdsLoader::instance) AdsLoader::instance->DebugPackage = options.adsDebug;
}

void EngineHost::LoadSceneChosenBy(const Options& options) {
  if (!options.scene.empty()) {
    runtime_->LoadSceneNow(options.scene);
    return;
  }
  if (options.level) {
    // Development start: the gameplay scene reads these exactly as after the level selection.
    const int lastVehicle = VehicleCatalog::Get().count() - 1;
    Prefs().SetInt(keys::Level, StartValue("--level", *options.level, 1, levelpick::kLevelCount, "level"));
    Prefs().SetInt(keys::Vehicle, StartValue("--vehicle", options.vehicle.value_or(0), 0, lastVehicle, "vehicle"));
    runtime_->LoadSceneNow(kGameplayScene);
    return;
  }
  if (SceneExists(kSplashScene)) {
    runtime_->LoadSceneNow(kSplashScene);
  } else {
    Log::Error(std::string("The first scene '") + kSplashScene + "' is missing from this build");
  }
}

}  // namespace ml::app
