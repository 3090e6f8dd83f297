// Each composer keeps its copy-to-the-other checkbox under its own key: the
// friend-zone composer "BtnSelectToClass", the class-circle composer
// "BtnSelectToFriend". Ticking one never changes the other's.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "friendzone/FriendZoneServices.h"
#include "friendzone/classcircle/ClassCircleComposerInputs.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "tests/support/ScreenTest.h"

namespace {

// Runs one scenario against both composers: with both keys stored as true, the composer is opened,
// its box is unticked and the screen is closed. Afterwards its own key must read false and the
// other one must still be true. The screens are registered in SetUp because the class-circle
// composer is made through its registered name.
class ComposerCheckboxKeysTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    registerFriendZoneScreens();
  }
};

TEST_F(ComposerCheckboxKeysTest, EachComposerReadsAndWritesOnlyItsOwnKey) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<SVFZSendMsgViewController>()> make;
    std::string key;
    std::string otherKey;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"friend zone", [] { return ui::ViewController::make<SVFZSendMsgViewController>(); }, "BtnSelectToClass",
       "BtnSelectToFriend", "同时发送到班级圈"},
      {"class circle",
       [] {
         // The cast to the friend-zone type lets one loop drive both composers, as the
         // class-circle one derives from it. A failed cast gives null, which the loop's first
         // ASSERT catches.
         return std::dynamic_pointer_cast<SVFZSendMsgViewController>(
             ui::makeScreen(ClassCircleComposerInputs::kScreen, [](ClassCircleComposerInputs&) {}));
       },
       "BtnSelectToFriend", "BtnSelectToClass", "同时发送到朋友圈"},
  };
  auto& defaults = rt::UserDefaults::standard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys start as true, so a write to the wrong key shows up as a false where true is
    // expected.
    defaults.setObject(c.key, rt::Json(true));
    defaults.setObject(c.otherKey, rt::Json(true));
    {
      auto composer = c.make();
      ASSERT_TRUE(composer);
      show(composer);
      ASSERT_TRUE(composer->btnSelect());
      EXPECT_EQ(composer->btnSelect()->titleForState(ui::ControlStateNormal), c.title);
      EXPECT_TRUE(composer->btnSelect()->isSelected()) << "the stored state is shown";
      touch->tapView(composer->btnSelect());
      rt::RunLoop::main().drain();
      EXPECT_FALSE(composer->btnSelect()->isSelected());
      navigation->popToRootViewControllerAnimated(false);
      rt::RunLoop::main().drain();
    }
    // The block above has dropped the test's own reference and the pop has dropped the
    // navigation's, so the keys are read after the composer was let go.
    rt::RunLoop::main().drain();
    EXPECT_FALSE(defaults.boolForKey(c.key)) << "kept when the composer goes";
    EXPECT_TRUE(defaults.boolForKey(c.otherKey)) << "the other composer's state is left alone";
  }
}

}  // namespace
