#include "foundation/store/rows/SVNotification.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

std::vector<std::string> SVNotification::accessorySql() const {
  return {"alter table t_notification add reserve varchar(500)",
          "alter table t_notification add lastReadTag integer default(1)"};
}

void SVNotification::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  msgID = row.stringForColumn("msgID");
  msgType = row.intForColumn("msgType");
  msgTitle = row.stringForColumn("msgTitle");
  msgDesc = row.stringForColumn("msgDesc");
  msgTime = row.stringForColumn("msgTime");
  sendUserInfo = row.stringForColumn("sendUserInfo");
  receiveUserInfo = row.stringForColumn("receiveUserInfo");
  isRead = row.intForColumn("isRead");
  msgUrl = row.stringForColumn("msgUrl");
  isDeal = row.intForColumn("isDeal");
  lastReadTag = row.intForColumn("lastReadTag");
  reserve = row.stringForColumn("reserve");
}

std::optional<std::string> SVNotification::sendUserName() const {
  if (!sendUserInfo) return std::nullopt;
  std::optional<rt::Json> users = rt::parseJson(*sendUserInfo);
  if (!users || !users->is_array() || users->empty()) return std::nullopt;
  const rt::Json& name = rt::valueForKey(users->front(), "userName");
  if (!name.is_string()) return std::nullopt;
  return name.get<std::string>();
}
