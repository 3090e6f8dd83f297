/*
 * Runs the chat screens' store work one call after another on a private serial queue and hands
 * each result back to the queue the call came from. A queued call passes perform() a lambda that
 * owns its arguments and does not touch the manager; stored() turns a success flag into the usual
 * answer. The static reads and the thumbnail download skip that queue and run on the calling
 * thread. Some writes then post the conversation change, so that lists read again after the write.
 * The destructor drains the queue first and clears the shared alive_ flag second, and completions
 * test that flag before they run.
 */
#include "chat/manager/ChatManager.h"

#include <chrono>
#include <ctime>
#include <string_view>

#include "chat/manager/ChatRelationSide.h"
#include "chat/pipeline/SVCHChatSendMessageHelper.h"
#include "chat/store/ChatRelationNames.h"
#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SVMediaMessage.h"
#include "chat/store/SVChatDB.h"
#include "foundation/helpers/NSStringValidateNSString.h"
#include "foundation/model/SVModels.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "im/file/FileReference.h"
#include "im/file/SVFileTransfer.h"
#include "im/file/SVFileTransferModel.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"

namespace chat {
namespace {

// Goes through rt::Clock, not the system clock directly, so stored times follow whatever the
// shared clock reports. The fraction of a second is cut off, not rounded.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch())
      .count();
}

// Callers run on the manager's queue, while observers are reached on the main queue. Call it after
// the write, or a list that reads again on the notification may still find the old rows.
void announceConversationChange() {
  rt::postNotificationOnMainQueue(SessionHistory::kChangeNotification);
}

// Result must be ChatResult or derive from it. Extra members such as row or rows keep their
// defaults here; the caller fills them in afterwards, also when ok is false.
template <class Result>
Result stored(bool ok) {
  Result result;
  result.ok = ok;
  if (!ok) result.error = ChatManager::kStoreFailed;
  return result;
}

// Null when nothing is stored for the peer under this kind, or when the row found is not a
// SessionHistory, so callers test the pointer before using it.
std::shared_ptr<SessionHistory> storedConversation(ConversationKind kind, int32_t peerId) {
  return std::dynamic_pointer_cast<SessionHistory>(
      SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(peerId, toWire(kind)));
}

// The line is filed like a received one: the conversation is found or made
// and takes the line as its preview.
bool writeInformationLine(ConversationKind kind, int32_t peerId, const std::string& text) {
  MessageData message;
  message.userId = peerId;
  message.creatTime = nowSeconds();
  message.msgType = 1001;
  message.contentType = -1;
  message.msgSendStatus = 0;
  message.msgContent = text;
  // The conversation comes before the message because the message row needs its id as sessionID.
  // An autoID of 0 means the conversation has no stored row to file the line under, so the message
  // is not written.
  auto session = SVCHChatDbOperation::sharedOperation()->updateSessionHistoryWithMessage(message, peerId, toWire(kind));
  if (!session || session->autoID == 0) return false;
  auto row = std::make_shared<MessageData>(message);
  row->sessionID = session->autoID;
  return row->addMessageData() != 0;
}

}  // namespace

// The user id is copied once and stays constant, so queued work can capture it without going back
// to the session.
ChatManager::ChatManager(UserSession& session)
    : userId_(session.userId()), queue_(rt::SerialQueue::create(kQueueName)) {}

std::shared_ptr<ChatManager> ChatManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  ChatManager& manager = session->component<ChatManager>();
  // The aliasing constructor yields a pointer to the manager that shares the session's reference
  // count. The manager is a component of the session, so a count of its own would delete it twice.
  return std::shared_ptr<ChatManager>(session, &manager);
}

ChatManager::~ChatManager() {
  // The order matters: completions that run directly on the manager's queue during the wait still
  // find alive_ true and are delivered. After the store, those waiting on other queues are
  // dropped.
  waitForQueuedWork();
  alive_->store(false);
}

void ChatManager::waitForQueuedWork() {
  // The queue is serial, so an empty block run synchronously returns after everything queued
  // before it. Work queued later is not waited for.
  queue_->sync([] {});
}

template <class Result>
void ChatManager::perform(std::function<Result()> work, Completion<Result> done) {
  // Taken here because inside the block the current queue would be the manager's own. The block
  // holds its own reference to alive_, so the flag can still be read once the manager is gone.
  std::shared_ptr<rt::Queue> caller = rt::currentQueue();
  queue_->async([work = std::move(work), done = std::move(done), caller, alive = alive_]() mutable {
    Result result = work();
    if (!done) return;
    // With no caller queue, or with a call made from the manager's own queue, the completion runs
    // at once in place. Posting it would have no target in the first case and only delay it in the
    // second.
    if (!caller || caller->isCurrent()) {
      if (alive->load()) done(result);
      return;
    }
    caller->async([done = std::move(done), result = std::move(result), alive] {
      // Tested when the completion runs, not when it is posted, since the manager may end between
      // the two.
      if (alive->load()) done(result);
    });
  });
}

// --- Conversations ---------------------------------------------------------------

std::optional<std::string> ChatManager::discussionName(const std::vector<std::pair<std::string, std::string>>& members,
                                                       const std::string& me) {
  if (members.empty()) return std::nullopt;
  // A lone member gives the name even when it is the user. With more, the user is left out: for me
  // = "7" and members 7 A, 8 B, 9 C the result is "B、C".
  if (members.size() == 1) return members.front().second;
  std::string name;
  for (const auto& [userId, userName] : members) {
    if (userId == me) continue;
    if (!name.empty()) name += "、";
    name += userName;
  }
  return name;
}

void ChatManager::readRecentConversations(Completion<RecentResult> done) {
  perform<RecentResult>(
      [me = userId_] {
        auto answer = SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType();
        RecentResult result = stored<RecentResult>(answer.has_value());
        // A failed read ends here with the error text and no rows, which sets it apart from an
        // empty list, where ok is true.
        if (!answer) return result;
        result.rows = svRowsAs<SessionHistory>(*answer);
        auto relations = ChatRelationSide::installed();
        auto names = ChatRelationNames::installed();
        for (const auto& row : result.rows) {
          // A one-to-one conversation begun while the lists were on their way
          // has no name (or its peer's id): the lists may name it now.
          if (names && row->sessionType == toWire(ConversationKind::Person) &&
              (row->userName.empty() || row->userName == std::to_string(row->userId))) {
            if (auto party = names->conversation(row->sessionType, row->userId); party && !party->userName.empty()) {
              row->userName = party->userName;
              if (row->avatar.empty()) row->avatar = party->avatar;
              (void)row->updateUNameAndAvatar();
            }
            continue;
          }
          if (row->sessionType != toWire(ConversationKind::Discussion) ||
              NSStringValidateNSString::isAvailableNSString(rt::Json(row->userName)))
            continue;
          std::vector<std::pair<std::string, std::string>> members;
          if (relations) {
            for (auto& member : relations->discussionMembers(std::to_string(row->userId)))
              members.emplace_back(std::move(member.userId), std::move(member.userName));
          }
          // Without a relation store, or without stored members, there is no name to give and the
          // row keeps the one it had.
          if (auto name = discussionName(members, me)) row->userName = *name;
          (void)row->updateUNameAndAvatar();
        }
        return result;
      },
      std::move(done));
}

void ChatManager::markConversationRead(ConversationKind kind, int32_t peerId, Completion<ChatResult> done) {
  perform<ChatResult>(
      [kind, peerId] {
        // A temporary row with just the peer and the kind is enough here; the conversation is not
        // loaded first. The change is announced only if the update succeeded.
        SessionHistory row;
        row.userId = peerId;
        row.sessionType = toWire(kind);
        const bool ok = row.hasReadMessage();
        if (ok) announceConversationChange();
        return stored<ChatResult>(ok);
      },
      std::move(done));
}

void ChatManager::toggleConversationRead(const SessionHistory& row, Completion<ConversationResult> done) {
  perform<ConversationResult>(
      [copy = std::make_shared<SessionHistory>(row)] {
        auto result = stored<ConversationResult>(copy->readOrUnReadSeesion());
        result.row = copy;
        // The unread badge is counted again either way.
        announceConversationChange();
        return result;
      },
      std::move(done));
}

void ChatManager::toggleConversationPinned(const SessionHistory& row, Completion<ConversationResult> done) {
  perform<ConversationResult>(
      [copy = std::make_shared<SessionHistory>(row)] {
        auto result = stored<ConversationResult>(copy->setOrCancelTopSession());
        result.row = copy;
        return result;
      },
      std::move(done));
}

void ChatManager::setConversationPinned(ConversationKind kind, int32_t peerId, bool pinned, std::string name,
                                        std::string avatar, Completion<ConversationResult> done) {
  perform<ConversationResult>(
      [kind, peerId, pinned, name = std::move(name), avatar = std::move(avatar)] {
        ConversationResult result;
        auto row = storedConversation(kind, peerId);
        if (row) {
          // institutionId serves as the pin mark: 1 pinned, 0 not. A stored row is also unhidden,
          // even when the call unpins it, and keeps its name and avatar; the arguments are used
          // only for a new row.
          row->institutionId = pinned ? 1 : 0;
          row->modifyTime = nowSeconds();
          row->isHidden = 0;
          result = stored<ConversationResult>(row->updataDatabase());
          result.row = row;
          return result;
        }
        // An unpin with nothing stored already has the wanted state, and peer 0 gets no row of its
        // own. Both answer ok with a null row.
        if (!pinned || peerId == 0) {
          result.ok = true;
          return result;
        }
        row = std::make_shared<SessionHistory>();
        row->userId = peerId;
        row->sessionType = toWire(kind);
        row->userName = name;
        row->avatar = avatar;
        row->msgType = 1001;
        row->institutionId = 1;
        row->creatTime = nowSeconds();
        (void)row->toInsertSql();
        // Success takes both steps: the insert must have given the row an id, and the update after
        // it must succeed. The && keeps the update from running on a row without an id.
        result = stored<ConversationResult>(row->autoID != 0 && row->updataDatabase());
        result.row = row;
        return result;
      },
      std::move(done));
}

void ChatManager::hideConversations(std::vector<SessionHistory> rows, Completion<ChatResult> done) {
  perform<ChatResult>(
      [rows = std::move(rows)]() mutable {
        bool hidden = false;
        // Each pass overwrites the flag, so the last row alone decides the answer, and an empty
        // list reports not ok. Earlier rows are still processed whatever the later ones return.
        for (auto& row : rows) hidden = row.hiddenInView();
        announceConversationChange();
        return stored<ChatResult>(hidden);
      },
      std::move(done));
}

void ChatManager::clearConversation(ConversationKind kind, int32_t peerId, Completion<ChatResult> done) {
  perform<ChatResult>(
      [kind, peerId] {
        auto row = storedConversation(kind, peerId);
        if (!row) return stored<ChatResult>(false);
        // A conversation without a last message has no preview to clear: only
        // the deletion of its messages decides the result.
        const bool previewCleared = row->msgContent.empty() || row->clearSessionHistory();
        // Runs whether or not the preview could be cleared, because the two results are joined
        // only afterwards. A failed preview therefore reports not ok although the messages may be
        // gone.
        const bool deleted = SVChatDB::shareChatDB()->deleteMessageWithsessionId(row->autoID);
        return stored<ChatResult>(previewCleared && deleted);
      },
      std::move(done));
}

void ChatManager::deleteConversation(ConversationKind kind, int32_t peerId, Completion<ChatResult> done) {
  perform<ChatResult>(
      [kind, peerId] {
        auto row = storedConversation(kind, peerId);
        // The && skips the drop when no conversation is stored; the call then reports not ok and
        // announces nothing.
        const bool dropped = row && SVChatDB::shareChatDB()->dropMessageAndSessionDataWithSessionId(row->autoID);
        // Its unread messages left with it: the badge is counted again.
        if (dropped) announceConversationChange();
        return stored<ChatResult>(dropped);
      },
      std::move(done));
}

void ChatManager::renameDiscussion(ConversationKind kind, int32_t id, std::string name, Completion<ChatResult> done) {
  perform<ChatResult>(
      [kind, id, name = std::move(name)] {
        auto row = storedConversation(kind, id);
        if (!row) return stored<ChatResult>(true);
        row->userName = name;
        return stored<ChatResult>(row->updataDatabase());
      },
      std::move(done));
}

void ChatManager::storeDiscussionMembers(std::string discussionId, std::shared_ptr<SVModels> members,
                                         std::string chatLine, Completion<ChatResult> done) {
  perform<ChatResult>(
      [discussionId = std::move(discussionId), members = std::move(members), chatLine = std::move(chatLine)] {
        bool ok = true;
        if (!chatLine.empty()) {
          // Base 10, and text that does not begin with a number gives 0. The relation store below
          // is given the id as text, unconverted.
          const auto id = static_cast<int32_t>(std::strtol(discussionId.c_str(), nullptr, 10));
          ok = writeInformationLine(ConversationKind::Discussion, id, chatLine);
        }
        auto relations = ChatRelationSide::installed();
        auto list = members ? members : std::make_shared<SVModels>();
        // `ok` stands last so that the members are stored even when the chat line failed; putting
        // it first would skip them. A null list is stored as an empty one, and a missing relation
        // store makes the call fail.
        ok = relations && relations->storeDiscussionMembers(discussionId, list) && ok;
        return stored<ChatResult>(ok);
      },
      std::move(done));
}

void ChatManager::addInformationLine(ConversationKind kind, int32_t peerId, std::string text,
                                     Completion<ChatResult> done) {
  perform<ChatResult>(
      [kind, peerId, text = std::move(text)] { return stored<ChatResult>(writeInformationLine(kind, peerId, text)); },
      std::move(done));
}

// --- Messages ----------------------------------------------------------------------

void ChatManager::setMessageSendStatus(int32_t sessionId, int32_t autoID, int32_t status,
                                       Completion<ChatResult> done) {
  perform<ChatResult>(
      [sessionId, autoID, status] {
        return stored<ChatResult>(SVChatDB::shareChatDB()->setMessageSendStatus(sessionId, autoID, status));
      },
      std::move(done));
}

void ChatManager::updateMessage(const MessageData& message, Completion<ChatResult> done) {
  // The capture is evaluated on the calling thread before the work is queued, so changes the
  // caller makes to its message afterwards do not reach this write.
  perform<ChatResult>(
      [copy = message.mutableCopy()] { return stored<ChatResult>(SVChatDB::shareChatDB()->updateMessage(copy)); },
      std::move(done));
}

void ChatManager::deleteMessage(int32_t sessionId, int32_t autoID, Completion<ChatResult> done) {
  perform<ChatResult>(
      [sessionId, autoID] {
        const bool deleted = SVChatDB::shareChatDB()->deleteMessageBySessionId(sessionId, autoID);
        // The conversation's preview and count may have changed with it.
        announceConversationChange();
        return stored<ChatResult>(deleted);
      },
      std::move(done));
}

void ChatManager::sendMessage(std::shared_ptr<MessageData> message, rt::Json parameters,
                              Completion<ChatResult> done) {
  perform<ChatResult>(
      [message = std::move(message), parameters = std::move(parameters)] {
        if (!message) return stored<ChatResult>(false);
        SVCHChatSendMessageHelper helper;
        helper.sendMessageWith(message, parameters);
        // Ok says that the message has ended up with a conversation id; it does not say that it
        // was delivered. The helper works on the caller's object itself, not on a copy.
        return stored<ChatResult>(message->sessionID != 0);
      },
      std::move(done));
}

void ChatManager::readOlderMessages(std::shared_ptr<SVChatDataOperation> conversation, SVChatHistory head,
                                    Completion<PageResult> done) {
  perform<PageResult>(
      [conversation = std::move(conversation), head = std::move(head)] {
        PageResult result;
        result.ok = true;
        if (!conversation) return result;
        // The answer is the older page followed by the head it was given.
        if (auto older = conversation->getMoreHistoryWithCurrentData(head); older && older->size() > head.size()) {
          // With a head of 20 rows and an answer of 50, the last 20 are cut and 30 older ones
          // remain. The size test keeps the cut within range; an answer no longer than the head
          // gives an empty page that is still ok.
          older->erase(older->end() - static_cast<std::ptrdiff_t>(head.size()), older->end());
          result.page = std::move(*older);
        }
        return result;
      },
      std::move(done));
}

// --- Broadcasts of the older publish screen -----------------------------------------

void ChatManager::storeOwnMessage(std::shared_ptr<MessageData> message, int32_t peerId, int32_t kind,
                                  Completion<ChatResult> done) {
  perform<ChatResult>(
      [message = std::move(message), peerId, kind] {
        if (!message) return stored<ChatResult>(false);
        auto conversation =
            SVCHChatDbOperation::sharedOperation()->configSessionHistoryWithMessageFromMe(message.get(), peerId, kind);
        if (!conversation) return stored<ChatResult>(false);
        // A new conversation must be inserted before its id is copied into the message, otherwise
        // the message would be filed under 0. The update runs for new and existing rows alike.
        if (conversation->autoID == 0) conversation->insertIntoDatabase();
        conversation->updataDatabase();
        message->sessionID = conversation->autoID;
        SVSqliteMgr::sharedInstance()->addTableObject(message);
        return stored<ChatResult>(message->autoID != 0);
      },
      std::move(done));
}

void ChatManager::storePublishedBroadcast(std::shared_ptr<MessageData> message, std::string sender,
                                          int64_t nowMillis, Completion<ChatResult> done) {
  perform<ChatResult>(
      [message = std::move(message), sender = std::move(sender), nowMillis] {
        if (!message) return stored<ChatResult>(false);
        constexpr ConversationKind kind = ConversationKind::OlderBroadcast;
        auto store = SVSqliteMgr::sharedInstance();
        // The wire value of the kind serves as peer id and as type, so every broadcast stored here
        // lands in the same conversation.
        auto conversation = storedConversation(kind, toWire(kind));
        if (!conversation) {
          conversation = std::make_shared<SessionHistory>();
          conversation->userId = toWire(kind);
          conversation->userName = sender;
          conversation->sessionType = toWire(kind);
          conversation->msgType = 5;
          conversation->contentType = 5;
          conversation->msgContent = "移动广播";
          // creatTime takes seconds while the argument is in milliseconds: 1700000000123 becomes
          // 1700000000.
          conversation->creatTime = nowMillis / 1000;
          store->addTableObject(conversation);  // with its message table
        }
        // Without a stored profile the message keeps the name and avatar it came with. With one, a
        // missing field becomes empty text, and the sub-messages take the same values as the
        // message.
        if (auto profile = store->getUserInfo()) {
          message->userName = profile->realName ? rt::stringValue(*profile->realName) : "";
          message->avatar = profile->avatar ? rt::stringValue(*profile->avatar) : "";
          if (message->subMessage)
            for (const auto& item : *message->subMessage) {
              item->userName = message->userName;
              item->avatar = message->avatar;
            }
        }
        // Read after the insert above, since a conversation made in this call has no id before it.
        // The lines that follow replace the values a new row was seeded with by those of this
        // broadcast.
        message->sessionID = conversation->autoID;
        conversation->msgType = message->msgType;
        conversation->contentType = 5;
        conversation->modifyTime = nowMillis;
        conversation->userName = sender;
        conversation->msgContent = message->msgContent;
        store->updateSession(conversation);
        store->addTableObject(message);
        return stored<ChatResult>(conversation->autoID != 0);
      },
      std::move(done));
}

// --- Reads to render ---------------------------------------------------------------

std::shared_ptr<SessionHistory> ChatManager::readConversation(ConversationKind kind, int32_t peerId) {
  // Does not wait for the manager's queue: a write still queued may be missing from the answer.
  // Read from the completion of that write to be sure to see it.
  return storedConversation(kind, peerId);
}

std::shared_ptr<MessageData> ChatManager::readMessage(int32_t sessionId, int32_t autoID) {
  return std::dynamic_pointer_cast<MessageData>(SVChatDB::shareChatDB()->queryMessageDataWithAutoID(sessionId, autoID));
}

std::vector<std::shared_ptr<MessageData>> ChatManager::readMessagesAfter(int32_t sessionId, int32_t autoID) {
  std::vector<std::shared_ptr<MessageData>> messages;
  // The query takes the message id first, the reverse of this method's own order. Both are int32_t
  // here, so swapping them would compile and read the wrong rows. No answer gives an empty list.
  if (auto rows = SVChatDB::shareChatDB()->queryRangeMessageAfterAutoID(autoID, sessionId))
    for (const auto& row : *rows)
      if (auto message = std::dynamic_pointer_cast<MessageData>(row)) messages.push_back(message);
  return messages;
}

// The name is spelled in two classes, and observers of one must hear posts of the other. Comparing
// as string_view compares the characters, not the addresses, so the build stops if the two drift
// apart.
static_assert(std::string_view(ChatManager::kLoadChatDataNotification) ==
              std::string_view(SVCHChatDbOperation::kLoadChatDataNotification));

bool ChatManager::hasUnseenSubscriptionMessage() {
  return rt::UserDefaults::standard().boolForKey(SVCHChatDbOperation::kSubscriptionTipKey);
}

void ChatManager::markSubscriptionsSeen() {
  auto& defaults = rt::UserDefaults::standard();
  // Leaves early when the mark is already off, which spares a write and a synchronize each time
  // the folder is opened.
  if (!defaults.boolForKey(SVCHChatDbOperation::kSubscriptionTipKey)) return;
  defaults.setBool(SVCHChatDbOperation::kSubscriptionTipKey, false);
  (void)defaults.synchronize();
}

// --- Favourites -------------------------------------------------------------------

std::size_t ChatManager::favouritesFor(const std::string& path) {
  // Matches on the path alone, whatever the content type, so a file kept under one type counts as
  // stored for every other.
  const auto found = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
  return found ? found->size() : 0;
}

void ChatManager::addFavourite(int contentType, std::string path, std::string name, int fileSize,
                               Completion<FavouriteResult> done) {
  perform<FavouriteResult>(
      [contentType, path = std::move(path), name = std::move(name), fileSize] {
        FavouriteResult result;
        // The check and the insert run in one block on the serial queue, so two quick calls for
        // the same path cannot both insert: the second finds the row of the first.
        result.alreadyStored = favouritesFor(path) > 0;
        if (!result.alreadyStored && !path.empty()) {
          auto row = std::make_shared<Favorite>();
          row->contentType = contentType;
          row->filePath = path;
          row->fileName = name;
          row->fileSize = fileSize;
          SVSqliteMgr::sharedInstance()->addTableObject(row);
        }
        // Success is read back from the store instead of being taken from the insert, so a row
        // that was there before also counts. An empty path is not inserted.
        result.ok = favouritesFor(path) > 0;
        if (!result.ok) result.error = kStoreFailed;
        return result;
      },
      std::move(done));
}

void ChatManager::removeFavourite(int contentType, std::string path, Completion<ChatResult> done) {
  perform<ChatResult>(
      [contentType, path = std::move(path)] {
        auto store = SVSqliteMgr::sharedInstance();
        if (auto kept = store->querFavoriteByType(contentType)) {
          for (const auto& favourite : *kept) {
            // Type and path must both match, and the search stops at the first hit, so one call
            // removes at most one row.
            if (favourite->filePath != path) continue;
            store->deleteFavoriteId(favourite->autoID);
            break;
          }
        }
        return stored<ChatResult>(true);
      },
      std::move(done));
}

void ChatManager::downloadBroadcastThumbnail(const std::string& address, uint32_t senderId,
                                             std::function<void()> done) {
  const auto reference = FileReference::parse(address);
  // When the address does not parse, or no cache place can be formed, the call ends without a
  // download and `done` does not run.
  if (!reference) return;
  const auto me = static_cast<uint32_t>(std::strtoul(userId_.c_str(), nullptr, 10));
  const auto place = FileReference::mediaCachePlace(me, reference->key, false);
  if (!place) return;
  static_cast<void>(rt::Files::createDirectories(place->folder));
  auto job = SVFileTransferModel::broadcastThumbnailDownload(*SessionManagerAccess::shared(), *reference,
                                                             place->file.string());
  job->fromUserID = senderId;
  job->toUserID = me;
  job->terminalType = 2;
  auto caller = rt::currentQueue();
  // Unlike perform(), which falls back to the manager's queue, a caller without a queue gets its
  // callback on the main queue.
  if (!caller) caller = rt::mainQueue();
  // Set for success only, so `done` does not report a failed download. The flag is tested on the
  // caller's queue when the callback runs, so a manager that ended meanwhile silences it.
  job->downloadSuccessedBlock = [caller, alive = alive_, done = std::move(done)](const SVFileTransferModel::Ptr&) {
    caller->async([alive, done] {
      if (*alive && done) done();
    });
  };
  SVFileTransfer::sharedInstance()->downloadFile(job);
}

}  // namespace chat
