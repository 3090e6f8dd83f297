#pragma once

// The light record of one member of a relation (a friend, a family member, a
// group or class member) that relation requests, verification requests, member
// lists and the Me page pass around: filled from a server dictionary
// (SVJsonParse) or from a result row. It has a table layout of its own
// (t_user_info) and its own INSERT and UPDATE texts, but no store of this
// program keeps such a table, so toInsertSql and toUpdateSql store nothing and
// only answer their texts; the records live in memory. A plain record; one
// thread at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/store/SVJsonParse.h"
#include "foundation/store/TableObject.h"

class UserInfo : public TableObject, public SVJsonParse {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_user_info(autoID integer primary key autoincrement,userID "
      "integer,userName varchar(100),avatar varchar(500),userRole integer,duties "
      "varchar(100),isOnline integer,subject varchar(100),realName varchar(100),sex "
      "integer,reserve varchar(500));";
  static constexpr const char* kInsertSql =
      "insert into t_user_info(userID ,userName ,avatar,userRole,duties "
      ",isOnline,subject,realName,sex,reserve) values(?,?,?,?,?,?,?,?,?,?);";
  static constexpr const char* kUpdateSql =
      "update t_user_info set userID=? ,userName=? ,avatar=?,userRole=?,duties=? "
      ",isOnline=?,subject=?,realName=?,sex=?,reserve=? where autoID=?";

  // One filled record per dictionary of the array; empty (nil) when none.
  // No caller: kept because records may be filled from the account service's dictionaries.
  static std::vector<std::shared_ptr<UserInfo>> getObjectFromJsonDictionaryArray(
      const rt::Json& array);

  std::string className() const override { return "UserInfo"; }
  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
  std::optional<std::string> toInsertSql() override { return kInsertSql; }
  std::optional<std::string> toUpdateSql() override { return kUpdateSql; }
  // The values the INSERT binds, in its order (the UPDATE adds autoID).
  std::vector<rt::Json> insertValues() const;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  // Applies each key the dictionary holds ("userId", "userName", "avatar",
  // "userRole", "sex", "mobile", "duties" joined without separator).
  void getDataFromJsonDictionary(const rt::Json& dict) override;
  // The same filling; the type is not used.
  // No caller: kept because records may be filled from the account service's dictionaries.
  void getdataFromDic(const rt::Json& dict, int dicType);

  int autoID = 0;
  int userID = 0;
  int userRole = 0;
  int isOnline = 0;
  int isOlineType = 0;
  int classId = 0;
  int isOnlineNumber = 0;
  int sex = 0;
  std::optional<std::string> userName{""};
  std::optional<std::string> avatar{""};
  std::optional<std::string> duties{""};
  std::optional<std::string> subject{""};
  std::optional<std::string> realName{""};
  std::optional<std::string> reserve{""};
  std::optional<std::string> isAdmin;
  std::optional<std::string> mobile;
};
