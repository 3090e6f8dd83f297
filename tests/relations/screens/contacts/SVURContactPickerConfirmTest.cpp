#include <gtest/gtest.h>

#include "common/navigation/ContactPickerInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/ConversationOpening.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using ContactPickerConfirmTest = ContactScreenTest;

// The discussion is created on the stand-in, its information and members are
// fetched and stored, and its conversation opens with the invitation line.
TEST_F(ContactPickerConfirmTest, ConfirmingANewDiscussionCreatesItAndOpensItsConversation) {
  seedFriends({person(classmate.userId, "王小明"), person(7002, "Zoe")});
  auto screen = open(1);
  ASSERT_NE(screen, nullptr);
  tapName(*screen, "王小明");
  tapName(*screen, "Zoe");
  // The button shows 3 for two people because the signed-in user counts as a member of the new
  // discussion.
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(3)");
  // Opening the screen may have made calls of its own; clearing them lets calls[0] below be the
  // first call of the confirmation.
  server->log().clear();
  screen->commitAllChanges();
  // The names are read before the loop is pumped again, so they must be written during
  // commitAllChanges() itself and not when the server answers.
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(SVURContactViewController::kDiscussionMembersKey),
            "王小明、Zoe");
  ASSERT_TRUE(pumpUntil([&] { return topInputs<ConversationScreenInputs>() != nullptr; }));
  EXPECT_EQ(topScreen()->className(), ConversationScreenInputs::kClassName);
  auto* opened = topInputs<ConversationScreenInputs>();
  EXPECT_EQ(toWire(opened->chatType), 2);
  EXPECT_EQ(opened->chatModel, ConversationScreenInputs::kKnownTarget);
  // A discussion's conversation is given its target in toDiscussInfo, so the field for a single
  // user stays null.
  EXPECT_EQ(opened->toUserInfo, nullptr);
  auto discussion = std::dynamic_pointer_cast<SVModelDiscussInfo>(opened->toDiscussInfo);
  ASSERT_NE(discussion, nullptr);
  const std::string groupId = relations::textOf(discussion->groupId);
  // Success takes the selection view away, whereas a failed request keeps it.
  EXPECT_EQ(screen->selectView(), nullptr);
  // The conversation opens with the invitation line already in it.
  EXPECT_EQ(lastLine(groupId, 2), "你邀请王小明、Zoe加入讨论组");

  const auto calls = server->log().entries();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].path, "/v2/discu/create");
  // The request lists only the chosen people. The creator is not in it, yet is among the three
  // members stored at the end.
  EXPECT_EQ(calls[0].form, (backend::HttpFields{{"userIds", std::to_string(classmate.userId) + ",7002"}}));
  // Stored before the conversation opened: the discussion and its members.
  EXPECT_NE(SVListDB::shareListDB()->queryDiscussInfoByGroupId(groupId), nullptr);
  auto stored = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId(groupId);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->count(), 3u);
}

TEST_F(ContactPickerConfirmTest, AFailedRequestShowsTheServersMessageAndKeepsTheChoice) {
  seedFriends({person(7101, "Amy")});
  // The routes are never told of discussion 123456, so the request to add someone to it fails with
  // the server's own message.
  auto unknown = SVModelDiscussInfo::createWithDictionary({{"groupId", "123456"}, {"groupName", "x"}});
  auto members = SVModel::make<SVDiscussionMembers>();
  members->addObject(rt::Json{{"userId", myId}, {"userName", "me"}});
  auto screen = open(2, [&](SVURContactViewController& s) {
    s.discussion = unknown;
    s.members = members;
  });
  ASSERT_NE(screen, nullptr);
  tapName(*screen, "Amy");
  // One existing member and one newly chosen person make 2.
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(2)");
  screen->commitAllChanges();
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "错误");
  EXPECT_EQ(alert->message(), "no such discussion");
  // The progress display must go on failure too, while the choice stays so that the user can
  // confirm again without picking anew.
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_NE(screen->selectView(), nullptr);
  EXPECT_EQ(screen->selectScrollView()->count(), 1);
}

// Mode 8 hands its result to resendBlock, so an empty `kinds` means that confirming never got as
// far as the callback.
TEST_F(ContactPickerConfirmTest, NobodyChosenConfirmsNothing) {
  std::vector<int> kinds;
  auto screen = open(8, [&](SVURContactViewController& s) {
    s.resendBlock = [&](int kind, const std::vector<std::string>&) { kinds.push_back(kind); };
  });
  ASSERT_NE(screen, nullptr);
  // The clock turns manual only after open() has finished loading. Moving it on by one second then
  // gives work delayed by the tap its chance to run without really waiting; TearDown() returns the
  // clock to normal.
  rt::Clock::shared().setManual(true);
  touch->tapView(screen->commitBtn());
  rt::Clock::shared().advance(std::chrono::seconds(1));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(kinds.empty());
  EXPECT_NE(screen->selectView(), nullptr);
}

// Adding people from a discussion's information page: the line goes once into
// the discussion's conversation, the page gets the stored members and is told
// to show them, the picker returns to it, and the open conversations are asked
// to reload.
TEST_F(ContactPickerConfirmTest, AddingToADiscussionReturnsToItsPageWithTheNewMembers) {
  // This discussion must exist on the server with its one member, since the members the page ends
  // up with are the stored ones.
  routes->setDiscussions(pupil.userId, rt::Json::array({{{"groupId", "5501"}, {"groupName", "周末"}}}));
  routes->setDiscussionMembers("5501", rt::Json::array({{{"userId", myId}, {"userName", "me"}, {"role", "3"}}}));
  seedFriends({person(7101, "Amy")});
  auto discussion = SVModelDiscussInfo::createWithDictionary({{"groupId", "5501"}, {"groupName", "周末"}});
  auto members = SVModel::make<SVDiscussionMembers>();
  members->addObject(rt::Json{{"userId", myId}, {"userName", "me"}});

  // The discussion's conversation and its chat details, as the client opens them.
  auto conversation = contacts::openConversation(navigation, contacts::kDiscussionChat, discussion);
  ASSERT_NE(conversation, nullptr);
  rt::RunLoop::main().drain();
  // The picker must be opened over this page, which itself lies over the conversation: the stack
  // built here is what the return is checked against.
  auto details = InformationScreenInputs::push(navigation, [&](InformationScreenInputs& inputs) {
    inputs.type = InformationScreenInputs::kDiscussionChatPage;
    inputs.discussion = discussion;
    inputs.members = members;
  });
  ASSERT_NE(details, nullptr);
  // A plain pointer into the page, valid because `details` keeps the page alive to the end of the
  // test.
  auto* page = dynamic_cast<InformationScreenInputs*>(details.get());
  rt::RunLoop::main().drain();
  int reloads = 0;
  // Observing starts before the confirmation, so no request to reload can be missed.
  rt::NotificationCenter::defaultCenter().addObserver(this, "svloadChatData", nullptr,
                                                      [&](const rt::Notification&) { ++reloads; });
  auto screen = open(2, [&](SVURContactViewController& s) {
    s.discussion = discussion;
    s.members = members;
  });
  ASSERT_NE(screen, nullptr);
  tapName(*screen, "Amy");
  screen->commitAllChanges();
  // Only the page coming back to the top marks the end, after the requests and the storing are
  // done.
  ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == details; }));
  EXPECT_EQ(rt::UserDefaults::standard().stringForKey(SVURContactViewController::kDiscussionMembersKey), "Amy");
  EXPECT_EQ(lastLine("5501", 2), "你邀请Amy加入讨论组");
  auto session = SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(5501, 2);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->unreadMsg, 0);  // a system line counts as no unread message
  ASSERT_NE(page->members, nullptr);
  // The page was given a list with one member; it now holds two, the user and Amy.
  EXPECT_EQ(page->members->count(), 2u);
  EXPECT_EQ(screen->selectView(), nullptr);
  // Waits for the first reload request, as it may come after the picker has closed, and then
  // requires that there was exactly one.
  EXPECT_TRUE(pumpUntil([&] { return reloads > 0; }));
  EXPECT_EQ(reloads, 1);
  // The root, the conversation and the details page remain. The picker is gone, and the
  // conversation is the same object as before, not a newly opened one.
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
  EXPECT_EQ(navigation->viewControllers()[1], conversation);
  // The observer refers to the local `reloads`, which ends with this test.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Screens of other areas (the recent list, the broadcast composer) make the
// picker by class name and fill it through ContactPickerInputs alone.
TEST_F(ContactPickerConfirmTest, ThePickerMadeByNameTakesItsInputsThroughTheSharedInterface) {
  // `made` owns the screen; the two pointers cast from it below are views of the same object and
  // keep nothing alive.
  auto made = rt::ClassRegistry::shared().create(ContactPickerInputs::kClassName);
  auto* inputs = dynamic_cast<ContactPickerInputs*>(made.get());
  ASSERT_NE(inputs, nullptr);
  // A picker made by name starts as the plain tab, so a caller that forgets to set the type gets
  // no picking mode.
  EXPECT_EQ(inputs->type, SVURContactViewController::kTypeTab);
  inputs->type = ContactPickerInputs::kChooseReceivers;
  inputs->resendBlock = [](int, const std::vector<std::string>&) {};
  auto* screen = dynamic_cast<SVURContactViewController*>(made.get());
  ASSERT_NE(screen, nullptr);
  // Read through the concrete class to prove that both casts reach the same field, and that the
  // shared interface's value is one the screen treats as a picker mode.
  EXPECT_EQ(screen->type, ContactPickerInputs::kChooseReceivers);
  EXPECT_TRUE(screen->isPickerMode(screen->type));
  EXPECT_TRUE(static_cast<bool>(screen->resendBlock));
}

}  // namespace
}  // namespace contacts_test
