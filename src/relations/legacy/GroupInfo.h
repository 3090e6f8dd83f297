#pragma once

// GroupInfo: a section of the older user list as a row (classID -2 friends,
// -1 family, else a class or group). Its table t_group_info shares its name
// with the relation store's group table, whose layout differs, so it lives in
// the signed-in user's other store, made on the first write
// (relations::runOnOlderRowTable). A plain row; one thread at a time.

#include <memory>
#include <string>

#include "foundation/store/TableObject.h"

class GroupInfo : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_group_info (autoID integer primary key autoincrement,classID "
      "integer,className varchar(100),classAvatar varchar(500),qunType integer,memberCount integer);";
  static constexpr const char* kInsertSql =
      "insert into t_group_info(classID,className,classAvatar,qunType ,memberCount) values(?,?,?,?,?);";
  static constexpr const char* kUpdateSql =
      "update t_group_info set classID=?,className=?,classAvatar=?,qunType=? ,memberCount=? where autoID=?";

  std::string className() const override { return "GroupInfo"; }
  std::optional<std::string> createTableSql() const override { return std::string(kCreateTableSql); }
  // Runs the insert on the relation store and answers its text.
  std::optional<std::string> toInsertSql() override;
  std::optional<std::string> toUpdateSql() override;
  // 1 when the row was stored, else 0.
  int insertIntoDatabase() override;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;
  // classID from "classId", className, classAvatar, qunType, memberCount (the type is not used).
  void getdataFromDic(const rt::Json& dict, int dicType);

  int autoID = 0;
  int classID = 0;
  std::string className_;  // "className"
  std::string classAvatar;
  int qunType = 0;
  int memberCount = 0;

 private:
  bool lastStored_ = false;
};
