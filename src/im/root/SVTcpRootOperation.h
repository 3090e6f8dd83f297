#pragma once

// SVTcpRootOperation: the glue between the IM core and the rest of the
// application. start() (after every successful login) asks the entry host for
// the server list through a login module of its own, and again after a
// back-off (kServerListFirstRetry, then kServerListRetry) while no usable list
// comes, until stop(); the reply points the chat message centre at the
// message-storage server, fetches the offline messages and has SVKPManager
// connect the long-lived stream. Each later session check the stream passes
// (a reconnect after a cut or a bad answer) fetches the offline messages
// again: what was sent while the stream was down waits on the message store,
// and nothing pushes it. It watches the
// stream's state ("tcpLinkStatus"), stores incoming chat messages through the
// installed chat store and acknowledges each once the store holds it (offline
// pages through the chat message centre's page keeper), hands friend-zone notices on,
// acknowledges every pushed notice (friend-zone, relation, location) by its id
// once it has been handed on,
// turns relation notices ("TheChainNotification") into centred system lines,
// writes send results into the stored rows and keeps the unread total
// ("FILE_MESSAGE") and the background badge.
//
// The chat store and the friend-zone notice store belong to higher areas; they
// install themselves here (setChatStore / setFriendZone, kept across singleton
// resets like the store makers of SVSqliteMgr). Until then their calls do
// nothing and the unread total is 0.
//
// Observers and listener links are registered once per instance: a second
// start() makes a new login module and asks for the server list again, but
// every event is still handled once.
//
// The link-state dictionary travels as LinkStatus (object and user info).
// Other dictionaries and numbers posted with a notification travel as its
// userInfo (the "FILE_MESSAGE" count, the rename and "moveBroadNotifier"
// dictionaries); a stored row travels as its object.
//
// While the chat store refuses to write (a full disk, say) nothing it refused
// is acknowledged, so the server keeps it. The first refusal is logged and
// shown to the person as the link-state text kStoreTroubleTitle (status "1",
// as a link not yet working: messages do not arrive); further refusals are
// silent. After each refusal an offline query asks again kStoreRetryDelay
// later, which tries the write again. The first write that succeeds ends it:
// logged, the link text of the stream's state put back and, unless the write
// was a page of a running query (which goes on by itself), an offline query
// fetches what was refused.
//
// One per process (sharedRootOperation), dropped by a singleton reset. Listener
// calls arrive on the main queue; the state observer runs on svQueue and the
// system lines on the thread that posts "TheChainNotification". No failure is
// reported: what cannot be done is skipped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "im/center/SVChatMessageCenterDelegate.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "im/module/push/SVNotificationModuleDelegate.h"
#include "im/root/RootChatStore.h"
#include "im/root/RootFriendZone.h"
#include "platform/runtime/core/Json.h"

class SVLoginModule;
class SVNotificationModule;
class SVCoreStream;
class SVChatMessageCenter;
namespace rt {
struct Notification;
class Queue;
}  // namespace rt

class SVTcpRootOperation : public LoginModuleDelegate,
                           public SVNotificationModuleDelegate,
                           public SVChatMessageCenterDelegate,
                           public std::enable_shared_from_this<SVTcpRootOperation> {
 public:
  static constexpr uint32_t kEntryLoginPort = 5070;
  static constexpr int32_t kSystemLineContentType = -1;
  static constexpr int32_t kFriendZoneCommand = 1003;
  static constexpr int32_t kReceivedStatus = 2;
  static constexpr int32_t kBroadcastContentType = 13;
  static constexpr int32_t kSubscriptionSessionType = 7;
  static constexpr const char* kUnreadNotification = "FILE_MESSAGE";
  static constexpr const char* kChainNotification = "TheChainNotification";
  static constexpr const char* kLastChatMessageChangeNotification = "SVLastChatMessageChangeNotification";
  static constexpr const char* kLastReadChangeNotification = "SVNotification_lastReadChange";
  // Posted by the application shell when the application goes to the background.
  static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static constexpr const char* kStoreTroubleTitle = "消息保存失败";
  static constexpr auto kStoreRetryDelay = std::chrono::seconds(30);
  // A server list that does not come (refused, unreadable, cut, timed out) is
  // asked for again this long after the first failure, then after each.
  static constexpr auto kServerListFirstRetry = std::chrono::seconds(2);
  static constexpr auto kServerListRetry = std::chrono::seconds(20);

  static std::shared_ptr<SVTcpRootOperation> sharedRootOperation();
  // The higher areas' services; null uninstalls. Thread-safe.
  static void setChatStore(std::shared_ptr<RootChatStore> store);
  static void setFriendZone(std::shared_ptr<RootFriendZone> friendZone);
  static std::shared_ptr<RootChatStore> chatStore();
  static std::shared_ptr<RootFriendZone> friendZone();

  SVTcpRootOperation() = default;
  ~SVTcpRootOperation() override;

  void start();
  // The session ends (a logout): no more asking for the server list. Main queue.
  void stop();
  // The unread total for the tab: summed on a global queue, "FILE_MESSAGE"
  // posted from the main queue.
  void setUnReadCount();
  // The unread total of every visible conversation but subscription accounts.
  static int unreadTotal();
  // Whether the chat store refuses to write since its last refusal (any thread).
  bool storeRefusing() const { return storeRefusing_.load(); }

  const std::shared_ptr<SVLoginModule>& loginModule() const { return loginModule_; }

  // Link-state dictionary for a stream state; null for states that post nothing.
  static rt::Json linkStatusForState(int32_t state);
  // The last badge set when the application went to the background.
  int32_t applicationIconBadgeNumber() const { return iconBadgeNumber_.load(); }

  // LoginModuleDelegate
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module, const rt::Status& error) override;
  void serverListResponseResult(int32_t result, const std::string& messageServer, const std::string& messageStorage,
                                const std::string& messageHttpStorage) override;
  // SVNotificationModuleDelegate
  void receiveChatMessage(const std::shared_ptr<SVChatMessaegModel>& model, uint32_t mainCommand) override;
  // A friend-zone notice is acknowledged by its id; one without an id (a
  // relation notice) is not acknowledged here.
  void receiveChatNotificationMessage(const std::string& text, uint32_t mainCommand,
                                      const std::optional<std::string>& msgID) override;
  // A relation notice or location push its observers have: acknowledged once,
  // by its id, as a received chat message is.
  void receiveNoticeTakenIn(int32_t messageType, const std::string& messageID, int32_t groupID) override;
  // SVChatMessageCenterDelegate
  void requestNotification(const std::string& text, const std::string& messageID, int32_t mainCommand) override;
  void httpMessage(const Model& model) override;
  void sendChatMessageSuccessed(const Model& model) override;
  void sendChatMessageTimeOut(const Model& model) override;
  void sendChatMessageFailed(const Model& model, int32_t errorCode) override;

  // Notification handlers.
  void updateUI();
  void chageIconBadgeNumber();
  void theChainNotificationContent(const rt::Notification& notification);

 private:
  // Observers, the stream's state observer and the centre's listener link,
  // made once.
  void registerOnce();
  // Links to the stream's state and to its server-push module; re-linked only
  // when the session manager has made a new stream.
  void linkStream();
  void linkMessageCenter();
  void unlinkAll();
  static void acknowledge(const std::vector<std::string>& messageIDs, int32_t command);
  // The chat store's answer to a hand-over that held messages (any thread).
  void storeAnswered(bool kept, bool page);
  void storeRefused();               // main thread
  void storeWrote(bool page);        // main thread
  void retryRefusedMessages();       // main thread
  void updateSentMessage(const Model& model, bool success);
  // Main thread: asks again after the back-off, while the list is wanted.
  void serverListFailed(const std::string& why);
  // Main thread: the stream passed its session check.
  void streamSignedIn();

  class StreamSignIns;

  std::shared_ptr<SVLoginModule> loginModule_;                // main thread
  std::shared_ptr<SVNotificationModule> notificationModule_;  // main thread
  std::atomic<int32_t> iconBadgeNumber_{0};
  std::atomic<bool> storeRefusing_{false};
  bool retryArmed_ = false;  // main thread
  bool askingServerList_ = false;  // main thread: start() until a usable list or stop()
  int serverListFailures_ = 0;     // main thread, since start()
  // Main thread: the server list's own offline fetch covers the stream's
  // first session check after it; every later one fetches.
  bool firstSignInAfterList_ = false;
  std::mutex mutex_;  // guards the fields below
  bool registered_ = false;
  std::weak_ptr<SVCoreStream> observedStream_;
  int streamObserverId_ = 0;
  std::shared_ptr<StreamSignIns> streamSignIns_;
  std::weak_ptr<SVChatMessageCenter> linkedCenter_;
};
