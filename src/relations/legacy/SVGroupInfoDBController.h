#pragma once

// SVGroupInfoDBController: the group-info lookups of the schema database
// (KPGroup_Info), with its group-detail table. Made fresh per lookup
// (make<SVGroupInfoDBController>(), nothing when the schema database cannot
// be created); one thread; failures are NO or nil.

#include <memory>

#include "foundation/schema/RelationDBLookups.h"
#include "foundation/schema/SVSQLiteConntroller.h"
#include "relations/legacy/SVGroupInfoTabel.h"
#include "relations/legacy/SVTheChainTabel.h"

class SVGroupInfoDBController : public SVSQLiteConntroller, public GroupInfoDBLookup {
 public:
  std::string className() const override { return "SVGroupInfoDBController"; }
  void init() override;

  std::optional<rt::Json> selectGroupInfo() override;
  std::optional<rt::Json> doDBSelectGroupInfo(const std::string& groupId) override;
  bool insertWithGroupInfoTableModel(const rt::Json& row);
  bool deleteGroupInfoTable();

  const std::shared_ptr<SVTheChainTabel>& chainTable() const { return chain_; }

 private:
  std::shared_ptr<SVGroupInfoTabel> table_;
  std::shared_ptr<SVTheChainTabel> chain_;
};
