// The preference store the game talks to: every value cached in memory (reads never touch the
// disk), every write handed to a backend that commits it. Without a backend it is an in-memory
// store.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/prefs/prefs_backend.h"
#include "platform/prefs.h"

namespace ml {

class CachedPreferenceStore final : public PreferenceStore {
 public:
  // `initial`: values already on disk. `backend` may be null (values last for this run only).
  CachedPreferenceStore(std::vector<PrefEntry> initial, std::unique_ptr<PrefsBackend> backend);
  ~CachedPreferenceStore() override;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  std::optional<PrefType> TypeOf(std::string_view key) const override;
  void Flush() override;
  std::vector<PrefEntry> Entries() const override;

 private:
  struct Cached {
    PrefEntry entry;
    bool persisted = false;  // the backend holds exactly this value
  };
  // Heterogeneous lookup, so a get with a string_view key allocates nothing.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  // What a write or a flush did to saving, for the player and the log (reported outside the lock).
  enum class Saving { Unchanged, StartedFailing, StillFailing, WorksAgain };
  struct Outcome {
    Saving what = Saving::Unchanged;
    std::size_t savedAgain = 0;  // values a recovery wrote
    std::string why;             // the backend's reason for a failure
  };

  const Cached* Find(std::string_view key) const;
  void Store(PrefEntry entry);
  // Writes `key` (just changed in the cache) and every value still waiting, in one commit.
  Saving SaveLocked(const std::string& key);
  Saving RetryUnsavedLocked();
  Saving Noted(bool ok, const std::string& key);
  Outcome OutcomeLocked(Saving what) const;
  // `remind`: a failure that goes on is said again (a flush is a save the player counts on).
  void Report(const Outcome& outcome, bool remind);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Cached, KeyHash, KeyEqual> values_;
  std::unique_ptr<PrefsBackend> backend_;
  // Keys whose last write did not reach the backend, in the order they first failed. They are
  // written again, together with the next write or flush, in one commit: the store on disk only
  // ever moves from one state the game had to the current one.
  std::vector<std::string> unsaved_;
  std::size_t savedAgain_ = 0;  // values the last recovery wrote
};

// The toast shown when progress cannot be kept.
inline constexpr const char* kPrefsNotSavedToast = "Progress will not be saved on this device.";
// The toast shown once when values that could not be written have reached the disk after all.
inline constexpr const char* kPrefsSavedAgainToast = "Progress is being saved again.";

}  // namespace ml
