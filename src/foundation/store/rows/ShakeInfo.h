#pragma once

// One user found by shaking: a row of t_shake_shake in the other store (the
// table has no key). The row inserts itself through the other store's
// executors, under that store's lock. A plain record; one thread at a time.

#include <optional>
#include <string>

#include "foundation/store/TableObject.h"

class ShakeInfo : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_shake_shake(userID integer,userName varchar(100),avatar "
      "varchar(500),userRole integer,duties varchar(100),isOnline integer,subject "
      "varchar(100),classID integer,reserve varchar(500));";
  static constexpr const char* kInsertSql =
      "insert into "
      "t_shake_shake(userID,userName,avatar,userRole,duties,isOnline,subject,reserve,classID) "
      "values(?,?,?,?,?,?,?,?,?);";

  std::string className() const override { return "ShakeInfo"; }

  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
  std::optional<std::string> toInsertSql() override;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  int userID = 0;
  std::optional<std::string> userName{""};
  std::optional<std::string> avatar{""};
  int userRole = 0;
  std::optional<std::string> duties{""};
  int isOnline = 0;
  std::optional<std::string> subject{""};
  std::optional<std::string> reserve{""};
  int classId = 0;
};
