/*
 * Answers name and avatar questions by picking the relation lookup that fits a numeric kind and
 * then reading fields by key from the record's dictionary form. Both lookups turn their ids into
 * decimal text first, since that is how RelationReads is asked. A missing record becomes an empty
 * text for a sender, but nullopt for a conversation.
 */
#include "chat/screens/RelationNamesFromLists.h"

#include "platform/runtime/values/JsonValue.h"
#include "relations/manager/RelationReads.h"

namespace {

// Accepts a null record, so callers can pass a lookup's result straight in without checking it.
std::string relationText(const std::shared_ptr<ModelObject>& record, const char* key) {
  return record ? rt::stringValue(rt::valueForKey(record->toDictionary(), key)) : "";
}

}  // namespace

std::string RelationNamesFromLists::senderName(int32_t groupType, int32_t fromUserID,
                                               int32_t groupID) {
  const std::string from = std::to_string(fromUserID);
  const std::string group = std::to_string(groupID);
  // The type decides where the name is looked up: the person alone, or the member within the given
  // group or discussion. Types not listed give an empty name.
  switch (groupType) {
    case 0:
    case 8:
    case 9:
      return relationText(relations::RelationReads::person(from), "userName");
    case 1:
    case 4:
      return relationText(relations::RelationReads::listMember(from, group, groupType), "userName");
    case 2:
      return relationText(relations::RelationReads::discussionMember(from, group), "userName");
    case 5: {
      const std::string name = relationText(relations::RelationReads::publicAccount(from, 2), "publicName");
      // A public account without a name is shown by its id, so sender 42 gives "42"; the other
      // types leave the name empty.
      return name.empty() ? from : name;
    }
    default:
      return "";
  }
}

std::optional<ChatRelationNames::Party> RelationNamesFromLists::conversation(int32_t kind,
                                                                             int32_t id) {
  const std::string key = std::to_string(id);
  std::shared_ptr<ModelObject> record;
  // These defaults fit a person. Each other kind replaces only the keys that differ, so a public
  // account changes the name key and still reads "avatar".
  const char* name = "userName";
  const char* avatar = "avatar";
  switch (kind) {
    case 0:
      record = relations::RelationReads::person(key);
      break;
    case 1:
      record = relations::RelationReads::group(key);
      name = "groupName";
      avatar = "groupAvatar";
      break;
    case 2:
      record = relations::RelationReads::discussion(key);
      name = "groupName";
      avatar = "groupAvatar";
      break;
    case 4:
      record = relations::RelationReads::classInfo(key);
      name = "className";
      avatar = "classAvatar";
      break;
    case 6:
      record = relations::RelationReads::publicAccount(key, 1);
      name = "publicName";
      break;
    default:
      break;
  }
  // Covers both an unknown kind, which leaves the record null, and a lookup that found nothing.
  if (!record) return std::nullopt;
  return Party{relationText(record, name), relationText(record, avatar)};
}

std::optional<std::string> RelationNamesFromLists::version() {
  return relations::RelationReads::changeVersion();
}
