/*
 * Turns relation notices, pushed singly or handed over as a list, into changes of the local
 * friend, family, group, discussion and class rows. Both ways meet in recevieNotifications, which
 * stores the notices, keeps those not stored before, sorts them by time and runs the handler for
 * each type inside one store batch. Handlers take the record from the notice's description and the
 * people from its two lists, acting (optUsers) and affected (reoptUsers), and often treat the
 * current user apart from others. Announcements follow the handler, and new requests end with an
 * unread total.
 */
#include "relations/notice/SVNotificationCenter.h"

#include <algorithm>

#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/notice/SVMsgDescModel.h"
#include "relations/notice/SVNotificationModel.h"

namespace {

using Notice = std::shared_ptr<SVNotificationModel>;
using Friends = std::vector<std::shared_ptr<SVFriendModel>>;
using Members = std::vector<std::shared_ptr<SVDiscussionMember>>;

// These values index both flags and kRefreshNames in recevieNotifications, so their order must
// match that array. kNoticeFlagCount stays last because it is the size of both.
enum NoticeFlag { kNoticeFriendFlag, kNoticeFamilyFlag, kNoticeGroupFlag, kNoticeClassFlag, kNoticeFlagCount };

int noticeTypeOf(const SVNotificationModel& notice) { return rt::intValue(notice.msgType.value_or(nullptr)); }

// Builds a new model on each call, from an empty object when the notice has no msgDesc, so changes
// to the result do not reach the notice.
std::shared_ptr<SVMsgDescModel> noticeDescOf(const SVNotificationModel& notice) {
  return SVMsgDescModel::createWithDictionary(notice.msgDesc.value_or(rt::Json::object()));
}

std::string noticeCurrentUser() { return CurrentUser::currentUserId().value_or(""); }

// Returns a reference into the notice, or to one shared empty array when the list is missing or
// not an array. Use it only while the notice lives and that list is not replaced.
const rt::Json& noticePeople(const SVNotificationModel& notice, bool acting) {
  static const rt::Json none = rt::Json::array();
  const SVField& people = acting ? notice.optUsers : notice.reoptUsers;
  return people && people->is_array() ? *people : none;
}

// The person records of a list as the relation store's rows of the list the
// notice concerns (group member, class member, friend or family row).
Friends noticeFriends(const SVNotificationModel& notice, bool acting) {
  Friends friends;
  const int type = noticeTypeOf(notice);
  auto desc = noticeDescOf(notice);
  const std::string qunId = relations::textOf(desc->qunId);
  for (const auto& entry : noticePeople(notice, acting)) {
    if (!entry.is_object()) continue;
    auto person = SVFriendModel::createWithDictionary(entry);
    // People of groups and classes are filed under the id from the description, and
    // groupOrClassType 1 or 4 keeps a group and a class with equal ids apart. Type 405 with qunId
    // 12, for example, gives groupId "12" and groupOrClassType 4.
    if (type >= 102 && type <= 108) {
      person->groupId = rt::Json(qunId);
      person->groupOrClassType = 1;
    } else if (type >= 401 && type <= 406) {
      person->userRole = desc->role;
      person->groupId = rt::Json(qunId);
      person->groupOrClassType = 4;
    } else if (type >= 501 && type <= 503) {
      // Friends and family belong to no group, so a fixed list id takes the place of the group id,
      // with groupOrClassType 0.
      person->groupId = rt::Json(SVFriendModel::kFriendsList);
      person->groupOrClassType = 0;
    } else if (type >= 901 && type <= 903) {
      person->relationRole = desc->role;
      person->groupId = rt::Json(SVFriendModel::kFamilyList);
      person->groupOrClassType = 0;
    }
    friends.push_back(person);
  }
  return friends;
}

// The counterpart of noticeFriends for discussions: entries that are not objects are skipped, and
// groupId comes from the description whatever the entry itself holds.
Members noticeMembers(const SVNotificationModel& notice, bool acting) {
  Members members;
  const std::string qunId = relations::textOf(noticeDescOf(notice)->qunId);
  for (const auto& entry : noticePeople(notice, acting)) {
    if (!entry.is_object()) continue;
    auto member = SVDiscussionMember::createWithDictionary(entry);
    member->groupId = rt::Json(qunId);
    members.push_back(member);
  }
  return members;
}

// Wraps records in the list model that the store calls take. Item is deduced from the argument,
// but List is not, so callers name it. The list shares the records and does not clone them.
template <typename List, typename Item>
std::shared_ptr<List> noticeListOf(const std::vector<std::shared_ptr<Item>>& items) {
  auto list = SVModel::make<List>();
  for (const auto& item : items) list->items().push_back(item);
  return list;
}

// With nobody signed in this is false. Without the first test, a record with an empty userId would
// equal the empty current id and be taken for the user.
bool noticeIsCurrent(const SVField& userId) {
  const std::string current = noticeCurrentUser();
  return !current.empty() && relations::textOf(userId) == current;
}

int unreadOfTypes(std::initializer_list<int> types) {
  int total = 0;
  auto store = SVNotificationDB::shareNotificationDB();
  for (int type : types) {
    if (auto models = store->queryUnreadNotificationByMsgType(type)) total += static_cast<int>(models->count());
  }
  return total;
}

// The block runs later, so name has to outlive the call: pass a constant, not the text of a local
// string. The total is copied. A null total posts without an object, while a total of 0 is still
// posted as a boxed value.
void noticePostOnMain(const char* name, rt::Json total = nullptr) {
  rt::mainQueue()->async([name, total] {
    auto& center = rt::NotificationCenter::defaultCenter();
    if (total.is_null()) {
      center.postNotificationName(name);
    } else {
      center.postNotificationName(name, SVBoxedValue::create(total));
    }
  });
}

}  // namespace

// init runs after make_shared and not in a constructor, because addNotification uses
// weak_from_this, which is empty until a shared pointer owns the object.
std::shared_ptr<SVNotificationCenter> SVNotificationCenter::sharedInstance() {
  return SharedInstance<SVNotificationCenter>::get([] {
    auto instance = std::make_shared<SVNotificationCenter>();
    instance->init();
    return instance;
  });
}

// Making the instance here starts the push observer at once instead of at the first use elsewhere.
void installRelationNoticeCenter() {
  (void)SVNotificationCenter::sharedInstance();
  SVSqliteMgr::sharedInstance()->setRelationEventMaker([] { return SVNotificationCenter::sharedInstance(); });
}

void SVNotificationCenter::init() { addNotification(); }

void SVNotificationCenter::addNotification() {
  auto& center = rt::NotificationCenter::defaultCenter();
  // Removing first keeps a repeated call from registering the observer twice, which would handle
  // each push twice.
  center.removeObserver(this, kUserPushNotification);
  // The block holds a weak pointer, so the registration does not keep the center alive; the locked
  // pointer keeps it alive while a push is handled.
  std::weak_ptr<SVNotificationCenter> weak = weak_from_this();
  center.addObserver(this, kUserPushNotification, nullptr, [weak](const rt::Notification& notification) {
    if (auto self = weak.lock()) self->didReceiveNotification(notification);
  });
}

// The observer is registered under this object's address, so the registration has to end before
// the address becomes invalid.
SVNotificationCenter::~SVNotificationCenter() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Anything but a text holding a JSON object is dropped; the text [1], for instance, parses but is
// no object. What remains goes on as a list of one, so a push gets the same duplicate check and
// store batch as a fetched page.
void SVNotificationCenter::didReceiveNotification(const rt::Notification& notification) {
  // The push content answers its text as its description.
  if (!notification.object || notification.object->className() != "NSString") return;
  const std::string text = notification.object->description();
  if (text.empty()) return;
  auto dict = rt::parseJson(text);
  if (!dict || !dict->is_object()) return;
  (void)recevieNotifications(std::vector<Notice>{SVNotificationModel::createWithDictionary(*dict)});
}

// A null list gives an empty result, and items of another class are left out by the cast.
std::vector<Notice> SVNotificationCenter::recevieNotifications(const std::shared_ptr<SVModels>& notices) {
  std::vector<Notice> list;
  if (!notices) return list;
  for (const auto& item : notices->items()) {
    if (auto notice = std::dynamic_pointer_cast<SVNotificationModel>(item)) list.push_back(notice);
  }
  return recevieNotifications(list);
}

// Returns the notices that were new, in time order. A notice already stored causes no row change,
// announcement or count, so the same page can be handed in again.
std::vector<Notice> SVNotificationCenter::recevieNotifications(const std::vector<Notice>& notices) {
  std::vector<Notice> fresh;
  std::vector<Notice> candidates;
  for (const auto& notice : notices) {
    // Without a msgId a notice cannot be kept apart from the next one: dropped.
    if (notice && !relations::textOf(notice->msgId).empty()) candidates.push_back(notice);
  }
  if (candidates.empty()) return fresh;
  // Storing a notice and finding out whether it is new are one call. The answer is read by
  // position: candidates a, b, c with true, false, true leave a and c in fresh, so the list passed
  // must keep the order of candidates.
  const auto inserted = SVNotificationDB::shareNotificationDB()->insertNotificationsIfAbsent(
      std::vector<std::shared_ptr<SVTableModel>>(candidates.begin(), candidates.end()));
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (inserted[i]) fresh.push_back(candidates[i]);
  }
  if (fresh.empty()) return fresh;
  // Handlers must run in time order. If a join at 100 and a quit at 200 arrive newest first,
  // running them unsorted would delete the member and then add him again. Equal times keep their
  // incoming order, and a notice without msgTime sorts as 0.
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const Notice& a, const Notice& b) { return a->msgTime.value_or(0) < b->msgTime.value_or(0); });

  bool flags[kNoticeFlagCount] = {false, false, false, false};
  bool newRequest = false;
  static const char* const kRefreshNames[kNoticeFlagCount] = {kRefreshFriend, kRefreshFamily, kRefreshGroup,
                                                              kRefreshClass};
  // The whole batch's changes go into the relation store in one transaction.
  (void)SVListDB::shareListDB()->performBatch([&] {
  for (const auto& notice : fresh) {
    const int type = noticeTypeOf(*notice);
    // The comma runs the handler before its flag is set. Types 401 and 402 set neither a flag nor
    // newRequest, and a type without a case is still stored and announced.
    switch (type) {
      case 101: requestToCreateGroup(notice), flags[kNoticeGroupFlag] = true; break;
      case 102: requestToAlterGroupInfor(notice), flags[kNoticeGroupFlag] = true; break;
      case 103: requestToJoinGroup(notice), newRequest = true; break;
      case 104: requestToInviteJoinGroup(notice), newRequest = true; break;
      case 105: notificationOfJoinGroup(notice), flags[kNoticeGroupFlag] = true; break;
      case 106: notificationOfQuitGroup(notice), flags[kNoticeGroupFlag] = true; break;
      case 107: notificationOfKickGroup(notice), flags[kNoticeGroupFlag] = true; break;
      case 108: notificationOfDissloveGroup(notice), flags[kNoticeGroupFlag] = true; break;
      case 401: notificationOfRequestOfJoinClass(notice); break;
      case 402: notificationOfRequestOfInviteClass(notice); break;
      case 403: notificationOfVerifyClass(notice), flags[kNoticeClassFlag] = true; break;
      case 404: notificationOfInviteVerifyClass(notice), flags[kNoticeClassFlag] = true; break;
      case 405: notificationOfQuitClass(notice), flags[kNoticeClassFlag] = true; break;
      case 406: notificationOfKickClass(notice), flags[kNoticeClassFlag] = true; break;
      case 501: notificationOfAddFriend(notice), newRequest = true; break;
      case 502: notificationOfVerifyFriend(notice), flags[kNoticeFriendFlag] = true; break;
      case 503: notificationOfDeleteFriend(notice), flags[kNoticeFriendFlag] = true; break;
      case 901: notificationOfBindFamily(notice), newRequest = true; break;
      case 902: notificationOfAccessBindFamily(notice), flags[kNoticeFamilyFlag] = true; break;
      case 903: notificationOfDeleteFamily(notice), flags[kNoticeFamilyFlag] = true; break;
      default: break;
    }
    // Posted after the handler because notificationOfJoinGroup can rewrite reoptUsers, and
    // observers are to get the notice with the joined people in it.
    rt::NotificationCenter::defaultCenter().postNotificationName(kChainNotification, notice);
    for (int flag = 0; flag < kNoticeFlagCount; ++flag) {
      if (flags[flag]) noticePostOnMain(kRefreshNames[flag]);
    }
  }
  });
  // Counted once after the batch, so several requests give one total. The types that set
  // newRequest, 103, 104, 501 and 901, are the ones unreadTotal counts; a new one has to be added
  // in both places.
  if (newRequest) {
    const int total = unreadTotal();
    noticePostOnMain(kNewRelationMsgNotification, total);
    noticePostOnMain(kRelationMsgChangeNotification, total);
  }
  return fresh;
}

// Posts the total directly on the calling thread, not through the main queue, and does not use the
// id it is given.
void SVNotificationCenter::createUser(const std::string& /*userId*/) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kRelationMsgChangeNotification,
                                                               SVBoxedValue::create(rt::Json(unreadTotal())));
}

int SVNotificationCenter::unreadNewFriendMsg() const { return unreadOfTypes({501}); }
int SVNotificationCenter::unreadNewFamilyMsg() const { return unreadOfTypes({901}); }
int SVNotificationCenter::unreadNewGroupMsg() const { return unreadOfTypes({104, 103}); }
// Adds the unread notices of types 901, 501, 104 and 103. With 1 family, 2 friend and 3 group
// requests unread the total is 6.
int SVNotificationCenter::unreadTotal() const {
  return unreadNewFamilyMsg() + unreadNewFriendMsg() + unreadNewGroupMsg();
}

// ---- groups and discussions

void SVNotificationCenter::storeGroupRecord(const Notice& notice, bool fetch) {
  // The class of the record selects the branch: qunType 1 gives a group, any other value a
  // discussion. The record built from a notice holds little more than id, name and avatar, so with
  // fetch set the chain controller is also asked for the entry by its id.
  auto record = noticeDescOf(*notice)->toModelWithType(noticeTypeOf(*notice));
  auto store = SVListDB::shareListDB();
  if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(record)) {
    if (fetch) SVChainDataController::shareInstance()->requestGroupWithGroupId(relations::textOf(group->groupId));
    (void)store->insertGroupInfosWithGroupInfos(noticeListOf<SVModelGroupInfos>(std::vector{group}));
  } else if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(record)) {
    if (fetch) {
      SVChainDataController::shareInstance()->requestDiscussionWithDiscussionId(relations::textOf(discussion->groupId));
    }
    (void)store->insertDiscussionsWithDiscussions(noticeListOf<SVModelDiscussInfos>(std::vector{discussion}));
  }
}

void SVNotificationCenter::requestToCreateGroup(const Notice& notice) { storeGroupRecord(notice, true); }
void SVNotificationCenter::requestToAlterGroupInfor(const Notice& notice) { storeGroupRecord(notice, false); }
// Join requests and invitations change no rows here. They show up through newRequest and the
// unread total, and a later type 105 adds the member.
void SVNotificationCenter::requestToJoinGroup(const Notice& /*notice*/) {}
void SVNotificationCenter::requestToInviteJoinGroup(const Notice& /*notice*/) {}

void SVNotificationCenter::notificationOfJoinGroup(const Notice& notice) {
  auto record = noticeDescOf(*notice)->toModelWithType(105);
  auto store = SVListDB::shareListDB();
  auto chain = SVChainDataController::shareInstance();
  if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(record)) {
    const std::string id = relations::textOf(discussion->groupId);
    Members acting = noticeMembers(*notice, true);
    Members entries;
    // If the first acting person is the user, the discussion is requested and no member rows are
    // written from the notice. Otherwise the first acting person and all the affected ones become
    // rows. With acting 5, affected 7 and 9 and user 9, rows for 5, 7 and 9 are stored and the
    // discussion is requested once.
    if (!acting.empty() && noticeIsCurrent(acting.front()->userId)) {
      chain->requestDiscussionWithDiscussionId(id);
    } else {
      if (!acting.empty()) entries.push_back(acting.front());
      const long long current = rt::longLongValue(rt::Json(noticeCurrentUser()));
      // Fetched once however many times the notice lists the user.
      bool joinedMe = false;
      for (const auto& member : noticeMembers(*notice, false)) {
        entries.push_back(member);
        joinedMe = joinedMe || rt::longLongValue(member->userId.value_or(nullptr)) == current;
      }
      if (joinedMe) chain->requestDiscussionWithDiscussionId(id);
    }
    (void)store->insertDiscussionWithDiscussion(discussion);
    (void)store->insertDiscussionMembersWithDiscussionMembers(noticeListOf<SVDiscussionMembers>(entries));
    return;
  }
  auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(record);
  if (!group) return;
  Friends affected = noticeFriends(*notice, false);
  Friends entries;
  // A group looks at the affected list, where a discussion looks at the acting one. If its first
  // person is the user, the group is requested and entries stays empty, so only the group record
  // is written.
  if (!affected.empty() && noticeIsCurrent(affected.front()->userId)) {
    chain->requestGroupWithGroupId(relations::textOf(group->groupId));
  } else {
    if (!affected.empty()) entries.push_back(affected.front());
    // With nobody in the affected list, the acting people are the ones who joined, so they supply
    // the member rows.
    if (affected.empty()) {
      Friends acting = noticeFriends(*notice, true);
      entries.insert(entries.end(), acting.begin(), acting.end());
      // The notice carries the joined users on when it is announced.
      rt::Json people = noticePeople(*notice, false);
      for (const auto& entry : noticePeople(*notice, true)) people.push_back(entry);
      notice->reoptUsers = people;
    } else {
      entries.insert(entries.end(), affected.begin(), affected.end());
    }
  }
  (void)store->insertGroupInfoWithGroupInfo(group);
  (void)store->insertFriendsWithFriends(noticeListOf<SVFriendModels>(entries));
}

// Serves quitting (106), where the person who leaves is the acting one, and removal by others
// (107), where he is an affected one. Only the first person of the chosen list is handled, and an
// empty list changes nothing.
void SVNotificationCenter::removeGroupMember(const Notice& notice, bool fromActing) {
  const int type = noticeTypeOf(*notice);
  auto record = noticeDescOf(*notice)->toModelWithType(type);
  auto store = SVListDB::shareListDB();
  if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(record)) {
    Members people = noticeMembers(*notice, fromActing);
    if (people.empty()) return;
    // For someone else, just that member row is deleted. For the user, the discussion and all its
    // member rows are deleted on type 107 only; type 106 leaves both in place here.
    if (!noticeIsCurrent(people.front()->userId)) {
      (void)store->deleteDiscussionMembersWithDiscussionMembers(noticeListOf<SVDiscussionMembers>(Members{people.front()}));
    } else if (type == 107) {
      const std::string id = relations::textOf(discussion->groupId);
      (void)store->deleteDiscussionWithGroupId(id);
      (void)store->deleteDiscussionMembersWithGroupId(id);
    }
    return;
  }
  auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(record);
  if (!group) return;
  Friends people = noticeFriends(*notice, fromActing);
  if (people.empty()) return;
  // When the user is the one who is out, the group's people are deleted along with its record, so
  // no rows remain for a group that is no longer listed. Otherwise one person's row goes and the
  // group stays.
  if (noticeIsCurrent(people.front()->userId)) {
    (void)store->deleteGroupInfowithGroupInfo(group);
    (void)store->deleteUserWithGroupId(relations::textOf(group->groupId));
  } else {
    (void)store->deleteFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{people.front()}));
  }
}

void SVNotificationCenter::notificationOfQuitGroup(const Notice& notice) { removeGroupMember(notice, true); }
void SVNotificationCenter::notificationOfKickGroup(const Notice& notice) { removeGroupMember(notice, false); }

// The description decides what goes: a group loses its record and the row of the first affected
// person, a discussion its record and all its members.
void SVNotificationCenter::notificationOfDissloveGroup(const Notice& notice) {
  auto record = noticeDescOf(*notice)->toModelWithType(108);
  auto store = SVListDB::shareListDB();
  if (auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(record)) {
    (void)store->deleteGroupInfosWithGroupInfos(noticeListOf<SVModelGroupInfos>(std::vector{group}));
    Friends affected = noticeFriends(*notice, false);
    if (!affected.empty()) (void)store->deleteFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{affected.front()}));
  } else if (auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(record)) {
    (void)store->deleteDiscussionsWithDiscussions(noticeListOf<SVModelDiscussInfos>(std::vector{discussion}));
    // The dissolved discussion's members go with it.
    (void)store->deleteDiscussionMembersWithGroupId(relations::textOf(discussion->groupId));
  }
}

// ---- classes

void SVNotificationCenter::notificationOfRequestOfJoinClass(const Notice& /*notice*/) {}
// Class requests and invitations change no rows; the answers, types 403 and 404, add the member.
void SVNotificationCenter::notificationOfRequestOfInviteClass(const Notice& /*notice*/) {}

// Adds the first person of the chosen list and ignores the rest. For the user himself no row is
// written from the notice, because one person's row would not give him the class and its other
// members.
void SVNotificationCenter::addClassMember(const Notice& notice, bool fromActing) {
  auto desc = noticeDescOf(*notice);
  Friends people = noticeFriends(*notice, fromActing);
  if (people.empty()) return;
  auto person = people.front();
  if (noticeIsCurrent(person->userId)) {
    // The user is in a new class: the class list and its members are fetched again.
    SVChainDataController::shareInstance()->requestClassList(true);
    return;
  }
  // noticeFriends has already set the class id, groupOrClassType 4 and userRole from the same
  // description; this fills groupRole as well.
  person->groupRole = desc->role;
  (void)SVListDB::shareListDB()->insertFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{person}));
}

void SVNotificationCenter::notificationOfVerifyClass(const Notice& notice) { addClassMember(notice, false); }

void SVNotificationCenter::notificationOfInviteVerifyClass(const Notice& notice) {
  // An action of 0 adds nobody. Any other value adds the first acting person, whereas type 403
  // takes the affected one, hence the different argument.
  if (noticeDescOf(*notice)->action == 0) return;
  addClassMember(notice, true);
}

void SVNotificationCenter::removeClassMember(const Notice& notice, bool fromActing) {
  auto desc = noticeDescOf(*notice);
  // The cast gives null for a type outside 401 to 406, and the handler then changes nothing.
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(desc->toModelWithType(noticeTypeOf(*notice)));
  Friends people = noticeFriends(*notice, fromActing);
  if (!info || people.empty()) return;
  auto person = people.front();
  person->groupRole = desc->role;
  auto store = SVListDB::shareListDB();
  // When the user is out, the class record and all rows filed under its id go too. The 4 is the
  // groupOrClassType that noticeFriends gives class members and must stay equal to it, or the
  // query misses them. The person's own row is deleted in either case.
  if (noticeIsCurrent(person->userId)) {
    (void)store->deleteClassInfoWithClassInfo(info);
    (void)store->deleteFriendsWithFriends(store->queryFriendsByGroupId(relations::textOf(info->classId), 4));
  }
  (void)store->deleteFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{person}));
}

void SVNotificationCenter::notificationOfQuitClass(const Notice& notice) { removeClassMember(notice, true); }
void SVNotificationCenter::notificationOfKickClass(const Notice& notice) { removeClassMember(notice, false); }

// ---- friends and family

void SVNotificationCenter::notificationOfAddFriend(const Notice& /*notice*/) {}

namespace {

// Finds the other side of a friend notice: the first affected person, unless that is the user, in
// which case the first acting one. With acting 5 and affected 9, user 9 gets 5 and user 5 gets 9.
// The result is null when the list needed is empty.
std::shared_ptr<SVFriendModel> noticeFriendOf(const SVNotificationModel& notice) {
  Friends affected = noticeFriends(notice, false);
  if (affected.empty()) return nullptr;
  if (!noticeIsCurrent(affected.front()->userId)) return affected.front();
  Friends acting = noticeFriends(notice, true);
  return acting.empty() ? nullptr : acting.front();
}

// Looks at the acting side only. If the user acted himself the result is null, and the callers
// then leave the family list alone.
std::shared_ptr<SVFriendModel> noticeFamilyOf(const SVNotificationModel& notice) {
  Friends acting = noticeFriends(notice, true);
  if (acting.empty() || noticeIsCurrent(acting.front()->userId)) return nullptr;
  return acting.front();
}

}  // namespace

// The person comes back from noticeFriends already filed under the friend list, so he can be
// stored as he is.
void SVNotificationCenter::notificationOfVerifyFriend(const Notice& notice) {
  if (auto person = noticeFriendOf(*notice)) {
    (void)SVListDB::shareListDB()->insertFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{person}));
  }
}

// Picks the person the same way as notificationOfVerifyFriend, so the delete aims at the row that
// method stored.
void SVNotificationCenter::notificationOfDeleteFriend(const Notice& notice) {
  if (auto person = noticeFriendOf(*notice)) {
    (void)SVListDB::shareListDB()->deleteFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{person}));
  }
}

// A request to bind changes no rows; it counts as unread, and type 902 stores the member.
void SVNotificationCenter::notificationOfBindFamily(const Notice& /*notice*/) {}

void SVNotificationCenter::notificationOfAccessBindFamily(const Notice& notice) {
  if (auto person = noticeFamilyOf(*notice)) {
    person->relationRole = noticeDescOf(*notice)->role;
    (void)SVListDB::shareListDB()->insertFriendsWithFriends(noticeListOf<SVFriendModels>(Friends{person}));
  }
}

void SVNotificationCenter::notificationOfDeleteFamily(const Notice& notice) {
  // noticeFriends gives this person groupOrClassType 0, so the delete below goes by user id and
  // list, without a type, instead of by the record.
  auto person = noticeFamilyOf(*notice);
  if (!person) return;
  // A member bound for child location has list type 10: his row goes too.
  (void)SVListDB::shareListDB()->deleteUserWithUserId(relations::textOf(person->userId), SVFriendModel::kFamilyList);
}
