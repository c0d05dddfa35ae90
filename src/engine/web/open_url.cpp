// Opening pages in the browser or the store app.
#include <SDL.h>

#include <atomic>

#include "engine/web/url_scheme.h"
#include "engine/web/web_engine.h"
#include "platform/log.h"
#include "platform/web.h"

namespace ml {

namespace {
// Headless until the windowed app says otherwise: a test must never start a browser.
std::atomic<bool> g_headless{true};
}  // namespace

void SetHeadless(bool headless) { g_headless = headless; }
bool IsHeadless() { return g_headless; }

void Application::OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Open URL refused (not a web or store address): " + url);
    return;
  }
  Log::Info("Open URL: " + url);
  if (g_headless) return;
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Open URL failed: ") + SDL_GetError());
}

}  // namespace ml
