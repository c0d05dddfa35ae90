/*
 * Plays sign-in, leaderboards and achievements inside the process. Score posts and progress
 * reports are checked and applied at once, first in memory and then in SQLite, while their
 * callbacks are queued by Reply and run later by LateFrame, so no callback runs inside the call
 * that asked for it. Initialize, Activate and a successful Authenticate have to come first, in
 * that order; until then posts and reports are answered with false. The catalog says what exists,
 * standings_ and progress_ hold what the player did, and the listing methods lay the second over a
 * copy of the first. The free functions at the end forward to one shared instance.
 */
#include "engine/game_services/local_game_services.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/service_data/service_database.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"

namespace ml {

namespace {

using GameServices::AchievementInfo;
using GameServices::LeaderboardInfo;

constexpr const char* kServiceName = "Game services";
// Marks game_services.sqlite as this service's ("MLGS").
constexpr std::int32_t kApplicationId = 0x4D4C4753;
// Both upserts below name id in ON CONFLICT, which SQLite accepts only while id is a primary key
// or otherwise unique. Open also passes the two table names on their own, so a renamed table has
// to change there and in the queries too.
constexpr const char* kSchema =
    "CREATE TABLE leaderboards(id TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL, posts INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, steps INTEGER NOT NULL, percent REAL NOT NULL,"
    " unlocked INTEGER NOT NULL) WITHOUT ROWID;";

// Without a current runtime the clock stands at 0, so an answer with a delay above 0 waits until a
// runtime exists, while one with no delay is due straight away.
double RealNow() { return Runtime::HasCurrent() ? Runtime::Current().realTime() : 0.0; }

}  // namespace

GameServicesCatalog GameServicesCatalog::FromContent(const ContentNode& table) {
  GameServicesCatalog c;
  // The struct's own defaults serve as fallbacks for missing numbers, and a negative delay becomes
  // 0.
  c.signInSeconds = std::max(0.0, table["sign_in_seconds"].asNumber().value_or(c.signInSeconds));
  c.resultSeconds = std::max(0.0, table["result_seconds"].asNumber().value_or(c.resultSeconds));
  // One set serves both tables, so an achievement that reuses a leaderboard's id is dropped as
  // well. Leaderboards are read first and therefore win.
  std::set<std::string> seen;
  // Writes the id into the entry being built even when it refuses it; the callers then skip the
  // entry. The empty test comes first, so an empty id never enters the set and is reported as
  // missing, not as used twice.
  auto fresh = [&](const ContentNode& entry, std::string& id) {
    id = entry["id"].asString().value_or("");
    if (id.empty() || !seen.insert(id).second) {
      Log::Error(entry["id"].Error(id.empty() ? "expected an id" : "the id '" + id + "' is used twice"));
      return false;
    }
    return true;
  };
  const ContentNode boards = table["leaderboards"];
  for (std::size_t i = 0; i < boards.size(); ++i) {
    ContentNode e = boards.at(i);
    LeaderboardInfo info;
    if (!fresh(e, info.id)) continue;
    info.title = e["title"].asString().value_or(info.id);
    // Only the exact word "lower" turns the order round; a missing or misspelt value counts as
    // higher. The format below works the same way with "seconds".
    info.order = e["order"].asString().value_or("higher") == "lower" ? GameServices::ScoreOrder::LowerIsBetter
                                                                     : GameServices::ScoreOrder::HigherIsBetter;
    info.format = e["format"].asString().value_or("number") == "seconds" ? GameServices::ScoreFormat::Seconds
                                                                         : GameServices::ScoreFormat::Number;
    c.leaderboards.push_back(std::move(info));
  }
  const ContentNode goals = table["achievements"];
  for (std::size_t i = 0; i < goals.size(); ++i) {
    ContentNode e = goals.at(i);
    AchievementInfo info;
    if (!fresh(e, info.id)) continue;
    info.title = e["title"].asString().value_or(info.id);
    info.description = e["description"].asString().value_or("");
    // 0 steps marks an achievement that is reported by percent alone and cannot be incremented.
    // The clamp is done in 64 bits before the cast, so a huge number in the content ends as
    // 1,000,000 and does not wrap.
    info.totalSteps = static_cast<int>(std::clamp<std::int64_t>(e["steps"].asInt().value_or(0), 0, 1'000'000));
    c.achievements.push_back(std::move(info));
  }
  return c;
}

LocalGameServices::LocalGameServices(std::unique_ptr<ServiceDatabase> db, GameServicesCatalog catalog)
    : db_(std::move(db)), catalog_(std::move(catalog)) {}

// Defined here because the header only forward-declares ServiceDatabase, and unique_ptr needs the
// full type to delete it.
LocalGameServices::~LocalGameServices() = default;

std::unique_ptr<LocalGameServices> LocalGameServices::Open(const std::string& dataDir, GameServicesCatalog catalog) {
  auto db = ServiceDatabase::Open(Files::Combine(dataDir, kFileName), kApplicationId, kSchema,
                                  {"leaderboards", "achievements"}, kServiceName);
  // The constructor is private, which make_unique cannot reach, hence the plain new.
  auto services = std::unique_ptr<LocalGameServices>(new LocalGameServices(std::move(db), std::move(catalog)));
  // Has to follow construction: Load checks the rows against catalog_ and reads them through db_.
  // InMemory skips it, as its tables have just been created.
  services->Load();
  return services;
}

std::unique_ptr<LocalGameServices> LocalGameServices::InMemory(GameServicesCatalog catalog) {
  return std::unique_ptr<LocalGameServices>(
      new LocalGameServices(ServiceDatabase::InMemory(kSchema, kServiceName), std::move(catalog)));
}

void LocalGameServices::Load() {
  // Rows of leaderboards and achievements the account no longer defines, or with values no
  // version of the game writes, are left out.
  db_->Query("SELECT id, best, posts FROM leaderboards", {}, [this](const ServiceDatabase::Row& r) {
    if (!FindLeaderboard(r.Text(0)) || !r.IsInt(1) || !r.IsInt(2) || r.Int(2) <= 0) return;
    // The cap keeps the cast within int and leaves ReportScore room to go on counting.
    standings_[r.Text(0)] = {r.Int(1), static_cast<int>(std::min<std::int64_t>(r.Int(2), 1'000'000'000))};
  });
  db_->Query("SELECT id, steps, percent, unlocked FROM achievements", {}, [this](const ServiceDatabase::Row& r) {
    const AchievementInfo* a = FindAchievement(r.Text(0));
    if (!a || !r.IsInt(1) || !r.IsReal(2) || !std::isfinite(r.Real(2))) return;
    Progress p;
    // The content may have changed since the row was written: 15 stored steps of an achievement
    // that now has 10 load as 10.
    p.steps = static_cast<int>(std::clamp<std::int64_t>(r.Int(1), 0, a->totalSteps));
    p.percent = std::clamp(r.Real(2), 0.0, 100.0);
    // Taken as stored and not worked out from percent, so an achievement once earned stays earned
    // when its definition changes.
    p.unlocked = r.Int(3) != 0;
    progress_[a->id] = p;
  });
}

void LocalGameServices::Debug(const std::string& text) const {
  if (debug_) Log::Info("GameServices: " + text);
}

// Guards the requests that need a started service. `what` only names the refused call in the log;
// the caller still has to answer its callback with false.
bool LocalGameServices::Ready(const char* what) const {
  if (initialized_ && activated_) return true;
  Log::Warning(std::string("GameServices: ") + what + " before the service was initialised and activated");
  return false;
}

// A request without a callback queues nothing. The result is fixed now and not when the answer is
// delivered, so later changes of state do not alter it.
void LocalGameServices::Reply(double seconds, std::function<void(bool)> done, bool ok) {
  if (!done) return;
  answers_.push_back({RealNow() + seconds, [done = std::move(done), ok] { done(ok); }});
}

void LocalGameServices::LateFrame() {
  if (answers_.empty()) return;
  const double now = RealNow();
  // Answers may start new requests: take the due ones out first, in the order they were asked.
  std::vector<std::function<void()>> due;
  // Moves the due answers behind the waiting ones and keeps the order inside both groups. At now =
  // 5.0, dues of 5.2, 4.9 and 5.0 leave 5.2 in the queue and deliver 4.9, then 5.0. Answers due in
  // the same frame go out in the order of asking, even if a later request had the shorter delay.
  auto keep = std::stable_partition(answers_.begin(), answers_.end(), [now](const auto& a) { return a.due > now; });
  for (auto it = keep; it != answers_.end(); ++it) due.push_back(std::move(it->deliver));
  answers_.erase(keep, answers_.end());
  // Runs after the queue has been trimmed, so a callback can append to answers_ without disturbing
  // this loop. What it appends waits for a later LateFrame, even with a delay of 0.
  for (auto& deliver : due) deliver();
}

void LocalGameServices::Initialize(const GameServices::ClientConfiguration&) {
  initialized_ = true;
  Debug("initialised with " + std::to_string(catalog_.leaderboards.size()) + " leaderboards and " +
        std::to_string(catalog_.achievements.size()) + " achievements");
}

void LocalGameServices::Activate() {
  // An early Activate is not remembered; it has to be called again after Initialize.
  if (!initialized_) {
    Log::Warning("GameServices: activated before it was initialised");
    return;
  }
  activated_ = true;
}

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  // These two answers have no delay but still go through the queue, so the caller sees its
  // callback run from LateFrame here too.
  if (!Ready("sign-in")) return Reply(0, std::move(done), false);
  if (authenticated_) return Reply(0, std::move(done), true);
  // Stored even when it is empty, because the size of this list is what tells whether a sign-in is
  // already under way.
  signInWaiting_.push_back(std::move(done));
  if (signInWaiting_.size() > 1) return;  // one sign-in at a time: this one waits for its result
  const bool ok = nextSignIn_.value_or(true);
  // Used up when the sign-in starts, so a result set while one is running applies to the one after
  // it.
  nextSignIn_.reset();
  Debug("signing in");
  Reply(
      catalog_.signInSeconds,
      [this](bool result) {
        // Set before the callbacks run, so that they already see the new state and can post scores
        // at once.
        authenticated_ = result;
        Debug(result ? "signed in" : "sign-in failed");
        // The list is emptied before anyone is called. A callback that retries after a failure
        // then finds it empty and starts a new sign-in; otherwise it would join a list that nobody
        // answers any more.
        auto waiting = std::move(signInWaiting_);
        signInWaiting_.clear();
        for (auto& callback : waiting)
          if (callback) callback(result);
      },
      ok);
}

void LocalGameServices::SignOut() {
  if (authenticated_) Debug("signed out");
  // Only the flag changes: standings and progress stay in memory and on disk, and the listing
  // methods still return them.
  authenticated_ = false;
}

// The pointer leads into catalog_, whose lists do not change after construction, so it stays valid
// as long as the service does. FindAchievement gives the same guarantee.
const LeaderboardInfo* LocalGameServices::FindLeaderboard(const std::string& id) const {
  for (const auto& l : catalog_.leaderboards)
    if (l.id == id) return &l;
  return nullptr;
}

const AchievementInfo* LocalGameServices::FindAchievement(const std::string& id) const {
  for (const auto& a : catalog_.achievements)
    if (a.id == id) return &a;
  return nullptr;
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
  if (!Ready("a score post")) return Reply(catalog_.resultSeconds, std::move(done), false);
  const LeaderboardInfo* board = FindLeaderboard(leaderboardId);
  if (!authenticated_ || !board) {
    // The unknown id is named first, so a wrong id shows up in the log even while signed out.
    Debug(!board ? "no leaderboard '" + leaderboardId + "'" : "a score post while signed out");
    return Reply(catalog_.resultSeconds, std::move(done), false);
  }
  // Creates an entry with 0 posts on the first score. It is looked up only after the checks, so
  // refused posts leave no empty standing behind.
  Standing& s = standings_[board->id];
  const bool lower = board->order == GameServices::ScoreOrder::LowerIsBetter;
  // The first post is taken whatever its value. On a lower-is-better board a first time of 95
  // would otherwise lose to the initial best of 0, and no positive time could ever replace it.
  if (s.posts == 0 || (lower ? score < s.best : score > s.best)) s.best = score;
  // A score that does not beat the best still counts as a post and is answered with true.
  ++s.posts;
  // Writes the whole row from memory, so the row holds the totals and not an increment.
  db_->Run(
      "INSERT INTO leaderboards(id, best, posts) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(id) DO UPDATE SET best = excluded.best, posts = excluded.posts",
      {board->id, s.best, std::int64_t{s.posts}});
  Debug("score " + std::to_string(score) + " posted to " + board->id);
  Reply(catalog_.resultSeconds, std::move(done), true);
}

// Shared by reports and increments. Callers have checked sign-in and id; the values are clamped
// here again, and both maxima keep a lower report from taking progress away.
void LocalGameServices::SaveProgress(const AchievementInfo& a, int steps, double percent) {
  Progress& p = progress_[a.id];
  const bool wasUnlocked = p.unlocked;
  p.steps = std::max(p.steps, std::clamp(steps, 0, a.totalSteps));
  p.percent = std::max(p.percent, std::clamp(percent, 0.0, 100.0));
  // With steps defined, they alone decide the percentage, and the percent argument has no effect:
  // 3 of 10 steps give 30. The test also avoids a division by 0.
  if (a.totalSteps > 0) p.percent = 100.0 * p.steps / a.totalSteps;
  p.unlocked = p.unlocked || p.percent >= 100.0;
  db_->Run(
      "INSERT INTO achievements(id, steps, percent, unlocked) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(id) DO UPDATE SET steps = excluded.steps, percent = excluded.percent, unlocked = excluded.unlocked",
      {a.id, std::int64_t{p.steps}, p.percent, std::int64_t{p.unlocked ? 1 : 0}});
  // The service's own pop-up, as a phone shows it over the game.
  if (p.unlocked && !wasUnlocked) {
    Log::Info("Achievement unlocked: " + a.title);
    ShowToast("Achievement unlocked: " + a.title);
  }
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool)> done) {
  if (!Ready("an achievement report")) return Reply(catalog_.resultSeconds, std::move(done), false);
  const AchievementInfo* a = FindAchievement(achievementId);
  // NaN and infinity are refused here because clamp would let a NaN through to the cast and the
  // stored percentage.
  if (!authenticated_ || !a || !std::isfinite(percent)) {
    Debug(!a ? "no achievement '" + achievementId + "'" : "an achievement report that cannot be taken");
    return Reply(catalog_.resultSeconds, std::move(done), false);
  }
  const double clamped = std::clamp(percent, 0.0, 100.0);
  // Rounds down to whole steps: 25 percent of 10 steps is 2.5, stored as 2, and SaveProgress then
  // records 20 percent. Without steps the percentage is kept as given.
  const int steps = a->totalSteps > 0 ? static_cast<int>(std::floor(clamped / 100.0 * a->totalSteps)) : 0;
  SaveProgress(*a, steps, clamped);
  Reply(catalog_.resultSeconds, std::move(done), true);
}

void LocalGameServices::IncrementAchievement(const std::string& achievementId, int steps,
                                             std::function<void(bool)> done) {
  if (!Ready("an achievement increment")) return Reply(catalog_.resultSeconds, std::move(done), false);
  const AchievementInfo* a = FindAchievement(achievementId);
  if (!authenticated_ || !a || a->totalSteps == 0 || steps <= 0) {
    Debug(!a ? "no achievement '" + achievementId + "'" : "an increment that cannot be taken");
    return Reply(catalog_.resultSeconds, std::move(done), false);
  }
  const int before = progress_.count(a->id) ? progress_[a->id].steps : 0;
  // The sum is made in 64 bits, so a very large increment cannot overflow before it is cut to the
  // total: 8 done plus 5 of 10 becomes 10. The 0.0 is harmless because SaveProgress derives the
  // percentage from the steps.
  SaveProgress(*a, static_cast<int>(std::min<std::int64_t>(std::int64_t{before} + steps, a->totalSteps)), 0.0);
  Reply(catalog_.resultSeconds, std::move(done), true);
}

// True only when the screen was opened. A missing sign-in is a debug message, as it can happen in
// normal play, while an unset screen is a warning.
bool LocalGameServices::Show(const std::function<void()>& screen, const char* what) {
  if (!Ready(what)) return false;
  if (!authenticated_) {
    Debug(std::string("not signed in; the ") + what + " stays closed");
    return false;
  }
  if (!screen) {
    Log::Warning(std::string("GameServices: nothing can draw the ") + what + " in this build");
    return false;
  }
  screen();
  return true;
}

void LocalGameServices::ShowLeaderboardUI() { Show(screens_.leaderboards, "leaderboard screen"); }
void LocalGameServices::ShowAchievementsUI() { Show(screens_.achievements, "achievements screen"); }

std::vector<LeaderboardInfo> LocalGameServices::Leaderboards() const {
  std::vector<LeaderboardInfo> out = catalog_.leaderboards;
  // Boards without a post keep the empty standing of the catalog copy, so the result has every
  // defined board in content order.
  for (auto& l : out)
    if (auto it = standings_.find(l.id); it != standings_.end()) {
      l.best = it->second.best;
      l.posts = it->second.posts;
    }
  return out;
}

std::vector<AchievementInfo> LocalGameServices::Achievements() const {
  std::vector<AchievementInfo> out = catalog_.achievements;
  for (auto& a : out)
    if (auto it = progress_.find(a.id); it != progress_.end()) {
      a.currentSteps = it->second.steps;
      a.percent = it->second.percent;
      a.unlocked = it->second.unlocked;
    }
  return out;
}

namespace {
std::unique_ptr<LocalGameServices>& Installed() {
  static std::unique_ptr<LocalGameServices> services;
  return services;
}
}  // namespace

LocalGameServices& GetGameServices() {
  auto& services = Installed();
  // Built on first use, so callers work without any setup. Installing null brings this fallback
  // back at the next call.
  if (!services) services = LocalGameServices::InMemory(GameServicesCatalog::FromContent(AppConfig()["game_services"]));
  return *services;
}

// Destroys the service installed before, along with its queued answers, so references taken from
// GetGameServices earlier must not be used afterwards.
void InstallGameServices(std::unique_ptr<LocalGameServices> services) { Installed() = std::move(services); }

namespace GameServices {
ClientConfiguration DefaultConfiguration() { return {}; }
void SetDebugLogging(bool on) { GetGameServices().SetDebugLogging(on); }
void Initialize(const ClientConfiguration& configuration) { GetGameServices().Initialize(configuration); }
void Activate() { GetGameServices().Activate(); }
void Authenticate(std::function<void(bool)> done) { GetGameServices().Authenticate(std::move(done)); }
bool IsAuthenticated() { return GetGameServices().IsAuthenticated(); }
void SignOut() { GetGameServices().SignOut(); }
void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
  GetGameServices().ReportScore(score, leaderboardId, std::move(done));
}
void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
  GetGameServices().ReportProgress(achievementId, percent, std::move(done));
}
void IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done) {
  GetGameServices().IncrementAchievement(achievementId, steps, std::move(done));
}
void ShowLeaderboardUI() { GetGameServices().ShowLeaderboardUI(); }
void ShowAchievementsUI() { GetGameServices().ShowAchievementsUI(); }
std::vector<LeaderboardInfo> Leaderboards() { return GetGameServices().Leaderboards(); }
std::vector<AchievementInfo> Achievements() { return GetGameServices().Achievements(); }
void SetScreens(Screens screens) { GetGameServices().SetScreens(std::move(screens)); }
}  // namespace GameServices

}  // namespace ml
