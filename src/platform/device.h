// Mudlark platform seam: the device and the app.
//
// What the game knows about where it runs: the platform it believes it is on (set by
// `--platform`, default Android), the app's package id and product name (from content/app.toml),
// whether the internet can be reached, the screen sleep time-out, quitting, and the short system
// toast. Game logic calls these from the main thread; the engine answers them.
#pragma once

#include <string>

namespace ml {

enum class RuntimePlatform { Android, IPhonePlayer, Editor, Desktop };

enum class NetworkReachability {
  NotReachable,                    // no route to the outside
  ReachableViaCarrierDataNetwork,  // mobile data (never reported on a desktop)
  ReachableViaLocalAreaNetwork,    // a network interface with a route to the outside
};

namespace Application {
RuntimePlatform platform();
bool isEditor();            // platform() == Editor
std::string identifier();   // package id, e.g. the id appended to the store page address
std::string productName();  // "Mudlark"
std::string version();      // the build's version, "0.1.0"
// Cheap enough to ask every frame (the engine re-checks the system at most once a second).
NetworkReachability internetReachability();
// Asks the app to end after the current frame.
void Quit();
bool quitRequested();
}  // namespace Application

namespace Screen {
constexpr int NeverSleep = -1;      // keep the screen on
constexpr int SystemSetting = -2;   // the device's own setting (the start value)
void SetSleepTimeout(int seconds);  // seconds, or NeverSleep / SystemSetting
int sleepTimeout();
}  // namespace Screen

// Shows a short message over everything for about 2 s of real time (the phone's toast).
// Several toasts queue and show one after another.
void ShowToast(const std::string& text);

}  // namespace ml
