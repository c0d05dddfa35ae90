#include "menus/level_result_report.h"

#include <algorithm>

#include "ads/ads_loader.h"
#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "services/service_ids.h"

namespace ml {

void LevelResultReport::Start() {
  AdsLoader* ads = AdsLoader::instance;
  if (!ads) return;
  const PreferenceStore& prefs = Prefs();
  const bool finished = prefs.GetString(keys::GameOver) == "LevelComplete";
  const int secondsLeft = prefs.GetInt(keys::Time);
  ads->MissionResultEventLog(finished ? secondsLeft : 0, finished);
  if (finished) ReportFinish(prefs.GetInt(keys::Level), secondsLeft, prefs.GetInt(keys::TotalEarning));
}

void LevelResultReport::ReportFinish(int level, int secondsLeft, int earned) {
  AdsLoader& ads = *AdsLoader::instance;
  ads.PostScoreToLeaderboard(service_ids::LevelLeaderboard(level), secondsLeft);
  ads.PostAchievementProgress(service_ids::Achievement("first_level"), 100.0f);
  // Levels open one after another: the levels finished are those below the highest unlocked, and
  // at least this one (whether the result screen has unlocked the next yet or not).
  const int finishedLevels = std::clamp(std::max(level, Prefs().GetInt(keys::UnlockedLevel) - 1), 0, kLevelCount);
  ads.PostAchievementProgress(service_ids::Achievement("all_levels"), 100.0f * finishedLevels / kLevelCount);
  if (earned > 0) ads.PostAchievementIncrement(service_ids::Achievement("xp_earned"), earned);
}

}  // namespace ml
