#pragma once

// SVURUserListManager: the older in-memory user list: sections
// (SVURGroupInfoData) in groupListArray, absent until someone sets it. It
// orders the sections (by name, a class's companion with the negated id
// behind it, the friends and family sections last), asks the older TCP user
// module for the members' online state (at most 500 ids a query), applies
// relation change messages ("SVFriendListChange_Notification") and tells the
// screens ("SVUserStatusChange_Notification" with a reason code,
// "SVPostFriendListChange_Notification"). A failed or cut-off online-state
// request is retried after 1, 2, 4, 8 and 16 seconds, then given up until the
// next request succeeds or the list changes.
//
// One per process (sharedInstance), main queue only; listens to the older
// user and notification modules on the main queue.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "im/legacy/SVTcpModuleDelegate.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/legacy/SVURGroupInfoData.h"

class SVTcpUserModule;
class SVTcpNotificationModule;
namespace rt {
struct Notification;
}

class SVURUserListManager : public SVTcpUserModuleDelegate,
                            public SVTcpNotificationModuleDelegate,
                            public std::enable_shared_from_this<SVURUserListManager> {
 public:
  static constexpr const char* kStatusChangeNotification = "SVUserStatusChange_Notification";
  static constexpr const char* kListChangeNotification = "SVFriendListChange_Notification";
  static constexpr const char* kPostListChangeNotification = "SVPostFriendListChange_Notification";
  static constexpr size_t kQueryBatch = 500;
  static constexpr int kMaxRetries = 5;

  static std::shared_ptr<SVURUserListManager> sharedInstance();
  ~SVURUserListManager() override;

  const std::optional<SVURGroupInfoList>& groupListArray() const { return groupListArray_; }
  void setGroupListArray(std::optional<SVURGroupInfoList> list) { groupListArray_ = std::move(list); }
  using RelationDict = std::map<std::string, std::vector<std::shared_ptr<UserInfo>>>;
  // User id as decimal text -> every member object of that user, across sections.
  const RelationDict& relationDict() const { return relationDict_; }
  const std::shared_ptr<SVTcpUserModule>& userModule() const { return userModule_; }

  void clearUserList(const rt::Notification& notification);
  void loadListFromDatabase();
  SVURGroupInfoList getGroupList() const;
  void setFriendGroupAndFamilyGroup();
  void sortUserList();
  void friendListChange(const rt::Notification& notification);
  void updateUserStatusWithTcpConnected(bool connected);
  void sendUserIdArrayToTcp(std::vector<uint32_t> userIds);
  static int onlinestatus_YES(int kind, int code);
  static int onlinestatus_ON(int kind, int code);
  void sendNotificationToRefreshUserList(int reason);
  std::optional<std::vector<std::shared_ptr<UserInfo>>> getUserListByGroupId(int groupId) const;
  std::optional<std::vector<std::shared_ptr<GroupInfo>>> getAllGroupInfo() const;
  std::shared_ptr<GroupInfo> getGroupInfoByGroupId(int groupId) const;

  void onlineUserResponse(const std::vector<uint32_t>& users) override;
  void onlieUserRequestFailCode(long code) override;
  void timeoutOrDisconnectWithError(const rt::Status& error) override;
  void userStatusNotification(const rt::Json& object) override;

  // Retries already scheduled since the last success.
  int retries() const { return retries_; }

 private:
  void init();
  void retryLater();

  std::optional<SVURGroupInfoList> groupListArray_;
  RelationDict relationDict_;
  std::shared_ptr<SVTcpUserModule> userModule_;
  std::shared_ptr<SVTcpNotificationModule> tcpNotificationModule_;
  int retries_ = 0;
};
