/*
 * Compares the lives left with those at Start each frame and, on the first frame the level is
 * complete, posts the achievement once if none was lost.
 */
#include "gameplay/clean_run_report.h"

#include "ads/ads_loader.h"
#include "gameplay/game_manager.h"
#include "services/service_ids.h"

namespace ml {

void CleanRunReport::Start() {
  if (GameManager::instance) startLives_ = GameManager::instance->lifes;
}

void CleanRunReport::Update() {
  const GameManager* level = GameManager::instance;
  if (done_ || !level) return;
  if (level->lifes < startLives_) lostALife_ = true;
  if (!level->IsComplete) return;
  done_ = true;
  if (!lostALife_ && AdsLoader::instance)
    AdsLoader::instance->PostAchievementProgress(service_ids::Achievement("no_life_lost"), 100.0f);
}

}  // namespace ml
