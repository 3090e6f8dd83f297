#pragma once

// SVModelDiscussInfo: a discussion group as a row of the relation store's
// t_discuss_info (key groupId). No base model keys are read or written;
// "count" is read as an integer and written as decimal text. Its list,
// SVModelDiscussInfos, makes it by class name (registerRelationsClasses).
// Plain model; one thread at a time.

#include "relations/model/RelationRowModel.h"

class SVModelDiscussInfo : public RelationRowModel {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_discuss_info (groupId varchar(10) NOT NULL primary key,groupName "
      "varchar(20),groupAvatar varchar(100),creatorId varchar(10),creatorName varchar(20),count integer,createDate "
      "varchar(20));";

  static std::shared_ptr<SVModelDiscussInfo> create() { return make<SVModelDiscussInfo>(); }
  static std::shared_ptr<SVModelDiscussInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelDiscussInfo>(dict);
  }

  std::string className() const override { return "SVModelDiscussInfo"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  rt::Json keyDictionary() const override;
  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  SVField groupName;
  SVField groupAvatar;
  SVField creatorId;
  SVField creatorName;
  int32_t count = 0;
  SVField createDate;
  int32_t updateType = 0;
  int32_t action = 0;
};
