#pragma once

// RelationsManager: what the relation screens ask of the relations, one call
// per intent (delete a friend, quit a group, rename a discussion, accept a
// relation request...). Each call owns its request, the store writes its
// reply makes (relation, notice and chat stores, through
// RelationStoreChanges), the chat line it adds and the notifications it
// posts, so a reply that comes after its screen went away still lands.
//
// A component of the signed-in user's UserSession (made with
// `session->component<relations::RelationsManager>()`); screens hold neither
// the session nor the manager beyond a call. Calls are made on the main
// queue, where requests leave and replies come; the store work runs on the
// manager's serial queue "relations.manager". Each call reports exactly once,
// on the queue it was made on, through its completion (a failure as a Result
// with ok false and the text to show); a screen's completion holds the screen
// weakly. Ending the manager (the session's end) cancels the requests still
// out, waits for the store work already queued and drops the reports not yet
// delivered.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/model/SVModel.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/core/Json.h"
#include "request/core/HeldCalls.h"

class SVDiscussionMembers;
class SVFriendModel;
class SVFriendModels;
class SVURKeyModels;
class SVModelClassInfo;
class SVModelDiscussInfo;
class SVModelGroupInfo;
class SVModelPublic;
class SVModels;
class SVNotification;
class SVNotificationModel;
namespace net {
class HttpRequest;
}
namespace rt {
class Queue;
}

namespace relations {

class RelationsManager {
 public:
  struct Result {
    bool ok = false;
    // A failure's text to show ("" when the server gave none) and the
    // server's code, 0 when none.
    std::string error;
    long errorCode = 0;
    // The request type that failed (a discussion's creation sends three).
    int failedRequest = 0;
    // What the call fetched or stored: the person, class, group or
    // discussion; a discussion's members.
    std::shared_ptr<SVModel> record;
    std::shared_ptr<SVDiscussionMembers> members;
    // A dissolved group was in the relation store (and is gone now).
    bool removed = false;
  };
  using Completion = std::function<void(const Result&)>;
  // A stored member list and its letter sections (by "userName").
  struct MemberList {
    std::shared_ptr<SVFriendModels> people;
    std::shared_ptr<SVURKeyModels> buckets;
  };

  static constexpr const char* kQueueName = "relations.manager";
  static constexpr const char* kDiscussionRenamed = "changeDiscussionName";

  explicit RelationsManager(UserSession& session);
  ~RelationsManager();
  RelationsManager(const RelationsManager&) = delete;
  RelationsManager& operator=(const RelationsManager&) = delete;

  // ---- fetched records, stored where the user already has them
  // The person's details (userInfo goes with the request as the page's tag),
  // merged into every stored row of the person and the person's
  // conversation; announces the friend and family lists that hold them.
  void loadPerson(const rt::Json& userId, const rt::Json& userInfo, Completion done);
  void loadClass(std::int64_t classId, Completion done);
  void loadGroup(std::int64_t groupId, Completion done);
  void loadDiscussion(const rt::Json& groupId, Completion done);

  // The members stored under a list (a class with type 4, a group 1, the
  // family list "-1"), or a discussion's members, sorted into sections.
  void loadMembers(const std::string& listId, int listType, bool discussion,
                   std::function<void(const MemberList&)> done);

  // The user's classes (kind 0), school classes (1) or groups (2, the
  // highest id first), as the class list shows them; none for another kind.
  void loadClassList(int kind, std::function<void(std::shared_ptr<SVModels>)> done);

  // ---- people
  // Forgets the friend and the conversation with them; "NotificationRefreshFriend".
  void deleteFriend(const rt::Json& userId, Completion done);
  // Forgets the family member; "NotificationRefreshFamily".
  void unbindFamily(const rt::Json& userId, const rt::Json& record, Completion done);

  // ---- groups
  // Joins as the signed-in user: stores the group, writes "你已加入该群",
  // fetches its members; "NotificationRefreshGroup".
  void joinGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done);
  // Quitting or dissolving forgets the group and its conversation;
  // "NotificationRefreshGroup" (a dissolve only when the group was stored).
  void quitGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done);
  void dissolveGroup(const std::shared_ptr<SVModelGroupInfo>& group, Completion done);

  // Creates a group from the form's parameters (an SVURGroupCreateParam).
  // The group is stored with the signed-in user as its owner member; when
  // the reply lacks the avatar, the group's details are fetched first and
  // stored when they have it. record: the group (none when the server sent
  // no group, which changes nothing).
  void createGroup(const std::shared_ptr<SVModel>& param, Completion done);
  // Leaves a class (`isClass`) or a group from its information page: a
  // group the user owns is dissolved. The group (under its id and its class
  // entry's negative id), the class and the conversation are forgotten;
  // "NotificationRefreshGroup".
  void leaveClassOrGroup(const std::string& groupId, bool isClass, bool dissolve, Completion done);

  // ---- discussions
  // Creates a discussion of the users (ids joined by ","), or adds users to
  // one; either way the discussion and its members as the server has them
  // now are stored and reported (record and members).
  void createDiscussion(const std::string& userIds, Completion done);
  void addDiscussionMembers(const std::string& userIds, const rt::Json& groupId, Completion done);
  // Removes a member by user id; "SVNotification_lastReadChange".
  void removeDiscussionMember(const rt::Json& groupId, const rt::Json& userId, Completion done);
  // Leaves: forgets the discussion, its members and its conversation;
  // "SVNotification_lastReadChange".
  void quitDiscussion(const std::shared_ptr<SVModelDiscussInfo>& discussion, Completion done);
  // Renames the discussion and its conversation, writing the rename's line
  // when the conversation is there; "changeDiscussionName" then.
  void renameDiscussion(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                        const std::string& name, Completion done);
  // A local information line into a conversation (kind 0 friend, 1 group,
  // 2 discussion, 4 class), made when missing.
  void addInformationLine(const std::string& text, const std::string& peerId, int kind,
                          Completion done);

  // ---- public accounts
  // Follows (stored, its menus fetched) or unfollows (forgotten with its
  // conversation).
  void followAccount(const std::shared_ptr<SVModelPublic>& account, Completion done);
  void unfollowAccount(const std::shared_ptr<SVModelPublic>& account, Completion done);
  // Unfollows an account by its id (type 1 service, 2 subscription), held
  // in the relation store or not: a stored one leaves it (removed, record
  // the account). The account's conversation is the chat store's to drop.
  void unfollowAccount(const std::string& publicId, int type, Completion done);
  // Whether a followed account's messages are received.
  void setAccountReceives(const std::shared_ptr<SVModelPublic>& account, bool receives,
                          Completion done);

  // ---- relation requests (the new-relations list)
  // Answers the request. The answer is stored (accepted 1 "已接受", ignored
  // 2 "已忽略"), an acceptance with the relation and its chat line; the
  // notice itself is marked on the calling queue just before the report. A request the
  // server had answered already (4102, 4000, 4402) is marked as asked, an
  // acceptance then fetching the relation's list again; the report is a
  // success then.
  void acceptRequest(const std::shared_ptr<SVNotificationModel>& notice, Completion done);
  void refuseRequest(const std::shared_ptr<SVNotificationModel>& notice, Completion done);
  // The notices of those message types (every one marked read and stored),
  // unordered; announces the new unread total ("EVENT_NEW_RELATION_MSG_CHANGE").
  std::vector<std::shared_ptr<SVNotificationModel>> readRelationRequests(
      const std::vector<int>& msgTypes);
  void deleteRelationRequest(const std::shared_ptr<SVNotificationModel>& notice, Completion done);

  // ---- the older notices (verification and homework notices of the other store)
  // Each write announces kOlderNoticesChanged.
  static constexpr const char* kOlderNoticesChanged = "notificationIsReadedCountChange";
  // Marks those notices seen by the list (each type on its own when given,
  // else every notice).
  void stampOlderNoticesSeen(const std::vector<int>& msgTypes);
  void markOlderNoticeRead(SVNotification& notice);
  void deleteOlderNotice(const SVNotification& notice);
  void deleteAllOlderNotices();

  // ---- the phone book
  // The users among the phone numbers (short form): the server's rows in its
  // order; ok false, and none, on a failed or malformed reply. Signed with the
  // session's OAuth values on the API host.
  using PhoneBookDone = std::function<void(bool ok, std::vector<std::shared_ptr<SVFriendModel>> users)>;
  static constexpr const char* kPhoneLookupPath = "/v2/user/getmobiles";
  void lookUpPhoneNumbers(const std::vector<std::string>& numbers, PhoneBookDone done);
  // The person's profile as the graph's "user/info" gives it ("data");
  // null when it failed or was malformed.
  using ProfileDone = std::function<void(const rt::Json& profile)>;
  void fetchProfile(const std::string& userId, ProfileDone done);

  static constexpr const char* kAccepted = "已接受";
  static constexpr const char* kIgnored = "已忽略";

 private:
  class Call;

  // Sends through a new call of its own, kept until its last reply.
  std::shared_ptr<Call> newCall();
  // The replies that end a discussion's creation or change: its information
  // and then its members, stored and reported.
  void storeDiscussionReplies(const std::shared_ptr<Call>& call, Completion report);
  // Runs `work` on the queue, then reports its result once on `caller`.
  void perform(std::function<Result()> work, Completion done);
  Completion onCaller(Completion done);
  void answerRequest(const std::shared_ptr<SVNotificationModel>& notice, bool accept,
                     Completion done);

  std::shared_ptr<rt::Queue> queue_;
  // The calls in flight; reports on their way are dropped at the end.
  HeldCalls calls_;
  std::set<std::shared_ptr<net::HttpRequest>> lookups_;  // main queue only
};

// Runs `use` with the signed-in user's relations manager, for the length of
// the call; false (and nothing run) when nobody is signed in.
template <class Use>
bool withRelationsManager(Use&& use) {
  auto session = UserSession::current();
  if (!session) return false;
  use(session->component<RelationsManager>());
  return true;
}

}  // namespace relations
