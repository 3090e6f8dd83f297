/*
 * Forwards the store facade's calls to the shared SVListDB and turns its lists into plain answers.
 * It keeps no state of its own, so every instance works on the same store.
 */
#include "relations/list/RelationStoreFacade.h"

#include "foundation/store/SVSqliteMgr.h"
#include "relations/list/SVListDB.h"

namespace {

// Copies the list's items into the answer. Callers test for null first, so a failed lookup stays
// nullopt and differs from an empty answer.
RelationStoreInterface::Answer facadeAnswerOf(const std::shared_ptr<SVModels>& models) {
  RelationStoreInterface::Answer answer;
  if (models) answer.assign(models->items().begin(), models->items().end());
  return answer;
}

}  // namespace

bool RelationStoreFacade::createDatabaseWithUserId(const std::string& userId) {
  return SVListDB::shareListDB()->createDatabaseWithUserId(userId);
}

void RelationStoreFacade::releaseUser() { SVListDB::shareListDB()->releaseUser(); }

std::optional<RelationStoreInterface::Answer> RelationStoreFacade::getAllUserInfo() {
  auto models = SVListDB::shareListDB()->getAllUserInfo();
  if (!models) return std::nullopt;
  return facadeAnswerOf(models);
}

std::optional<RelationStoreInterface::Answer> RelationStoreFacade::queryFriendsByGroupId(const std::string& groupId,
                                                                                           int relationType) {
  auto models = SVListDB::shareListDB()->queryFriendsByGroupId(groupId, relationType);
  if (!models) return std::nullopt;
  return facadeAnswerOf(models);
}

bool RelationStoreFacade::deleteGroupInfowithGroupID(const std::string& groupId) {
  return SVListDB::shareListDB()->deleteGroupInfowithGroupID(groupId);
}

void installRelationStore() {
  // Hands over a maker, not an object: the facade object comes into being when the maker is
  // called.
  SVSqliteMgr::sharedInstance()->setRelationStoreMaker([] { return std::make_shared<RelationStoreFacade>(); });
}
