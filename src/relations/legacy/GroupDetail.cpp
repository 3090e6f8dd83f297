/*
 * Stores a member link through the shared table helper and reads one back from a result row.
 */
#include "relations/legacy/GroupDetail.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "relations/legacy/LegacyTableSql.h"

std::optional<std::string> GroupDetail::toInsertSql() {
  // Values are bound by position in the column order of kInsertSql; autoID is left out because
  // SQLite assigns it.
  lastStored_ = relations::runOnOlderRowTable(kCreateTableSql, kInsertSql, {groupID, userID, relationType, relationName});
  return std::string(kInsertSql);
}

int GroupDetail::insertIntoDatabase() {
  (void)toInsertSql();
  return lastStored_ ? 1 : 0;
}

void GroupDetail::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  groupID = row.intForColumn("groupID");
  userID = row.intForColumn("userID");
  relationType = row.intForColumn("relationType");
  relationName = row.stringForColumn("relationName").value_or("");
}
