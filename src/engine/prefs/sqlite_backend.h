// prefs.sqlite: one table of (key, type, value) rows in a database marked as ours.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/prefs_backend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ml {

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  enum class Status {
    Ok,
    Unreadable,  // not a database, damaged, or someone else's database: move it aside
    Unwritable,  // cannot be created, opened for writing or locked by another process
  };
  struct OpenOutcome {
    Status status = Status::Ok;
    std::string reason;  // for the log when not Ok
    std::unique_ptr<SqlitePrefsBackend> backend;
    std::vector<PrefEntry> entries;  // the stored values when Ok
    int skippedRows = 0;             // rows that are not a valid value of their type
  };

  // Opens or creates the database at `path` and reads every value.
  static OpenOutcome Open(const std::string& path);
  // Reads the values of `path` without writing anything (nullopt when it cannot be read).
  static std::optional<std::vector<PrefEntry>> ReadOnly(const std::string& path);

  ~SqlitePrefsBackend() override;
  bool Write(const PrefEntry& entry) override;
  bool WriteAll(const std::vector<const PrefEntry*>& entries) override;
  bool Flush() override;
  std::string LastError() const override { return lastError_; }

 private:
  explicit SqlitePrefsBackend(sqlite3* db) : db_(db) {}
  int Upsert(const PrefEntry& entry);  // SQLITE_DONE or the error
  bool Failed(int rc);                 // notes why, returns false
  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  std::string lastError_;
};

}  // namespace ml
