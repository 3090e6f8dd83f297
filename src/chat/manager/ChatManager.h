#pragma once

// chat::ChatManager: what the chat screens ask of the signed-in user's chat
// data, one intent per call. Each call owns its store writes, the chat line
// it adds and the change it announces ("SVLastChatMessageChangeNotification"
// for the recent list), so a screen only renders and forwards touches.
//
// One per signed-in user, kept by the user's session:
//   if (auto chat = chat::ChatManager::current()) chat->markConversationRead(kind, id);
// (current() is session->component<chat::ChatManager>() of
// UserSession::current(), sharing the session's ownership.) A screen holds
// neither the session nor the manager beyond the call.
//
// Work runs in call order on the manager's serial queue "chat.manager". A call
// reports once, on the queue it was made from (the main queue for screens),
// through its completion; from a thread without a queue it reports on the
// manager's queue. The work is the manager's, not the caller's: a screen that
// went away meanwhile loses only its completion (it passes one that holds a
// weak pointer to itself), never the write. The destructor (the session
// ending at logout or a change of user) waits for the queued work, so no
// write is lost, and then drops the completions not yet delivered.
//
// Thread-safe. Failures are values: ok false with the error text to show.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/pipeline/SVChatDataOperation.h"
#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "foundation/model/ConversationKind.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/Queue.h"

class SVModels;
class UserSession;

namespace chat {

// What every call answers.
struct ChatResult {
  bool ok = false;
  std::string error;  // to show; empty when ok
};

// A conversation row as the call left it (null when there was none).
struct ConversationResult : ChatResult {
  std::shared_ptr<SessionHistory> row;
};

// The recent list: at most 50 visible conversations, newest change first.
struct RecentResult : ChatResult {
  std::vector<std::shared_ptr<SessionHistory>> rows;
};

// An older page of a conversation, followed by nothing of what was shown.
struct PageResult : ChatResult {
  SVChatHistory page;
};

class ChatManager {
 public:
  template <class Result>
  using Completion = std::function<void(const Result&)>;

  static constexpr const char* kQueueName = "chat.manager";
  static constexpr const char* kStoreFailed = "聊天记录保存失败";

  explicit ChatManager(UserSession& session);
  ~ChatManager();
  ChatManager(const ChatManager&) = delete;
  ChatManager& operator=(const ChatManager&) = delete;

  // The signed-in user's manager, made on first use; null when nobody is
  // signed in. The pointer keeps the session alive: hold it for a call only.
  static std::shared_ptr<ChatManager> current();

  // --- Conversations -----------------------------------------------------------

  // The recent list. A discussion row without a name is named from its
  // stored members (the single member's name, or every other member's joined
  // with "、") and the name is written back.
  void readRecentConversations(Completion<RecentResult> done);
  // The conversation was seen: its unread count goes to 0.
  void markConversationRead(ConversationKind kind, int32_t peerId, Completion<ChatResult> done = {});
  // The list's sheet: read (0) and unread (1, moved to the top) in turn.
  void toggleConversationRead(const SessionHistory& row, Completion<ConversationResult> done);
  // The list's sheet: pinned and unpinned in turn (a hidden row shows again).
  void toggleConversationPinned(const SessionHistory& row, Completion<ConversationResult> done);
  // The details' switch: pinned or not as asked. A conversation not stored
  // yet is made for a pin, with `name` and `avatar`; an unpin of none does
  // nothing and is ok.
  void setConversationPinned(ConversationKind kind, int32_t peerId, bool pinned, std::string name,
                             std::string avatar, Completion<ConversationResult> done);
  // Off the recent list (unpinned, unread 0), each in turn; their messages
  // stay. Ok when the last of them was hidden.
  void hideConversations(std::vector<SessionHistory> rows, Completion<ChatResult> done);
  // Every message of the conversation goes and its preview is cleared; the
  // row stays. Not ok when there is no such conversation.
  void clearConversation(ConversationKind kind, int32_t peerId, Completion<ChatResult> done);
  // The conversation row and its message table go (an unfollowed account).
  void deleteConversation(ConversationKind kind, int32_t peerId, Completion<ChatResult> done);
  // A discussion or group got a new name: its conversation row takes it.
  // Ok with nothing written when no conversation is stored for it.
  void renameDiscussion(ConversationKind kind, int32_t id, std::string name,
                        Completion<ChatResult> done = {});
  // Stores the members of a discussion in the relation store (each filed under
  // the discussion) and, when `chatLine` is not empty, adds it to the
  // discussion's conversation as an information line (the conversation is
  // made when missing). The line is written first, so the conversation opened
  // from the completion shows it.
  void storeDiscussionMembers(std::string discussionId, std::shared_ptr<SVModels> members,
                              std::string chatLine, Completion<ChatResult> done);
  // An information line ("X joined") in the conversation, made when missing.
  void addInformationLine(ConversationKind kind, int32_t peerId, std::string text,
                          Completion<ChatResult> done = {});

  // --- Messages ------------------------------------------------------------------

  // A send result: only the status and the read flag (0) of the row are
  // written, so the row the IM core stored keeps its server id and time.
  void setMessageSendStatus(int32_t sessionId, int32_t autoID, int32_t status,
                            Completion<ChatResult> done = {});
  // The full row as given (a played voice, a send that went stale); the
  // manager writes a copy taken at the call.
  void updateMessage(const MessageData& message, Completion<ChatResult> done = {});
  void deleteMessage(int32_t sessionId, int32_t autoID, Completion<ChatResult> done = {});
  // Sends a copy of a message to another conversation (forwarding): stored
  // as sending under that conversation and handed to the IM core.
  void sendMessage(std::shared_ptr<MessageData> message, rt::Json parameters,
                   Completion<ChatResult> done = {});
  // The page older than `head` (the rows shown down to the first message):
  // the answer without `head` itself; empty when nothing older is stored.
  void readOlderMessages(std::shared_ptr<SVChatDataOperation> conversation, SVChatHistory head,
                         Completion<PageResult> done);

  // The name of a discussion from its members (user ids and names in the
  // relation store's order): the single member's, or every other member's
  // joined with "、"; nothing when there are none.
  static std::optional<std::string> discussionName(const std::vector<std::pair<std::string, std::string>>& members,
                                                   const std::string& me);

  // Blocks until the work queued so far has run (the end of a session and
  // tests); completions are still delivered on their queues.
  void waitForQueuedWork();

  // --- Favourites (pictures, videos and drawings kept from a conversation) --------

  struct FavouriteResult : ChatResult {
    bool alreadyStored = false;  // a row for the file was there before the call
  };
  // Keeps the file among the favourites (contentType 1 picture, 3 video) unless
  // a row for its path is there. Ok when a row for the path is stored
  // afterwards. Posts nothing: the screens that show favourites read again.
  void addFavourite(int contentType, std::string path, std::string name, int fileSize,
                    Completion<FavouriteResult> done);
  // The favourite of that type kept for the file goes; ok also when there was none.
  void removeFavourite(int contentType, std::string path, Completion<ChatResult> done = {});
  // How many favourites are kept for the file, read on the calling thread to
  // render (after a call's report it includes the call's write).
  static std::size_t favouritesFor(const std::string& path);

  // --- Broadcasts of the older publish screen --------------------------------------

  // Stores a published broadcast in that screen's one conversation (peer -5,
  // made when missing) under the signed-in user's stored name and avatar, and
  // makes it the conversation's preview, shown as from `sender` and changed at
  // `nowMillis`. The manager writes `message` (it takes it over).
  void storePublishedBroadcast(std::shared_ptr<MessageData> message, std::string sender, int64_t nowMillis,
                               Completion<ChatResult> done = {});

  // Stores an own message as sending in the conversation with the peer
  // (`kind` its wire kind; made when missing, with the message as its
  // preview). Ok once stored, the message's sessionID and autoID then set.
  void storeOwnMessage(std::shared_ptr<MessageData> message, int32_t peerId, int32_t kind,
                       Completion<ChatResult> done);

  // Fetches the 200 by 200 thumbnail of a broadcast picture (the address as
  // the message names it) from `senderId` into the signed-in user's media
  // cache; `done` runs on the caller's queue once the file is there. An
  // address that names no file fetches nothing.
  void downloadBroadcastThumbnail(const std::string& address, uint32_t senderId, std::function<void()> done);

  // --- Reads to render, on the calling thread ------------------------------------

  // The stored conversation with the peer, or null.
  static std::shared_ptr<SessionHistory> readConversation(ConversationKind kind, int32_t peerId);
  // A stored message, or null.
  static std::shared_ptr<MessageData> readMessage(int32_t sessionId, int32_t autoID);
  // The conversation's messages stored after `autoID`, oldest first.
  static std::vector<std::shared_ptr<MessageData>> readMessagesAfter(int32_t sessionId, int32_t autoID);
  // Posted when a conversation's messages are to be read again from the store.
  static constexpr const char* kLoadChatDataNotification = "svloadChatData";
  // Whether a subscription account's message came since the recent list's
  // subscription folder was last opened (the folder's dot).
  static bool hasUnseenSubscriptionMessage();
  // The folder was opened: its dot goes.
  static void markSubscriptionsSeen();

 private:
  template <class Result>
  void perform(std::function<Result()> work, Completion<Result> done);

  const std::string userId_;
  std::shared_ptr<rt::Queue> queue_;
  // False once the manager ends: completions still on their way are dropped.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace chat
