#pragma once

// SVNotificationCenter: turns relation notices into local state. Notices
// arrive one at a time as JSON text pushed over IM ("TCPUserNotification")
// and in pages from the synchroniser's notice list; both go through
// recevieNotifications. Each notice is stored in the notification store by
// one insert-if-absent on its msgId, so a notice that comes by both roads,
// or twice at once, is handled once. New notices are applied oldest first to
// the relation store (the twenty types: groups and discussions 101-108,
// classes 401-406, friends 501-503, family 901-903), each announced with
// "TheChainNotification" on the processing thread and followed by the
// refresh notifications of the lists touched so far in the batch (main
// queue). A batch with a new request (103, 104, 501, 901) ends with
// "NEW_RELATION_MSG" and "EVENT_NEW_RELATION_MSG_CHANGE" carrying the unread
// request total (main queue). Counts are read from the store when asked.
//
// One per process (sharedInstance), observing pushes from its creation.
// Thread-safe: notices come from the IM module's queue and from the
// synchroniser's queue; the stores serialise their own work. Bad notices are
// dropped without a report.

#include <memory>
#include <string>
#include <vector>

#include "foundation/model/SVModels.h"
#include "foundation/store/RelationStoreInterface.h"

class SVNotificationModel;
namespace rt {
struct Notification;
}

class SVNotificationCenter : public RelationEventInterface,
                             public std::enable_shared_from_this<SVNotificationCenter> {
 public:
  static constexpr const char* kUserPushNotification = "TCPUserNotification";
  static constexpr const char* kChainNotification = "TheChainNotification";
  static constexpr const char* kNewRelationMsgNotification = "NEW_RELATION_MSG";
  static constexpr const char* kRelationMsgChangeNotification = "EVENT_NEW_RELATION_MSG_CHANGE";
  static constexpr const char* kRefreshFriend = "NotificationRefreshFriend";
  static constexpr const char* kRefreshFamily = "NotificationRefreshFamily";
  static constexpr const char* kRefreshGroup = "NotificationRefreshGroup";
  static constexpr const char* kRefreshClass = "NotificationRefreshClass";

  static std::shared_ptr<SVNotificationCenter> sharedInstance();
  ~SVNotificationCenter() override;

  // Starts observing the IM pushes (idempotent; the instance observes from its creation).
  void addNotification();
  void didReceiveNotification(const rt::Notification& notification);
  // Handles a batch; answers the notices that were new, in the order handled.
  std::vector<std::shared_ptr<SVNotificationModel>> recevieNotifications(const std::shared_ptr<SVModels>& notices);
  std::vector<std::shared_ptr<SVNotificationModel>> recevieNotifications(
      const std::vector<std::shared_ptr<SVNotificationModel>>& notices);
  // Posts "EVENT_NEW_RELATION_MSG_CHANGE" with the unread request total.
  void createUser(const std::string& userId) override;

  int unreadNewFriendMsg() const;
  int unreadNewFamilyMsg() const;
  int unreadNewGroupMsg() const;

  void requestToCreateGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void requestToAlterGroupInfor(const std::shared_ptr<SVNotificationModel>& notice);
  void requestToJoinGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void requestToInviteJoinGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfJoinGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfQuitGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfKickGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfDissloveGroup(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfRequestOfJoinClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfRequestOfInviteClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfVerifyClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfInviteVerifyClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfQuitClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfKickClass(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfAddFriend(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfVerifyFriend(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfDeleteFriend(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfBindFamily(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfAccessBindFamily(const std::shared_ptr<SVNotificationModel>& notice);
  void notificationOfDeleteFamily(const std::shared_ptr<SVNotificationModel>& notice);

 private:
  void init();
  int unreadTotal() const;
  // 403 and 404: the admitted person joins the class.
  void addClassMember(const std::shared_ptr<SVNotificationModel>& notice, bool fromActing);
  // 405 and 406: the person leaves the class.
  void removeClassMember(const std::shared_ptr<SVNotificationModel>& notice, bool fromActing);
  // 106 and 107: the person leaves the group or discussion.
  void removeGroupMember(const std::shared_ptr<SVNotificationModel>& notice, bool fromActing);
  // 101 and 102: the record stored, fetched in full with `fetch`.
  void storeGroupRecord(const std::shared_ptr<SVNotificationModel>& notice, bool fetch);
};

// Start-up installation: the notice centre becomes the store facade's
// relation-event processor and starts observing the IM pushes.
void installRelationNoticeCenter();
