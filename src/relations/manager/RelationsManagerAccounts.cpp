// The relations manager's public accounts and relation requests.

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

// ---- public accounts

void RelationsManager::followAccount(const std::shared_ptr<SVModelPublic>& account,
                                     Completion done) {
  // Wrapped before the null test, so a missing account is also reported through the calling queue.
  auto report = onCaller(std::move(done));
  if (!account) return report(failure(nullptr, std::nullopt));
  auto call = newCall();
  call->onReply = [this, report, account](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [account] {
          SVListDB::shareListDB()->insertPublicWithPublic(account);
          // The menus are asked for once the account has been stored. The second argument is 240
          // plus the account's type, so type 1 gives 241 and type 2 gives 242. The report carries
          // no outcome of this step: ok means that the account is followed, not that its menus
          // have arrived.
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
          // The store deletes by list, so the single account is wrapped in one.
          auto list = SVModel::make<SVModelPublics>();
          list->addObject(std::static_pointer_cast<ModelObject>(account));
          SVListDB::shareListDB()->deletePublicsWithPublics(list);
          // The conversation kind follows from the account's type: type 1 gives kind 6 and any
          // other type gives 7, so a type 2 account's chat is looked for under 7. The kind has to
          // match the stored conversation, or it is not the one dropped.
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
  // Looked up on the calling queue before the request leaves, and the reply handler keeps what was
  // found. A null account does not stop the call, since the server is asked by id.
  auto account = RelationReads::publicAccount(publicId, type);
  auto call = newCall();
  call->onReply = [this, report, account](const auto&, const rt::Json&, const RequestResult&) {
    perform(
        [account] {
          Result result = okResult(account);
          // An account that was not stored ends as ok with no record and removed false; the
          // server's reply was all that was needed.
          if (!account) return result;
          auto list = SVModel::make<SVModelPublics>();
          list->addObject(std::static_pointer_cast<ModelObject>(account));
          result.removed = SVListDB::shareListDB()->deletePublicsWithPublics(list);
          // A failed local delete does not turn the result into a failure, because the server has
          // already replied. The caller can tell this case by a record together with removed
          // false.
          if (!result.removed) rt::Log::warn("unfollow: the account stays in the relation store");
          return result;
        },
        report);
    return true;
  };
  reportFailures(*call, report);
  // The request takes the id as a number, so the text "123" goes out as 123. When the account is
  // not stored, an empty Json takes the place of its dictionary.
  call->controller->cancelConcernPublicCode(rt::longLongValue(rt::Json(publicId)),
                                            account ? account->toDictionary() : rt::Json());
}

void RelationsManager::setAccountReceives(const std::shared_ptr<SVModelPublic>& account,
                                          bool receives, Completion done) {
  if (!account) return onCaller(std::move(done))(failure(nullptr, std::nullopt));
  // The change is made on a copy, so the caller's account keeps its old value even when the insert
  // fails; the new value is reached through the result's record.
  auto stored = SVModelPublic::createWithDictionary(account->toDictionary());
  stored->isCancern = rt::Json(receives ? "1" : "0");
  perform(
      [stored] {
        Result result;
        // No request is sent from here: the setting is written to the relation store, and ok is
        // the store's own answer.
        result.ok = SVListDB::shareListDB()->insertPublicWithPublic(stored);
        result.record = stored;
        return result;
      },
      onCaller(std::move(done)));
}

// ---- relation requests

std::vector<std::shared_ptr<SVNotificationModel>> RelationsManager::readRelationRequests(
    const std::vector<int>& msgTypes) {
  // The whole method runs on the calling queue, because the notices are returned directly and not
  // through a completion. A type listed twice returns its notices twice.
  std::vector<std::shared_ptr<SVNotificationModel>> found;
  auto store = SVNotificationDB::shareNotificationDB();
  for (int type : msgTypes) {
    auto list = store->queryNotificationByMsgType(type);
    if (!list) continue;
    for (const auto& item : list->items())
      if (auto notice = std::dynamic_pointer_cast<SVNotificationModel>(item))
        found.push_back(notice);
  }
  // The flag is set on the returned objects as well as in the store, so the caller cannot tell
  // from them which notices were unread before.
  for (const auto& notice : found) {
    notice->isRead = true;
    store->insertNotificationWithNotification(notice);
  }
  auto centre = SVNotificationCenter::sharedInstance();
  // Taken after the marks are written, so the order must stay. The three counts are added into one
  // number: 2 family, 1 friend and 0 group messages post a total of 3.
  const int total =
      centre->unreadNewFamilyMsg() + centre->unreadNewFriendMsg() + centre->unreadNewGroupMsg();
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVNotificationCenter::kRelationMsgChangeNotification, SVBoxedValue::create(rt::Json(total)));
  return found;
}

void RelationsManager::deleteRelationRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                             Completion done) {
  // The id is copied out here so that the queued work never touches the screen's notice. A null
  // notice or one without an id gives an empty string.
  const std::string msgId =
      notice && notice->msgId ? rt::stringValue(*notice->msgId) : std::string();
  perform(
      [msgId] {
        Result result;
        // An empty id stops at the first test and gives ok false without reaching the store. The
        // deletion is local; the server is not told.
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

// Common path of accepting and refusing. After the server's reply, a marked copy is stored on the
// manager's queue, and then the screen's own notice is marked on the calling queue just before
// done runs. Because that marking waits for an ok result, a failed answer leaves the row unmarked.
void RelationsManager::answerRequest(const std::shared_ptr<SVNotificationModel>& notice,
                                     bool accept, Completion done) {
  // Without an id the server cannot be told which request is answered, so this fails before a call
  // is made.
  if (!notice || !notice->msgId) return onCaller(std::move(done))(failure(nullptr, std::nullopt));
  const std::string msgId = rt::stringValue(*notice->msgId);
  const int answer = accept ? 1 : 2;
  const char* text = accept ? kAccepted : kIgnored;
  // One function marks both the stored copy and the screen's row, so the two cannot differ:
  // accepting gives result 1 with kAccepted, refusing gives 2 with kIgnored. It captures a number
  // and a pointer to a constant, so it can outlive this method.
  auto mark = [answer, text](SVNotificationModel& row) {
    row.isHandle = true;
    row.isRead = true;
    row.handleResult = answer;
    row.resultDescripe = text;
  };
  // The notice is the screen's row: it shows the answer when the report
  // comes, on the calling queue, after the queue stored a marked copy.
  auto report = onCaller([notice, mark, done = std::move(done)](const Result& result) {
    // The row is marked before done is called, so a completion that redraws the screen already
    // finds the answer in it. An empty done is allowed, and the marking still takes place.
    if (result.ok) mark(*notice);
    if (done) done(result);
  });
  // The reply handlers call this before perform, so the screen's notice is read where replies
  // arrive and the manager's queue works on a copy of its own.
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
          // The answer is written in both cases, and only an acceptance goes on to add the
          // relation.
          RelationStoreChanges::storeAnswer(stored);
          if (accept) RelationStoreChanges::applyAgreement(stored);
          return okResult(stored);
        },
        report);
    return true;
  };
  call->onFailure = [this, report, markedCopy](const auto& request, const rt::Json&, const auto& error) {
    // Without an error object there is no code to judge, so that case is a plain failure. A code
    // that means the request was already answered falls through and ends as a success.
    if (!error || !alreadyAnswered(error->code())) {
      report(failure(request, error));
      return true;
    }
    // Answered already (elsewhere, or by an earlier try): the row shows the
    // answer and nothing else of the answer's road runs here; no relation is
    // stored, no chat line written, no list asked for.
    auto stored = markedCopy();
    perform(
        [stored] {
          RelationStoreChanges::storeAnswer(stored);
          // The ok result is what makes the wrapped report mark the screen's row, just as after a
          // fresh answer.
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
