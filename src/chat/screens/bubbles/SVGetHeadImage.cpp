/*
 * Maps a conversation kind to one lookup in the relation store and reduces the record found to its
 * avatar text. fieldOf supplies the container id that the member lookups need, and avatarOf turns
 * both a missing record and an empty avatar into nullopt, so a caller has one condition to test.
 */
#include "chat/screens/bubbles/SVGetHeadImage.h"

#include "foundation/model/ModelObject.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/manager/RelationReads.h"

namespace {

// A null model, or one that is not a ModelObject, gives "", so the lookup still runs, with an
// empty id.
std::string fieldOf(const std::shared_ptr<rt::Object>& model, const char* key) {
  auto record = std::dynamic_pointer_cast<ModelObject>(model);
  return record ? rt::stringValue(rt::valueForKey(record->toDictionary(), key)) : "";
}

template <typename Record>
std::optional<std::string> avatarOf(const std::shared_ptr<Record>& record) {
  if (!record) return std::nullopt;
  auto avatar = rt::stringValue(rt::valueForKey(record->toDictionary(), "avatar"));
  if (avatar.empty()) return std::nullopt;
  return avatar;
}

}  // namespace

std::optional<std::string> SVGetHeadImage::getHeadImageWithId(const std::string& senderId,
                                                              const std::shared_ptr<rt::Object>& model, int type) {
  switch (type) {
    case 0:
      return avatarOf(relations::RelationReads::person(senderId));
    case 1:
      return avatarOf(relations::RelationReads::listMember(senderId, fieldOf(model, "groupId"), 1));
    case 2:
      return avatarOf(relations::RelationReads::discussionMember(senderId, fieldOf(model, "groupId")));
    case 4:
      return avatarOf(relations::RelationReads::listMember(senderId, fieldOf(model, "classId"), 4));
    case 6:
      // The account lookup numbers its kinds differently from type: 6 becomes 1 here and 7 becomes
      // 2 below.
      return avatarOf(relations::RelationReads::publicAccount(senderId, 1));
    case 7:
      return avatarOf(relations::RelationReads::publicAccount(senderId, 2));
    default:
      return std::nullopt;
  }
}
