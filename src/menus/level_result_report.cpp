#include "menus/level_result_report.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "platform/prefs.h"
#include "services/leader_board.h"
#include "services/service_ids.h"
#include "services/u_analytical.h"

namespace ml {

void LevelResultReport::Fields(FieldVisitor& v) {
  v.Field("Board", Board);
  v.Field("Analyticals", Analyticals);
}

void LevelResultReport::Start() {
  const PreferenceStore& prefs = Prefs();
  const bool finished = prefs.GetString(keys::GameOver) == "LevelComplete";
  const int secondsLeft = prefs.GetInt(keys::Time);
  if (Analyticals) Analyticals->MissionResultEventLog(finished ? secondsLeft : 0, finished);
  if (finished) ReportFinish(prefs.GetInt(keys::Level), secondsLeft, prefs.GetInt(keys::TotalEarning));
}

void LevelResultReport::ReportFinish(int level, int secondsLeft, int earned) {
  if (!Board) return;
  Board->OnAddScoreToLeaderBorad(service_ids::LevelLeaderboard(level), secondsLeft);
  Board->AchivementProgress(service_ids::Achievement("first_level"), 100.0f);
  // Levels open one after another: the levels finished are those below the highest unlocked, and
  // at least this one (whether the result screen has unlocked the next yet or not).
  const int finishedLevels = std::clamp(std::max(level, Prefs().GetInt(keys::UnlockedLevel) - 1), 0, kLevelCount);
  Board->AchivementProgress(service_ids::Achievement("all_levels"), 100.0f * finishedLevels / kLevelCount);
  if (earned > 0) Board->AchivementIncrement(service_ids::Achievement("xp_earned"), earned);
}

}  // namespace ml
