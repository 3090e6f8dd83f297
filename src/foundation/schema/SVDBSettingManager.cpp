/*
 * Answers settings lookups by asking RelationDBLookups for a controller on every call, so makers
 * installed later take effect at once. Without a controller, the friend test answers false and the
 * row lookups answer nothing.
 */
#include "foundation/schema/SVDBSettingManager.h"

#include "foundation/schema/RelationDBLookups.h"
#include "foundation/session/CurrentUser.h"

std::shared_ptr<SVDBSettingManager> SVDBSettingManager::SObject() {
  return SharedInstance<SVDBSettingManager>::get();
}

void SVDBSettingManager::free() { SharedInstance<SVDBSettingManager>::free(); }

bool SVDBSettingManager::doSelectUserFriend(const std::string& userId) {
  auto controller = RelationDBLookups::makeMenberController();
  // False therefore means either no such friend or no controller to ask.
  return controller && controller->selectUserFriend(userId);
}

std::optional<rt::Json> SVDBSettingManager::doSelectUserGroupInfo(const std::string& userId) {
  // With nobody signed in, the empty optional differs from every id, so this also stops the lookup
  // then.
  if (CurrentUser::currentUserId() != userId) return std::nullopt;
  auto controller = RelationDBLookups::makeGroupInfoController();
  return controller ? controller->selectGroupInfo() : std::nullopt;
}

std::optional<rt::Json> SVDBSettingManager::doSelectIDGroupInfo(const std::string& groupId) {
  auto controller = RelationDBLookups::makeGroupInfoController();
  return controller ? controller->doDBSelectGroupInfo(groupId) : std::nullopt;
}

std::optional<rt::Json> SVDBSettingManager::doSelectIDGroupMenber(const std::string& groupId) {
  auto controller = RelationDBLookups::makeMenberController();
  return controller ? controller->doDBSelectGroupMember(groupId) : std::nullopt;
}
