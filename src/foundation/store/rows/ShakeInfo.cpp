/*
 * Writes a shaken-up user to t_shake_shake and fills one from a result row. The table has no key,
 * so inserting the same record twice leaves two rows.
 */
#include "foundation/store/rows/ShakeInfo.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/rows/RowValues.h"

// classId is bound last, after reserve, following the column list of the INSERT and not the order
// in the table.
std::optional<std::string> ShakeInfo::toInsertSql() {
  (void)SVOtherDB::shareOtherDB()->executeUpdateUseMultipleArgument(
      kInsertSql, {userID, svBindText(userName), svBindText(avatar), userRole, svBindText(duties),
                   isOnline, svBindText(subject), svBindText(reserve), classId});
  return kInsertSql;
}

void ShakeInfo::getDataFromFMResultSet(const SQLiteResultSet& row) {
  userID = row.intForColumn("userID");
  userName = row.stringForColumn("userName");
  avatar = row.stringForColumn("avatar");
  userRole = row.intForColumn("userRole");
  duties = row.stringForColumn("duties");
  isOnline = row.intForColumn("isOnline");
  subject = row.stringForColumn("subject");
  classId = row.intForColumn("classID");
  reserve = row.stringForColumn("reserve");
}
