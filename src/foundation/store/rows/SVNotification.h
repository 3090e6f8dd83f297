#pragma once

// A system notice: a row of t_notification in the other store, with its read
// (isRead), handled (isDeal, 5 until the verification screens set it) and seen
// (lastReadTag, 1 until the notice list has been shown) state. sendUserInfo and
// receiveUserInfo hold JSON texts of user dictionaries. The relation area reads
// and writes these rows through the other store. A plain record; one thread at
// a time.

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

#include "foundation/store/TableObject.h"

class SVNotification : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "create table if not exists t_notification(autoID integer primary key "
      "autoincrement,msgID varchar(50),msgType integer,msgTitle varchar(500),msgDesc "
      "varchar(1000),msgTime varchar(500),sendUserInfo varchar(500),receiveUserInfo "
      "varchar(1000),isRead integer default(0),msgUrl varchar(100),isDeal integer "
      "default(5),lastReadTag integer default(1) ,reserve varchar(500));";

  // A row filled from a notice dictionary; nothing when `dict` is no object.
  static std::shared_ptr<SVNotification> createWithDictionary(const rt::Json& dict);

  std::string className() const override { return "SVNotification"; }

  // msgID from "msgId" and msgTitle from "msgTitle" (a text, or a number as
  // its decimal text), msgType from the integer value of "msgType"; then
  // msgDesc, msgTime, sendUserInfo and receiveUserInfo hold the JSON text of
  // the array or object under "msgDesc", "msgTime", "sendUserInfo" and
  // "receiveUserInfo" (a text that already is such JSON is kept as it is).
  // Any other value leaves its field unset. False, reading nothing, when
  // `dict` is no object.
  bool initWithDictionary(const rt::Json& dict);

  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
  // The columns added after the table's first version.
  std::vector<std::string> accessorySql() const override;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  // The "userName" of the first user of sendUserInfo, or nothing.
  std::optional<std::string> sendUserName() const;

  int autoID = 0;
  std::optional<std::string> msgID;
  int msgType = 0;
  std::optional<std::string> msgTitle;
  std::optional<std::string> msgDesc;
  std::optional<std::string> msgTime;
  std::optional<std::string> sendUserInfo;
  std::optional<std::string> receiveUserInfo;
  int isRead = 0;
  std::optional<std::string> msgUrl;
  int isDeal = 0;
  int lastReadTag = 0;
  std::optional<std::string> reserve;
};
