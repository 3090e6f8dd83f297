#include "chat/screens/RelationNamesFromLists.h"

#include <fmt/format.h>

#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"

namespace {

std::string relationText(const std::shared_ptr<ModelObject>& record, const char* key) {
  return record ? rt::stringValue(rt::valueForKey(record->toDictionary(), key)) : "";
}

}  // namespace

std::string RelationNamesFromLists::senderName(int32_t groupType, int32_t fromUserID,
                                               int32_t groupID) {
  auto lists = SVListDB::shareListDB();
  const std::string from = std::to_string(fromUserID);
  const std::string group = std::to_string(groupID);
  switch (groupType) {
    case 0:
    case 8:
    case 9:
      return relationText(lists->queryFriendWithFriendId(from), "userName");
    case 1:
    case 4:
      return relationText(lists->queryFriendWithFriendId(from, group, groupType), "userName");
    case 2:
      return relationText(lists->queryDiscussionMemberWithUserId(from, group), "userName");
    case 5: {
      const std::string name = relationText(lists->queryPublicWithPublicId(from, 2), "publicName");
      return name.empty() ? from : name;
    }
    default:
      return "";
  }
}

std::optional<ChatRelationNames::Party> RelationNamesFromLists::conversation(int32_t kind,
                                                                             int32_t id) {
  auto lists = SVListDB::shareListDB();
  const std::string key = std::to_string(id);
  std::shared_ptr<ModelObject> record;
  const char* name = "userName";
  const char* avatar = "avatar";
  switch (kind) {
    case 0:
      record = lists->queryFriendWithFriendId(key);
      break;
    case 1:
      record = lists->queryGroupInfoByGroupId(key);
      name = "groupName";
      avatar = "groupAvatar";
      break;
    case 2:
      record = lists->queryDiscussInfoByGroupId(key);
      name = "groupName";
      avatar = "groupAvatar";
      break;
    case 4:
      record = lists->queryClassInfoByClassId(key);
      name = "className";
      avatar = "classAvatar";
      break;
    case 6:
      record = lists->queryPublicWithPublicId(key, 1);
      name = "publicName";
      break;
    default:
      break;
  }
  if (!record) return std::nullopt;
  return Party{relationText(record, name), relationText(record, avatar)};
}

std::optional<std::string> RelationNamesFromLists::version() {
  const auto stamp = SVListDB::shareListDB()->changeStamp();
  if (!stamp) return std::nullopt;
  return fmt::format("{}:{}:{}:{}", stamp->opening, stamp->ownChanges, stamp->dataVersion, stamp->schemaVersion);
}
