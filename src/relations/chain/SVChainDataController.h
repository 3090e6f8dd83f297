#pragma once

// SVChainDataController: keeps the relation store (SVListDB) in step with the
// server. startRequest takes the notice road when the signed-in user's
// profile has a next_time (notice pages from that time, type 0, 500 a page,
// handed to the notice centre; "USER_LOGIN" when the last page is in: total
// 0, or a page that brings no notice or whose next_time does not pass the
// time asked, which would only be asked again), else
// the full road: the friends, family, classes, groups, discussions and the
// two kinds of public accounts are fetched and stored, with the members of
// every class, group and discussion and the menus of every account; once all
// six lists have arrived (both kinds of accounts counting as one), the
// notice road runs from time 0 (type 1). A full road starts with no flags
// set, so lists of an earlier, unfinished road never complete a new one; an
// expired notice time (405) on the incremental road starts the full road.
// Conversation names and avatars follow the lists through the chat store.
//
// Lists are replaced whole in one transaction each (friends and family keep
// their child-location bindings; members no longer in a reply go; stored
// discussions missing from the reply go). A failed store step tells the
// delegate and stops that reply's handling.
//
// One shared instance (shareInstance); create() makes others (the user-list
// refresh makes one per throw-away store). Requests go out on the main queue
// (the HTTP layer's); replies are handled in arrival order on a serial queue
// of the controller, which serialises the completion flags, so the final
// notice request goes exactly once per completed full road. The delegate is
// held weakly and told on the main queue.
//
// List replies that have queued up meanwhile are stored in one transaction
// of the store (up to kRepliesPerCommit), each reply's store step a savepoint
// of it, so a failed step still leaves nothing of its list half-written. What
// such a reply reports and the requests it sends wait for the commit; when the
// commit fails, the replies are handled again one by one, each in its own
// transaction, as if they had come alone. Notice pages, which also write the
// notice store, are handled alone.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Queue.h"
#include "relations/list/SVListDB.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/user/UserListRefreshOperation.h"

class SVChainDataController : public SVHTTPRequestCon, public UserListRefreshOperation {
 public:
  static constexpr std::int32_t kFriendListType = 190;
  static constexpr std::int32_t kFamilyListType = 192;
  static constexpr std::int32_t kClassListType = 200;
  static constexpr std::int32_t kClassMembersType = 202;
  static constexpr std::int32_t kGroupListType = 210;
  static constexpr std::int32_t kGroupMembersType = 212;
  static constexpr std::int32_t kGroupInfoType = 214;
  static constexpr std::int32_t kDiscussionListType = 220;
  static constexpr std::int32_t kDiscussionMembersType = 222;
  static constexpr std::int32_t kDiscussionInfoType = 224;
  static constexpr std::int32_t kPublicListType = 230;
  static constexpr std::int32_t kPublicMenusType = 232;
  static constexpr std::int32_t kNoticeListType = 250;
  static constexpr int kServiceAccounts = 241;
  static constexpr int kSubscriptionAccounts = 242;
  static constexpr int kNoticePageSize = 500;
  static constexpr long kResyncCode = 405;
  static constexpr const char* kFailureNotification = "SVFriendListFaiure_Notification";
  static constexpr const char* kFinishedNotification = "USER_LOGIN";
  // The most list replies stored in one transaction (it holds the store's
  // lock while they are handled).
  static constexpr std::size_t kRepliesPerCommit = 16;

  static std::shared_ptr<SVChainDataController> shareInstance();
  static std::shared_ptr<SVChainDataController> create();
  // Makes UserListRefreshOperation::make() give new controllers.
  static void installUserListRefreshMaker();
  // The hook that sets the application's relation-fetch flag at the first reply.
  static void setRelationFetchFlagHook(std::function<void()> setFlag);

  std::string className() const override { return "SVChainDataController"; }

  using SVRequestController::setDelegate;
  void setDelegate(std::weak_ptr<SVChainDataControllerDelegate> delegate) override;
  std::shared_ptr<SVChainDataControllerDelegate> chainDelegate() const;

  void setListDB(std::shared_ptr<SVListDB> listDB);
  std::shared_ptr<SVListDB> listDB() const;
  void setListDBWithDirectory(const std::filesystem::path& directory) override;

  void startRequest() override;
  // Cancels what is outstanding; late replies are dropped; the delegate hears
  // refreshUserListOperationStopFinish.
  void stopRequest() override;
  void requestAllRelationWithTime();

  void requestFriendList();
  void requestFamilyList();
  void requestClassList(bool withMembers);
  void requestClassMembersWithClassId(const std::string& classId);
  void requestGroupList(bool withMembers);
  void requestGroupMembersWithGroupId(const std::string& groupId);
  void requestGroupWithGroupId(const std::string& groupId);
  void requestDiscussionList();
  void requestDiscussionMembersWithDiscussId(const std::string& discussId);
  void requestDiscussionWithDiscussionId(const std::string& discussId);
  void requestPublicListWith(int kind);
  void requestPublicMenusWithPublicId(const std::string& publicId, int kind);
  void getNoticeList(int type, std::int64_t time, int count, const rt::Json& userInfo);

  // Sends the final notice request once all six flags are set (controller queue).
  void checkout();
  // Brings a conversation's name and avatar up to date from its relation
  // (session types 0, 1, 2, 4, 6, 7).
  static void updateSessionListWithModel(const std::shared_ptr<SVTableModel>& model, int sessionType);
  // Names the one-to-one conversations of these people that have no name yet
  // (family and class members, whose conversations the friend list does not name).
  static void nameConversationsOf(const std::shared_ptr<SVFriendModels>& people);

  // The completion flags set so far, and failures since the last start.
  rt::Json sucessStateDict() const;
  std::int32_t count() const;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  std::shared_ptr<SVChainDataController> self();
  void send(std::int32_t type, const rt::Json& params, const AnswerClass& anClass, const rt::Json& passedOn);
  // Controller queue: one reply by its type.
  void handleReply(std::int32_t type, const rt::Json& passedOn, const RequestResult& result);
  void handleFailure(std::int32_t type, const rt::Json& passedOn, const rt::Status& error);
  void handleFriends(const RequestResult& result);
  void handleFamily(const RequestResult& result);
  void handleClasses(const rt::Json& passedOn, const RequestResult& result);
  void handleClassMembers(const rt::Json& passedOn, const RequestResult& result);
  void handleGroups(const rt::Json& passedOn, const RequestResult& result);
  void handleGroupMembers(const rt::Json& passedOn, const RequestResult& result);
  void handleGroup(const RequestResult& result);
  void handleDiscussions(const RequestResult& result);
  void handleDiscussionMembers(const rt::Json& passedOn, const RequestResult& result);
  void handleDiscussion(const RequestResult& result);
  void handlePublics(const rt::Json& passedOn, const RequestResult& result);
  void handleMenus(const rt::Json& passedOn, const RequestResult& result);
  void handleNotices(const rt::Json& passedOn, const RequestResult& result);
  // A reply or a failure waiting on the controller queue.
  struct Arrival {
    std::int32_t type = 0;
    rt::Json passedOn;
    std::optional<RequestResult> result;  // else the failure
    rt::Status failure;
    std::int64_t generation = 0;  // of the request it answers
  };
  // Main queue: hands an arrival to the controller queue.
  void postArrival(Arrival arrival);
  // Controller queue: queues an arrival and, unless one is queued, the pass
  // that handles what has arrived.
  void arrive(Arrival arrival);
  void handleArrivals();
  void handleArrival(const Arrival& arrival);
  // Controller queue: list replies in one transaction of the store.
  void storeTogether(const std::vector<Arrival>& replies);
  // Runs `action` now, or after the commit of the batch being stored.
  void afterCommit(std::function<void()> action);
  void setFlag(const char* flag);
  void succeed();
  void fail(const rt::Status& error);

  // Completion flags of the full road (keys of sucessStateDict).
  static constexpr const char* kFriendFlag = "ServiceRequestFriend";
  static constexpr const char* kFamilyFlag = "ServiceRequestFamily";
  static constexpr const char* kClassFlag = "ServiceRequestClassList";
  static constexpr const char* kGroupFlag = "ServiceRequestGroupList";
  static constexpr const char* kDiscussFlag = "ServiceRequestDiscussList";
  static constexpr const char* kPublicFlag = "ServiceRequestPublicList";
  // The time a notice page was asked from, among its passed-on values.
  static constexpr const char* kNoticeTimeKey = "time";

  std::shared_ptr<rt::Queue> queue_;  // replies, flags and count live here
  std::weak_ptr<SVChainDataControllerDelegate> chainDelegate_;
  mutable std::mutex listMutex_;       // guards listDB_
  std::shared_ptr<SVListDB> listDB_;  // nullptr: the shared store
  rt::Json sucessStateDict_ = rt::Json::object();  // controller queue
  std::int32_t count_ = 0;                          // controller queue
  int publicKinds_ = 0;  // controller queue: account kinds in since the road began (1 service, 2 subscription)
  std::vector<Arrival> arrivals_;       // controller queue
  bool arrivalsQueued_ = false;         // controller queue: a handling pass is queued
  bool batching_ = false;               // controller queue: a batch's store steps run
  std::vector<std::function<void()>> afterCommit_;  // controller queue: of the batch
  // One per stop, moved on the main queue: late replies are dropped, and so
  // are replies that arrived before a stop and wait on the controller queue
  // (they belong to the user who signed out, whose stores are gone).
  std::atomic<std::int64_t> generation_ = 0;
  std::int64_t handling_ = 0;  // controller queue: the generation of the replies being handled
};
