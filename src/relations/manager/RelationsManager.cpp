/*
 * Fetches relation records from the server, reads stored member and class lists, and removes
 * friends and family members, keeping the store work off the calling queue. A server-backed method
 * wraps its completion with onCaller, takes a held call from newCall, sets the reply and failure
 * handlers and only then sends. The reply hands its store work to perform, which runs it on the
 * serial queue and passes the Result to the wrapped completion. The stored-list readers need no
 * request and go straight to the queue. Queued work captures values and shared pointers, while
 * reply handlers capture the manager itself and rely on the destructor to cancel them.
 */
#include "relations/manager/RelationsManager.h"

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

RelationsManager::RelationsManager(UserSession&) : queue_(rt::SerialQueue::create(kQueueName)) {}

// The order matters: the sources of new work stop first, then the queue is drained, and only then
// are reports dropped. Draining before cancelling would let a late reply queue more work behind
// the wait, and dropping reports earlier would miss those the last work still produces.
RelationsManager::~RelationsManager() {
  calls_.cancelAll();
  for (const auto& request : lookups_) {
    // Both blocks are cleared before the cancel, so a request that reports its own cancellation
    // finds no handler to run.
    request->setCompletionBlock(nullptr);
    request->setFailedBlock(nullptr);
    request->cancel();
  }
  lookups_.clear();
  // The store work already queued runs to its end; its reports are dropped.
  queue_->sync([] {});
  calls_.dropReports();
}

// The call is held by calls_ from the start, so it outlives the method that made it. The caller
// has to set its handlers before sending through call->controller.
std::shared_ptr<RelationsManager::Call> RelationsManager::newCall() {
  auto call = calls_.hold(std::make_shared<Call>());
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

// Has to run on the queue the report should come back to, so before any hop to the manager's
// queue.
RelationsManager::Completion RelationsManager::onCaller(Completion done) { return calls_.onCaller(std::move(done)); }

// done runs on the manager's queue right after work, so callers pass a completion already wrapped
// by onCaller; a bare one would reach the screen on the wrong queue. Jobs run one at a time in the
// order they were queued, so a later read sees the writes queued before it.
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
    // A reply that holds no person is reported as a failure at once, without a trip through the
    // queue.
    if (!user) {
      report(failure(nullptr, std::nullopt));
      return true;
    }
    perform(
        [user] {
          // Both flags can come back true, and then both lists are refreshed. A person in neither
          // list is still reported as ok, with nothing announced.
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
          // The query serves as a membership test: a class that is not stored yet is reported to
          // the caller but not added, so merely looking at a class does not put it into the store.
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
          // As in loadClass, this only refreshes a group already stored; the key is the id in the
          // reply, not the one asked for.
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
    // Another reply, such as the members, ends the call without a report, because the information
    // reply has already given the only one.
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
    // The return value tells whether the call is finished: with the information in hand it is
    // false and the call stays held for the members, without it there is nothing more to wait for.
    return !info;
  };
  // Only a failed information request is reported. When the members fail, the caller already has
  // its result, and a second report would break the rule of one report for each call.
  call->onFailure = [report](const auto& request, const rt::Json&, const auto& error) {
    if (request && request->type() == SVURContactDatasController::kDiscussionInfoType)
      report(failure(request, error));
    return true;
  };
  call->controller->queryDiscussionInformationWithDiscussionId(groupId);
}

void RelationsManager::loadMembers(const std::string& listId, int listType, bool discussion,
                                   std::function<void(const MemberList&)> done) {
  // The capture wraps done while still on the calling queue; wrapping it inside the lambda would
  // bind the report to the manager's queue.
  queue_->async([listId, listType, discussion, report = calls_.onCaller(std::move(done))] {
    MemberList list;
    if (discussion && !listId.empty()) {
      // A discussion keeps its members apart from the other lists.
      list.people = SVModel::make<SVFriendModels>();
      // Members are rebuilt as SVFriendModel through their dictionaries, so both sorts of list can
      // be sorted and returned as one type. Entries of another type are skipped.
      if (auto stored = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId(listId))
        for (const auto& item : *stored)
          if (auto member = std::dynamic_pointer_cast<SVDiscussionMember>(item))
            list.people->items().push_back(
                SVFriendModel::createWithDictionary(member->toDictionary()));
    } else if (!listId.empty()) {
      list.people = SVListDB::shareListDB()->queryFriendsByGroupId(listId, listType);
    }
    // An empty listId or a query without a result arrives here as null; the empty list lets
    // sortByKey run and spares the caller a null test on people.
    if (!list.people) list.people = SVModel::make<SVFriendModels>();
    list.buckets = list.people->sortByKey("userName");
    report(list);
  });
}

void RelationsManager::loadClassList(int kind, std::function<void(std::shared_ptr<SVModels>)> done) {
  queue_->async([kind, report = calls_.onCaller(std::move(done))] {
    // Stays null for a kind other than 0, 1 or 2 and is reported that way, so the completion has
    // to test it.
    std::shared_ptr<SVModels> entries;
    if (kind == 0) entries = RelationReads::classes();
    if (kind == 1) entries = RelationReads::schoolClasses();
    if (kind == 2) {
      entries = RelationReads::groups();
      // Ids are compared as numbers, so 10 goes before 9, which text order would reverse. An item
      // without an id counts as 0: the ids 9, none, 10 come out as 10, 9, none.
      auto idOf = [](const std::shared_ptr<ModelObject>& item) {
        auto group = std::dynamic_pointer_cast<SVModelGroupInfo>(item);
        return group && group->groupId ? rt::longLongValue(*group->groupId) : 0LL;
      };
      if (entries) {
        // The stable sort keeps entries with equal keys, such as several without an id, in the
        // order they were read.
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
          // This runs only after the server's reply, so a failed request leaves the friend and the
          // chat in place.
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
          // Only the family list is named here; unlike deleteFriend, the conversation is kept and
          // the friend list is not announced.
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

}  // namespace relations
