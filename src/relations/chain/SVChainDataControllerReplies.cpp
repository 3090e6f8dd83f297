// The synchroniser's reply handlers: each list reply stored, its follow-up
// requests sent, conversations named after their relations.

#include "relations/chain/SVChainDataController.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_set>

#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"
#include "relations/notice/SVNoticeDataModel.h"
#include "relations/notice/SVNotificationCenter.h"
#include "foundation/model/me/SVModelDiscussInfos.h"
#include "request/core/SVNetWorkError.h"
#include "request/core/SVRequestConnection.h"

namespace {

// One code serves every failure raised in these handlers: a store step that fails and, for family,
// classes, class members and group members, a reply that holds no list at all.
constexpr long kChainStoreErrorCode = 99998;

rt::Status chainStoreError() {
  return SVNetWorkError::networkErrorWithMessage("本地保存失败", kChainStoreErrorCode);
}

template <typename T>
std::shared_ptr<T> chainReplyOf(const RequestResult& result) {
  return result.objectAs<T>();
}

// A list reply of rows the store can keep, one per id. A list read from a
// server's array makes an empty row of each element that is no dictionary (a
// number, a text, a list); such a row, and any other without its id, is left
// out, so that one stray element does not fail the whole list's store step.
// Of rows sharing an id the last is kept, as the store's replacing writes
// would keep it, so a list repeating a row asks for its members or menus once.
template <typename List, typename Element, typename Id>
std::shared_ptr<List> chainListOf(const RequestResult& result, Id id) {
  // The list is filtered in place: what is returned is the object obtained here with its items
  // swapped, not a new list. Filtering it a second time changes nothing, which matters when a
  // batch's replies are handled again one by one.
  auto list = result.objectAs<List>();
  if (!list) return nullptr;
  std::unordered_set<std::string> seen;
  SVModels::Items kept;
  // Walking backwards makes the last row of an id the first one met, so the set of seen ids turns
  // the earlier ones away. Ids 7, 8, 7 are read as 7 (last), 8, 7 (first); the first 7 is refused,
  // and reversing gives 8, 7.
  for (auto item = list->items().rbegin(); item != list->items().rend(); ++item) {
    auto element = std::dynamic_pointer_cast<Element>(*item);
    if (!element) continue;
    const std::string key = relations::textOf((*element).*id);
    // The empty test comes first, so a row without an id never enters the set.
    if (!key.empty() && seen.insert(key).second) kept.push_back(*item);
  }
  std::reverse(kept.begin(), kept.end());
  list->items() = std::move(kept);
  return list;
}

// The menus request's kind for an account (its type + 240), or the list's
// own kind when the account's type is no number that fits.
int menuKindOf(const SVModelPublic& account, int listKind) {
  // An account without a type falls back to the list's: list kind 242 gives 2 here and 242 again
  // at the end.
  const long long type = rt::longLongValue(account.type.value_or(listKind - 240));
  // The upper bound keeps the addition below inside int: INT_MAX - 240 is 2147483407, and a type
  // one higher would overflow. Together the bounds also make the narrowing cast exact.
  if (type < INT_MIN + 240 || type > INT_MAX - 240) return listKind;
  return static_cast<int>(type) + 240;
}

}  // namespace

// ---- reply handlers (controller queue)

void SVChainDataController::handleFriends(const RequestResult& result) {
  // A reply without a list ends here with neither flag nor failure, whereas handleFamily reports
  // one. An empty list is not null and goes on to replace the stored friends.
  auto friends = chainListOf<SVFriendModels, SVFriendModel>(result, &SVFriendModel::userId);
  if (!friends) return;
  for (const auto& item : friends->items()) {
    // The unchecked cast holds because chainListOf kept only items whose dynamic cast to this same
    // type succeeded. The other handlers rely on this too, so the element type named in the call
    // and in the cast must stay the same.
    auto person = std::static_pointer_cast<SVFriendModel>(item);
    // Friends, family, class members and group members share one model, so each row is stamped
    // with the list it belongs to and that list's kind: 0 here, 4 for a class, 1 for a group.
    person->groupId = rt::Json(SVFriendModel::kFriendsList);
    person->groupOrClassType = 0;
    updateSessionListWithModel(person, 0);
  }
  if (!listDB()->replaceListWithFriends(SVFriendModel::kFriendsList, friends)) {
    fail(chainStoreError());
    return;
  }
  // The flag follows the store step, so a friend list that could not be stored does not count
  // towards the completed road. Family and classes do the same; groups, discussions and public
  // accounts set theirs earlier.
  setFlag(kFriendFlag);
  succeed();
}

void SVChainDataController::handleFamily(const RequestResult& result) {
  auto family = chainListOf<SVFriendModels, SVFriendModel>(result, &SVFriendModel::userId);
  if (!family) {
    fail(chainStoreError());
    return;
  }
  for (const auto& item : family->items()) {
    auto person = std::static_pointer_cast<SVFriendModel>(item);
    person->groupId = rt::Json(SVFriendModel::kFamilyList);
    person->groupOrClassType = 0;
  }
  if (!listDB()->replaceListWithFriends(SVFriendModel::kFamilyList, family)) {
    fail(chainStoreError());
    return;
  }
  // Family members who are not friends: their one-to-one conversations,
  // begun before the lists arrived, get their names here. After the store,
  // so a conversation begun meanwhile finds the names in the lists.
  nameConversationsOf(family);
  setFlag(kFamilyFlag);
  succeed();
}

// passedOn is read as a yes or no: whether the members of each class are to be fetched as well.
void SVChainDataController::handleClasses(const rt::Json& passedOn, const RequestResult& result) {
  auto classes = chainListOf<SVModelClassInfos, SVModelClassInfo>(result, &SVModelClassInfo::classId);
  if (!classes) {
    fail(chainStoreError());
    return;
  }
  for (const auto& item : classes->items()) updateSessionListWithModel(std::static_pointer_cast<SVTableModel>(item), 4);
  auto store = listDB();
  // The delete step compares the stored classes with the new list, then the insert writes the new
  // ones; if the delete fails, the insert is not tried. An empty list goes through both steps,
  // while handleGroups returns before them.
  if (!store->deleteOldClassInfoWithNewClassInfo(classes) || !store->insertClassInfosWithClassInfos(classes)) {
    fail(chainStoreError());
    return;
  }
  setFlag(kClassFlag);
  if (rt::boolValue(passedOn)) {
    // Members are asked for only once their classes are stored. The replies to these requests set
    // no completion flag, so the road does not wait for them.
    for (const auto& item : classes->items()) {
      requestClassMembersWithClassId(relations::textOf(std::static_pointer_cast<SVModelClassInfo>(item)->classId));
    }
  }
  succeed();
}

void SVChainDataController::handleClassMembers(const rt::Json& passedOn, const RequestResult& result) {
  auto members = chainListOf<SVFriendModels, SVFriendModel>(result, &SVFriendModel::userId);
  if (!members) {
    fail(chainStoreError());
    return;
  }
  // The members are stamped with the class id passed along with the request. For class 42 each row
  // gets groupId "42" and kind 4, the same pair that replaceMembersOfList is given below.
  const std::string classId = rt::stringValue(passedOn);
  for (const auto& item : members->items()) {
    auto person = std::static_pointer_cast<SVFriendModel>(item);
    person->groupId = rt::Json(classId);
    person->groupOrClassType = 4;
  }
  if (!listDB()->replaceMembersOfList(classId, 4, members)) {
    fail(chainStoreError());
    return;
  }
  nameConversationsOf(members);
  succeed();
}

void SVChainDataController::handleGroups(const rt::Json& passedOn, const RequestResult& result) {
  auto groups = chainListOf<SVModelGroupInfos, SVModelGroupInfo>(result, &SVModelGroupInfo::groupId);
  if (!groups) return;
  for (const auto& item : groups->items()) updateSessionListWithModel(std::static_pointer_cast<SVTableModel>(item), 1);
  // Set before the store step, so an empty reply counts as arrived and a failure below does not
  // withhold the flag.
  setFlag(kGroupFlag);
  if (groups->count() == 0) {
    // An empty reply keeps the stored groups.
    succeed();
    return;
  }
  auto store = listDB();
  if (!store->deleteOldGroupInfoWithNewGroupInfo(groups) || !store->insertGroupInfosWithGroupInfos(groups)) {
    fail(chainStoreError());
    return;
  }
  if (rt::boolValue(passedOn)) {
    for (const auto& item : groups->items()) {
      requestGroupMembersWithGroupId(relations::textOf(std::static_pointer_cast<SVModelGroupInfo>(item)->groupId));
    }
  }
  succeed();
}

// Works as handleClassMembers does, with kind 1, but names no conversations afterwards.
void SVChainDataController::handleGroupMembers(const rt::Json& passedOn, const RequestResult& result) {
  auto members = chainListOf<SVFriendModels, SVFriendModel>(result, &SVFriendModel::userId);
  if (!members) {
    fail(chainStoreError());
    return;
  }
  const std::string groupId = rt::stringValue(passedOn);
  for (const auto& item : members->items()) {
    auto person = std::static_pointer_cast<SVFriendModel>(item);
    person->groupId = rt::Json(groupId);
    person->groupOrClassType = 1;
  }
  if (!listDB()->replaceMembersOfList(groupId, 1, members)) {
    fail(chainStoreError());
    return;
  }
  succeed();
}

void SVChainDataController::handleGroup(const RequestResult& result) {
  auto group = chainReplyOf<SVModelGroupInfo>(result);
  // A group without an id is dropped, since the members request below is built from that id.
  if (!group || !group->groupId) return;
  // The members are requested only after the group itself is stored. A failed insert ends the
  // handling quietly: neither succeed nor fail is called for a single group.
  if (listDB()->insertGroupInfoWithGroupInfo(group)) requestGroupMembersWithGroupId(relations::textOf(group->groupId));
}

// This handler works without succeed or fail: its outcome shows only in the flag, the stored rows
// and the member requests that follow.
void SVChainDataController::handleDiscussions(const RequestResult& result) {
  auto discussions = chainListOf<SVModelDiscussInfos, SVModelDiscussInfo>(result, &SVModelDiscussInfo::groupId);
  if (!discussions) return;
  for (const auto& item : discussions->items()) {
    if (auto model = std::dynamic_pointer_cast<SVTableModel>(item)) updateSessionListWithModel(model, 2);
  }
  setFlag(kDiscussFlag);
  auto store = listDB();
  // Discussions the user has left are gone from the reply: drop them with their members.
  if (!store->deleteOldDiscussionsWithNewDiscussions(discussions)) return;
  // An empty reply has already been through the delete step, so the stored list can shrink to
  // nothing; only the insert and the member requests are skipped. For groups an empty reply leaves
  // the store alone.
  if (discussions->count() == 0 || !store->insertDiscussionsWithDiscussions(discussions)) return;
  for (const auto& item : discussions->items()) {
    if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(item)) {
      requestDiscussionMembersWithDiscussId(relations::textOf(discussion->groupId));
    }
  }
}

void SVChainDataController::handleDiscussionMembers(const rt::Json& passedOn, const RequestResult& result) {
  auto members = chainListOf<SVDiscussionMembers, SVDiscussionMember>(result, &SVDiscussionMember::userId);
  if (!members) return;
  const std::string groupId = rt::stringValue(passedOn);
  // The stamp ties each member to the discussion whose id came with the request, the same id under
  // which the rows are replaced below.
  for (const auto& item : members->items()) std::static_pointer_cast<SVDiscussionMember>(item)->groupId = rt::Json(groupId);
  (void)listDB()->replaceDiscussionMembers(groupId, members);
}

void SVChainDataController::handleDiscussion(const RequestResult& result) {
  auto discussion = chainReplyOf<SVModelDiscussInfo>(result);
  if (!discussion || !discussion->groupId) return;
  if (listDB()->insertDiscussionWithDiscussion(discussion)) {
    requestDiscussionMembersWithDiscussId(relations::textOf(discussion->groupId));
  }
}

void SVChainDataController::handlePublics(const rt::Json& passedOn, const RequestResult& result) {
  auto publics = chainListOf<SVModelPublics, SVModelPublic>(result, &SVModelPublic::publicId);
  if (!publics) return;
  const int kind = rt::intValue(passedOn);
  // One bit per kind, so the two replies may come in either order: service sets 1, subscription
  // sets 2, and only both together make 3. The same kind arriving twice leaves the value as it
  // was.
  publicKinds_ |= kind == kServiceAccounts ? 1 : 2;
  if (publicKinds_ == 3) setFlag(kPublicFlag);
  // The store keeps accounts under the kind less 240: 241 becomes type 1 and 242 becomes type 2.
  // menuKindOf goes the other way.
  const int type = kind - 240;
  for (const auto& item : publics->items()) {
    updateSessionListWithModel(std::static_pointer_cast<SVTableModel>(item), kind == kServiceAccounts ? 6 : 7);
  }
  auto store = listDB();
  // Accounts are merged, not replaced whole, because a stored row holds a value the reply must not
  // overwrite. With 5 and 6 stored and 6 and 9 in the reply, 5 is stale, 6 is matched and 9 is
  // fresh.
  auto stale = SVModel::make<SVModelPublics>();
  auto matched = SVModel::make<SVModelPublics>();
  std::vector<bool> isMatched(publics->count(), false);
  if (auto stored = store->getAllPublicsWithType(type)) {
    for (const auto& storedItem : stored->items()) {
      auto account = std::static_pointer_cast<SVModelPublic>(storedItem);
      // Ids are compared as numbers here, while chainListOf told them apart as text.
      const long long id = rt::longLongValue(account->publicId.value_or(nullptr));
      bool found = false;
      for (size_t i = 0; i < publics->count(); ++i) {
        auto entry = publics->objectAtIndexAs<SVModelPublic>(i);
        if (rt::longLongValue(entry->publicId.value_or(nullptr)) != id) continue;
        // Two stored rows with the same id may meet the same entry; it is queued for update only
        // once.
        if (!isMatched[i]) matched->items().push_back(entry);
        isMatched[i] = true;
        // Carried over from the stored row, because the entry, not the row, is what the update
        // step is given.
        entry->isCancern = account->isCancern;
        found = true;
        break;
      }
      if (!found) stale->items().push_back(account);
    }
  }
  auto fresh = SVModel::make<SVModelPublics>();
  for (size_t i = 0; i < publics->count(); ++i) {
    if (!isMatched[i]) fresh->items().push_back(publics->objectAtIndex(i));
  }
  // Delete, update, insert, stopping at the first step that fails. The first two are skipped when
  // they have nothing to do; the insert is called even with an empty list.
  const bool ok = (stale->count() == 0 || store->deletePublicsWithPublics(stale)) &&
                  (matched->count() == 0 || store->updatePublicWithModels(matched)) &&
                  store->insertPublicsWithPublics(fresh);
  if (!ok) {
    fail(chainStoreError());
    return;
  }
  succeed();
  // The menus are requested after the store step because handleMenus looks the account up and
  // drops the reply when it is not stored. Accounts already known are asked about again too.
  for (const auto& item : publics->items()) {
    auto account = std::static_pointer_cast<SVModelPublic>(item);
    requestPublicMenusWithPublicId(relations::textOf(account->publicId), menuKindOf(*account, kind));
  }
}

void SVChainDataController::handleMenus(const rt::Json& passedOn, const RequestResult& result) {
  const rt::Json& reply = result.dictionary();
  if (!reply.is_object()) return;
  const rt::Json& menus = rt::valueForKey(reply, "data");
  const std::string publicId = rt::stringValue(rt::valueForKey(passedOn, "publicId"));
  // Undoes the 240 added by menuKindOf, so the lookup uses the account's own type: kind 241 looks
  // for type 1.
  const int type = rt::intValue(rt::valueForKey(passedOn, "type")) - 240;
  auto store = listDB();
  auto account = store->queryPublicWithPublicId(publicId, type);
  // The account may have been deleted by a newer list while its menus were on the way; then there
  // is nothing to attach them to.
  if (!account) return;
  // The stored row is read, given its new menus and written back whole, so its other fields keep
  // their values. A null "data" empties the field.
  account->menus = menus.is_null() ? SVField() : SVField(menus);
  (void)store->insertPublicWithPublic(account);
}

void SVChainDataController::handleNotices(const rt::Json& passedOn, const RequestResult& result) {
  auto page = chainReplyOf<SVNoticeDataModel>(result);
  if (page && page->noticeLits) SVNotificationCenter::sharedInstance()->recevieNotifications(page->noticeLits);
  // Without a page or a next_time this is 0, and that 0 is also what gets written to the user's
  // record below.
  const std::int64_t nextTime = page && page->next_time ? rt::longLongValue(*page->next_time) : 0;
  auto userDB = SVUserDB::sharedInstance();
  if (auto record = userDB->getUserInfo()) {
    // The cast to double keeps whole numbers exact up to 2^53.
    record->next_time = static_cast<double>(nextTime);
    (void)userDB->insertUserInfo(record);
  }
  // A missing total counts as 0 and ends the paging.
  const bool more = page && page->total && rt::longLongValue(*page->total) != 0;
  if (more) {
    // Another page only when this one moved on: the same time (or an empty
    // page) would be asked for again and again by a server that never says 0.
    const std::int64_t asked = rt::longLongValue(rt::valueForKey(passedOn, kNoticeTimeKey));
    const size_t brought = page->noticeLits ? page->noticeLits->count() : 0;
    // Asked from 100, a page with notices and next_time 250 leads to a request from 250; next_time
    // 100, or a page without notices, ends the paging.
    if (nextTime > asked && brought > 0) {
      getNoticeList(rt::intValue(rt::valueForKey(passedOn, "type")), nextTime,
                    rt::intValue(rt::valueForKey(passedOn, "count")), passedOn);
      return;
    }
    rt::Log::warn("relation sync: notice paging ends on a page that does not move on ({} notices, next_time {} "
                  "after {}, total {})",
                  brought, nextTime, asked, rt::longLongValue(*page->total));
  }
  // Not when the sync was stopped meanwhile: its user has signed out.
  rt::mainQueue()->async([controller = self(), generation = handling_] {
    // The generation moves on the main queue, where this block runs too, so no stop can slip in
    // between the test and the notification.
    if (controller->generation_.load() != generation) return;
    rt::NotificationCenter::defaultCenter().postNotificationName(kFinishedNotification);
  });
}

// ---- conversations

void SVChainDataController::updateSessionListWithModel(const std::shared_ptr<SVTableModel>& model, int sessionType) {
  if (!model) return;
  SVField id;
  SVField name;
  SVField avatar;
  // The model's class and the session type must both fit. A group passed with type 4 matches no
  // branch and changes nothing.
  if (auto person = std::dynamic_pointer_cast<SVFriendModel>(model); person && sessionType == 0) {
    id = person->userId, name = rt::Json(person->displayName()), avatar = person->avatar;
  } else if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(model); group && sessionType == 1) {
    id = group->groupId, name = group->groupName, avatar = group->groupAvatar;
  } else if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(model); discussion && sessionType == 2) {
    id = discussion->groupId, name = discussion->groupName, avatar = discussion->groupAvatar;
  } else if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(model); info && sessionType == 4) {
    id = info->classId, name = info->className_, avatar = info->classAvatar;
  } else if (auto account = std::dynamic_pointer_cast<SVModelPublic>(model);
             account && (sessionType == 6 || sessionType == 7)) {
    id = account->publicId, name = account->publicName, avatar = account->avatar;
  } else {
    return;
  }
  // A relation without a name never takes the conversation's name away.
  if (relations::textOf(name).empty()) return;
  const int peerId = rt::intValue(id.value_or(nullptr));
  (void)SVSqliteMgr::sharedInstance()->chatStore()->updateSessionNameAndAvatar(
      peerId, sessionType, relations::textOf(name), relations::textOf(avatar));
}

void SVChainDataController::nameConversationsOf(const std::shared_ptr<SVFriendModels>& people) {
  if (!people) return;
  auto chat = SVSqliteMgr::sharedInstance()->chatStore();
  for (const auto& item : people->items()) {
    // Callers must pass a list holding only SVFriendModel items, as chainListOf returns it, since
    // this cast is unchecked.
    auto person = std::static_pointer_cast<SVFriendModel>(item);
    (void)chat->nameUnnamedSession(rt::intValue(person->userId.value_or(nullptr)), 0, person->displayName(),
                                   relations::textOf(person->avatar));
  }
}
