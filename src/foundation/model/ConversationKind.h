#pragma once

// ConversationKind: what a conversation is with. The chat store keeps it as
// the number in a conversation row's sessionType, and the conversation screen
// takes it as its chatType; toWire() gives that number, fromWire() the kind a
// stored or received number names (nothing for a number no kind has, so the
// caller decides what an unknown row means). The numbers are fixed: older
// files and the server carry them.
//
// Plain values; usable on any thread.

#include <cstdint>
#include <optional>

enum class ConversationKind : int32_t {
  Person = 0,               // a friend or any one user
  Group = 1,
  Discussion = 2,
  Class = 4,
  ServiceAccount = 6,       // a public account of the service kind
  SubscriptionAccount = 7,  // a public account of the subscription kind
  MobileBroadcast = 8,      // the one broadcast conversation (peer id 8)
  CampusNotice = 9,         // the one campus-notice conversation (peer id 9)
  OlderBroadcast = -5,      // the older publish screen's broadcasts (peer id -5)
};

constexpr int32_t toWire(ConversationKind kind) { return static_cast<int32_t>(kind); }

// The enum a wire number names; specialised by each enum that crosses the wire.
template <class Enum>
constexpr std::optional<Enum> fromWire(int32_t wire);

template <>
constexpr std::optional<ConversationKind> fromWire<ConversationKind>(int32_t wire) {
  switch (wire) {
    case 0: case 1: case 2: case 4: case 6: case 7: case 8: case 9: case -5:
      return static_cast<ConversationKind>(wire);
    default:
      return std::nullopt;
  }
}

// Conversations of several members, whose bubbles show who spoke.
constexpr bool isMemberConversation(ConversationKind kind) {
  return kind == ConversationKind::Group || kind == ConversationKind::Discussion ||
         kind == ConversationKind::Class;
}

constexpr bool isPublicAccount(ConversationKind kind) {
  return kind == ConversationKind::ServiceAccount || kind == ConversationKind::SubscriptionAccount;
}
