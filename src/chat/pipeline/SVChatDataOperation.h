#pragma once

// SVChatDataOperation: the data side of one open conversation. It finds or
// makes the conversation row (opening it clears its unread count), pages the
// history out of the chat store with date items (a date item before a message
// more than 600 s after the previous date item; messages still "sending" more
// than 30 s after their time are marked failed and written), builds every kind
// of outgoing message and hands it, with the addressing parameters of the
// conversation ("toUserId", "qunType", "qunId", "groupId"), to the send
// helper on the global queue, and passes on the new messages of its own
// conversation that the incoming pipeline announces.
//
// The targets are relation records (friend, group, discussion, class, public
// account) read through their dictionary form, so this layer needs no
// relation types: toUserInfo "userId" "userName" "avatar" "groupId",
// toGroupInfo "groupId" "groupName" "groupAvatar", toDiscussInfo "groupId"
// "groupName", toClassInfo "classId" "className" "classAvatar", toPublicInfo
// "publicId" "publicName" "avatar". A missing record reads as id 0.
//
// Made by the conversation screen (create()) and kept for its life; main
// thread, except the hand-over to the send helper. The delegate is weak.
// Store failures are not reported: a page of a missing conversation is none.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/pipeline/SVCHChatSendMessageHelper.h"
#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "foundation/model/ModelObject.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"

// One entry of a history page: a date item (message null) or a message.
struct SVChatHistoryItem {
  std::shared_ptr<MessageData> message;
  int64_t date = 0;  // seconds since 1970 of a date item
  bool isDate() const { return !message; }
};
using SVChatHistory = std::vector<SVChatHistoryItem>;

class SVChatDataOperationDelegate {
 public:
  virtual ~SVChatDataOperationDelegate() = default;
  virtual void operationSuccessedAndReloadTableView() {}
  // A message built for sending, before it is stored.
  virtual void sendAMessageAndReloadTable(const std::shared_ptr<MessageData>& message) {
    (void)message;
  }
  virtual void sendMessageSuccessed(const std::shared_ptr<rt::Object>& object) { (void)object; }
  virtual void sendMessageTimeOut(const std::shared_ptr<rt::Object>& object) { (void)object; }
  // A received message of this conversation, already stored.
  virtual void ReceiveaNewMessageNotifier(const std::shared_ptr<MessageData>& message) {
    (void)message;
  }
  virtual void thumbnallDownloadSuccessedWithMessage(const std::shared_ptr<rt::Object>& object) {
    (void)object;
  }
};

class SVChatDataOperation : public SVCHChatSendMessageHelperDelegate,
                            public std::enable_shared_from_this<SVChatDataOperation> {
 public:
  static constexpr int64_t kDateGapSeconds = 600;
  static constexpr int64_t kStaleSendingSeconds = 30;
  static constexpr int kOlderPageCount = 10;

  // A new operation observing "SVChatReceiveANewChatMessage", with its send
  // helper.
  static std::shared_ptr<SVChatDataOperation> create();
  ~SVChatDataOperation() override;

  int32_t type = 0;    // conversation kind
  int32_t m_type = 0;  // IM message type of outgoing messages
  std::shared_ptr<ModelObject> toUserInfo;
  std::shared_ptr<ModelObject> toGroupInfo;
  std::shared_ptr<ModelObject> toDiscussInfo;
  std::shared_ptr<ModelObject> toClassInfo;
  std::shared_ptr<ModelObject> toPublicInfo;
  std::shared_ptr<SVCHChatSendMessageHelper> messageHelper;
  std::weak_ptr<SVChatDataOperationDelegate> delegate;

  void releaseNewMsgObserver();

  // The conversation row or null; a found row with unread messages is marked
  // read (announced on the main queue when the write succeeds).
  std::shared_ptr<SessionHistory> getSessionHistory();
  std::shared_ptr<SessionHistory> createNewSessionHistoryIfNotExist();
  // The newest `count` messages with date items, oldest first; none when the
  // conversation or its messages are missing.
  std::optional<SVChatHistory> getChatHistoryDataWithCnt(int count);
  // The next 10 older messages (with their date items) before the list shown.
  std::optional<SVChatHistory> getMoreHistoryWithCurrentData(const SVChatHistory& current);

  // Builds, shows and sends one outgoing message of content type 0, 1, 2, 3,
  // 6 or 10; nothing for an empty text or path (or a picture file that is not
  // there). `mapImage` is the location's map snapshot.
  void sendMessageWithFilePath(const std::string& path, int64_t duration, int32_t mediaType,
                               const std::string& text, const rt::Json& care,
                               const std::shared_ptr<ui::Image>& mapImage = nullptr);
  // A public-account menu event with the dictionary's "key".
  void chatSendEvent(const rt::Json& dict);
  // Adds this conversation's addressing and sends, on the global queue.
  void sendMessageWith(const std::shared_ptr<MessageData>& message);
  void sendMsgWith(const std::shared_ptr<MessageData>& message, const rt::Json& params);
  // The addressing parameters of this conversation.
  rt::Json addressingParameters() const;

  void receiveANewMessage(const rt::Notification& notification);

 private:
  SVChatDataOperation() = default;
  void init();
  // The target's id for the conversation kind (0 when missing).
  int32_t targetId() const;
  // Date items and stale-sending repair over messages read newest first.
  static SVChatHistory withDateItems(const std::vector<std::shared_ptr<MessageData>>& newestFirst);
  std::shared_ptr<MessageData> newOutgoing(int32_t contentType) const;
  void tellShown(const std::shared_ptr<MessageData>& message);
};
