#pragma once

// EveryKindReceipt: what a receiving client's chat store holds of the
// messages EveryKindSender sends: per kind, the newest message of its
// content type from the sender in the conversation with the sender (or, for
// the group's, in the group's conversation), with what the bubble will show
// of it. Read on the client's main thread while it is signed in.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/run/EveryKindSender.h"

class MessageData;

namespace run {

struct ReceivedKind {
  SentKind kind;
  std::shared_ptr<MessageData> message;  // null while not stored
  // What the stored message carries that its kind needs (the text, a media
  // reference, the place, the card's person, the link), or why it falls short.
  std::string detail;
  bool complete = false;
};

std::vector<ReceivedKind> receivedKinds(std::uint32_t senderId, std::int32_t groupId);
// The kinds not stored complete yet, joined with ", "; empty once every one is.
std::string missingKinds(const std::vector<ReceivedKind>& received);

}  // namespace run
