// Mudlark platform seam: game services (sign-in, leaderboards, achievements).
//
// What a phone's game-services SDK offers a game: the local player signs in, posts scores to
// leaderboards and reports achievements, and the service shows its own leaderboard and
// achievement screens. The leaderboards and achievements themselves are defined on the service's
// side (here: content/app.toml [game_services]); the game names them by id.
//
//   GameServices::Initialize(GameServices::DefaultConfiguration());
//   GameServices::Activate();
//   GameServices::Authenticate([](bool ok) { ... });      // later, on the main thread
//   if (GameServices::IsAuthenticated())
//     GameServices::ReportScore(87, "level_03", [](bool ok) { ... });
//
// Every result arrives later, on the main thread, in its callback: sign-in takes a moment and can
// fail, a post to an unknown leaderboard or an achievement that is not there fails, and nothing
// but signing in works while signed out. Calls made before Initialize and Activate fail the same
// way. The engine keeps scores and achievement progress in the data folder; the signed-in state
// lasts for the run only, as the local user's session does.
//
// The screens are drawn in the game's own UI: the game hands the service a presenter
// (SetScreens) that builds them from Leaderboards() and Achievements(); without one, a show
// request only logs that it cannot show anything.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ml {

namespace GameServices {

// How the service is set up; the game asks for the default, which has no options (no saved
// games, no extra permissions).
struct ClientConfiguration {};
ClientConfiguration DefaultConfiguration();

// The service's own log lines ("GameServices: ...") in the platform log.
void SetDebugLogging(bool on);
void Initialize(const ClientConfiguration& configuration);
// Makes this service the one the game's calls go to (again); calls before it fail.
void Activate();

// Signs the local user in; `done` gets whether it worked. While a sign-in is running, another
// request waits for the same result.
void Authenticate(std::function<void(bool)> done);
bool IsAuthenticated();
void SignOut();

void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done);
// Progress in percent (100 unlocks). An incremental achievement takes it as that share of its steps.
void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done);
// Adds steps to an incremental achievement; it unlocks when they reach its total.
void IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done);

// Shows the service's screens (through the game's presenter). Signed out, they show nothing.
void ShowLeaderboardUI();
void ShowAchievementsUI();

// ---- what the screens read ----

enum class ScoreOrder { HigherIsBetter, LowerIsBetter };
// How a score reads: a plain number, or a number of seconds shown as m:ss.
enum class ScoreFormat { Number, Seconds };

struct LeaderboardInfo {
  std::string id;
  std::string title;
  ScoreOrder order = ScoreOrder::HigherIsBetter;
  ScoreFormat format = ScoreFormat::Number;
  std::optional<std::int64_t> best;  // the local player's best score, none before the first post
  int posts = 0;                     // scores posted to it so far
};

struct AchievementInfo {
  std::string id;
  std::string title;
  std::string description;
  int totalSteps = 0;    // 0: a standard achievement (locked or unlocked); else incremental
  int currentSteps = 0;  // incremental only
  double percent = 0;    // 0..100
  bool unlocked = false;
};

// As defined on the service, in their order, with the local player's standing.
std::vector<LeaderboardInfo> Leaderboards();
std::vector<AchievementInfo> Achievements();

// The game's drawing of the two screens.
struct Screens {
  std::function<void()> leaderboards;
  std::function<void()> achievements;
};
void SetScreens(Screens screens);

}  // namespace GameServices

}  // namespace ml
