#pragma once

// SVChatMessageCenter: the one road for sending chat messages, fetching the
// messages that arrived while offline (page by page, each page marked read so
// the next query moves on) and downloading received media. It stands between
// the callers and the message module (message store), the file transfer and
// the pending-send queue with its 30-second time-outs.
//
// Offline pages: each page is acknowledged by its first and last message id
// (as text, the lower first; one id when they are equal) under status 2 and
// tag 10086, whose answer asks for the next page; an empty personal page
// starts the group pages. With an offline page keeper set, a page is
// acknowledged only after the keeper reports it kept; a page it could not keep
// is not acknowledged (the server keeps offering it, and the query stops).
// A page that brings no message id not seen since the query began (an empty
// page, or the same page again) while the store still counts messages
// waiting ends that query: the listeners hear its ack with
// kErrorQueryStalled and no messages, the keeper hears an empty last page,
// and nothing is acknowledged, so a store that never moves on cannot keep the
// client querying.
// A page over the frame limit (the module reports it refused) is asked for
// again at half its size, down to one message; a single message over the
// limit is skipped: logged, kept in skippedMessageIDs(), reported to the
// listeners (offlineMessageSkipped) and acknowledged as a page of its own, so
// the query goes on behind it. A skip brings the page size back to 10; the
// same id refused twice in one query, or a refused page naming no id, ends
// the query as stalled. A query whose request the module gave up on (its
// connections all ended) starts again after kLostQueryRetryDelay: the messages
// that wait would otherwise stay on the server until the next reconnect.
//
// Sending: file-bearing kinds (1, 2, 3, 6) are uploaded first and enter the
// pending queue only once their upload succeeded; the others enter it at once
// and go to the message module. A time-out only ends the wait. A timed-out
// send is kept for kLateAckWindow (10 minutes on rt::Clock) so that an
// acknowledgement arriving after the time-out still reports the message as
// sent (or failed) with its model. Content types without a send road
// (articles 5, music 7) fail at once with kErrorNoSendRoad.
//
// File transfer: ChatFileTransferAdapter over SVFileTransfer unless
// setFileTransfer() put another in its place; with none, uploads fail with
// kErrorNoFileTransfer and downloads report fileDownError with it.
//
// One per process (sharedInstance), dropped by a singleton reset. Its state
// lives on the main thread: sendChatMessage() called elsewhere moves to the
// main queue first; the module reports on the main queue. Listeners are weak
// and called on their own queues. Failures reach the listeners as calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "im/center/SVChatMessageCenterDelegate.h"
#include "im/center/SVChatMessageQueue.h"
#include "im/module/message/MessageModuleDelegate.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/events/MulticastDelegate.h"

class SVMessageModule;

// What the chat message centre asks of the file-transfer client.
class ChatFileTransfer {
 public:
  virtual ~ChatFileTransfer() = default;
  // Uploads Documents/<model.localPath>; `done` runs on the main queue with an
  // error, or with the file-service reference "host:port|key".
  using UploadDone = std::function<void(const rt::Status& error, const std::string& reference)>;
  virtual void uploadFile(const std::shared_ptr<SVChatMessaegModel>& model, const std::string& localPath,
                          UploadDone done) = 0;
  // Downloads the file (or its 200 by 200 thumbnail) of host:port|key to
  // localPath; `done` runs on the main queue.
  struct Download {
    std::string host;
    uint16_t port = 0;
    std::string key;
    std::string localPath;
    bool thumbnail = false;
  };
  using DownloadDone = std::function<void(const rt::Status& error)>;
  virtual void downloadFile(const std::shared_ptr<SVChatMessaegModel>& model, const Download& download,
                            DownloadDone done) = 0;
};

class SVChatMessageCenter : public MessageModuleDelegate,
                            public std::enable_shared_from_this<SVChatMessageCenter> {
 public:
  static constexpr int32_t kErrorNoSendRoad = -5;
  static constexpr int32_t kErrorNoFileTransfer = -2;
  static constexpr int32_t kErrorBadReference = 1;
  static constexpr int32_t kErrorQueryStalled = -6;
  static constexpr uint32_t kQueryPageSize = 10;
  static constexpr uint32_t kQueryUserID = 100200;
  static constexpr uint32_t kOfflineBatchMarker = 10086;
  static constexpr int32_t kReceivedStatus = 2;
  static constexpr auto kLateAckWindow = std::chrono::minutes(10);
  // A query the module gave up on starts again after this long (the stream's
  // reconnect period), unless another starts first.
  static constexpr auto kLostQueryRetryDelay = std::chrono::seconds(20);

  static std::shared_ptr<SVChatMessageCenter> sharedInstance();
  void init();

  std::string hostName() const;
  void setHostName(std::string hostName);
  uint32_t hostPort() const;
  void setHostPort(uint32_t hostPort);
  int32_t thumbnail() const { return thumbnail_; }
  // No caller: kept because the thumbnail size is a setting of the center that its owner may set.
  void setThumbnail(int32_t thumbnail) { thumbnail_ = thumbnail; }

  void addDelegate(std::weak_ptr<SVChatMessageCenterDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);
  void removeDelegate(const SVChatMessageCenterDelegate* delegate, const std::shared_ptr<rt::Queue>& queue,
                      bool synchronously);
  void removeDelegate(const SVChatMessageCenterDelegate* delegate, const std::shared_ptr<rt::Queue>& queue);
  void removeDelegate(const SVChatMessageCenterDelegate* delegate);

  void setFileTransfer(std::shared_ptr<ChatFileTransfer> fileTransfer);

  // Keeps each offline page (its messages, the count still to come, whether
  // it is a group page) and then calls `kept` once, on any thread.
  using PageKept = std::function<void(bool kept)>;
  using OfflinePageKeeper =
      std::function<void(const Models& messages, uint32_t count, bool group, PageKept kept)>;
  void setOfflinePageKeeper(OfflinePageKeeper keeper);

  void sendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model);
  void uploadFile(const std::shared_ptr<SVChatMessaegModel>& model);
  // No caller: kept because the file and thumbnail downloads are offered to the chat screens.
  void fileDown(const std::shared_ptr<SVChatMessaegModel>& model);
  void fileDownThumbnail(const std::shared_ptr<SVChatMessaegModel>& model);
  // Each starts a query from its first page (any thread).
  void requestQueryMessage();
  void requestQueryGroupMessage();
  void requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status, uint32_t ddwid64,
                                  int32_t mainCommand);

  const std::shared_ptr<SVMessageModule>& chatMessageModule() const { return chatMessageModule_; }
  const std::shared_ptr<SVChatMessageQueue>& chatMessageQueue() const { return chatMessageQueue_; }

  // Reports of the message module, on the main queue.
  void responeSaveMessage(int32_t result, uint64_t uniqueID, const std::string& messageID,
                          int32_t dwcreatetime) override;
  void responseQueryMessage(int32_t result, const Models& messages, uint32_t messageCount, int32_t mainCommand,
                            const std::vector<std::string>& requestMessageIDs) override;
  void responseQueryRefused(int32_t mainCommand, uint32_t count, const std::string& firstMessageID,
                            uint32_t length) override;
  void responseChangeMessageStatus(int32_t result, uint32_t ddwid64, int32_t mainCommand) override;
  void requestsDropped(const std::vector<int32_t>& mainCommands) override;

  // The offline messages skipped in this process as too large, oldest first
  // (main thread).
  const std::vector<std::string>& skippedMessageIDs() const { return skippedMessageIDs_; }
  void responseNotificationMessage(const std::string& text, int32_t mainCommand,
                                   const std::string& messageID) override;
  void receiveChatMessage1(const std::shared_ptr<SVChatMessaegModel>& model) override;

 private:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  struct TimedOut {
    std::shared_ptr<SVChatMessageOperation> operation;
    rt::Clock::TimePoint at;
  };

  void sendOnMain(const Model& model);
  // The operation, its timer and the hand-over to the module.
  void enqueueAndSend(const Model& model);
  void didTimeOut(const std::shared_ptr<SVChatMessageOperation>& operation);
  // The pending or recently timed-out send with that local id, taken out.
  std::shared_ptr<SVChatMessageOperation> takeSend(uint64_t uniqueID);
  void download(const Model& model, const std::string& reference, bool thumbnail);
  void notify(std::function<void(SVChatMessageCenterDelegate&)> call);
  // The next page of a running query, and the start of a new one.
  void queryNextPage(bool group);
  void requestPage(bool group, uint32_t count);
  void startQuery(bool group);
  void endStalledQuery(bool group, int32_t mainCommand);

  OfflinePageKeeper offlinePageKeeper_;  // main thread
  // The message ids each running query (personal, group) has brought.
  std::set<std::string> seenInQuery_[2];  // main thread
  // The page size of each running query (personal, group).
  uint32_t pageSize_[2] = {kQueryPageSize, kQueryPageSize};  // main thread
  std::vector<std::string> skippedMessageIDs_;                // main thread
  std::shared_ptr<SVMessageModule> chatMessageModule_;
  std::shared_ptr<SVChatMessageQueue> chatMessageQueue_;
  rt::MulticastDelegate<SVChatMessageCenterDelegate> multicastDelegate_;
  std::shared_ptr<ChatFileTransfer> fileTransfer_;  // main thread only
  std::vector<TimedOut> timedOut_;                    // main thread only
  int32_t thumbnail_ = 0;
};
