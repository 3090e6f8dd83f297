/*
 * Stores and reads back a single profile record through the connection db_. Apart from insert,
 * each method opens and closes the connection itself, so doUserInfoInsert goes through two rounds:
 * one inside deleteUserInfoTable, then one around insert.
 */
#include "foundation/schema/SVUserInfoTabel.h"

#include "platform/runtime/values/JsonValue.h"

namespace {

// Each name must also appear as a ":name" parameter in kInsertSql, because insert binds by these
// keys. Other keys of a record are dropped.
constexpr const char* kColumns[] = {"avatar",          "birthday",    "birthdayType",  "bloodType",
                                    "classInfo",       "connAddress", "constellation", "email",
                                    "homePage",        "homeTown",    "language",      "mobile",
                                    "myselfIntroduce", "nowAddress",  "phone",         "qq",
                                    "realName",        "schoolInfo",  "sex",           "userId",
                                    "userRole"};

}  // namespace

bool SVUserInfoTabel::insert(const rt::Json& record) {
  if (!db_) return false;
  rt::Json values = rt::Json::object();
  for (const char* column : kColumns) values[column] = rt::valueForKey(record, column);
  return db_->executeUpdateWithParameterDictionary(kInsertSql, values);
}

bool SVUserInfoTabel::doUserInfoInsert(const rt::Json& record) {
  if (record.is_null()) return false;
  (void)deleteUserInfoTable();
  // Checked only after the emptying, so an array or a string also clears the stored profile and
  // still answers NO.
  if (!record.is_object() || record.empty()) return false;
  if (!db_ || !db_->open()) return false;
  bool ok = insert(record);
  db_->close();
  return ok;
}

std::optional<rt::Json> SVUserInfoTabel::selectUserInfo() {
  if (!db_ || !db_->open()) return std::nullopt;
  auto rows = rowsOf(*db_, "SELECT  * FROM KelpaUserInfo");
  db_->close();
  // A failed query and an empty table give the caller the same answer.
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front();
}

bool SVUserInfoTabel::deleteUserInfoTable() {
  if (!db_ || !db_->open()) return false;
  bool ok = runInTransaction(*db_, "DELETE  FROM KelpaUserInfo");
  db_->close();
  return ok;
}
