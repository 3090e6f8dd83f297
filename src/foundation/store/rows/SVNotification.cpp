/*
 * Builds notices from two sources, a message dictionary or a result row, and reads the sender's
 * name back out of the stored JSON text. The dictionary path filters each value by its type first,
 * so a value of the wrong kind becomes an unset field and does not fail the whole notice.
 */
#include "foundation/store/rows/SVNotification.h"

#include "foundation/sqlite/SQLiteResultSet.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// The number 12 becomes "12"; a boolean, null, array or object gives nothing.
std::optional<std::string> noticeText(const rt::Json& value) {
  if (value.is_string() || value.is_number()) return rt::stringValue(value);
  return std::nullopt;
}

// The JSON text columns hold arrays (or objects); their readers parse them.
std::optional<std::string> noticeJsonText(const rt::Json& value) {
  if (value.is_array() || value.is_object()) return rt::toJsonText(value);
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Parsed only as a check: "[1]" is kept with its own spelling, while "hello" or "5" is dropped
    // because readers expect an array or object.
    std::optional<rt::Json> parsed = rt::parseJson(text);
    if (parsed && (parsed->is_array() || parsed->is_object())) return text;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<SVNotification> SVNotification::createWithDictionary(const rt::Json& dict) {
  auto row = std::make_shared<SVNotification>();
  if (!row->initWithDictionary(dict)) return nullptr;
  return row;
}

// Sets seven fields and leaves the others alone, so a fresh record has isDeal 0 and lastReadTag 0,
// not the table defaults 5 and 1.
bool SVNotification::initWithDictionary(const rt::Json& dict) {
  if (!dict.is_object()) return false;
  msgID = noticeText(rt::valueForKey(dict, "msgId"));
  msgType = rt::intValue(rt::valueForKey(dict, "msgType"));
  msgTitle = noticeText(rt::valueForKey(dict, "msgTitle"));
  msgDesc = noticeJsonText(rt::valueForKey(dict, "msgDesc"));
  msgTime = noticeJsonText(rt::valueForKey(dict, "msgTime"));
  sendUserInfo = noticeJsonText(rt::valueForKey(dict, "sendUserInfo"));
  receiveUserInfo = noticeJsonText(rt::valueForKey(dict, "receiveUserInfo"));
  return true;
}

std::vector<std::string> SVNotification::accessorySql() const {
  // The create text already names both columns, so SQLite refuses these statements on a table made
  // from it; they take effect only on a table lacking the columns.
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
  // The empty check must come before front(), which is undefined on an empty array.
  if (!users || !users->is_array() || users->empty()) return std::nullopt;
  const rt::Json& name = rt::valueForKey(users->front(), "userName");
  if (!name.is_string()) return std::nullopt;
  return name.get<std::string>();
}
