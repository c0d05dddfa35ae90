#include "scenes/player_services.h"

#include <string>
#include <vector>

#include "ads/ads_loader.h"
#include "scenes/service_screens.h"
#include "services/leader_board.h"
#include "services/push_notifications.h"
#include "services/u_analytical.h"

namespace ml::player_services {

namespace {

// The reminders read the live scheduler when their time comes (it exists by then).
void ReadTheScheduler(PushNotifications& reminders) {
  reminders.Settings.SendNotifications = [] { return AdsLoader::instance && AdsLoader::instance->SendNotifications; };
  reminders.Settings.NotificationStrings = [] {
    return AdsLoader::instance ? AdsLoader::instance->NotificationStrings : std::vector<std::string>{};
  };
  reminders.Settings.Log = [](const std::string& line) {
    if (AdsLoader::instance) AdsLoader::instance->Log(line);
  };
}

void MakeServices(Scene& scene) {
  GameObject* holder = scene.CreateObject("PlayerServices");
  holder->AddComponent<UAnalytical>();
  holder->AddComponent<LeaderBoard>();
  ReadTheScheduler(*holder->AddComponent<PushNotifications>());
  DontDestroyOnLoad(holder);
}

}  // namespace

void Build(Scene& scene) {
  InstallServiceScreens();
  if (!Board()) MakeServices(scene);  // the first copy lives on
  // The scheduler this scene brought (the first scene's stays; a later one's removes itself).
  GameObject* ads = scene.Find("AdsLoader");
  if (AdsLoader* loader = ads ? ads->GetComponent<AdsLoader>() : nullptr) {
    loader->Analyticals = Analytics();
    loader->leaderBoard = Board();
  }
}

LeaderBoard* Board() { return FindObjectOfType<LeaderBoard>(true); }
UAnalytical* Analytics() { return FindObjectOfType<UAnalytical>(true); }

void Report(const Event& event) {
  if (AdsLoader::instance) event(*AdsLoader::instance);
}

void ReportOnPress(Button* button, Event event) {
  if (button) button->onClick.AddListener([event = std::move(event)] { Report(event); });
}

}  // namespace ml::player_services
