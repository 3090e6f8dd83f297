// The relations manager's groups and discussions.

#include "relations/manager/RelationsManagerCall.h"

#include <algorithm>
#include <utility>

#include "foundation/model/SVModels.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "relations/list/SVListDB.h"
#include "relations/manager/RelationReads.h"
#include "relations/manager/RelationStoreChanges.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/notice/SVNotificationCenter.h"
#include "relations/notice/SVNotificationModel.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestConnection.h"

namespace relations {

using namespace calls;

namespace {

// Posted after a member is removed from a discussion and after the user quits one, once the rows
// are gone.
constexpr const char* kLastReadChange = SVTcpRootOperation::kLastReadChangeNotification;

}  // namespace

// ---- groups

void RelationsManager::joinGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done) {
  // The null check comes after done is wrapped, so a null group is reported the same way as a
  // failed request, but with an empty error and zeros for the code and the request type. Nothing
  // is sent then.
  auto report = onCaller(std::move(done));
  if (!group) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, group](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group] {
          // The group is stored before the refresh is posted, so a page that reads the list on
          // that notification finds it.
          SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(group);
          const std::string id = textOf(group->groupId);
          RelationStoreChanges::addInformationLine("你已加入该群", id, 1);
          // The members come by a request of their own. The join is reported as done whatever
          // becomes of it.
          SVChainDataController::shareInstance()->requestGroupMembersWithGroupId(id);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
          return okResult(group);
        },
        report);
    // A join has one reply, so the call ends here. The store work holds its own copies of group
    // and report and doesn't need the call any more.
    return true;
  };
  // Set before the request goes out: a call without onFailure ends on a failure without telling
  // the caller.
  reportFailures(*call, report);
  call->controller->requestJoinGroup(integerOf(group->groupId),
                                     rt::longLongValue(rt::Json(signedInUser())), nullptr, nullptr);
}

// Leaves the group on the server first. The local rows are touched only in the reply, so a refused
// request leaves the list and the conversation as they were.
void RelationsManager::quitGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done) {
  auto report = onCaller(std::move(done));
  if (!group) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, group](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group] {
          // The store deletes groups by list, so the single group is wrapped in one.
          auto list = SVModel::make<SVModelGroupInfos>();
          list->addObject(std::static_pointer_cast<ModelObject>(group));
          SVListDB::shareListDB()->deleteGroupInfosWithGroupInfos(list);
          // Kind 1 is a group's conversation; discussions use 2 and classes 4 in the calls below.
          RelationStoreChanges::dropConversation(textOf(group->groupId), 1);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
          return okResult(group);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->quitGroup(integerOf(group->groupId), 0, nullptr);
}

// Creates a group in one or two steps. If the creation reply has an avatar, the group is stored
// and reported at once. If not, it is stored as it is, its information is requested on the same
// call, and the report waits for that second reply. Any failure on the way is reported once and
// ends the call.
void RelationsManager::createGroup(const std::shared_ptr<SVModel>& param, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  // The handler is kept inside the call, so a strong pointer captured in it would make the call
  // own itself and never be freed.
  std::weak_ptr<Call> weakCall = call;
  call->onReply = [this, report, weakCall](const auto& request, const rt::Json&, const RequestResult& result) {
    auto group = result.objectAs<SVModelGroupInfo>();
    // A success reply that holds no group still counts as success, but the caller gets no record
    // and nothing is stored.
    if (!group) {
      report(okResult());
      return true;
    }
    const bool complete = !textOf(group->groupAvatar).empty();
    // Tells the creation's reply from the information's. The second one goes on to the end even if
    // the avatar is still empty, so the information is asked for at most once.
    const bool created = request && request->type() == SVURContactDatasController::kCreateGroupType;
    if (created && !complete) {
      // Stored as it came; its details follow.
      perform(
          [group] {
            SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(group);
            return okResult();
          },
          [](const Result&) {});
      // For example, a creation reply with groupId 50 and no avatar is stored, group 50 is asked
      // for, and false keeps the call held. The reply to that has another type, so it falls
      // through to the report below.
      auto self = weakCall.lock();
      if (!self) return true;
      self->controller->getGroupInfoById(integerOf(group->groupId), nullptr);
      return false;
    }
    perform(
        [group, complete] {
          auto lists = SVListDB::shareListDB();
          // Without an avatar here, this is the information reply, and the row stored from the
          // creation reply is left alone.
          if (complete) lists->insertGroupInfoWithGroupInfo(group);
          // The creator is written as the group's first known member from the stored profile, with
          // role 3, without waiting for a member list. With no stored profile this row is skipped
          // and the creation still succeeds.
          if (auto profile = SVSqliteMgr::sharedInstance()->getUserInfo()) {
            auto members = SVModel::make<SVFriendModels>();
            members->addValueWithDictionary({{"userId", profile->userId.value_or(rt::Json(""))},
                                             {"userName", profile->realName.value_or(rt::Json(""))},
                                             {"groupId", group->groupId.value_or(rt::Json(""))},
                                             {"groupOrClassType", 1},
                                             {"avatar", profile->avatar.value_or(rt::Json(""))},
                                             {"role", 3}});
            lists->insertGroupMembersWithMembers(members);
          }
          return okResult(group);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->createGroup(param, nullptr);
}

// Serves three requests with one clean-up: quitting a class, dissolving a group and quitting a
// group. Here the caller has just an id, so the records to delete are built from it.
void RelationsManager::leaveClassOrGroup(const std::string& groupId, bool isClass, bool dissolve,
                                         Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  call->search = SVURSearchRelationDataController::create();
  // These requests go through the search controller, so the call must be its delegate too, or its
  // replies would never reach onReply and onFailure.
  call->search->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  call->onReply = [this, report, groupId, isClass](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [groupId, isClass] {
          auto list = SVListDB::shareListDB();
          auto groups = SVModel::make<SVModelGroupInfos>();
          groups->addObject(SVModelGroupInfo::createWithDictionary({{"groupId", groupId}}));
          // A positive id is deleted under both signs: "12" removes "12" and "-12". For "-12" or
          // "0" just the id as given is removed.
          const long long number = rt::longLongValue(rt::Json(groupId));
          if (number > 0) {
            groups->addObject(SVModelGroupInfo::createWithDictionary({{"groupId", std::to_string(-number)}}));
          }
          list->deleteGroupInfosWithGroupInfos(groups);
          // The class row is deleted by the same id whichever kind is being left; isClass decides
          // only the conversation's kind and the request sent.
          list->deleteClassInfoWithClassInfoId(groupId);
          RelationStoreChanges::dropConversation(groupId, isClass ? 4 : 1);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
          return okResult();
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  const int id = rt::intValue(rt::Json(groupId));
  // isClass is tested first, so dissolve has no effect for a class.
  if (isClass) {
    call->search->doRequestQuitClassWithClassId(id);
  } else if (dissolve) {
    call->search->dissolveGroup(id);
  } else {
    call->search->quitGroup(id);
  }
}

// Unlike quitGroup, this tells the caller whether the local row went, in result.removed, and
// updates the unread badge itself.
void RelationsManager::dissolveGroup(const std::shared_ptr<SVModelGroupInfo>& group,
                                     Completion done) {
  auto report = onCaller(std::move(done));
  if (!group) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, group](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group] {
          auto list = SVModel::make<SVModelGroupInfos>();
          list->addObject(std::static_pointer_cast<ModelObject>(group));
          Result result = okResult(group);
          result.removed = SVListDB::shareListDB()->deleteGroupInfosWithGroupInfos(list);
          // If the store removed nothing, the result is still ok, with removed false. The
          // conversation is then kept and no refresh is posted.
          if (!result.removed) return result;
          // The badge follows when the conversation took unread messages with it.
          auto chat = SVTcpRootOperation::chatStore();
          // Read before the conversation is dropped, as the difference is the only sign that
          // unread messages went with it: 7 before and 5 after posts the badge notification, 7 and
          // 7 doesn't. Without a chat store the conversation is still dropped, but the badge isn't
          // posted.
          const int unreadBefore = chat ? chat->unreadTotal() : 0;
          RelationStoreChanges::dropConversation(textOf(group->groupId), 1);
          if (chat && chat->unreadTotal() != unreadBefore) {
            rt::postNotificationOnMainQueue(SVTcpRootOperation::kUnreadNotification, nullptr, 0);
          }
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
          return result;
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->dissolutionGroup(integerOf(group->groupId), nullptr);
}

// ---- discussions

void RelationsManager::storeDiscussionReplies(const std::shared_ptr<Call>& call,
                                              Completion report) {
  // The information (stored as it comes) and then the members, which end the call.
  call->onReply = [this, report](const auto& request, const rt::Json& userInfo,
                                 const RequestResult& result) {
    // One handler serves several replies, told apart by request type; a missing request counts as
    // type 0.
    const int kind = request ? request->type() : 0;
    if (kind == SVURContactDatasController::kDiscussionInfoType) {
      if (auto info = result.objectAs<SVModelDiscussInfo>())
        queue_->async([info] { SVListDB::shareListDB()->insertDiscussionWithDiscussion(info); });
      // False keeps the call held, since the members are still to come. Ending here would lose the
      // report.
      return false;
    }
    // Other replies, such as the one to the creation itself, carry nothing to store and are passed
    // over without ending the call.
    if (kind != SVURContactDatasController::kDiscussionMembersType) return false;
    // The information that led here comes back as the user info.
    auto discussion =
        userInfo.is_object() ? SVModelDiscussInfo::createWithDictionary(userInfo) : nullptr;
    auto reply = result.objectAs<SVDiscussionMembers>();
    perform(
        [discussion, reply] {
          // The members can't be filed without their discussion, so user info that isn't an object
          // ends in a failure with no error text, though the request succeeded.
          if (!discussion) return failure(nullptr, std::nullopt);
          const std::string groupId = textOf(discussion->groupId);
          auto members = SVModel::make<SVDiscussionMembers>();
          if (reply)
            for (const auto& item : *reply)
              if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item)) {
                // Members are stamped with the discussion's id before they are stored, whatever
                // the reply gave them. Entries of another type are left out, and a reply without a
                // list gives an empty one.
                member->groupId = groupId;
                members->items().push_back(member);
              }
          SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members);
          Result result = okResult(discussion);
          result.members = members;
          return result;
        },
        report);
    return true;
  };
  // The first failure among the requests is reported and ends the call, so the caller isn't told
  // twice.
  reportFailures(*call, report);
}

// The caller hears nothing until the members have been stored, or until one of the requests fails.
void RelationsManager::createDiscussion(const std::string& userIds, Completion done) {
  auto call = newCall();
  storeDiscussionReplies(call, onCaller(std::move(done)));
  call->controller->disposeDscussionWithUserId(userIds);
}

void RelationsManager::addDiscussionMembers(const std::string& userIds, const rt::Json& groupId,
                                            Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  std::weak_ptr<Call> weakCall = call;
  storeDiscussionReplies(call, report);
  // Copied before onReply is replaced below; the new handler passes on to this one all replies but
  // that of the adding.
  auto stored = call->onReply;
  // Once the users are added, the discussion is read again as a creation reads it.
  call->onReply = [weakCall, stored, groupId](const auto& request, const rt::Json& userInfo,
                                              const RequestResult& result) {
    auto self = weakCall.lock();
    if (!self) return true;
    if (request && request->type() != SVURContactDatasController::kAddDiscussionMembersType)
      return stored(request, userInfo, result);
    // The user info of the adding's reply is taken as the discussion's id; when it is null, the id
    // given by the caller is used.
    self->controller->queryDiscussionInformationWithDiscussionId(userInfo.is_null() ? groupId
                                                                                    : userInfo);
    // The adding's reply isn't the last: the discussion's information and members follow on this
    // same call.
    return false;
  };
  call->controller->addDiscussionMemberWithUserId(userIds, groupId);
}

void RelationsManager::removeDiscussionMember(const rt::Json& groupId, const rt::Json& userId,
                                              Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  // The store takes text while the request takes the values as they came, so text copies are made
  // for the reply.
  const std::string group = rt::stringValue(groupId);
  const std::string user = rt::stringValue(userId);
  call->onReply = [this, report, group, user](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group, user] {
          SVListDB::shareListDB()->deleteDiscussionMemberWithGroupId(group, user);
          rt::postNotificationOnMainQueue(kLastReadChange);
          return okResult();
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->deleteDiscussionMemberWithUserId(userId, groupId, rt::longLongValue(userId));
}

void RelationsManager::quitDiscussion(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                                      Completion done) {
  auto report = onCaller(std::move(done));
  // The id is checked as well as the record, because it is dereferenced for the request below.
  if (!discussion || !discussion->groupId) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  // Copied now, so the clean-up uses the id that was sent even if the page changes its record
  // before the reply.
  const std::string id = textOf(discussion->groupId);
  call->onReply = [this, report, id](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [id] {
          auto store = SVListDB::shareListDB();
          // A discussion is spread over three places: its own row, its members' rows and its
          // conversation, kind 2. All are cleared before the notification, so listeners don't read
          // a half-removed discussion.
          store->deleteDiscussionWithGroupId(id);
          store->deleteDiscussionMembersWithGroupId(id);
          RelationStoreChanges::dropConversation(id, 2);
          rt::postNotificationOnMainQueue(kLastReadChange);
          return okResult();
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->quitDiscussionWithGroupId(*discussion->groupId);
}

void RelationsManager::renameDiscussion(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                                        const std::string& name, Completion done) {
  auto report = onCaller(std::move(done));
  if (!discussion || !discussion->groupId) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  // The stored row is a copy: the page's record changes on the page's queue.
  auto renamed = SVModelDiscussInfo::createWithDictionary(discussion->toDictionary());
  // The page's own record keeps its old name; the new one reaches the caller in the result's
  // record.
  renamed->groupName = rt::Json(name);
  call->onReply = [this, report, renamed, name](const auto&, const rt::Json&,
                                                const RequestResult&) {
    perform(
        [renamed, name] {
          SVListDB::shareListDB()->insertDiscussionWithDiscussion(renamed);
          const std::string id = textOf(renamed->groupId);
          // The line in the chat and the notification depend on the conversation having been
          // renamed. If it wasn't, the call still reports success, as the discussion's row already
          // has the new name.
          if (RelationStoreChanges::renameConversation(id, name, textOf(renamed->groupAvatar))) {
            RelationStoreChanges::addInformationLine("你修改讨论组名称为\"" + name + "\"", id, 2);
            rt::postNotificationOnMainQueue(kDiscussionRenamed);
          }
          return okResult(renamed);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->changeDiscussionNameWithGroupId(*discussion->groupId, rt::Json(name));
}

// No request is sent, so no call is held. The result's ok is the store's own answer, with no error
// text when it is false.
void RelationsManager::addInformationLine(const std::string& text, const std::string& peerId,
                                          int kind, Completion done) {
  perform(
      [text, peerId, kind] {
        Result result;
        result.ok = RelationStoreChanges::addInformationLine(text, peerId, kind);
        return result;
      },
      onCaller(std::move(done)));
}

}  // namespace relations
