// The player services' object: created with the first scene, it survives every scene change and
// carries the analytics (UAnalytical), the game services (LeaderBoard) and the reminders
// (PushNotifications). The screens reach it through the functions below, which is also where
// their buttons' analytics events go.
#pragma once

#include <functional>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class LeaderBoard;
class UAnalytical;

namespace player_services {

// Creates the object in `scene` (kept across scene changes) unless one lives already, and
// installs the service screens.
void Build(Scene& scene);

// The live components; null before Build.
LeaderBoard* Board();
UAnalytical* Analytics();

// An analytics event: what to call on the analytics when it happens.
using Event = std::function<void(UAnalytical&)>;
// Reports `event` now (nothing without the services).
void Report(const Event& event);
// Pressing `button` also reports `event`, after what the button already does.
void ReportOnPress(Button* button, Event event);

}  // namespace player_services

}  // namespace ml
