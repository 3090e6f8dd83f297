/*
 * Carries the results of relation events into the local stores: a person's fresh details, an
 * answered notice, a renamed or dropped conversation. Relation rows are changed through the list
 * store, conversations through the chat store, and screens are told through notifications posted
 * on the main queue. applyAgreement is where these meet: it picks the steps by message type,
 * storing people before posting the refresh and writing an information line where the chat should
 * show one. Conversations are addressed by a numeric peer id and a kind, 0 for a single person, 1
 * for a group and 2 for a discussion.
 */
#include "relations/manager/RelationStoreChanges.h"

#include <fmt/format.h>

#include <cmath>
#include <future>

#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/message/SVChatMessaegModel.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/family/SVFamilyDB.h"
#include "relations/family/SVFamilyModel.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/notice/SVNotificationModel.h"

namespace relations {

namespace {

// The chat store takes numeric ids while relation rows hold text; an empty id becomes 0.
int idNumber(const std::string& id) { return id.empty() ? 0 : rt::intValue(rt::Json(id)); }

}  // namespace

// Copies a person's new details to every place they are stored, then reports through the two flags
// whether they are a friend or family member.
void RelationStoreChanges::mergePerson(const SVFriendModel& user, bool& isFriend, bool& isFamily) {
  auto listDB = SVListDB::shareListDB();
  const std::string id = textOf(user.userId);
  const bool named = !user.displayName().empty();
  // Read and written back under the store's lock in one transaction, so a
  // row deleted meanwhile (a friend deleted, family unbound) stays deleted.
  listDB->performBatch([&] {
    // There is one row for each list the person is in, and all of them are updated. A person with
    // no row gets none, so this never adds anyone.
    if (auto rows = listDB->queryFriendsWithFriendId(id); rows && rows->count() > 0) {
      for (const auto& item : rows->items()) {
        auto row = std::dynamic_pointer_cast<SVFriendModel>(item);
        if (!row) continue;
        // A reply without a name leaves the stored one (never a poorer name).
        if (named) {
          row->realName = user.realName;
          row->userName_ = user.userName_;
        }
        // From here on, values are copied even when empty. The list id, type and relation role are
        // deliberately absent from the copied fields: they belong to the stored row, and copying
        // them would move it to another list or lose a binding.
        row->avatar = user.avatar;
        row->nickName = user.nickName;
        row->nameCard = user.nameCard;
        row->sex = user.sex;
        row->birthdayType = user.birthdayType;
        row->birthday = user.birthday;
        row->nowAddress = user.nowAddress;
        row->myselfIntroduce = user.myselfIntroduce;
        row->updateType = user.updateType;
        row->duties = user.duties;
        row->mobile = user.mobile;
      }
      listDB->insertFriendsWithFriends(rows);
    }
    if (auto stored = listDB->queryDiscussionMembersWithDiscussionMemberId(id);
        stored && stored->count() > 0) {
      for (const auto& item : stored->items()) {
        auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item);
        if (!member) continue;
        if (named) member->userName = rt::Json(user.displayName());
        member->avatar = user.avatar;
        member->updateType = user.updateType;
      }
      listDB->insertDiscussionMembersWithDiscussionMembers(stored);
    }
  });
  // The conversation update writes name and avatar together, so a reply without a name skips both
  // instead of blanking the title.
  if (named) {
    (void)SVSqliteMgr::sharedInstance()->chatStore()->updateSessionNameAndAvatar(
        idNumber(id), 0, user.displayName(), textOf(user.avatar));
  }
  // Asked after the batch, so the flags tell what is stored now and not what the reply claims.
  isFamily = listDB->isFamilyWithUserID(id);
  isFriend = listDB->isFriendWithUserID(id);
}

bool RelationStoreChanges::dropConversation(const std::string& peerId, int kind) {
  if (peerId.empty()) return false;
  return SVSqliteMgr::sharedInstance()->chatStore()->deleteSessionByUIdAndSessType(idNumber(peerId),
                                                                                   kind);
}

bool RelationStoreChanges::addInformationLine(const std::string& text, const std::string& peerId,
                                              int kind) {
  auto store = SVTcpRootOperation::chatStore();
  if (!store || peerId.empty()) return false;
  // The line takes the road of the server's relation lines: a text message
  // of content type -1 from the peer (a friend) or in the group.
  auto line = SVTextChatMessaegModel::create();
  line->contextType = -1;
  line->messageType = SVChatMessaegModel::kChatMessageType;
  line->content = text;
  line->groupType = kind;
  const int peer = idNumber(peerId);
  // For a friend the line runs from the peer to the current user with no group. For any other kind
  // the peer id is the group and no sender is set.
  if (kind == 0) {
    line->groupID = 0;
    line->fromUserID = peer;
    line->setToUserID(idNumber(CurrentUser::currentUserId().value_or("")));
  } else {
    line->groupID = peer;
  }
  // Fractions of a second are cut off, so 1000.9 is stored as 1000.
  line->setCreateTime(std::trunc(rt::Date::now().timeIntervalSince1970()));
  // The promise is shared with the callback, which may still run after the wait below has given
  // up; a local promise would be gone by then.
  auto stored = std::make_shared<std::promise<bool>>();
  auto done = stored->get_future();
  store->storeReceived(line, [stored](bool kept) { stored->set_value(kept); });
  // False means not confirmed in time as well as not kept: after a timeout the line may still be
  // stored. get() is reached only once the result is ready, so it cannot block.
  return done.wait_for(kLineWait) == std::future_status::ready && done.get();
}

bool RelationStoreChanges::renameConversation(const std::string& discussionId,
                                              const std::string& name, const std::string& avatar) {
  auto chat = SVSqliteMgr::sharedInstance()->chatStore();
  // Only an existing conversation is renamed. The result tells whether there was one, not whether
  // the update succeeded.
  if (!chat->getSessionHisByUIdAndSessType(idNumber(discussionId), 2)) return false;
  (void)chat->updateSessionNameAndAvatar(idNumber(discussionId), 2, name, avatar);
  return true;
}

void RelationStoreChanges::storeAnswer(const std::shared_ptr<SVNotificationModel>& notice) {
  if (notice) SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice);
}

void RelationStoreChanges::applyAgreement(const std::shared_ptr<SVNotificationModel>& notice) {
  if (!notice) return;
  const rt::Json description = notice->msgDesc.value_or(rt::Json::object());
  // The first user listed supplies the name and id for the information lines; a missing or empty
  // list gives an empty object.
  const rt::Json actor =
      notice->optUsers && notice->optUsers->is_array() && !notice->optUsers->empty()
          ? (*notice->optUsers)[0]
          : rt::Json::object();
  // Builds family or friend rows from the notice's users by adding the list id and plain type 0 to
  // each. A relationRole below 0 means no role, while 0 is written as a value.
  auto actors = [&](const char* listId, int relationRole) {
    auto list = SVModel::make<SVFriendModels>();
    if (notice->optUsers && notice->optUsers->is_array()) {
      bool first = true;
      // Each user is copied, so the added keys do not end up in the notice itself.
      for (rt::Json user : *notice->optUsers) {
        user["groupId"] = listId;
        user["groupOrClassType"] = 0;
        // Only the first user receives the role; any further users are stored without one from
        // here.
        if (first && relationRole >= 0) user["relationRole"] = relationRole;
        first = false;
        list->addValueWithDictionary(user);
      }
    }
    return list;
  };
  // A notice without a message type is read as 0 and falls to the default, which changes nothing.
  switch (notice->msgType ? rt::intValue(*notice->msgType) : 0) {
    case 501:
      SVListDB::shareListDB()->insertFriendsWithFriends(actors(SVFriendModel::kFriendsList, -1));
      rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFriend);
      addInformationLine(fmt::format("你已添加了{},现在可以开始聊天了",
                                     rt::stringValue(rt::valueForKey(actor, "userName"))),
                         rt::stringValue(rt::valueForKey(actor, "userId")), 0);
      break;
    case 901: {
      // The role and sex in the notice are translated into the family store's relation id, which
      // becomes the person's relationRole. When no relation matches, 0 is stored.
      auto relation = SVFamilyDB::shareInstance()->getRelationIdWithFamilyId(
          rt::intValue(rt::valueForKey(description, "role")),
          rt::intValue(rt::valueForKey(description, "sex")));
      SVListDB::shareListDB()->insertFriendsWithFriends(
          actors("-1", relation ? relation->RELATION_ID : 0));
      rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFamily);
      break;
    }
    case 103:
      // The line goes into the group's conversation (kind 1), addressed by qunId, although its
      // text names the person who joined.
      addInformationLine(
          fmt::format("你同意{}加入该群", rt::stringValue(rt::valueForKey(actor, "userName"))),
          rt::stringValue(rt::valueForKey(description, "qunId")), 1);
      SVNotificationCenter::sharedInstance()->notificationOfJoinGroup(notice);
      rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
      break;
    // Handled as 103, but without an information line.
    case 104:
      SVNotificationCenter::sharedInstance()->notificationOfJoinGroup(notice);
      rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
      break;
    default:
      break;
  }
}

}  // namespace relations
