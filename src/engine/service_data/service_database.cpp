/*
 * Opens one service's SQLite file and runs its statements, with SQLite result codes carrying
 * success or failure between the helpers. Open calls TryOpen, which sets up the connection, checks
 * the contents and lets PrepareSchema claim a new file or recognise an existing one. Classify
 * turns a failure code into the choice between moving the file aside for a second try and falling
 * back to InMemory. Once open, Run and Query go through the same prepare, bind and step path, and
 * their SQLite errors end in Failed.
 */
#include "engine/service_data/service_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/files/move_aside.h"
#include "platform/log.h"

namespace ml {

namespace fs = std::filesystem;

namespace {

// Finalizes on every way out of a scope, early returns included. A statement left open would make
// sqlite3_close refuse with SQLITE_BUSY. Finalizing null does nothing, so a failed prepare needs
// no special case.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// First column of the first row as an integer (0 when no row). SQLITE_OK or the error code.
int QueryInt(sqlite3* db, const std::string& sql, long long& out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.stmt);
  out = rc == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0) : 0;
  // A good step ends in ROW or DONE; both become SQLITE_OK, so callers have one value to compare
  // with.
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.stmt);
  out.clear();
  if (rc == SQLITE_ROW) {
    // SQL NULL comes back as a null pointer and leaves `out` empty. The text belongs to the
    // statement, so it is copied before `s` is finalized.
    if (const unsigned char* t = sqlite3_column_text(s.stmt, 0)) out = reinterpret_cast<const char*>(t);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs a whole list of statements separated by semicolons and stops at the first error. A batch
// that fails after its BEGIN can therefore leave a transaction open, which is why callers follow
// up with ROLLBACK.
int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string Describe(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    // The connection's message is added only when it says more than the general text for the code.
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

enum class Outcome { Ok, Unreadable, Unwritable };

// A damaged or foreign file is moved aside; anything else (permissions, a full disk, a lock)
// leaves the file alone.
Outcome Classify(int code) {
  // TryOpen turns extended codes on, and the low byte holds the primary code: SQLITE_CORRUPT_VTAB
  // is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return Outcome::Unreadable;
    default: return Outcome::Unwritable;
  }
}

// The file is ours (or new and empty, and then made ours): SQLITE_OK, SQLITE_NOTADB when it is
// someone else's, or the error code.
int PrepareSchema(sqlite3* db, std::int32_t applicationId, const std::string& schema,
                  const std::vector<std::string>& tables, std::string& reason) {
  long long appId = 0, allTables = 0;
  int rc = QueryInt(db, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", allTables);
  if (rc != SQLITE_OK) return rc;
  // A file with our mark is never given the schema again, only checked for its tables.
  if (appId == applicationId) {
    for (const std::string& table : tables) {
      long long found = 0;
      rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = '" + table + "'", found);
      if (rc != SQLITE_OK) return rc;
      if (found != 1) {
        reason = "its table '" + table + "' is missing";
        return SQLITE_NOTADB;
      }
    }
    return SQLITE_OK;
  }
  // A new database has id 0 and no tables. Id 0 with tables belongs to a program that sets no id,
  // and another id is foreign even when the file holds no tables.
  if (appId != 0 || allTables != 0) {
    reason = "it is not a file of this service";
    return SQLITE_NOTADB;
  }
  rc = Exec(db, "BEGIN IMMEDIATE;" + schema + "PRAGMA application_id = " + std::to_string(applicationId) + "; COMMIT;");
  if (rc != SQLITE_OK) Exec(db, "ROLLBACK");
  return rc;
}

// `db` is set only when the outcome is Ok, and the caller then owns it; after a failure it is
// already closed and null.
struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
  sqlite3* db = nullptr;
};

Attempt TryOpen(const std::string& path, std::int32_t applicationId, const std::string& schema,
                const std::vector<std::string>& tables) {
  Attempt a;
  int rc =
      sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The description is taken before the close because it needs the connection. SQLite usually
  // hands back a handle even when opening fails, so that path closes it too. An empty `reason`
  // means SQLite's own text is used.
  auto fail = [&](int code, std::string reason) {
    a.outcome = Classify(code);
    a.reason = reason.empty() ? Describe(a.db, code) : std::move(reason);
    sqlite3_close(a.db);
    a.db = nullptr;
    return a;
  };
  if (rc != SQLITE_OK) return fail(rc, "");
  sqlite3_extended_result_codes(a.db, 1);
  // Another connection's lock is waited for up to two seconds. After that the code is SQLITE_BUSY,
  // which Classify counts as Unwritable, so a busy file is not moved aside.
  sqlite3_busy_timeout(a.db, 2000);
  std::string mode, check, reason;
  // WAL with NORMAL sync: a commit is one append to the journal, kept when the process dies.
  if ((rc = QueryText(a.db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return fail(rc, "");
  if ((rc = Exec(a.db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return fail(rc, "");
  if ((rc = QueryText(a.db, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc, "");
  // The check reports damage as result rows while the call itself succeeds, so the text has to be
  // compared. Passing SQLITE_CORRUPT on makes the outcome Unreadable.
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
  if ((rc = PrepareSchema(a.db, applicationId, schema, tables, reason)) != SQLITE_OK) return fail(rc, reason);
  // For a write-protected file SQLite can fall back to a read-only connection without an error, so
  // this has to be asked.
  if (sqlite3_db_readonly(a.db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  // Take the write lock once now, so a folder that takes no writes is found at the start.
  if ((rc = Exec(a.db, "BEGIN IMMEDIATE; COMMIT;")) != SQLITE_OK) {
    // Needed when BEGIN worked and COMMIT did not; otherwise the ROLLBACK fails harmlessly and its
    // result is ignored.
    Exec(a.db, "ROLLBACK");
    return fail(rc, "");
  }
  return a;
}

}  // namespace

ServiceDatabase::ServiceDatabase(sqlite3* db, std::string serviceName)
    : db_(db), serviceName_(std::move(serviceName)) {}

ServiceDatabase::~ServiceDatabase() { sqlite3_close(db_); }

std::unique_ptr<ServiceDatabase> ServiceDatabase::InMemory(const std::string& schema, const std::string& serviceName) {
  sqlite3* db = nullptr;
  // A failed open may still return a handle to close. The object is then built with a null `db_`,
  // and its queries return false.
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    db = nullptr;
  }
  auto out = std::unique_ptr<ServiceDatabase>(new ServiceDatabase(db, serviceName));
  if (db) Exec(db, schema);
  return out;
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::Open(const std::string& path, std::int32_t applicationId,
                                                       const std::string& schema,
                                                       const std::vector<std::string>& tables,
                                                       const std::string& serviceName) {
  std::error_code ec;
  fs::path file(path);
  // An error here is not examined: without the folder TryOpen cannot create the file, and that
  // failure leads to the in-memory database.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  Attempt first = TryOpen(path, applicationId, schema, tables);
  if (first.outcome == Outcome::Ok) return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(first.db, serviceName));
  auto inMemory = [&](const std::string& why) {
    Log::Warning(serviceName + ": " + why + "; starting empty, and nothing will be kept after this run");
    return InMemory(schema, serviceName);
  };
  if (first.outcome == Outcome::Unwritable) return inMemory(path + " cannot be written (" + first.reason + ")");
  std::string movedTo;
  if (!MoveAsideDamaged(file, movedTo))
    return inMemory(path + " is unreadable (" + first.reason + ") and cannot be moved aside");
  // One second try, now that the old file is out of the way. TryOpen closed the first connection
  // before the move, which matters on systems that refuse to rename an open file.
  Attempt fresh = TryOpen(path, applicationId, schema, tables);
  if (fresh.outcome != Outcome::Ok) return inMemory("a new " + path + " cannot be started (" + fresh.reason + ")");
  Log::Warning(serviceName + ": " + path + " was unreadable (" + first.reason + "); kept it as " + movedTo +
               " and started empty");
  return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(fresh.db, serviceName));
}

// Returns false in every case so that callers can write `return Failed(rc)`. `warned_` is not
// reset, so a later success does not bring the warning back.
bool ServiceDatabase::Failed(int code) {
  if (!warned_) {
    warned_ = true;
    Log::Warning(serviceName_ + ": cannot save (" + Describe(db_, code) + "); going on without saving");
  }
  return false;
}

namespace {
int Bind(sqlite3_stmt* stmt, const std::vector<ServiceDatabase::Value>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite counts parameters from 1, so params[0] fills ?1. A value too many gives SQLITE_RANGE
    // and the statement is not run; a placeholder without a value stays NULL.
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (auto* n = std::get_if<std::int64_t>(&params[i]))
      rc = sqlite3_bind_int64(stmt, index, *n);
    else if (auto* d = std::get_if<double>(&params[i]))
      rc = sqlite3_bind_double(stmt, index, *d);
    else {
      const std::string& t = std::get<std::string>(params[i]);
      // SQLITE_TRANSIENT has SQLite take its own copy. The length is passed, so a zero byte inside
      // the text does not cut it short.
      rc = sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}
}  // namespace

bool ServiceDatabase::Run(const std::string& sql, const std::vector<Value>& params) {
  // The null becomes an empty function, and Query then steps through any rows without reporting
  // them.
  return Query(sql, params, nullptr);
}

bool ServiceDatabase::Query(const std::string& sql, const std::vector<Value>& params,
                            const std::function<void(const Row&)>& row) {
  // Without a connection the call fails quietly: Failed, and so the log, is not reached.
  if (!db_) return false;
  Statement s;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s.stmt, nullptr);
  if (rc == SQLITE_OK) rc = Bind(s.stmt, params);
  if (rc != SQLITE_OK) return Failed(rc);
  // The Row only points at the statement, so it must not be kept after the callback. If a later
  // step fails, the rows before it have already been delivered although the result is false.
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
    if (row) row(Row(s.stmt));
  return rc == SQLITE_DONE ? true : Failed(rc);
}

bool ServiceDatabase::Row::IsInt(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_INTEGER; }
bool ServiceDatabase::Row::IsReal(int c) const {
  int t = sqlite3_column_type(stmt_, c);
  // Whole numbers count as real, so Real on a stored integer 3 gives 3.0, while Int on a stored
  // 2.5 gives 0 and not 2.
  return t == SQLITE_FLOAT || t == SQLITE_INTEGER;
}
bool ServiceDatabase::Row::IsText(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_TEXT; }
std::int64_t ServiceDatabase::Row::Int(int c) const { return IsInt(c) ? sqlite3_column_int64(stmt_, c) : 0; }
double ServiceDatabase::Row::Real(int c) const { return IsReal(c) ? sqlite3_column_double(stmt_, c) : 0.0; }
std::string ServiceDatabase::Row::Text(int c) const {
  if (!IsText(c)) return {};
  const unsigned char* t = sqlite3_column_text(stmt_, c);
  // The byte count is asked for after the text, so it describes the UTF-8 form just fetched.
  return std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)));
}

}  // namespace ml
