/*
 * Answers member and friend lookups from one member table, choosing between them by the conditions
 * it passes: type "1" for friends, classId for a class. Storing a member also records its link to
 * the class in a second table. Both tables are created in init, which must run first.
 */
#include "relations/legacy/SVMenberDBController.h"

#include "platform/runtime/values/JsonValue.h"
#include "relations/legacy/SVGroupInfoDBController.h"

void SVMenberDBController::init() {
  table_ = std::make_shared<SVMemberTabel>();
  chain_ = std::make_shared<SVTheChainTabel>();
}

bool SVMenberDBController::selectUserFriend(const std::string& userId) {
  return table_->doSelectUserFriend({{"type", "1"}, {"userId", userId}});
}

std::optional<rt::Json> SVMenberDBController::doDBSelectGroupMember(const std::string& groupId) {
  return table_->doSelectGroupIDMenber({{"classId", groupId}});
}

std::optional<rt::Json> SVMenberDBController::doDBSelectIDMumberInfo(const std::string& userId) {
  return table_->doSelectIDUserInfo({{"type", "1"}, {"userId", userId}});
}

// Same query as for a class's members, filtered by type in place of classId.
std::optional<rt::Json> SVMenberDBController::selectFriendInfo() { return table_->doSelectGroupIDMenber({{"type", "1"}}); }

bool SVMenberDBController::insertWithFriendInfoTableModel(const rt::Json& member) {
  // No link is written for a member that was not stored. The link's own result is dropped, so it
  // cannot turn the answer into NO.
  if (!table_->doFriendInfoInsert(member)) return false;
  (void)chain_->insertTheChainTable(
      {{"userID", rt::valueForKey(member, "userId")}, {"classId", rt::valueForKey(member, "classId")}});
  return true;
}

bool SVMenberDBController::deleteFriendInfoTable() { return table_->deleteFriendInfoTable(); }

void installRelationDBLookups() {
  // Registers factories, not objects, so a controller is made when a lookup asks for one.
  RelationDBLookups::install([] { return SVSQLiteConntroller::make<SVMenberDBController>(); },
                               [] { return SVSQLiteConntroller::make<SVGroupInfoDBController>(); });
}
