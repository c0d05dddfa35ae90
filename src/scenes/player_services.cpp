#include "scenes/player_services.h"

#include <string>
#include <vector>

#include "platform/content.h"
#include "scenes/service_screens.h"
#include "services/leader_board.h"
#include "services/push_notifications.h"
#include "services/u_analytical.h"

namespace ml::player_services {

namespace {

// The reminder texts of content/app.toml [notifications].
std::vector<std::string> ReminderTexts() {
  std::vector<std::string> texts;
  const ContentNode list = AppConfig()["notifications"]["texts"];
  for (std::size_t i = 0; i < list.size(); ++i)
    if (auto text = list.at(i).asString()) texts.push_back(*text);
  return texts;
}

}  // namespace

void Build(Scene& scene) {
  InstallServiceScreens();
  if (Board()) return;  // the first copy lives on
  GameObject* holder = scene.CreateObject("PlayerServices");
  holder->AddComponent<UAnalytical>();
  holder->AddComponent<LeaderBoard>();
  auto* reminders = holder->AddComponent<PushNotifications>();
  reminders->Settings.SendNotifications = [] { return true; };
  reminders->Settings.NotificationStrings = ReminderTexts;
  DontDestroyOnLoad(holder);
}

LeaderBoard* Board() { return FindObjectOfType<LeaderBoard>(true); }
UAnalytical* Analytics() { return FindObjectOfType<UAnalytical>(true); }

void Report(const Event& event) {
  if (UAnalytical* analytics = Analytics()) event(*analytics);
}

void ReportOnPress(Button* button, Event event) {
  if (button) button->onClick.AddListener([event = std::move(event)] { Report(event); });
}

}  // namespace ml::player_services
