// Platform, identity, quitting and the screen sleep time-out.
#include <SDL.h>

#include <atomic>
#include <mutex>

#include "engine/device/device_engine.h"
#include "platform/content.h"
#include "platform/device.h"

namespace ml {

namespace {
std::atomic<RuntimePlatform> g_platform{RuntimePlatform::Android};
std::atomic<bool> g_quit{false};
std::atomic<int> g_sleepTimeout{Screen::SystemSetting};

std::string AppText(const char* key) { return AppConfig()["app"][key].asString().value_or(""); }
}  // namespace

void SetRuntimePlatform(RuntimePlatform platform) { g_platform = platform; }

std::optional<RuntimePlatform> ParseRuntimePlatform(const std::string& name) {
  if (name == "android") return RuntimePlatform::Android;
  if (name == "ios") return RuntimePlatform::IPhonePlayer;
  if (name == "editor") return RuntimePlatform::Editor;
  if (name == "desktop") return RuntimePlatform::Desktop;
  return std::nullopt;
}

void ResetQuitRequest() { g_quit = false; }

namespace Application {
RuntimePlatform platform() { return g_platform; }
bool isEditor() { return g_platform == RuntimePlatform::Editor; }

std::string identifier() {
  static const std::string id = AppText("identifier");
  return id;
}

std::string productName() {
  static const std::string name = AppText("product_name");
  return name;
}

std::string version() { return MUDLARK_VERSION; }

void Quit() { g_quit = true; }
bool quitRequested() { return g_quit; }
}  // namespace Application

namespace Screen {
void SetSleepTimeout(int seconds) {
  g_sleepTimeout = seconds;
  // A desktop has no per-app sleep time-out; the nearest thing is holding off the screen saver
  // while the game asks the screen to stay on.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (seconds == NeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
}
int sleepTimeout() { return g_sleepTimeout; }
}  // namespace Screen

}  // namespace ml
