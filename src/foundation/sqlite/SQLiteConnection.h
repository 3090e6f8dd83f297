#pragma once

// A connection object for one SQLite file, in the shape every store of the
// program uses: made for a path, opened and closed around each operation,
// statements with positional "?" or named ":key" parameters whose values are
// always bound (never pasted into the text), queries read row by row with
// values by column name, transactions and the last insert row id.
//
// Owned by the store or table helper that made it (shared_ptr). Not
// thread-safe: the owner serialises its use (a store does so under its lock).
// Failures are values: false, nullptr or an empty result, with the SQLite
// message kept in lastErrorMessage(). Nothing throws.

#include <cstdint>
#include <filesystem>
#include <list>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/sqlite/SQLiteStatement.h"
#include "platform/runtime/core/Json.h"

struct sqlite3;

class SQLiteConnection {
 public:
  static std::shared_ptr<SQLiteConnection> connectionWithPath(std::filesystem::path path);
  explicit SQLiteConnection(std::filesystem::path path);
  ~SQLiteConnection();
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Opens the file, creating it owner-only (0600, and so its -wal and -shm
  // files) when missing; its folder must exist. Opening an open connection
  // succeeds at once.
  bool open();
  // Closes the file; statements still held by result sets keep it alive until
  // they are gone. Closing a closed connection succeeds. While the connection
  // keeps itself open (setKeepsOpen) close() leaves the file open; it is closed
  // when the connection goes.
  bool close();
  // A store that works on one file for a whole session keeps it open, so
  // that SQLite does not read the schema again at every operation.
  void setKeepsOpen(bool keepsOpen) { keepsOpen_ = keepsOpen; }
  // Keeps up to `capacity` prepared statements by their text (least recently
  // used goes first) and reuses them while no result set holds them; 0 (the
  // default) prepares every statement anew.
  void setStatementCacheCapacity(size_t capacity);
  // Opens without SQLite's own per-call locking (the owner already serialises
  // every use of the connection, as this class requires); set before open().
  void setOwnerSerialises(bool ownerSerialises) { ownerSerialises_ = ownerSerialises; }
  bool isOpen() const { return handle_ != nullptr; }

  // Runs one statement, binding `args` in order to its "?" placeholders (a JSON
  // null binds NULL). Fails when the statement has more placeholders than values.
  bool executeUpdate(std::string_view sql, const std::vector<rt::Json>& args = {});
  // Runs one statement, binding the values of `params` (a JSON object) to its
  // ":key" placeholders. Fails when a placeholder has no value in `params`.
  bool executeUpdateWithParameterDictionary(std::string_view sql, const rt::Json& params);
  // Runs a text of several statements without parameters.
  bool executeStatements(std::string_view sql);

  // A query's rows, or nullptr when the statement does not prepare or bind.
  std::unique_ptr<SQLiteResultSet> executeQuery(std::string_view sql,
                                                const std::vector<rt::Json>& args = {});
  std::unique_ptr<SQLiteResultSet> executeQueryWithParameterDictionary(std::string_view sql,
                                                                       const rt::Json& params);

  // The statement for running by hand (see SQLiteStatement), taken from the
  // kept statements when one is free; nullptr when it does not prepare (the
  // message in lastErrorMessage()).
  std::unique_ptr<SQLiteStatement> prepareStatement(std::string_view sql);

  int64_t lastInsertRowId() const;
  int changes() const;

  // Taken twice, equal only when nothing in the file can have changed in
  // between: no row written or schema changed through this connection, no
  // commit by any other connection, and the connection not reopened. Lets a
  // reader keep answers derived from the file until it changes. Nothing when
  // the file is not open (or the stamp cannot be read).
  struct ChangeStamp {
    uint64_t opening = 0;        // which opening of a connection in this process
    int64_t ownChanges = 0;      // rows written through this connection
    int64_t dataVersion = 0;     // moves with other connections' commits
    int64_t schemaVersion = 0;   // moves with every schema change
    bool operator==(const ChangeStamp&) const = default;
  };
  std::optional<ChangeStamp> changeStamp();

  bool beginTransaction();
  bool commit();
  bool rollback();
  bool inTransaction() const { return inTransaction_; }

  bool tableExists(std::string_view table);

  const std::string& lastErrorMessage() const { return lastError_; }

 private:
  std::shared_ptr<SQLiteStatementHandle> prepare(std::string_view sql);
  bool bindPositional(SQLiteStatementHandle& statement, const std::vector<rt::Json>& args);
  bool bindNamed(SQLiteStatementHandle& statement, const rt::Json& params);
  bool step(SQLiteStatementHandle& statement);
  void recordError(std::string message);
  void dropOldestStatement();

  std::filesystem::path path_;
  std::shared_ptr<SQLiteFileHandle> handle_;
  bool keepsOpen_ = false;
  bool ownerSerialises_ = false;
  size_t cacheCapacity_ = 0;
  // Most recently used first; found by text through cacheIndex_.
  using CacheList = std::list<std::pair<std::string, std::shared_ptr<SQLiteStatementHandle>>>;
  CacheList cache_;
  std::unordered_multimap<std::string_view, CacheList::iterator> cacheIndex_;
  bool inTransaction_ = false;
  std::string lastError_;
};
