#pragma once

// What the root operation asks of the chat store, which lives in a higher area
// (chat): storing received messages (live pushes and offline pages), writing
// send results into the stored rows and the unread total. The chat area
// installs its implementation with SVTcpRootOperation::setChatStore().
//
// Storing is durable before it is reported: `stored(true)` comes only once the
// messages are on disk (or were kept before, or are not stored by design), and
// only then may they be acknowledged; `stored(false)` means nothing of the
// hand-over may be acknowledged. Completions come on a thread of the store.
//
// Implementations are thread-safe: calls come from the main queue and from
// global queues.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Object.h"

class RootChatStore {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Models = std::vector<Model>;
  using Stored = std::function<void(bool kept)>;

  // What a send result changes in the stored row of an own message: its
  // conversation (counterpart id and kind), its row id, the server's message
  // id, the send status (1 sent, 2 failed) and, for a sent message, the
  // server's time in whole seconds. Nothing else of the row changes.
  struct SendResult {
    int32_t counterpart = 0;
    int32_t kind = 0;
    int32_t autoID = 0;
    std::string messageID;
    int32_t status = 0;
    std::optional<int64_t> createTime;
  };

  virtual ~RootChatStore() = default;

  // One received message (a live push or a system line); returns at once.
  virtual void storeReceived(const Model& model, Stored stored) = 0;
  // One reply of an offline query with the count still to come (0 ends the
  // query); returns at once.
  virtual void storeOfflinePage(const Models& messages, uint32_t count, bool group, Stored stored) = 0;

  // Writes the result into the row; the saved row (the chat area's message
  // object), or null when there is no such row or the write failed.
  virtual std::shared_ptr<rt::Object> recordSendResult(const SendResult& result) = 0;

  // The unread messages of every visible conversation except subscription
  // accounts.
  virtual int32_t unreadTotal() = 0;
};
