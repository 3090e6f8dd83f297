#pragma once

// SVNotificationCenter: the relation-event processor. It observes
// "TCPUserNotification" (a relation notice pushed over IM, as JSON text): each
// notice is read into an SVNotificationModel and handled as a received list;
// every notice whose message id the notification store does not hold yet is
// stored and announced with "TheChainNotification" (the notice as object) on
// the thread that handed it over. At login (createUser, through the store
// facade) it recounts the unread friend, family and group notices of the
// store and posts "EVENT_NEW_RELATION_MSG_CHANGE".
//
// One per process (sharedInstance), observing from its creation; dropped by a
// singleton reset. Thread-safe: notices arrive on the push module's queue, the
// counters sit behind a mutex. Bad notices are dropped without a report.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  static constexpr const char* kRelationMsgChangeNotification = "EVENT_NEW_RELATION_MSG_CHANGE";

  static std::shared_ptr<SVNotificationCenter> sharedInstance();
  ~SVNotificationCenter() override;

  void didReceiveNotification(const rt::Notification& notification);
  // Stores the notices that are new and announces each of them; answers those.
  std::vector<std::shared_ptr<SVNotificationModel>> receiveNotifications(
      const std::vector<std::shared_ptr<SVNotificationModel>>& notices);
  void createUser(const std::string& userId) override;

  int friendUnread() const;
  int familyUnread() const;
  int groupUnread() const;

 private:
  void init();

  mutable std::mutex mutex_;  // guards the counters
  int friendUnread_ = 0;
  int familyUnread_ = 0;
  int groupUnread_ = 0;
};

// Start-up installation: the notice centre becomes the store facade's
// relation-event processor and starts observing the IM pushes.
void installRelationNoticeCenter();
