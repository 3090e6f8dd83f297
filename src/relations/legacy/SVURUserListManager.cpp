/*
 * Keeps the sectioned user list in memory and drives its online-state refresh. A list change or a
 * retry collects the user ids, sends them to the TCP user module in batches, and the module's
 * answer comes back through the delegate methods, which sort the list and notify the screens.
 * Failures go through one shared retry counter, reset by an answer or a list change. The list may
 * be absent, which differs from empty: readers then answer nil and changes are ignored. Sections
 * and members are shared pointers, so an edit to a member shows wherever it is held.
 */
#include "relations/legacy/SVURUserListManager.h"

#include <algorithm>
#include <chrono>

#include "foundation/model/SVModels.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/support/SharedInstance.h"
#include "im/legacy/SVTcpManager.h"
#include "im/legacy/SVTcpNotificationModule.h"
#include "im/legacy/SVTcpUserModule.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/StringOps.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/legacy/SVFriendListChangeMessage.h"

namespace {

constexpr int32_t kListFriendsSection = -2;
constexpr int32_t kListFamilySection = -1;
constexpr int kListServiceUser = 10086;

long long listCurrentUserId() { return rt::longLongValue(rt::Json(CurrentUser::currentUserId().value_or(""))); }

// The count is taken from the members present now, and autoID stays 0 because the row does not
// come from the table.
std::shared_ptr<GroupInfo> listRowOf(const SVURGroupInfoData& group) {
  auto row = std::make_shared<GroupInfo>();
  row->classID = group.groupId;
  row->qunType = group.quntype;
  row->memberCount = static_cast<int>(group.memberArray.size());
  row->className_ = group.groupName;
  row->classAvatar = group.groupAvatar;
  return row;
}

}  // namespace

std::shared_ptr<SVURUserListManager> SVURUserListManager::sharedInstance() {
  return SharedInstance<SVURUserListManager>::get([] {
    auto manager = std::make_shared<SVURUserListManager>();
    // Kept out of the constructor because init calls shared_from_this, which needs an owning
    // shared_ptr to exist already.
    manager->init();
    return manager;
  });
}

void SVURUserListManager::init() {
  auto tcp = SVTcpManager::sharedInstance();
  userModule_ = tcp->activateModuleByClass<SVTcpUserModule>();
  tcpNotificationModule_ = tcp->activateModuleByClass<SVTcpNotificationModule>();
  // Delegates and observers hold only weak references, so neither the modules nor the notification
  // center keep the manager alive.
  std::weak_ptr<SVURUserListManager> weak = shared_from_this();
  if (userModule_) userModule_->addDelegate(std::weak_ptr<SVTcpModuleDelegate>(weak.lock()), rt::mainQueue());
  if (tcpNotificationModule_) {
    tcpNotificationModule_->addDelegate(std::weak_ptr<SVTcpModuleDelegate>(weak.lock()), rt::mainQueue());
  }
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, kListChangeNotification, nullptr, [weak](const rt::Notification& n) {
    if (auto self = weak.lock()) self->friendListChange(n);
  });
  center.addObserver(this, "USER_LOGOUT", nullptr, [weak](const rt::Notification& n) {
    if (auto self = weak.lock()) self->clearUserList(n);
  });
}

SVURUserListManager::~SVURUserListManager() {
  // Observers and delayed retries are both registered under this object, so both are dropped with
  // it.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
}

// Makes the list absent, not empty, so later change messages have no effect until a list is set
// again.
void SVURUserListManager::clearUserList(const rt::Notification& /*notification*/) { groupListArray_.reset(); }

// Leaves the list absent, just as a logout does; the next list has to come through
// setGroupListArray.
void SVURUserListManager::loadListFromDatabase() {
  if (groupListArray_) groupListArray_->clear();
  groupListArray_.reset();
}

// Sections are copied but their members are not: renaming a section in the result leaves the list
// alone, while changing a member changes it here too. Sections without members are left out, and
// an absent list gives an empty result.
SVURGroupInfoList SVURUserListManager::getGroupList() const {
  SVURGroupInfoList copy;
  if (!groupListArray_) return copy;
  for (const auto& group : *groupListArray_) {
    if (group->memberArray.empty()) continue;
    copy.push_back(std::make_shared<SVURGroupInfoData>(*group));
  }
  return copy;
}

// Adds whichever of the two fixed sections is missing, as a stored row and as a list section. With
// no list, both count as missing: their rows go to the store but no section is created.
void SVURUserListManager::setFriendGroupAndFamilyGroup() {
  auto has = [&](int32_t id) {
    return groupListArray_ && std::any_of(groupListArray_->begin(), groupListArray_->end(),
                                          [&](const auto& group) { return group->groupId == id; });
  };
  struct Section {
    int32_t id;
    const char* name;
    int32_t type;
  };
  for (const Section& section : {Section{kListFriendsSection, "我的好友", 5}, Section{kListFamilySection, "我的家人", 9}}) {
    if (has(section.id)) continue;
    auto row = std::make_shared<GroupInfo>();
    row->classID = section.id;
    row->className_ = section.name;
    row->qunType = section.type;
    SVSqliteMgr::sharedInstance()->addTableObject(row);
    if (groupListArray_) {
      auto group = std::make_shared<SVURGroupInfoData>();
      group->groupId = section.id;
      group->groupName = section.name;
      group->quntype = section.type;
      groupListArray_->push_back(group);
    }
  }
  // New sections were appended at the end, so the order is restored here.
  sortUserList();
}

// Orders in steps that depend on each other: by name, then companions behind their class, then the
// two fixed sections to the end, friends before family. Last, the service user goes to the front
// of the friends.
void SVURUserListManager::sortUserList() {
  if (!groupListArray_ || groupListArray_->empty()) return;
  auto& list = *groupListArray_;
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return rt::caseInsensitiveCompare(a->groupName, b->groupName) < 0;
  });
  for (size_t j = 1; j < list.size(); ++j) {
    for (size_t k = 0; k < j; ++k) {
      // A section with the negated id that sorted later is pulled up directly behind its class:
      // ids 12, 30, -12 become 12, -12, 30.
      if (list[k]->groupId >= 1 && list[j]->groupId == -list[k]->groupId) {
        auto moved = list[j];
        // Erasing at j does not shift position k, as k is smaller, so k + 1 is still the place
        // behind the class.
        list.erase(list.begin() + static_cast<long>(j));
        list.insert(list.begin() + static_cast<long>(k) + 1, moved);
      }
    }
  }
  // Has to follow the pairing, which would treat family (-1) as the companion of a group with id
  // 1. The stable form keeps the name order of the rest.
  std::stable_partition(list.begin(), list.end(),
                        [](const auto& g) { return g->groupId != kListFriendsSection && g->groupId != kListFamilySection; });
  auto friends = std::find_if(list.begin(), list.end(), [](const auto& g) { return g->groupId == kListFriendsSection; });
  auto family = std::find_if(list.begin(), list.end(), [](const auto& g) { return g->groupId == kListFamilySection; });
  if (friends != list.end() && family != list.end() && family < friends) std::iter_swap(friends, family);
  // Searched again because after a swap the old iterator points at the family section.
  friends = std::find_if(list.begin(), list.end(), [](const auto& g) { return g->groupId == kListFriendsSection; });
  if (friends != list.end()) {
    auto& members = (*friends)->memberArray;
    auto service = std::find_if(members.begin(), members.end(), [](const auto& m) { return m->userID == kListServiceUser; });
    // Moves the service user to the front and shifts those before it by one: 5, 8, 10086, 9
    // becomes 10086, 5, 8, 9.
    if (service != members.end()) std::rotate(members.begin(), service, service + 1);
  }
}

void SVURUserListManager::friendListChange(const rt::Notification& notification) {
  auto message = std::dynamic_pointer_cast<SVFriendListChangeMessage>(notification.object);
  // Drops objects of another type and changes meant for a user other than the signed-in one.
  if (!message || message->targetUserId != listCurrentUserId()) return;
  message->updateListOfGroupInfoArray(groupListArray_);
  // A changed list gets the full number of retries again, even if earlier requests had used them
  // up.
  retries_ = 0;
  updateUserStatusWithTcpConnected(true);
  rt::NotificationCenter::defaultCenter().postNotificationName(kPostListChangeNotification);
}

// When disconnected, marks members offline and refreshes the screens with reason 3, sending no
// query. When connected, rebuilds the id dictionary and asks for the states; the refresh follows
// with the answer.
void SVURUserListManager::updateUserStatusWithTcpConnected(bool connected) {
  if (!connected) {
    if (groupListArray_) {
      for (const auto& group : *groupListArray_) {
        for (const auto& member : group->memberArray) member->isOnline = 0;
      }
    }
    sendNotificationToRefreshUserList(3);
    return;
  }
  RelationDict byId;
  std::vector<uint32_t> ids;
  if (groupListArray_) {
    for (const auto& group : *groupListArray_) {
      for (const auto& member : group->memberArray) {
        auto& same = byId[std::to_string(member->userID)];
        // Tested before the push, so a user is asked for once however many sections hold them:
        // user 42 in two sections gives one id and two objects under "42".
        if (same.empty()) ids.push_back(static_cast<uint32_t>(member->userID));
        same.push_back(member);
      }
    }
  }
  relationDict_ = std::move(byId);
  sendUserIdArrayToTcp(std::move(ids));
}

// Splits the ids into queries of at most kQueryBatch: 1200 ids go out as 500, 500 and 200. The
// loop tests at the end, so an empty list still sends one query without ids.
void SVURUserListManager::sendUserIdArrayToTcp(std::vector<uint32_t> userIds) {
  if (!userModule_) return;
  const auto me = static_cast<uint32_t>(listCurrentUserId());
  size_t from = 0;
  do {
    const size_t to = std::min(userIds.size(), from + kQueryBatch);
    userModule_->queryUserStatus(std::vector<uint32_t>(userIds.begin() + static_cast<long>(from),
                                                       userIds.begin() + static_cast<long>(to)),
                                 me);
    from = to;
  } while (from < userIds.size());
}

// Kind 1 keeps the tens and sets the last digit to 1, so 23 becomes 21. Other kinds replace the
// tens and keep the last digit, so kind 2 with 17 gives 27.
int SVURUserListManager::onlinestatus_YES(int kind, int code) {
  return kind == 1 ? code - code % 10 + 1 : kind * 10 + code % 10;
}

// Kind 1 clears the last digit, so 23 becomes 20; other kinds leave the code as it is.
int SVURUserListManager::onlinestatus_ON(int kind, int code) { return kind == 1 ? code - code % 10 : code; }

void SVURUserListManager::sendNotificationToRefreshUserList(int reason) {
  if (groupListArray_) {
    for (const auto& group : *groupListArray_) {
      auto& members = group->memberArray;
      std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a->userRole > b->userRole; });
      // The later stable sort is the main key: members go by isOnlineNumber, highest first, and
      // equal ones keep the userRole order from the sort above.
      std::stable_sort(members.begin(), members.end(),
                       [](const auto& a, const auto& b) { return a->isOnlineNumber > b->isOnlineNumber; });
    }
  }
  // Must come after the member sorts, which would otherwise move the service user from the front
  // of the friends.
  sortUserList();
  rt::NotificationCenter::defaultCenter().postNotificationName(kStatusChangeNotification,
                                                               SVBoxedValue::create(rt::Json(reason)));
}

// An unknown section gives nil, a known one without members an empty vector. The vector is a copy,
// but its members are shared with the list.
std::optional<std::vector<std::shared_ptr<UserInfo>>> SVURUserListManager::getUserListByGroupId(int groupId) const {
  if (!groupListArray_) return std::nullopt;
  for (const auto& group : *groupListArray_) {
    if (group->groupId == groupId) return group->memberArray;
  }
  return std::nullopt;
}

// Builds new rows on each call, so editing one does not change the list. Unlike getGroupList,
// sections without members are included.
std::optional<std::vector<std::shared_ptr<GroupInfo>>> SVURUserListManager::getAllGroupInfo() const {
  if (!groupListArray_) return std::nullopt;
  std::vector<std::shared_ptr<GroupInfo>> rows;
  for (const auto& group : *groupListArray_) rows.push_back(listRowOf(*group));
  return rows;
}

std::shared_ptr<GroupInfo> SVURUserListManager::getGroupInfoByGroupId(int groupId) const {
  if (!groupListArray_) return nullptr;
  for (const auto& group : *groupListArray_) {
    if (group->groupId == groupId) return listRowOf(*group);
  }
  return nullptr;
}

void SVURUserListManager::onlineUserResponse(const std::vector<uint32_t>& /*users*/) {
  retries_ = 0;
  // An answer makes a waiting retry pointless, so it is cancelled before the screens are refreshed
  // with reason 1.
  rt::cancelPreviousPerformRequests(this, "retry");
  sendNotificationToRefreshUserList(1);
}

void SVURUserListManager::onlieUserRequestFailCode(long /*code*/) { retryLater(); }

// Handled like a refused request, so both kinds of failure draw on the same retry count.
void SVURUserListManager::timeoutOrDisconnectWithError(const rt::Status& /*error*/) { retryLater(); }

void SVURUserListManager::userStatusNotification(const rt::Json& /*object*/) { sendNotificationToRefreshUserList(2); }

void SVURUserListManager::retryLater() {
  // A failing link is not hammered: the request is retried with a doubling
  // delay and given up after a few tries.
  if (retries_ >= kMaxRetries) return;
  // Computed before the counter goes up: counts 0 to 4 give 1, 2, 4, 8 and 16 seconds.
  const auto delay = std::chrono::seconds(1 << retries_);
  ++retries_;
  // Leaves one retry pending at most. Each failure still counts: if three batches fail in a row
  // from a count of 0, only the 4-second retry remains.
  rt::cancelPreviousPerformRequests(this, "retry");
  std::weak_ptr<SVURUserListManager> weak = shared_from_this();
  rt::performAfterDelay(weak, "retry", delay, [weak] {
    // Calls the query directly, not friendListChange, which would reset the counter and let
    // retries go on without end.
    if (auto self = weak.lock()) self->updateUserStatusWithTcpConnected(true);
  });
}
