// Engine side of platform/game_services.h: a game-services SDK played by the game itself on a
// desktop, behaving as a phone's does. Sign-in takes a moment and can be made to fail; posts and
// reports answer a moment later; every answer comes on the main thread, at the end of a frame (a
// RuntimeSystem's LateFrame), timed on the runtime's real clock, so headless runs and tests are
// exact. The leaderboards and achievements are those content/app.toml [game_services] defines;
// the player's best scores and achievement progress live in game_services.sqlite in the data
// folder (see ServiceDatabase for a damaged or unwritable file).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "platform/content.h"
#include "platform/game_services.h"

namespace ml {

class ServiceDatabase;

// What the account defines, read from content.
struct GameServicesCatalog {
  std::vector<GameServices::LeaderboardInfo> leaderboards;  // standings empty
  std::vector<GameServices::AchievementInfo> achievements;  // progress empty
  double signInSeconds = 0.6;
  double resultSeconds = 0.2;
  // From a [game_services] table; entries without an id, or with an id met before, are left out
  // (logged as errors).
  static GameServicesCatalog FromContent(const ContentNode& table);
};

class LocalGameServices final : public RuntimeSystem {
 public:
  static std::unique_ptr<LocalGameServices> Open(const std::string& dataDir, GameServicesCatalog catalog);
  static std::unique_ptr<LocalGameServices> InMemory(GameServicesCatalog catalog);
  ~LocalGameServices() override;

  void SetDebugLogging(bool on) { debug_ = on; }
  void Initialize(const GameServices::ClientConfiguration& configuration);
  void Activate();
  void Authenticate(std::function<void(bool)> done);
  bool IsAuthenticated() const { return authenticated_; }
  void SignOut();
  void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done);
  void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done);
  void IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done);
  void ShowLeaderboardUI();
  void ShowAchievementsUI();
  std::vector<GameServices::LeaderboardInfo> Leaderboards() const;
  std::vector<GameServices::AchievementInfo> Achievements() const;
  void SetScreens(GameServices::Screens screens) { screens_ = std::move(screens); }

  // The result of the next sign-in (the automation's `services signin ok|fail`); after it,
  // sign-ins succeed again.
  void SetNextSignInResult(bool ok) { nextSignIn_ = ok; }

  // Answers whose time has come.
  void LateFrame() override;

  static constexpr const char* kFileName = "game_services.sqlite";

 private:
  struct Standing {
    std::int64_t best = 0;
    int posts = 0;
  };
  struct Progress {
    int steps = 0;
    double percent = 0;
    bool unlocked = false;
  };
  struct Answer {
    double due;  // real seconds
    std::function<void()> deliver;
  };

  LocalGameServices(std::unique_ptr<ServiceDatabase> db, GameServicesCatalog catalog);
  void Load();
  // Queues `done(ok)` for `seconds` from now.
  void Reply(double seconds, std::function<void(bool)> done, bool ok);
  // Whether calls reach the service now; logs why not.
  bool Ready(const char* what) const;
  void Debug(const std::string& text) const;
  const GameServices::LeaderboardInfo* FindLeaderboard(const std::string& id) const;
  const GameServices::AchievementInfo* FindAchievement(const std::string& id) const;
  // Stores and applies new progress of an achievement (never backwards).
  void SaveProgress(const GameServices::AchievementInfo& definition, int steps, double percent);
  bool Show(const std::function<void()>& screen, const char* what);

  std::unique_ptr<ServiceDatabase> db_;
  GameServicesCatalog catalog_;
  std::map<std::string, Standing> standings_;
  std::map<std::string, Progress> progress_;
  std::vector<Answer> answers_;
  std::vector<std::function<void(bool)>> signInWaiting_;
  GameServices::Screens screens_;
  std::optional<bool> nextSignIn_;
  bool debug_ = false;
  bool initialized_ = false;
  bool activated_ = false;
  bool authenticated_ = false;
};

// The service of this process: in memory with the content's catalog until InstallGameServices.
LocalGameServices& GetGameServices();
// Makes `services` the one the seam uses (add it to the runtime with AddSystem for its answers).
void InstallGameServices(std::unique_ptr<LocalGameServices> services);

}  // namespace ml
