#pragma once

// One relation notification (a friend, family, group or class request or its
// outcome) as the notification store keeps it in t_notification_info, and its
// list SVNotificationModels. The description and the people lists are kept
// as the dictionaries and arrays the server sent (what the store writes);
// msgDescModel, reoptModels and optModels give them as models, the people
// typed by the notice type. Registered by class name (the store makes both
// by name). Plain models; one thread at a time.

#include <optional>

#include "foundation/model/SVModels.h"
#include "foundation/model/profile/SVTableModel.h"

class SVMsgDescModel;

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

  // The description as its model; nothing for no dictionary. The type is not used.
  static std::shared_ptr<SVMsgDescModel> msgDescModelOfDictionary(const rt::Json& dict, int type);
  // The people of an array typed by the notice type and this notice's
  // description: 102-108 SVFriendModels in group qunId, list type 1, when
  // qunType is 1, else SVDiscussionMembers of discussion qunId; 401-406
  // SVFriendModels with userRole = role, class qunId, list type 4; 501-503
  // SVFriendModels in "-2"; 901-903 SVFriendModels with relationRole = role
  // in "-1" (list type 0 both). Nothing for no array or any other type.
  std::shared_ptr<SVModels> reoptModelsOfArray(const rt::Json& array, int type) const;
  std::shared_ptr<SVModels> optModelsOfArray(const rt::Json& array, int type) const;
  std::shared_ptr<SVMsgDescModel> msgDescModel() const;
  std::shared_ptr<SVModels> reoptModels() const;
  std::shared_ptr<SVModels> optModels() const;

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
