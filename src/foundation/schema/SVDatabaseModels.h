#pragma once

// Base of the table helpers of the per-user schema database. A helper keeps
// one connection `db` on the file of the user signed in when it was made (no
// connection when nobody was), opens it before an operation and in general
// closes it after; it closes it when it goes. The common operations below
// answer NO or nil here; each helper overrides those it supports.
//
// Short-lived, one caller thread, no locks. Failures are NO or nil.

#include <memory>
#include <optional>

#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/core/Json.h"

class SVDatabaseModels {
 public:
  SVDatabaseModels();
  virtual ~SVDatabaseModels();
  SVDatabaseModels(const SVDatabaseModels&) = delete;
  SVDatabaseModels& operator=(const SVDatabaseModels&) = delete;

  virtual bool insertWithArray(const rt::Json& records);
  virtual bool insertWithDisctionary(const rt::Json& record);
  virtual bool insert(const rt::Json& record);
  virtual bool remove(const rt::Json& record);
  virtual bool update(const rt::Json& record, const rt::Json& condition);
  virtual std::optional<rt::Json> selectWithQuery(const rt::Json& query);
  virtual std::optional<rt::Json> selectNeedvierfy(const rt::Json& query);
  virtual std::optional<rt::Json> select(const rt::Json& query);
  virtual std::optional<rt::Json> select(const rt::Json& query, const rt::Json& orderBy);

  const std::shared_ptr<SQLiteConnection>& db() const { return db_; }
  void setDb(std::shared_ptr<SQLiteConnection> db) { db_ = std::move(db); }

 protected:
  // Every row of a query as {column name: value}; nothing when it does not run.
  static std::optional<rt::Json> rowsOf(SQLiteConnection& db, const std::string& sql,
                                        const std::vector<rt::Json>& args = {});
  // A statement in a transaction that is committed whatever the statement did.
  static bool runInTransaction(SQLiteConnection& db, const std::string& sql,
                               const std::vector<rt::Json>& args = {});

  std::shared_ptr<SQLiteConnection> db_;
};
