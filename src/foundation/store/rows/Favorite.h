#pragma once

// One favourite of the user (a saved picture, video or drawing), a row of
// t_favorite in the other store. A new favourite's orderNumber starts as its
// autoID (the default_order trigger); the favourites screen reorders by
// changing orderNumber and renames by changing fileName. The row writes itself
// through the other store's executors, under that store's lock. A plain
// record; one thread at a time.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/store/TableObject.h"

class Favorite : public TableObject {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE if not exists t_favorite(autoID integer primary key "
      "autoincrement,contentType integer,creatTime long,filePath varchar(500),fileName "
      "varchar(100),fileSize integer,reserve varchar(500),orderNumber integer);";
  static constexpr const char* kCreateTriggerSql =
      "create trigger if not exists default_order after insert on t_favorite for each row begin "
      "update t_favorite set orderNumber = new.autoID where autoID=new.autoID; end ";
  static constexpr const char* kInsertSql =
      "insert into t_favorite(contentType ,creatTime ,filePath ,fileName ,fileSize ,reserve ) "
      "values(?,?,?,?,?,?);";
  static constexpr const char* kUpdateSql =
      "update t_favorite set "
      "contentType=?,creatTime=?,filePath=?,fileName=?,fileSize=?,reserve=?,orderNumber=? where "
      "autoID=?";

  std::string className() const override { return "Favorite"; }

  std::optional<std::string> createTableSql() const override { return kCreateTableSql; }
  // No caller: kept because the favourites table's trigger is offered with its table.
  std::optional<std::string> createTriggerSql() const { return kCreateTriggerSql; }
  // The trigger.
  std::vector<std::string> accessorySql() const override { return {kCreateTriggerSql}; }
  // Stamps creatTime with the present time in milliseconds, then inserts the row
  // into the other store.
  std::optional<std::string> toInsertSql() override;
  // Writes every field back to the row of autoID.
  std::optional<std::string> toUpdateSql() override;
  void getDataFromFMResultSet(const SQLiteResultSet& row) override;

  int autoID = 0;
  int contentType = 0;    // the picture screens store 1, the video preview 3
  int64_t creatTime = 0;  // milliseconds since 1970
  std::optional<std::string> filePath{""};
  std::optional<std::string> fileName{""};
  int fileSize = 0;
  std::optional<std::string> reserve{""};
  int orderNumber = 0;
};
