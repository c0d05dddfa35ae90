// Opening the store in the data folder, with recovery from a damaged file or an unwritable folder.
#include <unistd.h>

#include <cerrno>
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

fs::path Journal(const fs::path& file) { return file.string() + "-wal"; }

// "a pipe", "a folder"... for a thing under a store name that is not a file (or a link to one);
// "" when it is a file or nothing is there.
std::string NotAFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return "";
  switch (fs::status(path, ec).type()) {
    case fs::file_type::regular: return "";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::directory: return "a folder";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::not_found: return "a link to nothing";
    default: return "something else";
  }
}

// The first name of the store's files that holds something other than a file: opening it could
// block for ever (a pipe) or fail in ways that look like damage. "" when all is well.
std::string CheckStoreNames(const fs::path& file, std::string& which) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path p = file.string() + suffix;
    std::string kind = NotAFile(p);
    if (!kind.empty()) {
      which = p.string();
      return kind;
    }
  }
  return "";
}

// A journal with something in it beside a missing or empty store file: values the player had,
// with nothing that could read them.
bool OrphanJournal(const fs::path& file) {
  std::error_code ec;
  std::uintmax_t journal = fs::file_size(Journal(file), ec);
  if (ec || journal == 0) return false;
  std::uintmax_t main = fs::file_size(file, ec);
  return ec || main == 0;
}

// The reason a store cannot be written, said the way the player can act on it when it is the
// folder's or the file's permissions (SQLite itself reports "disk I/O error" or "unable to open
// database file" for those). `sqliteReason` otherwise.
std::string UnwritableReason(const fs::path& dir, const fs::path& file, const std::string& sqliteReason) {
  for (const fs::path& p : {dir, file}) {
    std::error_code ec;
    if (!fs::exists(p, ec)) continue;
    if (::access(p.c_str(), p == dir ? W_OK | X_OK : R_OK | W_OK) == 0) continue;
    if (errno == EACCES || errno == EPERM) return "permission denied on " + p.string();
    if (errno == EROFS) return "the disk is read-only";
  }
  return sqliteReason;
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

  std::string which;
  if (std::string kind = CheckStoreNames(file, which); !kind.empty()) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(fs::path(), which + " is " + kind + ", not a file");
  }

  SqlitePrefsBackend::OpenOutcome first;
  if (OrphanJournal(file)) {
    first.status = SqlitePrefsBackend::Status::Unreadable;
    first.reason = "its journal has no store file beside it";
  } else {
    first = SqlitePrefsBackend::Open(file.string());
  }
  if (first.status == SqlitePrefsBackend::Status::Ok) {
    report(PrefsOpenResult::Opened);
    return FromBackend(first);
  }
  if (first.status == SqlitePrefsBackend::Status::Unwritable) {
    report(PrefsOpenResult::InMemoryOnly);
    return InMemory(file, file.string() + " cannot be written (" + UnwritableReason(dir, file, first.reason) + ")");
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
