#pragma once

// One relation notification (a friend, family, group or class request or its
// outcome) as the notification store keeps it in t_notification_info, and its
// list SVNotificationModels. The description and the member lists stay the
// dictionaries and arrays the server sent until the relation models that read
// them by msgType join this area. Registered by class name (the store makes
// both by name). Plain models; one thread at a time.

#include <optional>

#include "foundation/model/SVModels.h"
#include "foundation/model/profile/SVTableModel.h"

class SVNotificationModel : public SVTableModel {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_notification_info (msgId varchar(50) NOT NULL primary "
      "key,msgTitle varchar(50),msgType varchar(5),msgDesc BLOB,reoptUsers BLOB,optUsers "
      "BLOB,isRead Boolean,isHandle Boolean,handleResult Integer,resultDescripe "
      "varchar(20),msgTime double);";

  static std::shared_ptr<SVNotificationModel> create() { return make<SVNotificationModel>(); }
  static std::shared_ptr<SVNotificationModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVNotificationModel>(dict);
  }

  std::string className() const override { return "SVNotificationModel"; }
  // SVModel's reading, then each key of toDictionary that the dictionary holds.
  void initWithDictionary(const rt::Json& dict) override;
  // SVModel's dictionary plus reoptUsers, optUsers, msgDesc, msgTitle, msgType,
  // msgId, isRead, isHandle, handleResult, resultDescripe and msgTime, each
  // only when set.
  rt::Json toDictionary() const override;

  // 0 the CREATE above; 1 "INSERT OR REPLACE INTO t_notification_info";
  // 2 "SELECT * FROM t_notification_info"; 3 "DELETE FROM t_notification_info".
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  // Texts as text, the flags as booleans, handleResult as an int, msgTime as a
  // double, and the three JSON columns parsed (a bare fragment too).
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  SVField reoptUsers;  // array of member dictionaries
  SVField optUsers;    // array of member dictionaries
  SVField msgDesc;     // the description dictionary
  SVField msgTitle;
  SVField msgType;
  // msgId is SVTableModel's.
  std::optional<bool> isRead;
  std::optional<bool> isHandle;
  std::optional<int> handleResult;
  SVField resultDescripe;
  std::optional<double> msgTime;
};

class SVNotificationModels : public SVModels {
 public:
  std::string className() const override { return "SVNotificationModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVNotificationModel>(dict);
  }
};
