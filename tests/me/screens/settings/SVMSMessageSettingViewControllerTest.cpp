/*
 * Checks the vibration and sound switches of the message settings page: what they show, what they
 * store and what a new message then does. A flip sends the switch's action, the page writes the
 * flag to the stored user record, and playing a message's signal follows the flags as they stand.
 * That record is the only link between the page and the signal, so the tests read it back from the
 * store.
 */
#include "me/screens/settings/SVMSMessageSettingViewController.h"

#include <gtest/gtest.h>

#include "chat/store/SVCHChatDbOperation.h"
#include "foundation/store/SVUserDB.h"
#include "platform/media/SystemSound.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Switch.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMSMessageSettingViewControllerTest : public screen_test::ScreenTest {
 protected:
  std::shared_ptr<ui::Switch> switchOf(const std::shared_ptr<SVMSMessageSettingViewController>& page, int row) {
    // A switch is found by its tag, kVibrationTag plus the row, so row 0 has the tag itself and
    // row 1 the next number. A missing cell or switch gives null, which tests assert on before
    // flipping.
    auto cell = page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
    if (!cell) return nullptr;
    return std::dynamic_pointer_cast<ui::Switch>(
        cell->contentView()->viewWithTag(SVMSMessageSettingViewController::kVibrationTag + row));
  }
  // Flips the switch as a finger does: the new position, then its action.
  static void flip(const std::shared_ptr<ui::Switch>& control) {
    // Setting the position from code is not a touch, so the action has to be sent as well for the
    // page to store the flag.
    control->setOn(!control->isOn());
    control->sendActionsForControlEvents(ui::ControlEventValueChanged);
  }
};

TEST_F(SVMSMessageSettingViewControllerTest, EachSwitchShowsAndStoresItsOwnFlag) {
  auto page = show(ui::ViewController::make<SVMSMessageSettingViewController>());
  EXPECT_EQ(page->title(), "消息设置");
  auto vibration = switchOf(page, 0);
  auto sound = switchOf(page, 1);
  ASSERT_TRUE(vibration && sound);
  EXPECT_EQ(page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0))->textLabel()->text(), "震动提醒");
  EXPECT_EQ(page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))->textLabel()->text(), "声音提醒");
  EXPECT_TRUE(vibration->isOn()) << "a first sign-in turns reminders on";
  EXPECT_TRUE(sound->isOn());

  flip(vibration);
  // Read afresh from the store after the flip, so it shows what was written and not what the page
  // remembers.
  auto row = SVUserController::SObject()->returnUserInfo();
  EXPECT_FALSE(row->shakeAlarm);
  EXPECT_TRUE(row->soundAlarm);
  EXPECT_TRUE(row->groupMsg) << "no switch changes the group flag";

  // Twice quickly: two writes, ending where the switch ends.
  flip(sound);
  flip(sound);
  // The switch goes from on to off and back to on. If the second write were lost or overtaken by
  // the first, the flag would end up false.
  EXPECT_TRUE(SVUserController::SObject()->returnUserInfo()->soundAlarm);
  EXPECT_FALSE(switchOf(page, 0)->isOn()) << "a row shown again reads the stored flag";
}

TEST_F(SVMSMessageSettingViewControllerTest, WithoutAProfileRowBothShowOffAndNothingIsStored) {
  // Must happen before the page is shown, so that the page finds no record when it sets up its
  // switches.
  ASSERT_TRUE(SVUserDB::sharedInstance()->deleteUserInfoTable());
  auto page = show(ui::ViewController::make<SVMSMessageSettingViewController>());
  auto vibration = switchOf(page, 0);
  ASSERT_TRUE(vibration);
  EXPECT_FALSE(vibration->isOn());
  EXPECT_FALSE(switchOf(page, 1)->isOn());
  flip(vibration);
  // Flipping a switch changes an existing record but does not create one.
  EXPECT_FALSE(SVUserController::SObject()->returnUserInfo());
}

TEST_F(SVMSMessageSettingViewControllerTest, ANewMessageVibratesAndSoundsAsTheSwitchesStand) {
  auto page = show(ui::ViewController::make<SVMSMessageSettingViewController>());
  auto vibration = switchOf(page, 0);
  auto sound = switchOf(page, 1);
  ASSERT_TRUE(vibration && sound);
  // What one new private message signals, with the switches as they stand.
  auto signalled = [] {
    // The list of played sounds keeps growing, so only entries past this count belong to the
    // message below.
    const auto before = media::SystemSound::played().size();
    SVCHChatDbOperation::playSoundWithType(0);
    const auto played = media::SystemSound::played();
    struct {
      bool vibrated = false;
      bool sounded = false;
    } heard;
    for (auto i = before; i < played.size(); ++i) {
      // Vibration is recorded in the same list under an id of its own, so any other entry counts
      // as an audible sound.
      if (played[i] == media::SystemSound::kVibrate) heard.vibrated = true;
      else heard.sounded = true;
    }
    return heard;
  };
  struct Step {
    const char* flipped;
    std::shared_ptr<ui::Switch> control;
    bool vibrates;
    bool sounds;
  };
  // The steps build on one another, as the switches are not reset in between: vibration and sound
  // go from on/on to off/on, off/off and on/off. Between them they cover all four combinations.
  const std::vector<Step> steps{
      {"nothing yet", nullptr, true, true},
      {"vibration off", vibration, false, true},
      {"sound off too", sound, false, false},
      {"vibration on again", vibration, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.flipped);
    // The first step has no control, so it measures the state the page opened with.
    if (step.control) flip(step.control);
    const auto heard = signalled();
    EXPECT_EQ(heard.vibrated, step.vibrates);
    EXPECT_EQ(heard.sounded, step.sounds);
  }
}

}  // namespace
