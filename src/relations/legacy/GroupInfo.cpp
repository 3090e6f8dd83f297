/*
 * Writes a group row to its table, and fills one from a result row or a dictionary. Insert and
 * update both record their outcome in lastStored_, because the SQL text they return is the same on
 * success and failure.
 */
#include "relations/legacy/GroupInfo.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/legacy/LegacyTableSql.h"

std::optional<std::string> GroupInfo::toInsertSql() {
  // An insert does not write the new row's id back, so autoID keeps its old value until the row is
  // read.
  lastStored_ = relations::runOnOlderRowTable(kCreateTableSql, kInsertSql,
                                              {classID, className_, classAvatar, qunType, memberCount});
  return std::string(kInsertSql);
}

std::optional<std::string> GroupInfo::toUpdateSql() {
  // The order must match the placeholders of kUpdateSql: the five insert values first, then
  // autoID.
  lastStored_ = relations::runOnOlderRowTable(kCreateTableSql, kUpdateSql,
                                              {classID, className_, classAvatar, qunType, memberCount, autoID});
  return std::string(kUpdateSql);
}

int GroupInfo::insertIntoDatabase() {
  (void)toInsertSql();
  return lastStored_ ? 1 : 0;
}

void GroupInfo::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  classID = row.intForColumn("classID");
  qunType = row.intForColumn("qunType");
  memberCount = row.intForColumn("memberCount");
  // A NULL text column is read as an empty string.
  className_ = row.stringForColumn("className").value_or("");
  classAvatar = row.stringForColumn("classAvatar").value_or("");
}

void GroupInfo::getdataFromDic(const rt::Json& dict, int /*dicType*/) {
  // The key here is "classId", while the column is "classID". autoID is left untouched.
  classID = rt::intValue(rt::valueForKey(dict, "classId"));
  className_ = rt::stringValue(rt::valueForKey(dict, "className"));
  classAvatar = rt::stringValue(rt::valueForKey(dict, "classAvatar"));
  qunType = rt::intValue(rt::valueForKey(dict, "qunType"));
  memberCount = rt::intValue(rt::valueForKey(dict, "memberCount"));
}
