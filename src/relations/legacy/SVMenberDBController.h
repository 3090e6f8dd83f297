#pragma once

// SVMenberDBController: the member lookups of the schema database
// (KPMenber_Info: friends have type "1"), with the group-detail table that
// links a stored member to its class. Made fresh per lookup
// (make<SVMenberDBController>(), nothing when the schema database cannot be
// created); one thread; failures are NO or nil.

#include <memory>

#include "foundation/schema/SVMemberTabel.h"
#include "foundation/schema/RelationDBLookups.h"
#include "foundation/schema/SVSQLiteConntroller.h"
#include "relations/legacy/SVTheChainTabel.h"

class SVMenberDBController : public SVSQLiteConntroller, public MenberDBLookup {
 public:
  std::string className() const override { return "SVMenberDBController"; }
  void init() override;

  bool selectUserFriend(const std::string& userId) override;
  std::optional<rt::Json> doDBSelectGroupMember(const std::string& groupId) override;
  std::optional<rt::Json> doDBSelectIDMumberInfo(const std::string& userId) override;
  std::optional<rt::Json> selectFriendInfo();
  // Writes the member row, then its link {"userID", "classId"}; YES when the member row was written.
  bool insertWithFriendInfoTableModel(const rt::Json& member);
  bool deleteFriendInfoTable();

  const std::shared_ptr<SVTheChainTabel>& chainTable() const { return chain_; }

 private:
  std::shared_ptr<SVMemberTabel> table_;
  std::shared_ptr<SVTheChainTabel> chain_;
};

// Makes the member and group-info controllers the schema database's lookups.
void installRelationDBLookups();
