#pragma once

// GroupDetail: a member link of a section of the older user list (groupID
// the section's classID, userID the member, with the relation's code and
// name). Its table t_group_detail lives beside GroupInfo's in the signed-in
// user's other store.
// A plain row; one thread at a time.

#include <string>

#include "foundation/store/TableObject.h"

class GroupDetail : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_group_detail (autoID integer primary key autoincrement,groupID integer,userID "
      "integer, relationType integer, relationName varchar(100));";
  static constexpr const char* kInsertSql =
      "insert into t_group_detail(groupID, userID, relationType, relationName) values(?,?,?,?);";

  std::string className() const override { return "GroupDetail"; }
  std::optional<std::string> createTableSql() const override { return std::string(kCreateTableSql); }
  // Runs the insert on the relation store and answers its text.
  std::optional<std::string> toInsertSql() override;
  // 1 when the row was stored, else 0.
  int insertIntoDatabase() override;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  int autoID = 0;
  int groupID = 0;
  int userID = 0;
  int relationType = 0;
  std::string relationName;

 private:
  bool lastStored_ = false;
};
