/*
 * Replaces, reads and clears the single login row, with every method opening and closing db_ for
 * itself; an update therefore deletes in one transaction and inserts in another.
 */
#include "foundation/schema/SVUserTabel.h"

#include "platform/runtime/values/JsonValue.h"

std::optional<rt::Json> SVUserTabel::selectUserLogin() {
  if (!db_ || !db_->open()) return std::nullopt;
  auto rows = rowsOf(*db_, "SELECT  * FROM KNUser");
  db_->close();
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front();
}

bool SVUserTabel::updateWithUserLoginTableModel(const rt::Json& record) {
  (void)deleteUserLoginTable();
  if (!db_ || !db_->open()) return false;
  std::vector<rt::Json> values;
  // Same order as the columns in kInsertSql: its "?" placeholders are filled by position.
  for (const char* key : {"username", "nickname", "email", "avatar", "age", "sex"}) {
    values.push_back(rt::valueForKey(record, key));
  }
  bool ok = runInTransaction(*db_, kInsertSql, values);
  db_->close();
  return ok;
}

bool SVUserTabel::deleteUserLoginTable() {
  if (!db_ || !db_->open()) return false;
  bool ok = runInTransaction(*db_, "DELETE  FROM 'KNUser'");
  db_->close();
  return ok;
}
