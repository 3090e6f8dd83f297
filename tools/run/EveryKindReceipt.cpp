/*
 * Checks a client's chat store for the messages of everyKind() and tells what arrived intact.
 * receivedKinds loads the newest page of both conversations once, takes for each kind the first
 * message that fits, and lets carried() decide whether its content is sufficient. missingKinds
 * then condenses those entries into one line. No state is kept between calls, so calling again
 * judges the store afresh.
 */
#include "tools/run/EveryKindReceipt.h"

#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"

namespace run {

namespace {

constexpr int kReceiptPersonConversation = 0;
constexpr int kReceiptGroupConversation = 1;
// Only this many messages per conversation are looked at; a kind pushed further back by newer
// messages is reported as not stored.
constexpr int kReceiptPage = 50;

// The newest messages of the conversation, newest first.
std::vector<std::shared_ptr<MessageData>> conversationMessages(std::int32_t peerId, int kind) {
  std::vector<std::shared_ptr<MessageData>> messages;
  auto store = SVChatDB::shareChatDB();
  auto row = std::dynamic_pointer_cast<SessionHistory>(store->getSessionHisByUIdAndSessType(peerId, kind));
  // Without a session row the list stays empty, so every kind of that conversation ends up as "not
  // stored".
  if (!row) return messages;
  const auto rows = store->queryLastMessageWithAutoID(0, row->autoID, kReceiptPage);
  if (!rows) return messages;
  for (const auto& stored : *rows) {
    // Rows of another type are dropped here, which lets receivedKinds dereference each message
    // without a null check.
    if (auto message = std::dynamic_pointer_cast<MessageData>(stored)) messages.push_back(std::move(message));
  }
  return messages;
}

// What the message carries for its kind; empty when it falls short.
std::string carried(const SentKind& kind, const MessageData& message) {
  const std::string name = kind.name;
  switch (kind.contentType) {
    case 0: {
      // Both texts have content type 0, so this exact comparison is also what tells the group's
      // text from the person's.
      const std::string expected = kind.inGroup ? kEveryKindGroupText : kEveryKindText;
      return message.msgContent == expected ? "\"" + expected + "\"" : std::string();
    }
    case 1:
    case 2:
    case 3: {
      const auto& media = message.chatMsgMediaInfo;
      const std::string reference = media.strMediaUrl.empty() ? message.mediaUrl : media.strMediaUrl;
      if (reference.empty()) return {};
      std::string detail = "file " + reference;
      if (kind.contentType != 1) {
        // One of the two durations is enough: 0 and 2 pass and give "2 s", while 0 and 0 fall
        // short. A picture, type 1, needs none.
        if (message.mediaDuration < 1 && media.lMediaDuration < 1) return {};
        detail += ", " + std::to_string(std::max<std::int64_t>(message.mediaDuration, media.lMediaDuration)) + " s";
      }
      return detail;
    }
    case 6: {
      const auto& place = message.chatLocation;
      // Only both coordinates being zero counts as no position; a place on the equator, such as 0,
      // 30, still passes.
      if (place.strLebel.empty() || (place.dLatitude == 0 && place.dLongitude == 0)) return {};
      return "place \"" + place.strLebel + "\" at " + std::to_string(place.dLatitude) + ", " +
             std::to_string(place.dLongitude);
    }
    case 8:
      return message.chatLinkInfo.strLinkURL.empty() ? std::string()
                                                      : "\"" + message.chatLinkInfo.strTitle + "\" at " +
                                                            message.chatLinkInfo.strLinkURL;
    case 10:
      return message.chatCard.strUserName.empty() || message.chatCard.strUserId.empty()
                 ? std::string()
                 : "card of " + message.chatCard.strUserName + " (user " + message.chatCard.strUserId + ")";
    // A content type added to everyKind() needs a case here, or it never becomes complete.
    default:
      return {};
  }
}

}  // namespace

std::vector<ReceivedKind> receivedKinds(std::uint32_t senderId, std::int32_t groupId) {
  const auto sender = static_cast<std::int32_t>(senderId);
  const auto withSender = conversationMessages(sender, kReceiptPersonConversation);
  const auto inGroup = conversationMessages(groupId, kReceiptGroupConversation);
  std::vector<ReceivedKind> received;
  for (const auto& kind : everyKind()) {
    ReceivedKind entry{kind, nullptr, "not stored", false};
    for (const auto& message : kind.inGroup ? inGroup : withSender) {
      if (message->userId != sender || message->contentType != kind.contentType) continue;
      // Of two texts from the sender, the one of this kind.
      const std::string detail = carried(kind, *message);
      // A text that does not match is passed over so that an older one can. For other types the
      // newest message decides, even when it falls short.
      if (kind.contentType == 0 && detail.empty()) continue;
      entry.message = message;
      entry.complete = !detail.empty();
      entry.detail = entry.complete ? detail : "stored without what its bubble shows";
      break;
    }
    received.push_back(std::move(entry));
  }
  return received;
}

std::string missingKinds(const std::vector<ReceivedKind>& received) {
  std::string missing;
  for (const auto& entry : received) {
    if (entry.complete) continue;
    // Two open entries read, for example, "voice (not stored), link (stored without what its
    // bubble shows)".
    missing += (missing.empty() ? "" : ", ") + std::string(entry.kind.name) + " (" + entry.detail + ")";
  }
  return missing;
}

}  // namespace run
