/*
 * Moves a damaged file and its "-wal" journal to an unused, time-stamped name in the same folder,
 * which frees the old path and keeps the data. The journal goes first, so a failure there leaves
 * both where they were. Either of the two may be missing. The caller's movedTo is written only on
 * success.
 */
#include "engine/files/move_aside.h"

#include <ctime>
#include <system_error>

namespace ml {

namespace fs = std::filesystem;

namespace {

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
  // The journal's name must be free as well, because rename would silently replace a file already
  // there.
  for (int n = 2; fs::exists(candidate) || fs::exists(candidate.string() + "-wal"); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

fs::path Journal(const fs::path& file) { return file.string() + "-wal"; }

}  // namespace

bool MoveAsideDamaged(const fs::path& file, std::string& movedTo) {
  fs::path aside = AsideName(file);
  std::error_code ec;
  bool journal = fs::exists(Journal(file), ec);
  if (journal) {
    fs::rename(Journal(file), Journal(aside), ec);
    if (ec) return false;
  }
  bool main = fs::exists(file, ec);
  if (main) {
    fs::rename(file, aside, ec);
    if (ec) return false;
  }
  fs::remove(file.string() + "-shm", ec);  // a cache of the journal; rebuilt on open
  const std::string journalName = Journal(aside).filename().string();
  movedTo = !main ? journalName : aside.filename().string() + (journal ? " with its journal " + journalName : "");
  return true;
}

}  // namespace ml
