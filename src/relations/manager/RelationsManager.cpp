#include "relations/manager/RelationsManager.h"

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

namespace {

using Result = RelationsManager::Result;

Result okResult(std::shared_ptr<SVModel> record = nullptr) {
  Result result;
  result.ok = true;
  result.record = std::move(record);
  return result;
}

Result failure(const std::shared_ptr<SVRequestConnection>& request,
               const std::optional<rt::Status>& error) {
  Result result;
  result.error = error ? error->domain() : std::string();
  result.errorCode = error ? error->code() : 0;
  result.failedRequest = request ? request->type() : 0;
  return result;
}

// Failures meaning the request was answered already, elsewhere.
bool alreadyAnswered(long code) { return code == 4102 || code == 4000 || code == 4402; }

std::string signedInUser() { return CurrentUser::currentUserId().value_or(""); }

std::int64_t integerOf(const std::optional<rt::Json>& field) {
  return field ? rt::longLongValue(*field) : 0;
}

constexpr const char* kLastReadChange = SVTcpRootOperation::kLastReadChangeNotification;

}  // namespace

// One request (or a request and its follow-ups) in flight: the data
// controller that sends it and what its replies do. Held by the manager
// until its last reply; main queue only.
class RelationsManager::Call : public HeldCall {
 public:
  // Answer true when the call has had its last reply.
  using OnReply = std::function<bool(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                     const RequestResult&)>;
  using OnFailure = std::function<bool(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                       const std::optional<rt::Status>&)>;

  std::shared_ptr<SVURContactDatasController> controller = SVURContactDatasController::create();
  // The search requests' controller, for the calls that send those.
  std::shared_ptr<SVURSearchRelationDataController> search;
  OnReply onReply;
  OnFailure onFailure;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo, const RequestResult& result) override {
    if (onReply && onReply(request, userInfo, result)) end();
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override {
    if (!onFailure || onFailure(request, userInfo, error)) end();
  }

 private:
  void cancel() override {
    silence(controller.get());
    silence(search.get());
  }
};

RelationsManager::RelationsManager(UserSession&) : queue_(rt::SerialQueue::create(kQueueName)) {}

RelationsManager::~RelationsManager() {
  calls_.cancelAll();
  for (const auto& request : lookups_) {
    request->setCompletionBlock(nullptr);
    request->setFailedBlock(nullptr);
    request->cancel();
  }
  lookups_.clear();
  // The store work already queued runs to its end; its reports are dropped.
  queue_->sync([] {});
  calls_.dropReports();
}

namespace {

// The usual end of a failed request: one failure report to the caller.
template <class CallT, class Report>
void reportFailures(CallT& call, const Report& report) {
  call.onFailure = [report](const auto& request, const rt::Json&, const auto& error) {
    report(failure(request, error));
    return true;
  };
}

}  // namespace

std::shared_ptr<RelationsManager::Call> RelationsManager::newCall() {
  auto call = calls_.hold(std::make_shared<Call>());
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

RelationsManager::Completion RelationsManager::onCaller(Completion done) { return calls_.onCaller(std::move(done)); }

void RelationsManager::perform(std::function<Result()> work, Completion done) {
  queue_->async([work = std::move(work), done = std::move(done)] { done(work()); });
}

// ---- fetched records

void RelationsManager::loadPerson(const rt::Json& userId, const rt::Json& userInfo,
                                  Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  call->onReply = [this, report](const auto&, const rt::Json&, const RequestResult& result) {
    auto user = result.objectAs<SVFriendModel>();
    if (!user) {
      report(failure(nullptr, std::nullopt));
      return true;
    }
    perform(
        [user] {
          bool isFriend = false;
          bool isFamily = false;
          RelationStoreChanges::mergePerson(*user, isFriend, isFamily);
          if (isFamily) rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFamily);
          if (isFriend) rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFriend);
          return okResult(user);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->getUserInfo(userId, userInfo);
}

void RelationsManager::loadClass(std::int64_t classId, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  call->onReply = [this, report](const auto&, const rt::Json&, const RequestResult& result) {
    auto info = result.objectAs<SVModelClassInfo>();
    perform(
        [info] {
          if (!info) return failure(nullptr, std::nullopt);
          auto store = SVListDB::shareListDB();
          if (store->queryClassInfoByClassId(textOf(info->classId)))
            store->insertClassInfoWithClassInfo(info);
          return okResult(info);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->getClassInfoById(classId, nullptr);
}

void RelationsManager::loadGroup(std::int64_t groupId, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  call->onReply = [this, report](const auto&, const rt::Json&, const RequestResult& result) {
    auto group = result.objectAs<SVModelGroupInfo>();
    perform(
        [group] {
          if (!group) return failure(nullptr, std::nullopt);
          auto store = SVListDB::shareListDB();
          if (store->queryGroupInfoByGroupId(textOf(group->groupId)))
            store->insertGroupInfoWithGroupInfo(group);
          return okResult(group);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->getGroupInfoById(groupId, nullptr);
}

void RelationsManager::loadDiscussion(const rt::Json& groupId, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  // The information is followed by the members, which the call waits for.
  call->onReply = [this, report](const auto& request, const rt::Json&,
                                 const RequestResult& result) {
    if (!request || request->type() != SVURContactDatasController::kDiscussionInfoType) return true;
    auto info = result.objectAs<SVModelDiscussInfo>();
    perform(
        [info] {
          if (!info) return failure(nullptr, std::nullopt);
          auto store = SVListDB::shareListDB();
          if (store->queryDiscussInfoByGroupId(textOf(info->groupId)))
            store->insertDiscussionWithDiscussion(info);
          return okResult(info);
        },
        report);
    return !info;
  };
  call->onFailure = [report](const auto& request, const rt::Json&, const auto& error) {
    if (request && request->type() == SVURContactDatasController::kDiscussionInfoType)
      report(failure(request, error));
    return true;
  };
  call->controller->queryDiscussionInformationWithDiscussionId(groupId);
}

void RelationsManager::loadMembers(const std::string& listId, int listType, bool discussion,
                                   std::function<void(const MemberList&)> done) {
  queue_->async([listId, listType, discussion, report = calls_.onCaller(std::move(done))] {
    MemberList list;
    if (discussion && !listId.empty()) {
      // A discussion keeps its members apart from the other lists.
      list.people = SVModel::make<SVFriendModels>();
      if (auto stored = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId(listId))
        for (const auto& item : *stored)
          if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item))
            list.people->items().push_back(
                SVFriendModel::createWithDictionary(member->toDictionary()));
    } else if (!listId.empty()) {
      list.people = SVListDB::shareListDB()->queryFriendsByGroupId(listId, listType);
    }
    if (!list.people) list.people = SVModel::make<SVFriendModels>();
    list.buckets = list.people->sortByKey("userName");
    report(list);
  });
}

void RelationsManager::loadClassList(int kind, std::function<void(std::shared_ptr<SVModels>)> done) {
  queue_->async([kind, report = calls_.onCaller(std::move(done))] {
    std::shared_ptr<SVModels> entries;
    if (kind == 0) entries = RelationReads::classes();
    if (kind == 1) entries = RelationReads::schoolClasses();
    if (kind == 2) {
      entries = RelationReads::groups();
      auto idOf = [](const std::shared_ptr<ModelObject>& item) {
        auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
        return group && group->groupId ? rt::longLongValue(*group->groupId) : 0LL;
      };
      if (entries) {
        std::stable_sort(entries->items().begin(), entries->items().end(),
                         [&](const auto& a, const auto& b) { return idOf(a) > idOf(b); });
      }
    }
    report(entries);
  });
}

// ---- people

void RelationsManager::deleteFriend(const rt::Json& userId, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  const std::string id = rt::stringValue(userId);
  call->onReply = [this, report, id](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [id] {
          SVListDB::shareListDB()->deleteFriendWithFriendId(id);
          RelationStoreChanges::dropConversation(id, 0);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFriend);
          return okResult();
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->delFriend(userId, nullptr);
}

void RelationsManager::unbindFamily(const rt::Json& userId, const rt::Json& record,
                                    Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  const std::string id = rt::stringValue(userId);
  call->onReply = [this, report, id](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [id] {
          SVListDB::shareListDB()->deleteUserWithUserId(id, SVFriendModel::kFamilyList);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshFamily);
          return okResult();
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->delFamily(userId, record);
}

// ---- groups

void RelationsManager::joinGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done) {
  auto report = onCaller(std::move(done));
  if (!group) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, group](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group] {
          SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(group);
          const std::string id = textOf(group->groupId);
          RelationStoreChanges::addInformationLine("你已加入该群", id, 1);
          SVChainDataController::shareInstance()->requestGroupMembersWithGroupId(id);
          rt::postNotificationOnMainQueue(SVNotificationCenter::kRefreshGroup);
          return okResult(group);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->requestJoinGroup(integerOf(group->groupId),
                                     rt::longLongValue(rt::Json(signedInUser())), nullptr, nullptr);
}

void RelationsManager::quitGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done) {
  auto report = onCaller(std::move(done));
  if (!group) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, group](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [group] {
          auto list = SVModel::make<SVModelGroupInfos>();
          list->addObject(std::static_pointer_cast<ModelObject>(group));
          SVListDB::shareListDB()->deleteGroupInfosWithGroupInfos(list);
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

void RelationsManager::createGroup(const std::shared_ptr<SVModel>& param, Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  std::weak_ptr<Call> weakCall = call;
  call->onReply = [this, report, weakCall](const auto& request, const rt::Json&, const RequestResult& result) {
    auto group = result.objectAs<SVModelGroupInfo>();
    if (!group) {
      report(okResult());
      return true;
    }
    const bool complete = !textOf(group->groupAvatar).empty();
    const bool created = request && request->type() == SVURContactDatasController::kCreateGroupType;
    if (created && !complete) {
      // Stored as it came; its details follow.
      perform(
          [group] {
            SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(group);
            return okResult();
          },
          [](const Result&) {});
      auto self = weakCall.lock();
      if (!self) return true;
      self->controller->getGroupInfoById(integerOf(group->groupId), nullptr);
      return false;
    }
    perform(
        [group, complete] {
          auto lists = SVListDB::shareListDB();
          if (complete) lists->insertGroupInfoWithGroupInfo(group);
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

void RelationsManager::leaveClassOrGroup(const std::string& groupId, bool isClass, bool dissolve,
                                         Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
  call->search = SVURSearchRelationDataController::create();
  call->search->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  call->onReply = [this, report, groupId, isClass](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [groupId, isClass] {
          auto list = SVListDB::shareListDB();
          auto groups = SVModel::make<SVModelGroupInfos>();
          groups->addObject(SVModelGroupInfo::createWithDictionary({{"groupId", groupId}}));
          const long long number = rt::longLongValue(rt::Json(groupId));
          if (number > 0) {
            groups->addObject(SVModelGroupInfo::createWithDictionary({{"groupId", std::to_string(-number)}}));
          }
          list->deleteGroupInfosWithGroupInfos(groups);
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
  if (isClass) {
    call->search->doRequestQuitClassWithClassId(id);
  } else if (dissolve) {
    call->search->dissolveGroup(id);
  } else {
    call->search->quitGroup(id);
  }
}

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
          if (!result.removed) return result;
          // The badge follows when the conversation took unread messages with it.
          auto chat = SVTcpRootOperation::chatStore();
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
    const int kind = request ? request->type() : 0;
    if (kind == SVURContactDatasController::kDiscussionInfoType) {
      if (auto info = result.objectAs<SVModelDiscussInfo>())
        queue_->async([info] { SVListDB::shareListDB()->insertDiscussionWithDiscussion(info); });
      return false;
    }
    if (kind != SVURContactDatasController::kDiscussionMembersType) return false;
    // The information that led here comes back as the user info.
    auto discussion =
        userInfo.is_object() ? SVModelDiscussInfo::createWithDictionary(userInfo) : nullptr;
    auto reply = result.objectAs<SVDiscussionMembers>();
    perform(
        [discussion, reply] {
          if (!discussion) return failure(nullptr, std::nullopt);
          const std::string groupId = textOf(discussion->groupId);
          auto members = SVModel::make<SVDiscussionMembers>();
          if (reply)
            for (const auto& item : *reply)
              if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item)) {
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
  reportFailures(*call, report);
}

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
  auto stored = call->onReply;
  // Once the users are added, the discussion is read again as a creation reads it.
  call->onReply = [weakCall, stored, groupId](const auto& request, const rt::Json& userInfo,
                                              const RequestResult& result) {
    auto self = weakCall.lock();
    if (!self) return true;
    if (request && request->type() != SVURContactDatasController::kAddDiscussionMembersType)
      return stored(request, userInfo, result);
    self->controller->queryDiscussionInformationWithDiscussionId(userInfo.is_null() ? groupId
                                                                                    : userInfo);
    return false;
  };
  call->controller->addDiscussionMemberWithUserId(userIds, groupId);
}

void RelationsManager::removeDiscussionMember(const rt::Json& groupId, const rt::Json& userId,
                                              Completion done) {
  auto report = onCaller(std::move(done));
  auto call = newCall();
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
  if (!discussion || !discussion->groupId) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  const std::string id = textOf(discussion->groupId);
  call->onReply = [this, report, id](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [id] {
          auto store = SVListDB::shareListDB();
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
  renamed->groupName = rt::Json(name);
  call->onReply = [this, report, renamed, name](const auto&, const rt::Json&,
                                                const RequestResult&) {
    perform(
        [renamed, name] {
          SVListDB::shareListDB()->insertDiscussionWithDiscussion(renamed);
          const std::string id = textOf(renamed->groupId);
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

// ---- public accounts

void RelationsManager::followAccount(const std::shared_ptr<SVModelPublic>& account,
                                     Completion done) {
  auto report = onCaller(std::move(done));
  if (!account) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, account](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [account] {
          SVListDB::shareListDB()->insertPublicWithPublic(account);
          SVChainDataController::shareInstance()->requestPublicMenusWithPublicId(
              textOf(account->publicId), 240 + static_cast<int>(integerOf(account->type)));
          return okResult(account);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->addConcernPublicCode(integerOf(account->publicId), account->toDictionary());
}

void RelationsManager::unfollowAccount(const std::shared_ptr<SVModelPublic>& account,
                                       Completion done) {
  auto report = onCaller(std::move(done));
  if (!account) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, account](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [account] {
          auto list = SVModel::make<SVModelPublics>();
          list->addObject(std::static_pointer_cast<ModelObject>(account));
          SVListDB::shareListDB()->deletePublicsWithPublics(list);
          RelationStoreChanges::dropConversation(textOf(account->publicId),
                                                 integerOf(account->type) == 1 ? 6 : 7);
          return okResult(account);
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->cancelConcernPublicCode(integerOf(account->publicId), account->toDictionary());
}

void RelationsManager::unfollowAccount(const std::string& publicId, int type, Completion done) {
  auto report = onCaller(std::move(done));
  auto account = RelationReads::publicAccount(publicId, type);
  auto call = newCall();
  call->onReply = [this, report, account](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [account] {
          Result result = okResult(account);
          if (!account) return result;
          auto list = SVModel::make<SVModelPublics>();
          list->addObject(std::static_pointer_cast<ModelObject>(account));
          result.removed = SVListDB::shareListDB()->deletePublicsWithPublics(list);
          if (!result.removed) rt::Log::warn("unfollow: the account stays in the relation store");
          return result;
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  call->controller->cancelConcernPublicCode(rt::longLongValue(rt::Json(publicId)),
                                            account ? account->toDictionary() : rt::Json());
}

void RelationsManager::setAccountReceives(const std::shared_ptr<SVModelPublic>& account,
                                          bool receives, Completion done) {
  if (!account) return onCaller(std::move(done))(failure(nullptr, std::nullopt));
  auto stored = SVModelPublic::createWithDictionary(account->toDictionary());
  stored->isCancern = rt::Json(receives ? "1" : "0");
  perform(
      [stored] {
        Result result;
        result.ok = SVListDB::shareListDB()->insertPublicWithPublic(stored);
        result.record = stored;
        return result;
      },
      onCaller(std::move(done)));
}

// ---- relation requests

std::vector<std::shared_ptr<SVNotificationModel>> RelationsManager::readRelationRequests(
    const std::vector<int>& msgTypes) {
  std::vector<std::shared_ptr<SVNotificationModel>> found;
  auto store = SVNotificationDB::shareNotificationDB();
  for (int type : msgTypes) {
    auto list = store->queryNotificationByMsgType(type);
    if (!list) continue;
    for (const auto& item : list->items())
      if (auto notice = std::dynamic_pointer_cast<SVNotificationModel>(item))
        found.push_back(notice);
  }
  for (const auto& notice : found) {
    notice->isRead = true;
    store->insertNotificationWithNotification(notice);
  }
  auto centre = SVNotificationCenter::sharedInstance();
  const int total =
      centre->unreadNewFamilyMsg() + centre->unreadNewFriendMsg() + centre->unreadNewGroupMsg();
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVNotificationCenter::kRelationMsgChangeNotification, SVBoxedValue::create(rt::Json(total)));
  return found;
}

void RelationsManager::deleteRelationRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                             Completion done) {
  const std::string msgId =
      notice && notice->msgId ? rt::stringValue(*notice->msgId) : std::string();
  perform(
      [msgId] {
        Result result;
        result.ok = !msgId.empty() &&
                    SVNotificationDB::shareNotificationDB()->deleteNotificationWithMsgId(msgId);
        return result;
      },
      onCaller(std::move(done)));
}

void RelationsManager::acceptRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                     Completion done) {
  answerRequest(notice, true, std::move(done));
}

void RelationsManager::refuseRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                     Completion done) {
  answerRequest(notice, false, std::move(done));
}

void RelationsManager::answerRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                     bool accept, Completion done) {
  if (!notice || !notice->msgId) return onCaller(std::move(done))(failure(nullptr, std::nullopt));
  const std::string msgId = rt::stringValue(*notice->msgId);
  const int answer = accept ? 1 : 2;
  const char* text = accept ? kAccepted : kIgnored;
  auto mark = [answer, text](SVNotificationModel& row) {
    row.isHandle = true;
    row.isRead = true;
    row.handleResult = answer;
    row.resultDescripe = text;
  };
  // The notice is the screen's row: it shows the answer when the report
  // comes, on the calling queue, after the queue stored a marked copy.
  auto report = onCaller([notice, mark, done = std::move(done)](const Result& result) {
    if (result.ok) mark(*notice);
    if (done) done(result);
  });
  auto markedCopy = [notice, mark] {
    auto copy = SVNotificationModel::createWithDictionary(notice->toDictionary());
    mark(*copy);
    return copy;
  };
  auto call = newCall();
  call->onReply = [this, report, markedCopy, accept](const auto&, const rt::Json&, const RequestResult&) {
    auto stored = markedCopy();
    perform(
        [stored, accept] {
          RelationStoreChanges::storeAnswer(stored);
          if (accept) RelationStoreChanges::applyAgreement(stored);
          return okResult(stored);
        },
        report);
    return true;
  };
  call->onFailure = [this, report, markedCopy, accept](const auto& request, const rt::Json&,
                                                       const auto& error) {
    if (!error || !alreadyAnswered(error->code())) {
      report(failure(request, error));
      return true;
    }
    auto stored = markedCopy();
    perform(
        [stored, accept] {
          RelationStoreChanges::storeAnswer(stored);
          // This client stored nothing of the relation: its list comes again.
          auto chain = SVChainDataController::shareInstance();
          switch (accept && stored->msgType ? rt::intValue(*stored->msgType) : 0) {
            case 501:
              chain->requestFriendList();
              break;
            case 901:
              chain->requestFamilyList();
              break;
            case 103:
            case 104:
              chain->requestGroupList(true);
              break;
            default:
              break;
          }
          return okResult(stored);
        },
        report);
    return true;
  };
  if (accept) {
    call->controller->agreeNoticeId(rt::Json(msgId), rt::Json(msgId));
  } else {
    call->controller->refuseNoticeId(rt::Json(msgId), rt::Json(msgId));
  }
}

}  // namespace relations
