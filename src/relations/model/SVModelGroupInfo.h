#pragma once

// SVModelGroupInfo: a group as a row of the relation store's t_group_info
// (key groupId). Ids come as decimal text; "count" fills memberCount and is
// written back under "count". No base model keys are read or written.
// SVModelGroupInfos is its list. Plain models; one thread at a time.

#include "foundation/model/SVModels.h"
#include "relations/model/RelationRowModel.h"

class SVModelGroupInfo : public RelationRowModel {
 public:
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS t_group_info (groupId varchar(10) NOT NULL primary key,groupName "
      "varchar(20),groupAvatar varchar(100),creatorId varchar(10),creatorName varchar(20),groupVerify "
      "varchar(100),groupNote varchar(20),hot varchar(10),schoolId varchar(10),period varchar(10),groupType "
      "varchar(10),groupDesc varchar(100),money varchar(10),count varchar(10),maxMem varchar(5),createDate "
      "varchar(15))";

  static std::shared_ptr<SVModelGroupInfo> create() { return make<SVModelGroupInfo>(); }
  static std::shared_ptr<SVModelGroupInfo> createWithDictionary(const rt::Json& dict) {
    return makeWithDictionary<SVModelGroupInfo>(dict);
  }

  std::string className() const override { return "SVModelGroupInfo"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;
  rt::Json keyDictionary() const override;
  std::optional<std::string> sqlForCreateTable() const override { return kCreateTableSql; }
  std::optional<std::string> getSqlWithQueryType(int queryType) const override;
  std::shared_ptr<SVTableModel> getModelFromFMResultSet(const SQLiteResultSet* row) override;

  SVField groupName;
  SVField groupAvatar;
  SVField groupDesc;
  SVField groupNote;
  SVField groupType;
  SVField period;
  SVField schoolId;
  SVField hot;
  SVField money;
  SVField maxMem;
  SVField memberCount;  // "count"
  SVField creatorId;
  SVField creatorName;
  SVField groupVerify;
  SVField createDate;
  int32_t updateType = 0;
  SVField verifyMsg;
  int32_t action = 0;
};

class SVModelGroupInfos : public SVModels {
 public:
  std::string className() const override { return "SVModelGroupInfos"; }
  std::shared_ptr<ModelObject> addValueWithDictionary(const rt::Json& dict) override {
    return appendElement<SVModelGroupInfo>(dict);
  }
};
