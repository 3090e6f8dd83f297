#pragma once

// SVCHChatDbOperation: the incoming-message pipeline. It turns each chat
// message the IM core receives (live pushes and offline batches) into a stored
// MessageData: finds the conversation (kind and counterpart id), drops content
// types the chat does not show, converts the model, stores it (a message id
// already stored in the conversation is dropped), keeps the conversation row's
// preview and unread count (+1, except for content type -1, the centred
// information line) and announces a live message with
// "SVChatReceiveANewChatMessage" on the main thread (the stored MessageData as
// its object, {"para": {"type", "groupId"}} as its user info). Offline batches are
// gathered until a reply's count is 0, stored oldest first, and followed by
// "svloadChatData".
//
// One per process (sharedOperation). The live and offline roads run on the
// global queue; each message's store step holds the pipeline's lock. The
// gathering lists are guarded by the same lock. Failures are silent: what
// cannot be stored is treated as a duplicate. Sender names from the relation
// store, thumbnails and the message sound are not part of it yet. Messages
// that come before the store is bound to the signed-in user wait until it is.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "im/message/SVChatMessaegModel.h"

class SVCHChatDbOperation : public std::enable_shared_from_this<SVCHChatDbOperation> {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Models = std::vector<Model>;

  static constexpr const char* kNewMessageNotification = "SVChatReceiveANewChatMessage";
  static constexpr const char* kLoadChatDataNotification = "svloadChatData";

  static std::shared_ptr<SVCHChatDbOperation> sharedOperation();
  static void releaseOperation() { (void)sharedOperation(); }

  // The live road for one message, on the global queue; returns at once.
  void insertNewMessagesWithArray(const Model& model);
  void peosonMessageArray(const Models& messages, uint32_t count);
  void classMessageArray(const Models& messages, uint32_t count);
  // The offline road, on the global queue.
  void insertofLineMessage(Models messages);

  // Messages that arrive before the chat store is bound to the signed-in user
  // (the IM side of a login can run ahead of the profile that binds the
  // stores) wait here; the store hands them on once it is bound, and drops
  // them when it lets the user go.
  void storeWaitingMessages();
  void dropWaitingMessages();
  std::size_t waitingCount();

  // Conversation kind of a message, or nothing for group type 3.
  static std::optional<int32_t> getMessageTypeWith(const SVChatMessaegModel& model);
  static bool filterMessage(const SVChatMessaegModel& model);
  static std::shared_ptr<MessageData> convertModelWith(const SVChatMessaegModel& model);

  std::shared_ptr<SessionHistory> getSessionHistoryWithFromId(int32_t id, int32_t kind);
  std::shared_ptr<SessionHistory> createNewSessionHistoryIfNotExistWithFromId(int32_t id, int32_t kind);
  std::shared_ptr<SessionHistory> updateSessionHistoryWithMessage(const MessageData& message, int32_t id,
                                                                  int32_t kind);

 private:
  // Kind, filter, ids, conversion and store for one message.
  void handle(const Model& model, bool live);
  // Whether the chat store is bound to the signed-in user.
  static bool storeIsBound();
  void insertMessageToDbWith(const std::shared_ptr<MessageData>& message, int32_t kind, int32_t sessionUserId,
                             bool live);

  std::mutex mutex_;  // guards the store steps and the gathering lists
  std::optional<Models> classMessage_;
  std::optional<Models> messageCount_;
  struct Waiting {
    Model model;
    bool live = false;
  };
  std::vector<Waiting> waiting_;
};
