// Opening the store in the data folder, with recovery from a damaged file or an unwritable folder.
#include <filesystem>
#include <system_error>

#include "engine/files/move_aside.h"
#include "engine/prefs/cached_store.h"
#include "engine/prefs/prefs_setup.h"
#include "engine/prefs/sqlite_backend.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ml {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<PreferenceStore>& Installed() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}

void WarnNotSaved(const std::string& why) {
  Log::Warning("Preferences: " + why + "; progress will not be saved in this run");
  ShowToast(kPrefsNotSavedToast);
}

std::unique_ptr<PreferenceStore> InMemory(const fs::path& file, const std::string& why) {
  WarnNotSaved(why);
  // Show what the player has, even though changes cannot be kept.
  std::vector<PrefEntry> seed;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    if (auto entries = SqlitePrefsBackend::ReadOnly(file.string())) seed = std::move(*entries);
  }
  return std::make_unique<CachedPreferenceStore>(std::move(seed), nullptr);
}

std::unique_ptr<PreferenceStore> FromBackend(SqlitePrefsBackend::OpenOutcome& o) {
  if (o.skippedRows > 0)
    Log::Warning("Preferences: ignored " + std::to_string(o.skippedRows) + " stored value(s) that could not be read");
  return std::make_unique<CachedPreferenceStore>(std::move(o.entries), std::move(o.backend));
}
}  // namespace

std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(const std::string& dataDir, PrefsOpenResult* result) {
  auto report = [&](PrefsOpenResult r) {
    if (result) *result = r;
  };
  fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
  fs::path file = dir / kPrefsFileName;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(file, "the data folder " + dir.string() + " cannot be created");
  }

  auto first = SqlitePrefsBackend::Open(file.string());
  if (first.status == SqlitePrefsBackend::Status::Ok) {
    report(PrefsOpenResult::Opened);
    return FromBackend(first);
  }
  if (first.status == SqlitePrefsBackend::Status::Unwritable) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(file, file.string() + " cannot be written (" + first.reason + ")");
  }

  std::string movedTo;
  if (!MoveAsideDamaged(file, movedTo)) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(fs::path(), file.string() + " is unreadable (" + first.reason + ") and cannot be moved aside");
  }
  auto fresh = SqlitePrefsBackend::Open(file.string());
  if (fresh.status != SqlitePrefsBackend::Status::Ok) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(fs::path(), "a new " + file.string() + " cannot be started (" + fresh.reason + ")");
  }
  Log::Warning("Preferences: " + file.string() + " was unreadable (" + first.reason + "); kept it as " + movedTo +
               " and started on defaults");
  report(PrefsOpenResult::Recovered);
  return FromBackend(fresh);
}

std::unique_ptr<PreferenceStore> MakeInMemoryPreferenceStore() {
  return std::make_unique<CachedPreferenceStore>(std::vector<PrefEntry>{}, nullptr);
}

PrefsOpenResult OpenPreferenceStore(const std::string& dataDir) {
  PrefsOpenResult result = PrefsOpenResult::Opened;
  auto store = OpenSqlitePreferenceStore(dataDir, &result);
  Installed() = std::move(store);
  return result;
}

void UseInMemoryPreferenceStore() { Installed() = MakeInMemoryPreferenceStore(); }

PreferenceStore& Prefs() {
  auto& store = Installed();
  if (!store) store = MakeInMemoryPreferenceStore();
  return *store;
}

}  // namespace ml
