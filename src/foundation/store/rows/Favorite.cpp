/*
 * Moves a favourite between its fields and t_favorite through the shared other store. Both writers
 * bind by position, so each value list must keep the order of the question marks in its SQL text.
 */
#include "foundation/store/rows/Favorite.h"

#include <chrono>

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/rows/RowValues.h"
#include "platform/runtime/dispatch/Clock.h"

std::optional<std::string> Favorite::toInsertSql() {
  auto now = rt::Clock::shared().wallNow().time_since_epoch();
  // Overwrites a creatTime set by the caller; the new stamp also stays in this object.
  creatTime = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  (void)SVOtherDB::shareOtherDB()->executeUpdateUseMultipleArgument(
      kInsertSql, {contentType, creatTime, svBindText(filePath), svBindText(fileName), fileSize,
                   svBindText(reserve)});
  return kInsertSql;
}

// autoID is bound last, for the WHERE. A record that was never read back still has autoID 0 and
// matches no row, because autoincrement keys start at 1.
std::optional<std::string> Favorite::toUpdateSql() {
  (void)SVOtherDB::shareOtherDB()->executeUpdateUseMultipleArgument(
      kUpdateSql, {contentType, creatTime, svBindText(filePath), svBindText(fileName), fileSize,
                   svBindText(reserve), orderNumber, autoID});
  return kUpdateSql;
}

void Favorite::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  contentType = row.intForColumn("contentType");
  creatTime = row.longLongIntForColumn("creatTime");
  filePath = row.stringForColumn("filePath");
  fileName = row.stringForColumn("fileName");
  fileSize = row.intForColumn("fileSize");
  reserve = row.stringForColumn("reserve");
  orderNumber = row.intForColumn("orderNumber");
}
