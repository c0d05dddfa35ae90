// The ids the game reports its progress under, from content/app.toml [game_services]: the
// leaderboard each level's finish posts to, and the achievement each goal advances.
#pragma once

#include <string>
#include <string_view>

namespace ml::service_ids {

// The id of the leaderboard of `level` (1-based); "" when the content names none.
std::string LevelLeaderboard(int level);
// The id of the achievement whose `goal` is given ("first_level", "all_levels", "vehicle_bought",
// "xp_earned", "no_life_lost"); "" when the content names none.
std::string Achievement(std::string_view goal);

}  // namespace ml::service_ids
