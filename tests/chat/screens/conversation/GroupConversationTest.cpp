// Three signed-in users in one class, one group and one discussion: the
// client under test (its conversation screen) and two peers with their own
// connections to the stand-in. A message to the class, the group or the
// discussion reaches both other members as it is sent, and a member who was
// away finds it waiting when they come back.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/chat/screens/conversation/ConversationTestSupport.h"
#include "tests/chat/screens/conversation/PeerClient.h"

namespace {

using conversation_test::ConversationTest;
using conversation_test::PeerClient;

// Sends texts from the client's conversation screen and from a peer, then checks who is pushed
// them and who finds them later. SetUp creates the two peers, joins them and the signed-in user to
// the groups of kinds(), and connects the peers last. The tests go through the kinds in turn: open
// the screen, type, wait for the delivery, pop the screen. Every text ends in its group id, so a
// message from an earlier round cannot satisfy a later check.
bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class GroupConversationTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    for (const char* name : {"parent", "pupil"}) {
      backend::BackendUser user;
      user.userName = name;
      user.password = "pw";
      user.realName = name;
      // addUser returns the record with its id, and the peer below is built from that id, so the
      // result must be taken back.
      user = server->data().addUser(user);
      peers_.push_back(std::make_shared<PeerClient>(*im, static_cast<uint32_t>(user.userId)));
    }
    for (const auto& kind : kinds()) {
      im->directory().joinGroup(static_cast<uint32_t>(own), kind.groupId);
      for (const auto& peer : peers_) im->directory().joinGroup(peer->userId(), kind.groupId);
    }
    // A failed connection here ends the set-up and keeps the test body from running; TearDown
    // still runs.
    for (const auto& peer : peers_) ASSERT_TRUE(peer->connect());
  }
  void TearDown() override {
    // The peers were built on the base fixture's `im`, so they disconnect before the base class
    // tears down.
    for (const auto& peer : peers_) peer->disconnect();
    ConversationTest::TearDown();
  }

  // The two type numbers are equal in every entry of kinds(), but one picks the screen and the
  // other goes out with a peer's message, so they are kept apart.
  struct Kind {
    int32_t chatType;  // of the conversation screen
    uint32_t groupId;
    uint32_t groupType;  // on the wire
  };
  static std::vector<Kind> kinds() { return {{4, 70000011, 4}, {1, 60000012, 1}, {2, 50000013, 2}}; }
  // The model must suit the kind, because open() hands it to a different input of the screen for
  // each chatType. The default branch serves kind 2, the discussion.
  std::shared_ptr<ModelObject> target(const Kind& kind) {
    const auto id = static_cast<int32_t>(kind.groupId);
    switch (kind.chatType) {
      case 4: return schoolClass(id, "三年级二班");
      case 1: return group(id, "家长群");
      default: return discussion(id, "周末");
    }
  }
  // Types as a user would: the tap and drain come first so the field is ready for input, and the
  // return key sends the text.
  void type(const std::shared_ptr<SVChatViewController>& screen, const std::string& text) {
    auto field = screen->textInputView()->growingTextView()->internalTextView();
    touch->tapView(screen->textInputView()->growingTextView());
    rt::RunLoop::main().drain();
    field->typeText(text);
    field->tapReturn();
    rt::RunLoop::main().drain();
  }
  static bool shows(const SVChatViewController& screen, const std::string& text) { return has(rowTexts(screen), text); }

  std::vector<std::shared_ptr<PeerClient>> peers_;
};

TEST_F(GroupConversationTest, AMessageToAClassGroupOrDiscussionReachesTheOtherMembersLive) {
  for (const auto& kind : kinds()) {
    auto screen = open(kind.chatType, target(kind));
    const std::string mine = "from the client to " + std::to_string(kind.groupId);
    type(screen, mine);
    // Both peers are waited for in turn; a text that arrived during the first wait is still in the
    // second peer's list.
    for (const auto& peer : peers_) {
      EXPECT_TRUE(pumpUntil([&] { return has(peer->pushedTexts(), mine); }))
          << peer->userId() << " was not pushed " << mine;
    }
    // A peer's message reaches the client's open screen and the other peer.
    const std::string theirs = "from a peer to " + std::to_string(kind.groupId);
    peers_[0]->sendText(theirs, 0, kind.groupId, kind.groupType);
    EXPECT_TRUE(pumpUntil([&] { return shows(*screen, theirs); })) << theirs;
    EXPECT_TRUE(pumpUntil([&] { return has(peers_[1]->pushedTexts(), theirs); })) << theirs;
    // Checked only after the other peer has the text. Asked sooner, it could pass merely because
    // nothing had been delivered yet.
    EXPECT_FALSE(has(peers_[0]->pushedTexts(), theirs)) << "never back to the sender";
    // Back to the host screen, so that the next kind opens from the same starting point.
    navigation->popToViewController(host, false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(GroupConversationTest, AMemberWhoWasAwayFindsTheGroupMessagesWaiting) {
  auto away = peers_[1];
  // Goes offline before anything is sent, so none of the three texts can reach this peer by push.
  away->disconnect();
  std::vector<std::string> sent;
  for (const auto& kind : kinds()) {
    auto screen = open(kind.chatType, target(kind));
    sent.push_back("while away " + std::to_string(kind.groupId));
    type(screen, sent.back());
    // Waiting for the peer that stayed connected makes sure the text has gone through the server
    // before the screen is popped.
    EXPECT_TRUE(pumpUntil([&] { return has(peers_[0]->pushedTexts(), sent.back()); }));
    navigation->popToViewController(host, false);
    rt::RunLoop::main().drain();
  }
  // The server must hold all the texts before the peer comes back, or its query could run too
  // early and miss the last one.
  EXPECT_TRUE(pumpUntil([&] { return im->directory().messages().size() >= sent.size(); }));
  ASSERT_TRUE(away->connect());
  away->queryOffline(true);
  for (const auto& text : sent) {
    EXPECT_TRUE(pumpUntil([&] { return has(away->offlineTexts(), text); })) << text << " was not waiting";
  }
  // Pushed and queried texts are kept in separate lists, so an empty one here shows that the texts
  // came through the offline query alone.
  EXPECT_TRUE(away->pushedTexts().empty()) << "nothing was pushed while away";
}

}  // namespace
