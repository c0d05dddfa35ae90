#include "engine/prefs/sqlite_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

namespace ml {

namespace {
// Marks the database as ours ("MLPR"), so a foreign database is never read as preferences.
constexpr int kApplicationId = 0x4D4C5052;
constexpr int kSchemaVersion = 1;

// Stored type codes; part of the file format, never renumber.
constexpr int kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;

int TypeCode(PrefType t) {
  switch (t) {
    case PrefType::Int: return kTypeInt;
    case PrefType::Float: return kTypeFloat;
    case PrefType::String: return kTypeString;
  }
  return kTypeInt;
}

// A failure while opening: a damaged or foreign file is moved aside, anything else (permissions,
// a full disk, another process holding the lock) must leave the file alone.
SqlitePrefsBackend::Status Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return SqlitePrefsBackend::Status::Unreadable;
    default: return SqlitePrefsBackend::Status::Unwritable;
  }
}

// What went wrong, for the log. The system's reason comes first when there is one: "disk I/O
// error" says nothing to a player whose folder belongs to another user.
std::string Describe(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
    const int err = sqlite3_system_errno(db);
    if (err == EACCES || err == EPERM) return "permission denied (" + text + ")";
    if (err == EROFS) return "the disk is read-only (" + text + ")";
    if (err == ENOSPC || err == EDQUOT) return "the disk is full (" + text + ")";
  }
  return text;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Runs SQL that returns no rows we need. SQLITE_OK or the error code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// First column of the first row as text ("" when no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.stmt);
  out.clear();
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s.stmt, 0);
    if (t) out = reinterpret_cast<const char*>(t);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& out) {
  std::string text;
  int rc = QueryText(db, sql, text);
  if (rc == SQLITE_OK) out = text.empty() ? 0 : std::stoll(text);
  return rc;
}

// Reads one row; nullopt when the row is not a valid value of its stored type.
std::optional<PrefEntry> ReadRow(sqlite3_stmt* s) {
  PrefEntry e;
  const unsigned char* key = sqlite3_column_text(s, 0);
  if (!key || sqlite3_column_type(s, 0) != SQLITE_TEXT) return std::nullopt;
  e.key.assign(reinterpret_cast<const char*>(key), sqlite3_column_bytes(s, 0));
  int type = sqlite3_column_int(s, 1);
  int valueType = sqlite3_column_type(s, 2);
  switch (type) {
    case kTypeInt: {
      if (valueType != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      e.type = PrefType::Int;
      e.intValue = static_cast<std::int32_t>(v);
      return e;
    }
    case kTypeFloat:
      if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return std::nullopt;
      e.type = PrefType::Float;
      e.floatValue = static_cast<float>(sqlite3_column_double(s, 2));
      return e;
    case kTypeString: {
      if (valueType != SQLITE_TEXT) return std::nullopt;
      const unsigned char* t = sqlite3_column_text(s, 2);
      e.type = PrefType::String;
      e.stringValue.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, 2));
      return e;
    }
    default: return std::nullopt;
  }
}

int LoadRows(sqlite3* db, std::vector<PrefEntry>& out, int& skipped) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (auto e = ReadRow(s.stmt))
      out.push_back(std::move(*e));
    else
      ++skipped;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The columns of the table of values, in order, as this schema version makes them.
constexpr const char* kPrefsColumns = "key,type,value";

// Why a database of ours cannot be read as this game's preferences ("" when it can).
int SchemaProblem(sqlite3* db, std::string& problem) {
  long long version = 0;
  std::string columns;
  int rc = QueryInt(db, "PRAGMA user_version", version);
  if (rc == SQLITE_OK)
    rc = QueryText(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                   columns);
  if (rc != SQLITE_OK) return rc;
  problem.clear();
  if (version != kSchemaVersion)
    problem = "its schema version " + std::to_string(version) + " is not the version " +
              std::to_string(kSchemaVersion) + " this game writes";
  else if (columns != kPrefsColumns)
    problem = columns.empty() ? "it has no table of values" : "its table of values has other columns (" + columns + ")";
  return SQLITE_OK;
}

// Checks that the database is ours with the schema this game writes (or new and empty) and
// creates the table when new. SQLITE_OK, SQLITE_NOTADB for a foreign or unknown database, or the
// error code.
int PrepareSchema(sqlite3* db, std::string& reason, bool& created) {
  long long appId = 0, tables = 0;
  int rc = QueryInt(db, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables);
  if (rc != SQLITE_OK) return rc;
  if (appId != 0 && appId != kApplicationId) {
    reason = "it is not a preference database of this game";
    return SQLITE_NOTADB;
  }
  if (tables != 0) {
    if (appId != kApplicationId) {
      reason = "it is not a preference database of this game";
      return SQLITE_NOTADB;
    }
    rc = SchemaProblem(db, reason);
    return rc != SQLITE_OK ? rc : reason.empty() ? SQLITE_OK : SQLITE_NOTADB;
  }
  // A new file, an empty database, or one of ours whose creation stopped before its table was
  // made: create the table and mark it ours in one transaction.
  const std::string create =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
      "PRAGMA application_id = " +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version = " +
      std::to_string(kSchemaVersion) +
      ";"
      "COMMIT;";
  rc = Exec(db, create.c_str());
  if (rc != SQLITE_OK) {
    Exec(db, "ROLLBACK");
    return rc;
  }
  created = true;
  // Read back what was written, so a store that did not take it is never used.
  rc = SchemaProblem(db, reason);
  if (rc == SQLITE_OK && !reason.empty()) {
    reason = "the new store did not keep its schema: " + reason;
    return SQLITE_CORRUPT;
  }
  return rc;
}

// The folder that holds `path` on stable storage, so a file made in it keeps its name after a
// power cut.
bool SyncDirectory(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

SqlitePrefsBackend::OpenOutcome SqlitePrefsBackend::Open(const std::string& path) {
  OpenOutcome out;
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, std::string reason) {
    out.status = Classify(code);
    out.reason = reason.empty() ? Describe(db, code) : std::move(reason);
    sqlite3_close(db);
    out.entries.clear();
    return std::move(out);
  };
  if (rc != SQLITE_OK) return fail(rc, "");
  sqlite3_extended_result_codes(db, 1);
  // Another copy of the game may hold a write lock for a moment.
  sqlite3_busy_timeout(db, 2000);

  // The game is the only user of its preferences: holding the file's locks for the whole run
  // saves three lock calls per commit and keeps the journal index in memory instead of a
  // shared file. A second copy of the game finds the file locked and runs without saving.
  rc = Exec(db, "PRAGMA locking_mode = EXCLUSIVE");
  if (rc != SQLITE_OK) return fail(rc, "");
  std::string mode;
  rc = QueryText(db, "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_OK) return fail(rc, "");
  // WAL + NORMAL: a commit is a single append to the journal without a sync. It survives the
  // process being killed (the data is in the system's cache); Flush() syncs for power loss.
  rc = Exec(db, "PRAGMA synchronous = NORMAL");
  if (rc != SQLITE_OK) return fail(rc, "");

  std::string check;
  rc = QueryText(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return fail(rc, "");
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
  // A file cut short inside its last page passes the check: SQLite reads the missing bytes as
  // zeros, and a stored 2150 comes back as 2048. The file is always whole pages.
  long long pageSize = 0;
  rc = QueryInt(db, "PRAGMA page_size", pageSize);
  if (rc != SQLITE_OK) return fail(rc, "");
  std::error_code sizeError;
  const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
  if (!sizeError && pageSize > 0 && bytes % static_cast<std::uintmax_t>(pageSize) != 0)
    return fail(SQLITE_CORRUPT, "the file ends inside a page (" + std::to_string(bytes) + " bytes)");

  std::string reason;
  bool created = false;
  rc = PrepareSchema(db, reason, created);
  if (rc != SQLITE_OK) return fail(rc, reason);
  rc = LoadRows(db, out.entries, out.skippedRows);
  if (rc != SQLITE_OK) return fail(rc, "");
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  // Take the write lock once now, so a folder that cannot take writes is found at start-up
  // rather than at the first value the player earns.
  rc = Exec(db, "BEGIN IMMEDIATE; COMMIT;");
  if (rc != SQLITE_OK) {
    Exec(db, "ROLLBACK");
    return fail(rc, "");
  }

  auto backend = std::unique_ptr<SqlitePrefsBackend>(new SqlitePrefsBackend(db));
  rc = sqlite3_prepare_v3(db,
                          "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                          -1, SQLITE_PREPARE_PERSISTENT, &backend->upsert_, nullptr);
  if (rc != SQLITE_OK) {
    out.status = Classify(rc);
    out.reason = Describe(db, rc);
    out.entries.clear();
    return out;  // the backend's destructor closes the database
  }
  // A new store reaches the disk whole, with its table and its name in the folder, before the
  // first value goes into it: a power cut must not leave a file that is ours but empty. Where a
  // file system cannot sync, the store still works (as safe as that file system allows).
  if (created) {
    backend->Flush();
    SyncDirectory(path);
  }
  out.backend = std::move(backend);
  return out;
}

namespace {
// "file:" URI of a path, with the characters that mean something in a URI escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

std::optional<std::vector<PrefEntry>> ReadWith(const std::string& uri) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  std::vector<PrefEntry> entries;
  long long appId = 0;
  int skipped = 0;
  if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK && appId != kApplicationId) rc = SQLITE_NOTADB;
  std::string problem;
  if (rc == SQLITE_OK) rc = SchemaProblem(db, problem);
  if (rc == SQLITE_OK && !problem.empty()) rc = SQLITE_NOTADB;
  if (rc == SQLITE_OK) rc = LoadRows(db, entries, skipped);
  sqlite3_close(db);
  if (rc != SQLITE_OK) return std::nullopt;
  return entries;
}
}  // namespace

std::optional<std::vector<PrefEntry>> SqlitePrefsBackend::ReadOnly(const std::string& path) {
  // A plain read-only open sees the journal too, but needs to create its index file; in a
  // folder that takes no new files, read the main file as it is (the values of the last
  // clean close).
  if (auto entries = ReadWith(FileUri(path, "mode=ro"))) return entries;
  return ReadWith(FileUri(path, "immutable=1"));
}

SqlitePrefsBackend::~SqlitePrefsBackend() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

int SqlitePrefsBackend::Upsert(const PrefEntry& e) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, TypeCode(e.type));
  switch (e.type) {
    case PrefType::Int: sqlite3_bind_int(upsert_, 3, e.intValue); break;
    case PrefType::Float:
      // SQLite would store a NaN as NULL, which no longer reads as a float; 0 is what every
      // caller would make of a NaN anyway.
      sqlite3_bind_double(upsert_, 3, std::isnan(e.floatValue) ? 0.0 : static_cast<double>(e.floatValue));
      break;
    case PrefType::String:
      sqlite3_bind_text(upsert_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()), SQLITE_STATIC);
      break;
  }
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc;
}

bool SqlitePrefsBackend::Failed(int rc) {
  lastError_ = Describe(db_, rc);
  return false;
}

bool SqlitePrefsBackend::Write(const PrefEntry& e) {
  // Outside a transaction each statement is its own commit: when step returns DONE the value
  // is in the journal.
  int rc = Upsert(e);
  return rc == SQLITE_DONE || Failed(rc);
}

bool SqlitePrefsBackend::WriteAll(const std::vector<const PrefEntry*>& entries) {
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return Failed(rc);
  for (const PrefEntry* e : entries) {
    rc = Upsert(*e);
    if (rc != SQLITE_DONE) {
      Failed(rc);
      Exec(db_, "ROLLBACK");
      return false;
    }
  }
  rc = Exec(db_, "COMMIT");
  if (rc == SQLITE_OK) return true;
  Failed(rc);
  Exec(db_, "ROLLBACK");
  return false;
}

bool SqlitePrefsBackend::Flush() {
  // A full checkpoint syncs the journal, copies it into the database file and syncs that: two
  // syncs, and the values are in the file itself. The folder entry of the file was synced when
  // the file was made; the journal's does not matter once its content is in the file.
  int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  return rc == SQLITE_OK || Failed(rc);
}

}  // namespace ml
