#pragma once

// What the root operation asks of the chat store, which lives in a higher area
// (chat): the incoming pipeline, the offline batches, the rows it updates after
// a send and the conversations it sums for the unread total. The chat area
// installs its implementation with SVTcpRootOperation::setChatStore().
//
// A message row reaches the root operation as a JSON object of its fields
// under their row names ("msgID", "msgSendStatus", "creatTime", "isRead",
// "contentType") with the content records as nested objects
// ("chatMsgMediaInfo", "chatLocation", "chatCard", "chatLinkInfo") keyed by
// their field names; updateMessage writes such an object back.
//
// Implementations are thread-safe: calls come from the main queue and from
// global queues. Failures are the empty answers below.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"

class SVRootChatStore {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Models = std::vector<Model>;

  // The fields of one conversation row that count toward the unread total.
  struct Conversation {
    int32_t unreadMsg = 0;
    int32_t isHidden = 0;
    int32_t sessionType = 0;
  };

  virtual ~SVRootChatStore() = default;

  // One received message into the store (returns at once; stores later).
  virtual void insertNewMessagesWithArray(const Model& model) = 0;
  // Offline batches with the count still to come; 0 ends a query.
  virtual void peosonMessageArray(const Models& messages, uint32_t count) = 0;
  virtual void classMessageArray(const Models& messages, uint32_t count) = 0;

  // The row id of the conversation (userId, sessionType), 0 when none.
  virtual int32_t getSessionHisByUIdUserTypeToSeddionId(int32_t userId, int32_t userType) = 0;
  // The message row of that conversation with that row id, or nothing.
  virtual std::optional<rt::Json> queryMessageDataWithAutoID(int32_t sessionId, int32_t autoID) = 0;
  // Writes the given fields into the stored row and saves it; the saved row,
  // or null when it is not found.
  virtual std::shared_ptr<rt::Object> updateMessage(int32_t sessionId, int32_t autoID, const rt::Json& fields) = 0;

  // Every conversation that is not hidden, however many.
  virtual std::vector<Conversation> visibleConversations() = 0;
};
