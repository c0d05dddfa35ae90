// The file of one local service in the data folder (the notifications, the game services): a
// small SQLite database marked as that service's own, written the way the preference store is
// (a journal that survives the process being killed at any moment; each change is committed
// before the call that made it returns).
//
// Opening never fails. A damaged, truncated or foreign file is moved aside (kept under a
// ".corrupt-" name) and a new one started; a file or folder that cannot be written leaves the
// service on a database in memory for this run. Either way the log gets one warning naming the
// service, and the service starts empty. A write that fails later (a full disk) is logged once;
// the service goes on with what it holds in memory.
//
// Main thread only (no locks): the services call it from the game's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ml {

class ServiceDatabase {
 public:
  using Value = std::variant<std::int64_t, double, std::string>;

  // One result row: columns by index. A column of another type reads as 0, 0.0 or "".
  class Row {
   public:
    explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
    bool IsInt(int column) const;
    bool IsReal(int column) const;
    bool IsText(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;

   private:
    sqlite3_stmt* stmt_;
  };

  // Opens or creates `path`. `applicationId` marks the file as the service's; `schema` (SQL)
  // creates its tables in a new file, and `tables` names them, so a file without them is
  // foreign. `serviceName` starts the warning ("Game services: ...").
  static std::unique_ptr<ServiceDatabase> Open(const std::string& path, std::int32_t applicationId,
                                               const std::string& schema, const std::vector<std::string>& tables,
                                               const std::string& serviceName);
  // A database in memory only, with `schema`: the start of every service before the engine opens
  // its file, and what tests use.
  static std::unique_ptr<ServiceDatabase> InMemory(const std::string& schema, const std::string& serviceName);

  ~ServiceDatabase();
  ServiceDatabase(const ServiceDatabase&) = delete;
  ServiceDatabase& operator=(const ServiceDatabase&) = delete;

  // Runs one statement with `params` bound to ?1, ?2, ...; false on failure (the first failure
  // of a run is logged as a warning).
  bool Run(const std::string& sql, const std::vector<Value>& params = {});
  // Runs a query and calls `row` for each result row; false on failure (logged as Run does).
  bool Query(const std::string& sql, const std::vector<Value>& params, const std::function<void(const Row&)>& row);

 private:
  ServiceDatabase(sqlite3* db, std::string serviceName);
  bool Failed(int code);
  sqlite3* db_;
  bool warned_ = false;
  std::string serviceName_;
};

}  // namespace ml
