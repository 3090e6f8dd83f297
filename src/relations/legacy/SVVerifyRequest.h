#pragma once

// SVVerifyRequest: the older way of answering relation requests (legacy
// notices) and of reloading the user's groups and family over the graph API.
// Each request is kept under its identity in three tables (the request, its
// answer or notice type, its notice) from sending until its reply or failure
// is handled; the tables are shared by the sending thread and the reply
// queue "ss", so a mutex guards them. Replies are handled on "ss": an answer
// marks the notice dealt with in the misc store and, when accepted, fetches
// what changed (a new friend's profile, the family, the groups); reloads post
// "SVFriendListChange_Notification" records for the older user list; a
// refused reply ("ret" missing or not 0) shows the alert "温馨提示" with the
// reply's "msg" ("提交失败" without one). Notifications and alerts go to the
// main queue.
//
// One per process (shareVerifyRequest); registers with the older
// notification module at creation. Requests are sent from the main queue.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/store/rows/SVNotification.h"
#include "im/legacy/SVTcpModuleDelegate.h"
#include "relations/legacy/SVURGroupInfoData.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/dispatch/Queue.h"

namespace net {
class HttpRequest;
}

class SVVerifyRequest : public net::HttpRequestDelegate,
                        public SVTcpNotificationModuleDelegate,
                        public std::enable_shared_from_this<SVVerifyRequest> {
 public:
  static constexpr int kGroupsTag = 10000;
  static constexpr int kFamilyTag = 10001;
  static constexpr int kProfileTagBase = 100;
  static constexpr const char* kFinishNotification = "SVVerifyRequestFinish_notification";
  static constexpr const char* kListChangeNotification = "SVFriendListChange_Notification";

  static std::shared_ptr<SVVerifyRequest> shareVerifyRequest();

  // 0 accept, 1 refuse.
  void sendAgreeOrDisagreeRequestWithType(int answer, const std::shared_ptr<SVNotification>& notification);
  void sendRequestDealWithSVNotificationAgree(bool agree, const std::shared_ptr<SVNotification>& notification);
  void sendGetUserInfoRequestWithUserID(int userId, int msgType, int databaseAutoID,
                                        const std::shared_ptr<SVNotification>& notification);
  void reloadAllGroupInfoExceptFriendAndFamily();
  void reloadFamilyMember();
  // Posts change 1 for that member of that section; stores nothing.
  void deleteFriendAllInfoFromDatabase(int userId, int groupId);

  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;

  // Requests still waiting for their reply.
  size_t pendingCount() const;

 private:
  struct Pending {
    std::shared_ptr<net::HttpRequest> request;
    int state = 0;
    std::shared_ptr<SVNotification> notification;
  };

  void init();
  void send(const std::string& url, int tag, int state, const std::shared_ptr<SVNotification>& notification,
            bool withHeader);
  std::optional<Pending> take(const net::HttpRequest& request);
  void handleReply(int tag, const Pending& pending, const std::string& text);
  void answered(const Pending& pending);
  void friendAdded(const rt::Json& data);
  void groupsReloaded(const rt::Json& data);
  void familyReloaded(const rt::Json& data);
  void postChange(int type, SVURGroupInfoList groups);

  std::shared_ptr<rt::Queue> queue_;
  mutable std::mutex mutex_;  // guards pending_ (the three tables)
  std::map<const net::HttpRequest*, Pending> pending_;
};
