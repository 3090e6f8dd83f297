/*
 * Fills member records from server dictionaries or result rows and lists the values for the
 * INSERT. The two fillers cover different fields: a dictionary can bring mobile, which has no
 * column, while subject, realName, reserve and isOnline come from a row.
 */
#include "foundation/store/rows/UserInfo.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "foundation/store/rows/RowValues.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A dictionary value taken as text: a text as it is, a number as its decimal
// text; null as unset.
std::optional<std::string> textOf(const rt::Json& value) {
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

}  // namespace

std::vector<std::shared_ptr<UserInfo>> UserInfo::getObjectFromJsonDictionaryArray(
    const rt::Json& array) {
  return getObjectArrFromJsonDic<UserInfo>(array);
}

std::vector<rt::Json> UserInfo::insertValues() const {
  // isOnline is bound as a boolean, so a value of 2 is stored as true and reads back as 1.
  return {userID,        svBindText(userName), svBindText(avatar),   userRole, svBindText(duties),
          isOnline != 0, svBindText(subject),  svBindText(realName), sex,      svBindText(reserve)};
}

void UserInfo::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  userID = row.intForColumn("userID");
  userRole = row.intForColumn("userRole");
  sex = row.intForColumn("sex");
  isOnline = row.boolForColumn("isOnline") ? 1 : 0;
  userName = row.stringForColumn("userName");
  avatar = row.stringForColumn("avatar");
  duties = row.stringForColumn("duties");
  subject = row.stringForColumn("subject");
  realName = row.stringForColumn("realName");
  reserve = row.stringForColumn("reserve");
}

void UserInfo::getDataFromJsonDictionary(const rt::Json& dict) {
  if (!dict.is_object()) return;
  // Only keys that are present are applied: a missing "avatar" keeps the earlier text, a null one
  // unsets it. The test also guards the lookups, since [] on a const dictionary needs an existing
  // key.
  auto has = [&](const char* key) { return dict.contains(key); };
  if (has("userId")) userID = rt::intValue(dict["userId"]);
  if (has("userName")) userName = textOf(dict["userName"]);
  if (has("avatar")) avatar = textOf(dict["avatar"]);
  if (has("userRole")) userRole = rt::intValue(dict["userRole"]);
  if (has("sex")) sex = rt::intValue(dict["sex"]);
  if (has("mobile")) mobile = textOf(dict["mobile"]);
  if (has("duties")) {
    const rt::Json& list = dict["duties"];
    if (list.is_array()) {
      std::string joined;
      // ["A","B"] gives "AB", and an empty array gives an empty text, not an unset one.
      for (const auto& duty : list) joined += rt::stringValue(duty);
      duties = joined;
    } else {
      duties = textOf(list);
    }
  }
}

void UserInfo::getdataFromDic(const rt::Json& dict, int dicType) {
  (void)dicType;
  getDataFromJsonDictionary(dict);
}
