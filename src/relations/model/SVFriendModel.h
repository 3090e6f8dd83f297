#pragma once

// SVFriendModel: one person as a row of one of the user's lists in the
// relation store's t_user_info (key userId plus groupId): "-2" the friends,
// "-1" the family, else the class or group whose member list holds the row.
// groupOrClassType tells the kind of list (0 friends or family, 1 group,
// 4 class, 10 family bound for child location). Read from the server's JSON
// (ids as decimal text), written back for the store ("userName" always, from
// the display-name getter; never "mobile" or "updateType"), and read from a
// row. Also the names of user roles, group roles and family relations.
//
// SVFriendModels is its list. Plain models; one thread at a time (the pinyin
// cache they share is thread-safe), except the sort texts: a model keeps the
// spelling and section of its name from its first sort, under a lock of its
// own (the contacts data's queue and a search read the same kept models), and
// spells again only when the name changed.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/model/SVModels.h"
#include "foundation/pinyin/SVURKeyModelDelegate.h"
#include "relations/model/RelationRowModel.h"

class SVFriendModel : public RelationRowModel, public SVURKeyModelDelegate {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_user_info (userId varchar(10) NOT NULL,groupId varchar(10) NOT "
      "NULL,groupOrClassType integer NOT NULL,realName varchar(20),avatar varchar(100),nickName "
      "varchar(20),userName varchar(20),nameCard varchar(20),sex varchar(2),birthdayType varchar(2),birthday "
      "varchar(10),nowAddress varchar(50),myselfIntroduce varchar(10),relationRole integer,userRole "
      "integer,duties varchar(50),role integer,primary key(userId,groupId))";
  static constexpr const char* kFriendsList = "-2";
  static constexpr const char* kFamilyList = "-1";

  static std::shared_ptr<SVFriendModel> create() { return make<SVFriendModel>(); }
  static std::shared_ptr<SVFriendModel> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVFriendModel>(dict);
  }

  std::string className() const override { return "SVFriendModel"; }
  void init() override;
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  rt::Json keyDictionary() const override;

  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  // The display name: userName, else realName (kept in userName from then on), else "".
  std::string userName();
  // The same without keeping the fallback.
  std::string displayName() const;

  std::optional<std::string> sortStringOfKey(const std::string& key) const override;
  std::weak_ordering compare(const SVURKeyModelDelegate& other, const std::string& key) const override;
  std::optional<SortTexts> sortTextsOfKey(const std::string& key) const override;

  // Names of codes; "" outside each table.
  static std::string stringForRole(int role);
  static std::string stringForRelationRole(int relationRole);
  static std::string stringForGroupRole(int groupRole);

  SVField realName;
  SVField avatar;
  SVField nickName;
  SVField userName_;  // "userName"; read through userName()
  SVField nameCard;
  SVField sex;
  SVField birthdayType;
  SVField birthday;
  SVField nowAddress;
  SVField myselfIntroduce;
  int32_t updateType = 0;
  SVField relationRole;
  SVField duties;
  SVField userRole;
  SVField groupRole;  // "role"
  SVField mobile;
  int32_t action = 0;
  SVField verifyMsg;
  int32_t isMember = 0;
  int32_t isSelect = 0;

 private:
  // The sort texts of a name, with the name they were made from. A copy of
  // the model starts without them.
  struct SortKeyMemo {
    SortKeyMemo() = default;
    SortKeyMemo(const SortKeyMemo&) {}
    SortKeyMemo& operator=(const SortKeyMemo&) { return *this; }
    std::mutex mutex;
    std::string name;  // guarded by mutex, as texts
    std::optional<SortTexts> texts;
  };

  // The display name's spelling (ordering) and index letter (section).
  SortTexts sortTexts() const;

  mutable SortKeyMemo sortKey_;
};

class SVFriendModels : public SVModels {
 public:
  std::string className() const override { return "SVFriendModels"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVFriendModel>(dict);
  }
};
