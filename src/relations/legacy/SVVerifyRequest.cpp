/*
 * Sends the requests that answer a relation notice or reload relation data, and turns each reply
 * into a store update, a follow-up request and notifications. The sending methods all end in
 * send(), which files the request in the pending table under its address before starting it. When
 * a reply comes, requestFinished() takes the entry out and moves the text to the serial queue,
 * where handleReply() chooses a handler by the request's tag. Handlers go back to the main queue
 * for whatever they send, show or post, and list changes leave through postChange().
 */
#include "relations/legacy/SVVerifyRequest.h"

#include "foundation/model/SVModels.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVOtherDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/support/SharedInstance.h"
#include "im/legacy/SVTcpManager.h"
#include "im/legacy/SVTcpNotificationModule.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/legacy/SVFriendListChangeMessage.h"
#include "relations/list/SVListDB.h"
#include "request/graph/SVRequestHelper.h"

namespace {

// Turns the id text into a number, so that groupsReloaded() can compare it with the numeric ids of
// a reply.
long long verifyCurrentUserId() { return rt::longLongValue(rt::Json(CurrentUser::currentUserId().value_or(""))); }

std::shared_ptr<UserInfo> verifyMemberOf(const rt::Json& dict) {
  auto member = std::make_shared<UserInfo>();
  member->getdataFromDic(dict, 0);
  return member;
}

}  // namespace

// init() runs here and not in the constructor because it calls shared_from_this(), which works
// only once a shared_ptr owns the object.
std::shared_ptr<SVVerifyRequest> SVVerifyRequest::shareVerifyRequest() {
  return SharedInstance<SVVerifyRequest>::get([] {
    auto instance = std::make_shared<SVVerifyRequest>();
    instance->init();
    return instance;
  });
}

void SVVerifyRequest::init() {
  // Being serial, the queue handles one reply at a time.
  queue_ = rt::SerialQueue::create("ss");
  if (auto module = SVTcpManager::sharedInstance()->activateModuleByClass<SVTcpNotificationModule>()) {
    // Registered through a weak pointer, so the registration does not itself keep this object
    // alive.
    module->addDelegate(std::weak_ptr<SVTcpModuleDelegate>(shared_from_this()), rt::mainQueue());
  }
}

size_t SVVerifyRequest::pendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

// The meaning of state depends on the sender: the answer (0 or 1) for a notice, the notice type
// for a profile, 0 for a reload.
void SVVerifyRequest::send(const std::string& url, int tag, int state,
                           const std::shared_ptr<SVNotification>& notification, bool withHeader) {
  auto request = net::HttpRequest::requestWithURL(url);
  request->setTag(tag);
  request->setDelegate(std::weak_ptr<net::HttpRequestDelegate>(shared_from_this()));
  if (withHeader) SVRequestHelper::setHttpRequestHead(*request);
  {
    std::lock_guard lock(mutex_);
    // The entry has to exist before the request starts, or a quick reply would find nothing in
    // take() and be dropped. The entry also holds the request alive, so its address cannot come
    // back as the key of another request while the entry stands.
    pending_[request.get()] = Pending{request, state, notification};
  }
  request->startAsynchronous();
}

void SVVerifyRequest::sendAgreeOrDisagreeRequestWithType(int answer,
                                                         const std::shared_ptr<SVNotification>& notification) {
  if (!notification) return;
  const int noticeId = rt::intValue(rt::Json(notification->msgID.value_or("")));
  auto url = answer == 0 ? SVRequestHelper::urlOfAgreeVerify(noticeId) : SVRequestHelper::urlOfDisagreeVerify(noticeId);
  // The notice type becomes the tag and the answer becomes the state. Accepting a notice of type 4
  // sends tag 4 with state 0, and handleReply() knows it as an answer because 4 is below
  // kProfileTagBase.
  if (url) send(*url, notification->msgType, answer, notification, true);
}

void SVVerifyRequest::sendRequestDealWithSVNotificationAgree(bool agree,
                                                             const std::shared_ptr<SVNotification>& notification) {
  // Agreement maps to 0, not 1: the answer codes run opposite to the bool.
  sendAgreeOrDisagreeRequestWithType(agree ? 0 : 1, notification);
}

void SVVerifyRequest::sendGetUserInfoRequestWithUserID(int userId, int msgType, int /*databaseAutoID*/,
                                                       const std::shared_ptr<SVNotification>& notification) {
  if (auto url = SVRequestHelper::urlOfGetUserInfo(userId)) {
    // Adding the base keeps profile tags apart from answer tags: type 2 gives 102, type 3 gives
    // 103. This request goes without the header that the others set.
    send(*url, kProfileTagBase + msgType, msgType, notification, false);
  }
}

void SVVerifyRequest::reloadAllGroupInfoExceptFriendAndFamily() {
  if (auto url = SVRequestHelper::urlOfGetAllGroupInfoAndMember()) send(*url, kGroupsTag, 0, nullptr, true);
}

void SVVerifyRequest::reloadFamilyMember() {
  if (auto url = SVRequestHelper::urlOfGetFamilyMember()) send(*url, kFamilyTag, 0, nullptr, true);
}

// The group and member carry nothing but their ids, which is enough to name the person to take out
// of the section.
void SVVerifyRequest::deleteFriendAllInfoFromDatabase(int userId, int groupId) {
  auto group = std::make_shared<SVURGroupInfoData>();
  group->groupId = groupId;
  auto member = std::make_shared<UserInfo>();
  member->userID = userId;
  group->memberArray.push_back(member);
  postChange(1, {group});
}

// Finding and erasing happen under one lock, so a request is handed out at most once and a second
// call for it gets nullopt. The returned entry still owns the request.
std::optional<SVVerifyRequest::Pending> SVVerifyRequest::take(const net::HttpRequest& request) {
  std::lock_guard lock(mutex_);
  auto found = pending_.find(&request);
  if (found == pending_.end()) return std::nullopt;
  Pending pending = std::move(found->second);
  pending_.erase(found);
  return pending;
}

void SVVerifyRequest::requestFinished(net::HttpRequest& request) {
  auto pending = take(request);
  if (!pending) return;
  const int tag = request.tag();
  std::string text = request.responseString();
  // Tag and text are read before the hop, so the queue's block does not touch the request's
  // contents. The block holds only a weak pointer to this object and does nothing if it is gone by
  // then.
  queue_->async([weak = weak_from_this(), tag, pending = std::move(*pending), text = std::move(text)] {
    if (auto self = weak.lock()) self->handleReply(tag, pending, text);
  });
}

void SVVerifyRequest::requestFailed(net::HttpRequest& request) {
  // A failure just drops the entry. No alert is shown and the notice is not stamped, so its stored
  // state stays as it was.
  request.setDelegate({});
  (void)take(request);
}

void SVVerifyRequest::handleReply(int tag, const Pending& pending, const std::string& text) {
  // Text that does not parse becomes an empty object, which has no "ret" and so takes the refusal
  // path below.
  const rt::Json reply = rt::parseJson(text).value_or(rt::Json::object());
  const rt::Json& ret = rt::valueForKey(reply, "ret");
  if (ret.is_null() || rt::intValue(ret) != 0) {
    std::string message = rt::stringValue(rt::valueForKey(reply, "msg"));
    if (message.empty()) message = "提交失败";
    rt::mainQueue()->async([message] { ui::AlertView::create("温馨提示", message, nullptr, "确定")->show(); });
    return;
  }
  const rt::Json& data = rt::valueForKey(reply, "data");
  // By example: 10001 is the family, 10000 the groups, 8 an answer to a notice of type 8, and 102
  // or 103 a profile. Another profile tag, such as 108, matches no branch and its reply is
  // ignored.
  if (tag == kFamilyTag) {
    familyReloaded(data);
  } else if (tag == kGroupsTag) {
    groupsReloaded(data);
  } else if (tag < kProfileTagBase) {
    answered(pending);
  } else if (tag == kProfileTagBase + 2 || tag == kProfileTagBase + 3) {
    friendAdded(data);
  }
}

void SVVerifyRequest::answered(const Pending& pending) {
  const auto& notice = pending.notification;
  // Both answers are stamped, with 0 or 1 as the state; the follow-ups below are for acceptance
  // alone.
  if (notice) (void)SVOtherDB::shareOtherDB()->stampDatabaseRecordIsDealWith(notice->autoID, pending.state);
  if (notice && pending.state == 0) {
    switch (notice->msgType) {
      case 2: {
        // The notice keeps its senders as JSON text holding an array. The first one's userId is
        // used, and text that is no array, or an empty one, gives 0.
        const auto senders = rt::parseJson(notice->sendUserInfo.value_or("")).value_or(rt::Json::array());
        const int sender = senders.is_array() && !senders.empty() ? rt::intValue(rt::valueForKey(senders[0], "userId")) : 0;
        rt::mainQueue()->async([weak = weak_from_this(), sender, notice] {
          // Passing type 2 makes the tag 102, which brings the profile's reply to friendAdded().
          if (auto self = weak.lock()) self->sendGetUserInfoRequestWithUserID(sender, 2, 0, notice);
        });
        break;
      }
      // Type 8 reloads the family as well as the groups, while types 4, 6 and 16 reload the groups
      // alone.
      case 8:
        rt::mainQueue()->async([weak = weak_from_this()] {
          if (auto self = weak.lock()) {
            self->reloadFamilyMember();
            self->reloadAllGroupInfoExceptFriendAndFamily();
          }
        });
        break;
      case 4:
      case 6:
      case 16:
        rt::mainQueue()->async([weak = weak_from_this()] {
          if (auto self = weak.lock()) self->reloadAllGroupInfoExceptFriendAndFamily();
        });
        break;
      default:
        break;
    }
  }
  // Copied because pending is a reference that ends with the reply's handling, before the main
  // queue may run the block. This goes out for refusals too, and is queued behind any follow-up
  // request.
  const int answer = pending.state;
  rt::mainQueue()->async([answer] {
    rt::NotificationCenter::defaultCenter().postNotificationName(kFinishNotification,
                                                                 SVBoxedValue::create(rt::Json(answer)));
  });
}

void SVVerifyRequest::friendAdded(const rt::Json& data) {
  auto member = std::make_shared<UserInfo>();
  member->userID = rt::intValue(rt::valueForKey(data, "userId"));
  member->userName = rt::stringValue(rt::valueForKey(data, "realName"));
  member->realName = member->userName;
  member->avatar = rt::stringValue(rt::valueForKey(data, "avatar"));
  member->userRole = rt::intValue(rt::valueForKey(data, "userRole"));
  auto group = std::make_shared<SVURGroupInfoData>();
  // A fixed section with a negative id, as it is no group from the server; familyReloaded() uses
  // -1 in the same way.
  group->groupId = -2;
  group->groupName = "我的好友";
  group->quntype = 5;
  group->memberArray.push_back(member);
  postChange(0, {group});
}

void SVVerifyRequest::groupsReloaded(const rt::Json& data) {
  SVURGroupInfoList groups;
  const long long me = verifyCurrentUserId();
  // Data that is no array still leads to a posted change 5 with an empty list, unlike
  // familyReloaded(), which then posts nothing.
  if (data.is_array()) {
    auto store = SVListDB::shareListDB();
    for (const auto& entry : data) {
      if (!entry.is_object()) continue;
      auto row = std::make_shared<GroupInfo>();
      row->getdataFromDic(entry, 0);
      auto group = std::make_shared<SVURGroupInfoData>();
      group->groupId = row->classID;
      group->groupName = row->className_;
      group->groupAvatar = row->classAvatar;
      group->quntype = row->qunType;
      const rt::Json& members = rt::valueForKey(entry, "members");
      if (members.is_array()) {
        for (const auto& member : members) {
          // The user's own entry is left out of the posted members.
          if (rt::longLongValue(rt::valueForKey(member, "userId")) == me) continue;
          group->memberArray.push_back(verifyMemberOf(member));
        }
      }
      // A row is added only when the list store does not know the group; a known group's stored
      // row is left alone here.
      if (!store->queryGroupInfoByGroupId(std::to_string(row->classID))) {
        SVSqliteMgr::sharedInstance()->addTableObject(row);
      }
      groups.push_back(group);
    }
  }
  postChange(5, std::move(groups));
}

void SVVerifyRequest::familyReloaded(const rt::Json& data) {
  // An empty family posts no change, so listeners keep what they have.
  if (!data.is_array() || data.empty()) return;
  auto group = std::make_shared<SVURGroupInfoData>();
  group->groupId = -1;
  group->groupName = "我的家人";
  group->quntype = 9;
  for (const auto& entry : data) {
    auto member = std::make_shared<UserInfo>();
    member->userID = rt::intValue(rt::valueForKey(entry, "userId"));
    member->userName = rt::stringValue(rt::valueForKey(entry, "userName"));
    member->avatar = rt::stringValue(rt::valueForKey(entry, "avatar"));
    // The relation's name travels in the reserve field.
    member->reserve = rt::stringValue(rt::valueForKey(entry, "relationName"));
    group->memberArray.push_back(member);
  }
  postChange(2, {group});
}

// The types posted in this class are 0 for an added friend, 1 for a removed member, 2 for the
// family and 5 for the groups. The user id is taken when the message is built, not when it is
// delivered.
void SVVerifyRequest::postChange(int type, SVURGroupInfoList groups) {
  auto message = std::make_shared<SVFriendListChangeMessage>();
  message->friendListChangeType = type;
  message->targetUserId = verifyCurrentUserId();
  message->groupInfoArray = std::move(groups);
  rt::mainQueue()->async([message] {
    rt::NotificationCenter::defaultCenter().postNotificationName(kListChangeNotification, message);
  });
}
