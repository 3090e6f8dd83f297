#pragma once

// Base of the per-user SQLite stores. Every operation follows one discipline:
// take the store's lock, open the connection, run, read all rows, close,
// release the lock; so the file is open only while one operation runs and at
// most one operation of a store runs at a time. The lock is not re-entrant: an
// operation never calls another locking operation of the same store.
//
// A store file lies in Documents/database/<user id>/<prefix>_<user id>.sqlite,
// or in `directory` when set (for the stores that bind through this base).
// Concrete stores are process-wide single instances, unbound until their bind
// operation runs for a user and bound to that user after; releaseUser() drops
// the binding again (at logout), so no operation of the next session can reach
// the previous user's file.
//
// Thread-safe: operations come from any thread. Failures are values (NO, 0,
// nil, an empty list, a block called with NO); nothing throws.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/TableObject.h"

class SVDB {
 public:
  using Rows = std::vector<std::shared_ptr<TableObject>>;
  using ItemProcessBlock = std::function<void(bool hasRow, const SQLiteResultSet* row)>;

  SVDB() = default;
  virtual ~SVDB() = default;
  SVDB(const SVDB&) = delete;
  SVDB& operator=(const SVDB&) = delete;

  // The per-user store folder: Documents/database/<user id>.
  static std::filesystem::path storeFolder(const std::string& userId);
  // Removes the user's whole store folder; NO when there is none or it cannot go.
  static bool deleteUser(const std::string& userId);

  // One statement without parameters; NO when the open or the statement fails.
  bool executeUpdata(const std::string& sql);
  // One statement with `args` bound in order to its "?" placeholders (null binds NULL).
  bool executeUpdateUseMultipleArgument(const std::string& sql, const std::vector<rt::Json>& args);
  // As above; the new row id on success, else 0.
  int executeInsertSqlAndReturnRowID(const std::string& sql, const std::vector<rt::Json>& args);
  // One new row per result row, filled by getDataFromFMResultSet. Nothing (at
  // once, without the lock) when rowClass makes no TableObject; nothing when the
  // open fails or no row matches.
  std::optional<Rows> executeQuery(const std::string& sql, SVRowClass rowClass);
  // Nothing when the open fails or no row matches; otherwise one filled row per
  // result row (none when rowClass makes no TableObject).
  std::optional<Rows> executeSelectWithObjectClass(SVRowClass rowClass, const std::string& sql,
                                                   const std::vector<rt::Json>& args);
  // Calls the block once per row with (true, row), or once with (false, nullptr)
  // when the query yields no row; never when the open fails.
  void executeQuery(const std::string& sql, const ItemProcessBlock& itemProcessBlock,
                    const std::vector<rt::Json>& args = {});
  // Calls the block with the open connection; NO when the open fails.
  bool executeOperate(const std::function<void(SQLiteConnection&)>& block);
  // Runs one CREATE TABLE; the outcome is not reported.
  // No caller: kept because a store may create an extra table of its own.
  void createTableMessage(const std::string& sql);
  // The create-then-alter step for a row class, on the open connection: its
  // CREATE text, then each statement of its accessorySql, outcomes ignored.
  // Takes neither the lock nor opens: the caller holds both.
  void createTableAndAlterWithObject(SVRowClass rowClass);

  // The base binds nobody: NO.
  virtual bool createUser(const std::string& userId);
  // Drops the binding: the connection is closed and forgotten, so every
  // operation answers its failure value until the next bind.
  virtual void releaseUser();

  std::shared_ptr<SQLiteConnection> database() const;
  void setDatabase(std::shared_ptr<SQLiteConnection> database);
  std::string userID() const;
  std::optional<std::filesystem::path> directory() const;
  void setDirectory(std::optional<std::filesystem::path> directory);
  // No caller: kept because the store's file may be asked for by its owner.
  std::filesystem::path databasePath() const;
  void setDatabasePath(std::filesystem::path path);
  std::mutex& operateLock() { return operateLock_; }

 protected:
  void setUserID(std::string userId);
  // Makes the folder (with its parents) when missing; false on an error.
  static bool ensureFolder(const std::filesystem::path& folder);

  // The discipline for `connection` under `lock`: lock, open, body(open
  // connection), close, unlock. `failure` when there is no connection or it
  // does not open.
  template <typename R, typename Body>
  static R withOpenConnection(std::mutex& lock, const std::shared_ptr<SQLiteConnection>& connection,
                              R failure, Body&& body) {
    std::lock_guard<std::mutex> guard(lock);
    if (!connection || !connection->open()) return failure;
    R result = body(*connection);
    connection->close();
    return result;
  }

  template <typename R, typename Body>
  R withOpenDatabase(R failure, Body&& body) {
    return withOpenConnection(operateLock_, database(), std::move(failure),
                              std::forward<Body>(body));
  }

 private:
  std::mutex operateLock_;          // the store's operation lock
  mutable std::mutex fieldsMutex_;  // guards the fields below
  std::shared_ptr<SQLiteConnection> database_;
  std::string userID_;
  std::optional<std::filesystem::path> directory_;
  std::filesystem::path databasePath_;
};
