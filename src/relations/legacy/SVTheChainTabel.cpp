/*
 * Stores, reads and empties the links between members and classes. Each method opens the database
 * itself and fails when there is none or it does not open; reading and emptying close it again,
 * inserting does not.
 */
#include "relations/legacy/SVTheChainTabel.h"

#include "relations/legacy/LegacyTableSql.h"

bool SVTheChainTabel::insertTheChainTable(const rt::Json& params) {
  // Refused before opening, since an insert without columns is not valid SQL.
  if (!params.is_object() || params.empty()) return false;
  if (!db_ || !db_->open()) return false;
  std::vector<rt::Json> values;
  const std::string sql = relations::legacyInsertSql(kTableName, params, values);
  return db_->executeUpdate(sql, values);
}

std::optional<rt::Json> SVTheChainTabel::selectTheChainTable() {
  if (!db_ || !db_->open()) return std::nullopt;
  auto rows = rowsOf(*db_, std::string("SELECT  * FROM ") + kTableName);
  db_->close();
  if (!rows || rows->empty()) return std::nullopt;
  return (*rows)[0];
}

bool SVTheChainTabel::deleteTheChainTable() {
  if (!db_ || !db_->open()) return false;
  const bool ok = runInTransaction(*db_, std::string("DELETE  FROM ") + kTableName);
  db_->close();
  return ok;
}
