/*
 * Pins the stored numbers of the conversation kinds in both directions, through toWire and
 * fromWire, and checks which kinds count as member conversations or public accounts.
 */
#include "foundation/model/ConversationKind.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The numbers are those older files and the server carry: they never move.
TEST(ConversationKind, EachKindKeepsItsStoredNumberAndUnknownNumbersNameNone) {
  struct Case {
    ConversationKind kind;
    int32_t wire;
  };
  const std::vector<Case> cases = {
      {ConversationKind::Person, 0},          {ConversationKind::Group, 1},
      {ConversationKind::Discussion, 2},      {ConversationKind::Class, 4},
      {ConversationKind::ServiceAccount, 6},  {ConversationKind::SubscriptionAccount, 7},
      {ConversationKind::MobileBroadcast, 8}, {ConversationKind::CampusNotice, 9},
      {ConversationKind::OlderBroadcast, -5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toWire(c.kind), c.wire);
    EXPECT_EQ(fromWire<ConversationKind>(c.wire), c.kind) << c.wire;
  }
  // 3 and 5 lie between known numbers, so a check of the lowest and highest value would not be
  // enough to reject them.
  for (int32_t unknown : {3, 5, 10, -1, 1001}) EXPECT_EQ(fromWire<ConversationKind>(unknown), std::nullopt) << unknown;
  EXPECT_TRUE(isMemberConversation(ConversationKind::Class));
  EXPECT_FALSE(isMemberConversation(ConversationKind::Person));
  EXPECT_TRUE(isPublicAccount(ConversationKind::SubscriptionAccount));
  // MobileBroadcast is 8, right after the subscription account's 7, so membership cannot be read
  // as "6 and above".
  EXPECT_FALSE(isPublicAccount(ConversationKind::MobileBroadcast));
}

}  // namespace
