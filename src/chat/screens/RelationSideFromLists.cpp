/*
 * Translates between the relation store's member records and the plain id and name pairs the chat
 * manager works with. Reading copies the two texts out, so the result does not depend on the
 * records afterwards; writing passes a filtered list on to the store and returns the store's
 * answer.
 */
#include "chat/screens/RelationSideFromLists.h"

#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVDiscussionMember.h"

std::vector<chat::ChatRelationSide::Member> RelationSideFromLists::discussionMembers(const std::string& discussionId) {
  std::vector<Member> members;
  auto list = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId(discussionId);
  // No list from the store and a list without members look the same to the caller: an empty
  // vector.
  if (!list) return members;
  for (std::size_t i = 0; i < list->count(); ++i) {
    const rt::Json member = list->objectAtIndex(i)->toDictionary();
    members.push_back({rt::stringValue(rt::valueForKey(member, "userId")),
                       rt::stringValue(rt::valueForKey(member, "userName"))});
  }
  return members;
}

bool RelationSideFromLists::storeDiscussionMembers(const std::string& discussionId,
                                                   const std::shared_ptr<SVModels>& members) {
  // Only member records are stored, each filed under the discussion.
  auto filed = SVModel::make<SVDiscussionMembers>();
  if (members) {
    for (const auto& item : members->items()) {
      // Items of another type, and null ones, fail the cast and are skipped. The record is shared
      // with the caller rather than copied, so the caller sees the new groupId too.
      if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item)) {
        member->groupId = discussionId;
        filed->items().push_back(member);
      }
    }
  }
  return SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(filed);
}
