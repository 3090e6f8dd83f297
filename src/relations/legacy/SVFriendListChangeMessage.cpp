/*
 * Applies one relation change to the caller's section list, picking the edit by
 * friendListChangeType. Sections are matched by groupId and shared by pointer, so a section taken
 * from the message is the same object in both places. Types 0 to 2 read just the first section of
 * the message, while 3 to 5 use the whole array. Only type 0 also hands a row to the store; the
 * rest touch memory alone.
 */
#include "relations/legacy/SVFriendListChangeMessage.h"

#include <algorithm>

#include "foundation/store/SVSqliteMgr.h"
#include "relations/legacy/GroupInfo.h"

namespace {

SVURGroupInfoList::iterator changeFindGroup(SVURGroupInfoList& list, int32_t groupId) {
  return std::find_if(list.begin(), list.end(), [&](const auto& group) { return group && group->groupId == groupId; });
}

}  // namespace

void SVFriendListChangeMessage::updateListOfGroupInfoArray(std::optional<SVURGroupInfoList>& list) const {
  if (!list) return;
  // Null for a message without sections, which makes types 0 to 2 return without a change.
  const auto first = groupInfoArray.empty() ? nullptr : groupInfoArray.front();
  switch (friendListChangeType) {
    case 0: {
      if (!first) return;
      auto group = changeFindGroup(*list, first->groupId);
      if (group == list->end()) {
        list->push_back(first);
        auto row = std::make_shared<GroupInfo>();
        row->classID = first->groupId;
        row->className_ = first->groupName;
        row->classAvatar = first->groupAvatar;
        row->qunType = first->quntype;
        SVSqliteMgr::sharedInstance()->addTableObject(row);
        // push_back may have moved the vector's storage, so the iterator is taken again.
        group = list->end() - 1;
      }
      if (first->memberArray.empty()) return;
      const auto person = first->memberArray.front();
      auto& members = (*group)->memberArray;
      const bool present = std::any_of(members.begin(), members.end(),
                                       [&](const auto& member) { return member->userID == person->userID; });
      // For a section added just above, members is the message's own array and already holds the
      // person, so nobody is added twice.
      if (!present && *group != first) members.push_back(person);
      return;
    }
    case 1: {
      if (!first || first->memberArray.empty()) return;
      auto group = changeFindGroup(*list, first->groupId);
      if (group == list->end()) return;
      auto& members = (*group)->memberArray;
      const int userId = first->memberArray.front()->userID;
      auto member = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m->userID == userId; });
      // The section itself stays, even when its last member goes.
      if (member != members.end()) members.erase(member);
      return;
    }
    case 2: {
      if (!first) return;
      auto group = changeFindGroup(*list, first->groupId);
      if (group == list->end()) {
        list->push_back(first);
      } else {
        *group = first;
      }
      return;
    }
    case 3:
      for (const auto& gone : groupInfoArray) {
        // Looked up afresh for each id, since erase invalidates earlier iterators.
        auto group = changeFindGroup(*list, gone->groupId);
        if (group != list->end()) list->erase(group);
      }
      return;
    case 4:
      *list = groupInfoArray;
      return;
    case 5: {
      auto friends = changeFindGroup(*list, -2);
      auto family = changeFindGroup(*list, -1);
      // Collected in a separate list because both iterators point into the one being replaced. A
      // list of -2, 7, -1 with a message of 8, 9 becomes -2, -1, 8, 9.
      SVURGroupInfoList kept;
      if (friends != list->end()) kept.push_back(*friends);
      if (family != list->end()) kept.push_back(*family);
      kept.insert(kept.end(), groupInfoArray.begin(), groupInfoArray.end());
      *list = std::move(kept);
      return;
    }
    default:
      return;
  }
}
