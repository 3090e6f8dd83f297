#pragma once

// The relation store as the per-user store facade (SVSqliteMgr) sees it:
// binding and release go to the shared SVListDB, and the lookups the facade
// forwards answer the store's rows. Installed by registerRelationsClasses.
// Thread-safe as SVListDB is.

#include "foundation/store/RelationStoreInterface.h"

class RelationStoreFacade : public RelationStoreInterface {
 public:
  bool createDatabaseWithUserId(const std::string& userId) override;
  void releaseUser() override;
  std::optional<Answer> getAllUserInfo() override;
  std::optional<Answer> queryFriendsByGroupId(const std::string& groupId, int relationType) override;
  bool deleteGroupInfowithGroupID(const std::string& groupId) override;
};

// Makes the shared SVListDB the store facade's relation store.
void installRelationStore();
