/*
 * Tests two views added straight to the window: the panel that asks for a message and, for some
 * types, a role or relation, and the question shown before a name card is sent. The panel reports
 * to a recording delegate, so a test can tell a sent request from a panel that was merely closed.
 * Closing the panel may take several turns of the run loop and is waited for, while the name card
 * question must be gone as soon as a button is tapped.
 */
#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "relations/model/SVFriendModel.h"
#include "relations/screens/verify/SVAddRelationView.h"
#include "relations/screens/verify/SVcareHUD.h"
#include "tests/support/ScreenTest.h"

namespace {

// Keeps each send as a pair of message and code, in order. An empty list therefore proves that
// nothing was sent.
class RelationSendRecorder : public SVAddRelationViewDelegate {
 public:
  void clickSendButtonWithText(const std::string& text, int code) override { sends.emplace_back(text, code); }
  std::vector<std::pair<std::string, int>> sends;
};

class AddRelationViewTest : public screen_test::ScreenTest {
 protected:
  // The delegate is set before the panel joins the window, and the run loop is drained so that
  // work queued by showing it is done before the test looks.
  std::shared_ptr<SVAddRelationView> present(int type, rt::Json person) {
    auto view = SVAddRelationView::create(type, SVFriendModel::createWithDictionary(person));
    view->setDelegate(recorder);
    window->addSubview(view);
    rt::RunLoop::main().drain();
    return view;
  }
  // Pumps the run loop until the panel has left its superview, so the check does not depend on how
  // long closing takes.
  bool gone(const std::shared_ptr<SVAddRelationView>& view) {
    return pumpUntil([&] { return view->superview() == nullptr; });
  }

  // Every panel of one test reports to this recorder, so the sends of a second panel follow those
  // of the first. A new test starts with an empty one, as GoogleTest builds a new fixture object
  // for it.
  std::shared_ptr<RelationSendRecorder> recorder = std::make_shared<RelationSendRecorder>();
};

TEST_F(AddRelationViewTest, TheDropDownOffersRelationsByTheTargetsSexAndRolesForAClass) {
  struct Case {
    int type;
    rt::Json sex;
    std::size_t count;
    std::string first;
    std::string last;
  };
  // For type 1 the list depends on the person's sex: 23 entries for "0" and 21 for "1", and a
  // missing sex gives the same list as "1". Type 0 offers two roles and is given no sex at all.
  const Case cases[] = {
      {1, "0", 23, "妻子", "岳母"}, {1, "1", 21, "丈夫", "女婿"}, {1, nullptr, 21, "丈夫", "女婿"}, {0, nullptr, 2, "同学", "老师"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    rt::Json person = {{"userId", "7001"}, {"userName", "Amy"}};
    // A null here leaves the key out of the dictionary instead of sending an explicit null.
    if (!c.sex.is_null()) person["sex"] = c.sex;
    auto view = present(c.type, person);
    EXPECT_EQ(view->identityArray().size(), c.count);
    EXPECT_EQ(view->identityArray().front(), c.first);
    EXPECT_EQ(view->identityArray().back(), c.last);
    // -1 stands for no choice yet; sending checks for a choice in types 0 and 1.
    EXPECT_EQ(view->lastSelectRelation(), -1);
    EXPECT_EQ(view->selectRelation()->tag(), SVAddRelationView::kSelectButtonTag);
    EXPECT_TRUE(view->messageTextView()->isFirstResponder());
    EXPECT_EQ(view->testingBackground()->frame().origin.y, 64);
    view->removeFromSuperview();
  }
  auto male = present(1, {{"sex", "1"}});
  // The two arrays run in parallel by index, so a change to one needs the same change in the
  // other. Entry 5 carries a leading blank in its text and has the code "110".
  EXPECT_EQ(male->identityArray()[5], " 哥哥");
  EXPECT_EQ(male->codeArray()[5], "110");
}

// Types 0 and 1 send only once a choice is made, with its code; 2 and 3
// send at once with code 0.
TEST_F(AddRelationViewTest, SendingNeedsAChoiceForRolesAndRelations) {
  auto view = present(0, {{"userId", "7001"}});
  view->messageTextView()->typeText("我是王老师");
  touch->tapView(view->sendButton());
  rt::RunLoop::main().drain();
  // The tap is ignored although a message was typed: nothing is recorded and the panel stays open
  // with its text, which is sent later.
  EXPECT_TRUE(recorder->sends.empty());
  EXPECT_NE(view->superview(), nullptr);

  touch->tapView(view->selectRelation());
  ASSERT_TRUE(view->isRelationShow());
  ASSERT_EQ(view->entryButtons().size(), 2u);
  EXPECT_TRUE(view->selectRelation()->isSelected());
  // Entry 1 is 老师. Choosing it closes the drop-down and keeps the value 2, which is the code that
  // is sent, not the index 1.
  touch->tapView(view->entryButtons()[1]);
  EXPECT_FALSE(view->isRelationShow());
  EXPECT_EQ(view->selectRelation()->currentTitle(), "老师");
  EXPECT_EQ(view->lastSelectRelation(), 2);
  touch->tapView(view->sendButton());
  ASSERT_EQ(recorder->sends.size(), 1u);
  EXPECT_EQ(recorder->sends[0], (std::pair<std::string, int>{"我是王老师", 2}));
  EXPECT_TRUE(gone(view));

  auto person = present(2, {{"userId", "7001"}, {"userName", "Amy"}});
  // Type 2 builds no choice button, so the accessor gives null. An empty message is accepted as
  // well and goes out with code 0.
  EXPECT_EQ(person->selectRelation(), nullptr);
  touch->tapView(person->sendButton());
  ASSERT_EQ(recorder->sends.size(), 2u);
  EXPECT_EQ(recorder->sends[1], (std::pair<std::string, int>{"", 0}));
  EXPECT_TRUE(gone(person));
}

TEST_F(AddRelationViewTest, TheMessageKeepsSixtyCharactersAndThePlaceholderFollowsIt) {
  auto view = present(2, {{"userId", "7001"}});
  EXPECT_FALSE(view->alertLabel()->isHidden());
  view->messageTextView()->typeText(std::string(61, 'a'));
  EXPECT_EQ(view->messageTextView()->text(), std::string(60, 'a'));
  EXPECT_TRUE(view->alertLabel()->isHidden());
  // Sixty UTF-16 units: an emoji across the limit goes whole, never half.
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {std::string(59, 'a') + "😀", std::string(59, 'a')},
      {std::string(58, 'a') + "😀b", std::string(58, 'a') + "😀"},
      {std::string(30, 'a') + std::string(10, 'x') + "班级班级班级班级班级班级班级班级班级班级班级",
       std::string(30, 'a') + std::string(10, 'x') + "班级班级班级班级班级班级班级班级班级班级"},
  };
  for (const auto& c : cases) {
    view->messageTextView()->setText("");
    view->messageTextView()->typeText(c.typed);
    EXPECT_EQ(view->messageTextView()->text(), c.kept) << c.typed;
  }
  view->messageTextView()->setText("");
  // The placeholder is updated by the change handler, so the test calls it directly after clearing
  // the text from code.
  view->textViewDidChange(*view->messageTextView());
  EXPECT_FALSE(view->alertLabel()->isHidden());
}

// A background tap first closes the drop-down, then the keyboard, then the panel.
TEST_F(AddRelationViewTest, BackgroundTapsCloseOneThingAtATime) {
  auto view = present(1, {{"sex", "0"}});
  // The handlers are called directly, without touches, so the order of closing is tested apart
  // from hit testing.
  view->clickSelectRelation();
  ASSERT_TRUE(view->isRelationShow());
  view->clickBackGroundButton();
  EXPECT_FALSE(view->isRelationShow());
  EXPECT_TRUE(view->messageTextView()->isFirstResponder());
  view->clickBackGroundButton();
  EXPECT_FALSE(view->messageTextView()->isFirstResponder());
  EXPECT_NE(view->superview(), nullptr);
  view->clickBackGroundButton();
  EXPECT_TRUE(gone(view));
  // Closing by the background counts as giving up: the delegate hears nothing.
  EXPECT_TRUE(recorder->sends.empty());
}

TEST_F(AddRelationViewTest, TheNameCardQuestionNamesThePersonAndEitherAnswerCloses) {
  for (const char* answer : {"否", "是"}) {
    auto hud = SVcareHUD::create(window->bounds(),
                                 SVFriendModel::createWithDictionary({{"userId", "7001"}, {"userName", "Amy"}}));
    window->addSubview(hud);
    EXPECT_EQ(hud->questionLabel()->text(), "确定要发送Amy的名片到当前聊天?");
    EXPECT_EQ(hud->panel()->frame().size.height, 140);
    // The answer is a C string, so it is wrapped in std::string to compare the characters and not
    // the pointers.
    touch->tapView(std::string(answer) == "否" ? hud->noButton() : hud->yesButton());
    EXPECT_EQ(hud->superview(), nullptr) << answer;
  }
}

}  // namespace
