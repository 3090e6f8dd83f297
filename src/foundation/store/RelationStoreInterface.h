#pragma once

// What the per-user store facade needs of the relation area: the relation
// store (SVListDB), its binding to a user and the operations the facade
// forwards, and the relation-event processor (SVNotificationCenter), which
// recounts its unread notices when a user is bound. The relation area
// implements both and installs makers of its single instances into
// SVSqliteMgr. Every operation here answers the failure value, so what the
// relation store does not offer answers it too. Answers are the relation area's
// own objects, passed back unchanged. Thread rules are the relation area's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/ModelObject.h"

class RelationStoreInterface {
 public:
  using Answer = std::vector<std::shared_ptr<ModelObject>>;

  virtual ~RelationStoreInterface() = default;

  virtual bool createDatabaseWithUserId(const std::string& /*userId*/) { return false; }
  // Forgets the user (logout).
  virtual void releaseUser() {}

  virtual std::optional<Answer> getAllUserInfo() { return std::nullopt; }
  virtual std::optional<Answer> queryFriendsByGroupId(const std::string& /*groupId*/,
                                                      int /*relationType*/) {
    return std::nullopt;
  }
  virtual bool deleteGroupInfowithGroupID(const std::string& /*groupId*/) { return false; }
  virtual bool updateUser(const std::shared_ptr<ModelObject>& /*user*/) { return false; }
  virtual std::shared_ptr<ModelObject> queryUserInfoByUserID(const std::string& /*userId*/) {
    return nullptr;
  }
  virtual bool insertUserInfoArr(const Answer& /*users*/) { return false; }
  virtual std::optional<Answer> queryUserInfoByUserIDs(const std::vector<std::string>& /*ids*/) {
    return std::nullopt;
  }
  virtual std::optional<Answer> getAllGroupInfo() { return std::nullopt; }
  virtual bool deleteAllGroupInfo() { return false; }
  // The stored group with that id; nil when it is not stored.
  virtual std::shared_ptr<ModelObject> getGroupByGroupId(int /*groupId*/) { return nullptr; }
  virtual bool deleteAllGroupDetail() { return false; }
};

class RelationEventInterface {
 public:
  virtual ~RelationEventInterface() = default;
  // Recounts the unread relation notices of the user just bound.
  virtual void createUser(const std::string& userId) = 0;
};
