// Opening the store in the data folder, with recovery from a damaged file or an unwritable folder.
#include <ctime>
#include <filesystem>
#include <system_error>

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

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// prefs.sqlite.corrupt-20261223-031500 (with -2, -3 ... if that name is taken).
fs::path AsideName(const fs::path& file) {
  std::string base = file.string() + ".corrupt-" + Timestamp();
  fs::path candidate = base;
  for (int n = 2; fs::exists(candidate) || fs::exists(candidate.string() + "-wal"); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Keeps the damaged file (and its journal, which belongs to it) under a new name, so nothing the
// player had is destroyed and a new store can start. False when it could not be moved.
bool MoveAside(const fs::path& file, std::string& movedTo) {
  fs::path aside = AsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return false;
  fs::path wal = file.string() + "-wal";
  if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
  fs::remove(file.string() + "-shm", ec);  // a cache of the journal; rebuilt on open
  movedTo = aside.filename().string();
  return true;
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
  if (!MoveAside(file, movedTo)) {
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
