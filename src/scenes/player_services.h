// The player services' object: made with the first scene, it survives every scene change and
// carries the analytics (UAnalytical), the game services (LeaderBoard) and the reminders
// (PushNotifications). The ad scheduler of each scene is wired to it (its `Analyticals` and
// `leaderBoard`), and the reminders read the scheduler's switch and texts and write its developer
// log. The screens' buttons report their analytics events through the scheduler.
#pragma once

#include <functional>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class AdsLoader;
class LeaderBoard;
class UAnalytical;

namespace player_services {

// A build step, after the ad objects (ad_objects.h): makes the services' object unless one lives
// already, wires the scene's scheduler to it and installs the service screens.
void Build(Scene& scene);

// The live components; null before the first Build.
LeaderBoard* Board();
UAnalytical* Analytics();

// An analytics event: which of the scheduler's event operations to call.
using Event = std::function<void(AdsLoader&)>;
// Reports `event` now (nothing without a scheduler).
void Report(const Event& event);
// Pressing `button` also reports `event`, after what the button already does.
void ReportOnPress(Button* button, Event event);

}  // namespace player_services

}  // namespace ml
