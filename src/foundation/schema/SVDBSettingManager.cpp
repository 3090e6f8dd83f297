#include "foundation/schema/SVDBSettingManager.h"

#include "foundation/schema/SVRelationDBLookups.h"
#include "foundation/session/SVCurrentUser.h"

std::shared_ptr<SVDBSettingManager> SVDBSettingManager::SObject() {
  return SVSharedInstance<SVDBSettingManager>::get();
}

void SVDBSettingManager::free() { SVSharedInstance<SVDBSettingManager>::free(); }

bool SVDBSettingManager::doSelectUserFriend(const std::string& userId) {
  auto controller = SVRelationDBLookups::makeMenberController();
  return controller && controller->selectUserFriend(userId);
}

std::optional<rt::Json> SVDBSettingManager::doSelectUserGroupInfo(const std::string& userId) {
  if (SVCurrentUser::currentUserId() != userId) return std::nullopt;
  auto controller = SVRelationDBLookups::makeGroupInfoController();
  return controller ? controller->selectGroupInfo() : std::nullopt;
}

std::optional<rt::Json> SVDBSettingManager::doSelectIDGroupInfo(const std::string& groupId) {
  auto controller = SVRelationDBLookups::makeGroupInfoController();
  return controller ? controller->doDBSelectGroupInfo(groupId) : std::nullopt;
}

std::optional<rt::Json> SVDBSettingManager::doSelectIDGroupMenber(const std::string& groupId) {
  auto controller = SVRelationDBLookups::makeMenberController();
  return controller ? controller->doDBSelectGroupMember(groupId) : std::nullopt;
}
