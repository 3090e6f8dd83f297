#include "relations/contact/ContactsData.h"

#include <optional>

#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/notice/SVNotificationCenter.h"

namespace relations {

struct ContactsData::State {
  std::string userId;
  std::shared_ptr<rt::Queue> queue;
  // Data queue only: what was read, and the store's stamp when it was.
  std::shared_ptr<SVURKeyModels> buckets;
  std::optional<SQLiteConnection::ChangeStamp> bucketsStamp;
  std::shared_ptr<SVFriendModels> friendsRead;  // what the buckets were made from
  std::optional<SQLiteConnection::ChangeStamp> friendsStamp;
  std::shared_ptr<const SearchLists> lists;
  std::optional<SQLiteConnection::ChangeStamp> listsStamp;

  // The store when it is bound to this user, else nothing.
  std::shared_ptr<SVListDB> store() const {
    auto store = SVListDB::shareListDB();
    return store->userID() == userId ? store : nullptr;
  }

  std::shared_ptr<SVFriendModels> readFriends(const std::shared_ptr<SVListDB>& store) const {
    auto friends = store ? store->queryFriendsByGroupId(SVFriendModel::kFriendsList, 0) : nullptr;
    return withoutMe(friends ? friends : SVModel::make<SVFriendModels>());
  }

  // The list without the signed-in user (a list of its own over the same people).
  std::shared_ptr<SVFriendModels> withoutMe(const std::shared_ptr<SVFriendModels>& friends) const {
    auto kept = SVModel::make<SVFriendModels>();
    kept->items() = friends->items();
    const long long myId = rt::longLongValue(rt::Json(userId));
    // Every row of the user goes: a list written by two syncs can hold one twice.
    std::erase_if(kept->items(), [myId](const auto& item) {
      auto person = std::static_pointer_cast<SVFriendModel>(item);
      return person->userId && rt::longLongValue(*person->userId) == myId;
    });
    return kept;
  }

  // The kept buckets, read again when the store changed since.
  std::shared_ptr<SVURKeyModels> currentBuckets() {
    auto lists = store();
    const auto stamp = lists ? lists->changeStamp() : std::nullopt;
    if (buckets && stamp && stamp == bucketsStamp) return buckets;
    auto friends = lists ? lists->queryFriendsByGroupId(SVFriendModel::kFriendsList, 0) : nullptr;
    if (!friends) friends = SVModel::make<SVFriendModels>();
    friendsRead = friends;
    friendsStamp = stamp;
    buckets = withoutMe(friends)->sortByKey("userName");
    bucketsStamp = stamp;
    return buckets;
  }

  // The friends as last read for the buckets while the store is unchanged,
  // else read now (the search lists them all, the signed-in user too).
  std::shared_ptr<SVFriendModels> friendsFor(const std::shared_ptr<SVListDB>& lists,
                                             const std::optional<SQLiteConnection::ChangeStamp>& stamp) {
    if (friendsRead && stamp && stamp == friendsStamp) return friendsRead;
    return lists->queryFriendsByGroupId(SVFriendModel::kFriendsList, 0);
  }

  std::shared_ptr<const SearchLists> currentLists() {
    auto lists = store();
    const auto stamp = lists ? lists->changeStamp() : std::nullopt;
    if (this->lists && stamp && stamp == listsStamp) return this->lists;
    auto read = std::make_shared<SearchLists>();
    if (lists) {
      read->emplace_back("我的好友", friendsFor(lists, stamp));
      read->emplace_back("我的家人", lists->queryFriendsByGroupId(SVFriendModel::kFamilyList, 0));
      if (auto classes = lists->getAllClassInfos())
        for (const auto& item : *classes)
          if (auto info = std::dynamic_pointer_cast<SVModelClassInfo>(item))
            read->emplace_back(textOf(info->className_), lists->queryFriendsByGroupId(textOf(info->classId), 4));
      if (auto groups = lists->getAllGroupInfos())
        for (const auto& item : *groups)
          if (auto info = std::dynamic_pointer_cast<SVModelGroupInfo>(item))
            read->emplace_back(textOf(info->groupName), lists->queryFriendsByGroupId(textOf(info->groupId), 1));
    }
    this->lists = read;
    listsStamp = stamp;
    return read;
  }
};

ContactsData::ContactsData(UserSession& session) : state_(std::make_shared<State>()) {
  state_->userId = session.userId();
  state_->queue = rt::SerialQueue::create("contacts.data");
}

ContactsData::~ContactsData() {
  state_->queue->sync([] {});
}

void ContactsData::prepare() {
  state_->queue->async([state = state_] {
    (void)state->currentBuckets();
    // Queued behind a load asked for meanwhile, which then waits for less.
    state->queue->async([weak = std::weak_ptr<State>(state)] {
      if (auto state = weak.lock()) (void)state->currentLists();
    });
  });
}

void ContactsData::loadFriends(const FriendsRequest& request, std::function<void(FriendsLoad)> completion) {
  auto caller = rt::currentQueue();
  state_->queue->async([state = state_, request, completion = std::move(completion), caller] {
    FriendsLoad load;
    if (request.ownModels) {
      auto friends = state->readFriends(state->store());
      for (const auto& item : friends->items()) {
        auto person = std::static_pointer_cast<SVFriendModel>(item);
        const std::string id = textOf(person->userId);
        for (const auto& member : request.memberIds)
          if (member == id) person->isMember = 1;
        for (const auto& chosen : request.chosenIds)
          if (chosen == id) person->isSelect = 1;
      }
      load.buckets = friends->sortByKey("userName");
    } else {
      // A list of this load's own over the kept sections: the screen puts
      // its fixed rows in front.
      load.buckets = SVURKeyModels::create();
      load.buckets->items() = state->currentBuckets()->items();
    }
    auto notices = SVNotificationCenter::sharedInstance();
    load.newFriend = notices && notices->unreadNewFriendMsg() > 0;
    load.newFamily = notices && notices->unreadNewFamilyMsg() > 0;
    load.newGroup = notices && notices->unreadNewGroupMsg() > 0;
    caller->async([completion, load = std::move(load)]() mutable { completion(std::move(load)); });
    // A reload follows a change of the relations: the search's lists too are
    // read again now rather than at the next keystroke.
    (void)state->currentLists();
  });
}

std::shared_ptr<const ContactsData::SearchLists> ContactsData::searchLists() {
  std::shared_ptr<const SearchLists> lists;
  state_->queue->sync([&] { lists = state_->currentLists(); });
  return lists;
}

}  // namespace relations
