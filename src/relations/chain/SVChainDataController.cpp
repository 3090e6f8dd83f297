/*
 * Synchronises the user's relation lists and notices with the server and reports the outcome to a
 * weakly held delegate. Requests leave on the main queue and replies come back there; they then
 * move to the controller's serial queue, which owns the flags, the failure count and the batching
 * state. A stored notice time selects the incremental road; otherwise all lists are requested, and
 * the final notice page follows once six flags are set. Each request carries the generation it was
 * sent in, and stopping raises the generation, so late replies are dropped.
 */
#include "relations/chain/SVChainDataController.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_set>

#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/model/RelationValues.h"
#include "relations/notice/SVNoticeDataModel.h"
#include "relations/notice/SVNotificationCenter.h"
#include "foundation/model/me/SVModelDiscussInfos.h"
#include "request/core/SVNetWorkError.h"
#include "request/core/SVRequestConnection.h"

namespace {

constexpr long kChainNoUserCode = 401;

// The wrapper of a passed-on value: the generation it was sent in.
constexpr const char* kChainGenerationKey = "generation";
constexpr const char* kChainValueKey = "value";

// Built at first use, so a hook can be installed during static initialisation whatever the order
// of source files.
std::mutex& chainFlagHookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& chainFlagHook() {
  static std::function<void()> hook;
  return hook;
}

// The controller belongs to the main queue (its request queue does): a
// reference taken on the controller queue is let go there.
void releaseOnMain(std::shared_ptr<SVChainDataController> controller) {
  // The empty block exists only to hold the reference: if it is the last one, the destructor runs
  // when the main queue destroys the block.
  rt::mainQueue()->async([controller = std::move(controller)] {});
}

}  // namespace

std::shared_ptr<SVChainDataController> SVChainDataController::shareInstance() {
  return SharedInstance<SVChainDataController>::get([] { return create(); });
}

// Controllers must be made here, because the other methods use queue_ without testing it.
std::shared_ptr<SVChainDataController> SVChainDataController::create() {
  auto controller = SVRequestController::make<SVChainDataController>();
  controller->queue_ = rt::SerialQueue::create("SVChainDataController");
  return controller;
}

void SVChainDataController::installUserListRefreshMaker() {
  // Each refresh operation gets a controller of its own, not the shared instance, so generations
  // and flags do not mix.
  UserListRefreshOperation::installMaker([] { return create(); });
}

void SVChainDataController::setRelationFetchFlagHook(std::function<void()> setFlag) {
  std::lock_guard lock(chainFlagHookMutex());
  chainFlagHook() = std::move(setFlag);
}

// The delegate is read without a lock in blocks on the main queue, so set it from there.
void SVChainDataController::setDelegate(std::weak_ptr<SVChainDataControllerDelegate> delegate) {
  chainDelegate_ = std::move(delegate);
}

std::shared_ptr<SVChainDataControllerDelegate> SVChainDataController::chainDelegate() const {
  return chainDelegate_.lock();
}

void SVChainDataController::setListDB(std::shared_ptr<SVListDB> listDB) {
  std::lock_guard lock(listMutex_);
  listDB_ = std::move(listDB);
}

std::shared_ptr<SVListDB> SVChainDataController::listDB() const {
  std::lock_guard lock(listMutex_);
  // Passing null to setListDB returns the controller to the shared store.
  return listDB_ ? listDB_ : SVListDB::shareListDB();
}

void SVChainDataController::setListDBWithDirectory(const std::filesystem::path& directory) {
  auto listDB = SVListDB::create();
  listDB->setDirectory(directory);
  setListDB(std::move(listDB));
}

std::shared_ptr<SVChainDataController> SVChainDataController::self() {
  return std::static_pointer_cast<SVChainDataController>(shared_from_this());
}

rt::Json SVChainDataController::sucessStateDict() const {
  rt::Json flags;
  queue_->sync([&] { flags = sucessStateDict_; });
  return flags;
}

std::int32_t SVChainDataController::count() const {
  std::int32_t value = 0;
  queue_->sync([&] { value = count_; });
  return value;
}

// ---- starting and sending (main queue)

void SVChainDataController::startRequest() {
  // Starting again lets the failure notification go out again; see handleFailure.
  queue_->sync([&] { count_ = 0; });
  const auto userId = CurrentUser::currentUserId();
  if (!userId) {
    fail(SVNetWorkError::networkErrorWithMessage("no user signed in", kChainNoUserCode));
    return;
  }
  // Stays 0 when the database does not open or holds no profile, which leads to the full road.
  double nextTime = 0;
  auto userDB = SVUserDB::sharedInstance();
  if (userDB->createUserInfoDatabase(*userId)) {
    if (auto profile = userDB->getUserInfo()) nextTime = profile->next_time;
  }
  {
    std::lock_guard lock(listMutex_);
    // Only a store set on this controller is opened here; the shared one is left as it is. A
    // failure to open does not stop the sync.
    if (listDB_) (void)listDB_->createDatabaseWithUserId(*userId);
  }
  if (nextTime != 0) {
    // The passed-on type 0 marks the incremental road; handleFailure reads it to decide whether a
    // resync may start.
    getNoticeList(0, static_cast<std::int64_t>(nextTime), kNoticePageSize, {{"type", 0}, {"count", kNoticePageSize}});
  } else {
    requestAllRelationWithTime();
  }
}

void SVChainDataController::stopRequest() {
  // Raised before cancelling, so a reply that still gets through no longer matches.
  ++generation_;
  cancelRequests();
  // A strong reference, unlike in succeed and fail: the delegate hears of the stop even if the
  // owner lets go of the controller meanwhile.
  auto controller = self();
  rt::mainQueue()->async([controller] {
    if (auto delegate = controller->chainDelegate()) delegate->refreshUserListOperationStopFinish(controller);
  });
}

void SVChainDataController::requestAllRelationWithTime() {
  // The flags are emptied before the first request leaves, so no reply of this round can have its
  // flag wiped.
  queue_->sync([this] {
    sucessStateDict_ = rt::Json::object();
    publicKinds_ = 0;
  });
  requestFriendList();
  requestFamilyList();
  requestClassList(true);
  requestGroupList(true);
  requestDiscussionList();
  requestPublicListWith(kServiceAccounts);
  requestPublicListWith(kSubscriptionAccounts);
}

void SVChainDataController::send(std::int32_t type, const rt::Json& params, const AnswerClass& anClass,
                                 const rt::Json& passedOn) {
  // batching_ belongs to the controller queue, so isCurrent must be tested first; on another
  // thread the read would be a race.
  if (queue_->isCurrent() && batching_) {
    // A follow-up of a list not yet committed goes once its list is.
    afterCommit([this, type, params, anClass, passedOn] { send(type, params, anClass, passedOn); });
    return;
  }
  // A follow-up belongs to the sync of the reply it follows: one sent while a
  // stop overtakes the handling is answered to nobody.
  const std::int64_t generation = queue_->isCurrent() ? handling_ : generation_.load();
  // The controller is a parameter rather than a capture, so a posted block holds only the weak
  // reference and does not prolong its life.
  auto work = [type, params, anClass, passedOn, generation](SVChainDataController& controller) {
    const rt::Json userInfo{{kChainGenerationKey, generation}, {kChainValueKey, passedOn}};
    (void)controller.doGetRequest(params, anClass, type, userInfo);
  };
  if (rt::mainQueue()->isCurrent()) {
    work(*this);
  } else {
    rt::mainQueue()->async([weak = std::weak_ptr<SVChainDataController>(self()), work] {
      if (auto controller = weak.lock()) work(*controller);
    });
  }
}

void SVChainDataController::requestFriendList() {
  send(kFriendListType, nullptr, AnswerClass::of<SVFriendModels>(), rt::Json::object());
}

void SVChainDataController::requestFamilyList() {
  send(kFamilyListType, nullptr, AnswerClass::of<SVFriendModels>(), nullptr);
}

void SVChainDataController::requestClassList(bool withMembers) {
  // withMembers is not sent to the server; it travels as the passed-on value and returns to
  // handleClasses.
  send(kClassListType, nullptr, AnswerClass::of<SVModelClassInfos>(), withMembers);
}

void SVChainDataController::requestClassMembersWithClassId(const std::string& classId) {
  send(kClassMembersType, {{"classid", classId}, {"role", 0}}, AnswerClass::of<SVFriendModels>(), classId);
}

void SVChainDataController::requestGroupList(bool withMembers) {
  send(kGroupListType, nullptr, AnswerClass::of<SVModelGroupInfos>(), withMembers);
}

void SVChainDataController::requestGroupMembersWithGroupId(const std::string& groupId) {
  send(kGroupMembersType, {{"groupId", groupId}}, AnswerClass::of<SVFriendModels>(), groupId);
}

void SVChainDataController::requestGroupWithGroupId(const std::string& groupId) {
  send(kGroupInfoType, {{"groupId", groupId}}, AnswerClass::of<SVModelGroupInfo>(), groupId);
}

void SVChainDataController::requestDiscussionList() {
  send(kDiscussionListType, nullptr, AnswerClass::of<SVModelDiscussInfos>(), nullptr);
}

void SVChainDataController::requestDiscussionMembersWithDiscussId(const std::string& discussId) {
  send(kDiscussionMembersType, {{"groupId", discussId}, {"role", 0}}, AnswerClass::of<SVDiscussionMembers>(),
       discussId);
}

void SVChainDataController::requestDiscussionWithDiscussionId(const std::string& discussId) {
  send(kDiscussionInfoType, {{"groupId", discussId}}, AnswerClass::of<SVModelDiscussInfo>(), discussId);
}

void SVChainDataController::requestPublicListWith(int kind) {
  // The server's type is the kind less 240, so a kind of 241 is sent as 1. The reply handler gets
  // the unshifted kind.
  send(kPublicListType, {{"type", kind - 240}}, AnswerClass::of<SVModelPublics>(), kind);
}

void SVChainDataController::requestPublicMenusWithPublicId(const std::string& publicId, int kind) {
  send(kPublicMenusType, {{"publicId", publicId}}, AnswerClass::dictionary(),
       {{"publicId", publicId}, {"type", kind}});
}

// `type` goes to the server, while handleFailure looks at the "type" inside userInfo; callers have
// to keep the two in step.
void SVChainDataController::getNoticeList(int type, std::int64_t time, int count, const rt::Json& userInfo) {
  // The time asked travels with the page, to see whether the reply moves on.
  rt::Json passedOn = userInfo.is_object() ? userInfo : rt::Json::object();
  passedOn[kNoticeTimeKey] = time;
  send(kNoticeListType, {{"type", type}, {"time", time}, {"count", count}}, AnswerClass::of<SVNoticeDataModel>(),
       passedOn);
}

// ---- replies (main queue in, controller queue after)

void SVChainDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  // A stale reply is dropped before the hook below runs, so a stopped sync does not set the
  // shell's fetch flag.
  if (!request || rt::valueForKey(userInfo, kChainGenerationKey) != rt::Json(generation_.load())) return;
  {
    // The hook is copied under the lock and called outside it, so a hook that installs another one
    // cannot deadlock.
    std::function<void()> setFlag;
    {
      std::lock_guard lock(chainFlagHookMutex());
      setFlag = chainFlagHook();
    }
    if (setFlag) setFlag();
  }
  Arrival arrival;
  arrival.generation = generation_.load();
  arrival.type = request->type();
  arrival.passedOn = rt::valueForKey(userInfo, kChainValueKey);
  arrival.result = result;
  postArrival(std::move(arrival));
}

void SVChainDataController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  const rt::Status failure = error.value_or(SVNetWorkError::networkErrorWithMessage("服务器出错", 99999));
  if (!request) {
    // The network check: nothing was sent, so only the delegate hears it.
    fail(failure);
    return;
  }
  // The same generation test as for successes: failures of a stopped sync are neither counted nor
  // reported.
  if (rt::valueForKey(userInfo, kChainGenerationKey) != rt::Json(generation_.load())) return;
  Arrival arrival;
  arrival.generation = generation_.load();
  arrival.type = request->type();
  arrival.passedOn = rt::valueForKey(userInfo, kChainValueKey);
  arrival.failure = failure;
  postArrival(std::move(arrival));
}

// ---- arrivals (controller queue)

void SVChainDataController::postArrival(Arrival arrival) {
  // The weak capture lets a controller die with arrivals still queued; they are then dropped.
  queue_->async([weak = std::weak_ptr<SVChainDataController>(self()), arrival = std::move(arrival)]() mutable {
    auto controller = weak.lock();
    if (!controller) return;
    controller->arrive(std::move(arrival));
    releaseOnMain(std::move(controller));
  });
}

void SVChainDataController::arrive(Arrival arrival) {
  // The first arrival queues one pass and later ones join it. With A, B and C already on the
  // queue, A puts the pass behind C, B and C only append, and the pass finds all three.
  arrivals_.push_back(std::move(arrival));
  if (arrivalsQueued_) return;
  arrivalsQueued_ = true;
  // Queued behind the arrivals already on the queue, so the pass finds them.
  queue_->async([weak = std::weak_ptr<SVChainDataController>(self())] {
    auto controller = weak.lock();
    if (!controller) return;
    controller->handleArrivals();
    releaseOnMain(std::move(controller));
  });
}

void SVChainDataController::handleArrivals() {
  // Reset first, so an arrival after this pass queues a new one.
  arrivalsQueued_ = false;
  std::vector<Arrival> arrived = std::move(arrivals_);
  arrivals_.clear();
  // In arrival order: runs of list replies stored together; failures and
  // notice pages (which write the notice store too) alone.
  std::vector<Arrival> run;
  // Fixed for the whole pass: send stamps follow-ups with it, so a stop during the pass makes
  // their replies stale too.
  handling_ = generation_.load();
  auto storeRun = [&] {
    if (run.size() == 1) handleArrival(run.front());
    if (run.size() > 1) storeTogether(run);
    run.clear();
  };
  for (auto& arrival : arrived) {
    if (arrival.generation != handling_) continue;  // stopped meanwhile
    // The pending run is stored first to keep the order. Friends, groups, a notice page and
    // classes become a batch of two, the page alone, then classes alone, given a kRepliesPerCommit
    // of at least 2.
    if (!arrival.result || arrival.type == kNoticeListType) {
      storeRun();
      handleArrival(arrival);
      continue;
    }
    run.push_back(std::move(arrival));
    // Limits how many replies one commit holds, and so how many are replayed if it fails.
    if (run.size() == kRepliesPerCommit) storeRun();
  }
  storeRun();
}

void SVChainDataController::handleArrival(const Arrival& arrival) {
  if (arrival.result) {
    handleReply(arrival.type, arrival.passedOn, *arrival.result);
  } else {
    handleFailure(arrival.type, arrival.passedOn, arrival.failure);
  }
}

void SVChainDataController::storeTogether(const std::vector<Arrival>& replies) {
  // The handlers change these in memory, where the store's rollback does not reach, so they are
  // saved for the replay.
  const rt::Json flags = sucessStateDict_;
  const int publicKinds = publicKinds_;
  // From here send, succeed and fail put their work into afterCommit_ instead of doing it.
  batching_ = true;
  const bool committed = listDB()->performBatch([&] {
    for (const auto& reply : replies) handleArrival(reply);
  });
  // Must be off before the actions run; otherwise each would see a batch still open and put itself
  // off again.
  batching_ = false;
  std::vector<std::function<void()>> actions = std::move(afterCommit_);
  afterCommit_.clear();
  // After a failed commit the collected actions are dropped, because the replay below produces its
  // own; running both would send follow-ups twice.
  if (committed) {
    for (auto& action : actions) action();
    return;
  }
  // Nothing of the batch was stored: each reply as if it had come alone.
  sucessStateDict_ = flags;
  // Without this restore, a flag set by the failed batch could end the round although its list was
  // not stored.
  publicKinds_ = publicKinds;
  for (const auto& reply : replies) handleArrival(reply);
}

void SVChainDataController::afterCommit(std::function<void()> action) {
  if (batching_) {
    afterCommit_.push_back(std::move(action));
  } else {
    action();
  }
}

void SVChainDataController::handleFailure(std::int32_t type, const rt::Json& passedOn, const rt::Status& error) {
  ++count_;
  // Counts failures since startRequest and posts for the first two only: five failed lists give
  // two notifications, while the delegate can still hear of all five.
  if (count_ <= 2) {
    rt::mainQueue()->async([] { rt::NotificationCenter::defaultCenter().postNotificationName(kFailureNotification); });
  }
  // List and most member failures reach the delegate. Failures of single group or discussion
  // details, discussion members and menus are only counted, and a failed notice page at most
  // starts a resync.
  switch (type) {
    case kFriendListType: case kFamilyListType: case kClassListType: case kClassMembersType: case 203:
    case kGroupListType: case kGroupMembersType: case 213: case kDiscussionListType: case kPublicListType:
      fail(error);
      break;
    case kNoticeListType:
      // Only the incremental road starts over: the final pages begin at 0
      // already, and a full road after them would loop.
      if (error.code() == kResyncCode && rt::intValue(rt::valueForKey(passedOn, "type")) == 0) {
        requestAllRelationWithTime();
      }
      break;
    default:
      break;
  }
}

void SVChainDataController::handleReply(std::int32_t type, const rt::Json& passedOn, const RequestResult& result) {
  switch (type) {
    case kFriendListType: handleFriends(result); break;
    case kFamilyListType: handleFamily(result); break;
    case kClassListType: handleClasses(passedOn, result); break;
    case kClassMembersType: handleClassMembers(passedOn, result); break;
    case kGroupListType: handleGroups(passedOn, result); break;
    case kGroupMembersType: handleGroupMembers(passedOn, result); break;
    case kGroupInfoType: handleGroup(result); break;
    case kDiscussionListType: handleDiscussions(result); break;
    case kDiscussionMembersType: handleDiscussionMembers(passedOn, result); break;
    case kDiscussionInfoType: handleDiscussion(result); break;
    case kPublicListType: handlePublics(passedOn, result); break;
    case kPublicMenusType: handleMenus(passedOn, result); break;
    case kNoticeListType: handleNotices(passedOn, result); break;
    default: break;
  }
}

void SVChainDataController::setFlag(const char* flag) {
  // Only the key's presence matters to checkout, so setting a flag twice does no harm.
  sucessStateDict_[flag] = 1;
  checkout();
}

// Lists may finish in any order: whichever sets the sixth flag passes the loop and ends the round.
void SVChainDataController::checkout() {
  for (const char* flag :
       {kFriendFlag, kFamilyFlag, kClassFlag, kGroupFlag, kDiscussFlag, kPublicFlag}) {
    if (!sucessStateDict_.contains(flag)) return;
  }
  // Emptied before the notice request, so a list refreshed later cannot end the round again by
  // itself.
  sucessStateDict_ = rt::Json::object();
  publicKinds_ = 0;
  // Time 0 asks from the beginning, and type 1 keeps a failure of this page from starting another
  // full round. Inside a batch, send holds the request back until the commit.
  getNoticeList(1, 0, kNoticePageSize, {{"type", 1}, {"count", kNoticePageSize}});
}

void SVChainDataController::succeed() {
  // Success is held back until the batch is stored, so the delegate does not read lists that may
  // yet be rolled back.
  if (queue_->isCurrent() && batching_) {
    afterCommit([this] { succeed(); });
    return;
  }
  rt::mainQueue()->async([weak = std::weak_ptr<SVChainDataController>(self())] {
    auto controller = weak.lock();
    if (!controller) return;
    if (auto delegate = controller->chainDelegate()) delegate->refreshUserListOperationRefreshSucceed(controller);
  });
}

void SVChainDataController::fail(const rt::Status& error) {
  // startRequest calls this on the main queue, where isCurrent is false and the error is posted
  // directly. The delegate therefore hears it only after startRequest has returned.
  if (queue_->isCurrent() && batching_) {
    afterCommit([this, error] { fail(error); });
    return;
  }
  rt::mainQueue()->async([weak = std::weak_ptr<SVChainDataController>(self()), error] {
    auto controller = weak.lock();
    if (!controller) return;
    if (auto delegate = controller->chainDelegate()) delegate->refreshUserListOperationRefreshFailue(controller, error);
  });
}
