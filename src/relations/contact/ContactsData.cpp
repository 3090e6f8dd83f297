#include "relations/contact/ContactsData.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationPinyin.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/notice/SVNotificationCenter.h"

namespace relations {

namespace {

// The search's lists (every record of every list) are read this long after
// the friends are listed: not while the tab's first frame is drawn, whose
// pages would then be faulted in beside theirs on the same cores. A search
// begun before reads them at its first keystroke.
constexpr auto kSearchListsDelay = std::chrono::milliseconds(500);

}  // namespace

struct ContactsData::State {
  std::string userId;
  std::shared_ptr<rt::Queue> queue;
  // Data queue only: what was read, and the store's stamp when it was.
  std::shared_ptr<const ListedSections> listed;
  std::optional<SQLiteConnection::ChangeStamp> listedStamp;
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

  // The friends without the signed-in user in letter sections, as
  // sortByKey("userName") buckets their records: one stable sort over
  // (section, "#" last; spelling), so equal spellings keep the store's order.
  std::shared_ptr<const ListedSections> listFriends(const ListedFriends& people) const {
    const long long myId = rt::longLongValue(rt::Json(userId));
    struct Entry {
      std::uint32_t index;
      char section;
      std::uint32_t spellingOffset;
      std::uint32_t spellingLength;
    };
    std::vector<Entry> entries;
    entries.reserve(people.size());
    std::string spellings;
    spellings.reserve(people.textBytes() * 2);
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < people.size(); ++i) {
      const auto person = people[i];
      if (rt::longLongValue(rt::Json(std::string(person.userId))) == myId) continue;
      // The name's spelling and section as SVFriendModel::sortTexts gives them.
      const std::string spelling = pinyinOf(person.name);
      const std::string section = indexLetterOf(spelling);
      entries.push_back(Entry{static_cast<std::uint32_t>(i), section.front(),
                              static_cast<std::uint32_t>(spellings.size()),
                              static_cast<std::uint32_t>(spelling.size())});
      spellings += spelling;
      textBytes += person.userId.size() + person.name.size() + person.avatar.size();
    }
    const std::string_view spelled(spellings);
    std::stable_sort(entries.begin(), entries.end(), [spelled](const Entry& a, const Entry& b) {
      const bool hashA = a.section == '#';
      const bool hashB = b.section == '#';
      if (hashA != hashB) return hashB;
      if (a.section != b.section) return a.section < b.section;
      return spelled.substr(a.spellingOffset, a.spellingLength) < spelled.substr(b.spellingOffset, b.spellingLength);
    });
    auto listed = std::make_shared<ListedSections>();
    listed->friends.reserve(entries.size(), textBytes);
    for (const Entry& entry : entries) {
      if (listed->keys.empty() || listed->keys.back().front() != entry.section) {
        listed->keys.emplace_back(1, entry.section);
        listed->starts.push_back(listed->friends.size());
      }
      listed->friends.add(people[entry.index]);
    }
    return listed;
  }

  // The kept listed friends, read again when the store changed since.
  std::shared_ptr<const ListedSections> currentListed() {
    auto lists = store();
    const auto stamp = lists ? lists->changeStamp() : std::nullopt;
    if (listed && stamp && stamp == listedStamp) return listed;
    listed = listFriends(lists ? lists->listedFriendsByGroupId(SVFriendModel::kFriendsList, 0) : ListedFriends{});
    listedStamp = stamp;
    return listed;
  }

  // The search's lists read on the data's queue a while from now.
  void readListsLater(const std::shared_ptr<State>& self) {
    rt::afterDelay(kSearchListsDelay, queue, [weak = std::weak_ptr<State>(self)] {
      if (auto state = weak.lock()) (void)state->currentLists();
    });
  }

  std::shared_ptr<const SearchLists> currentLists() {
    auto lists = store();
    const auto stamp = lists ? lists->changeStamp() : std::nullopt;
    if (this->lists && stamp && stamp == listsStamp) return this->lists;
    auto read = std::make_shared<SearchLists>();
    if (lists) {
      // The search lists every friend, the signed-in user too.
      read->emplace_back("我的好友", lists->queryFriendsByGroupId(SVFriendModel::kFriendsList, 0));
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
    (void)state->currentListed();
    state->readListsLater(state);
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
      load.listed = state->currentListed();
    }
    auto notices = SVNotificationCenter::sharedInstance();
    load.newFriend = notices && notices->unreadNewFriendMsg() > 0;
    load.newFamily = notices && notices->unreadNewFamilyMsg() > 0;
    load.newGroup = notices && notices->unreadNewGroupMsg() > 0;
    caller->async([completion, load = std::move(load)]() mutable { completion(std::move(load)); });
    // A reload follows a change of the relations: the search's lists too are
    // read again soon rather than at the next keystroke.
    state->readListsLater(state);
  });
}

std::shared_ptr<const ContactsData::SearchLists> ContactsData::searchLists() {
  std::shared_ptr<const SearchLists> lists;
  state_->queue->sync([&] { lists = state_->currentLists(); });
  return lists;
}

}  // namespace relations
