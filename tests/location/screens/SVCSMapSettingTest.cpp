/*
 * Tests a settings screen with three switches whose values live in a property list file and are
 * applied to a shared singleton. Opening reads the file, or writes defaults when there is none,
 * and going back compares the switches with it and may ask whether to save. The tests prepare the
 * file, tap switches and answer the question, then check the file, the singleton and the screen on
 * top.
 */
#include "location/screens/settings/SVCSMapSetting.h"

#include "location/SVUserInfoSingenton.h"
#include "location/screens/settings/SVMapSettingCell.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "platform/ui/graphics/Image.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class SVCSMapSettingTest : public ChildLocationScreenTest {
 protected:
  std::filesystem::path file() const { return SVUserInfoSingenton::shareUserInfo()->getSaveMapSettingPath(); }
  std::shared_ptr<SVCSMapSetting> open() {
    // Taken before the new screen is shown; afterwards topScreen() would be the settings screen
    // itself.
    below = topScreen();
    return show(ui::ViewController::make<SVCSMapSetting>());
  }
  std::shared_ptr<SVMapSettingCell> cell(SVCSMapSetting& screen, int row) {
    screen.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVMapSettingCell>(
        screen.table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  }
  // Each call flips the switch once, and draining lets the change take effect before the next
  // step, so two calls on one row restore its value.
  void toggle(SVCSMapSetting& screen, int row) {
    touch->tapView(cell(screen, row)->rightSwitch());
    rt::RunLoop::main().drain();
  }
  rt::Json stored() const { return rt::PropertyList::readFile(file()).value(); }

  std::shared_ptr<ui::ViewController> below;
};

// The first opening writes the defaults, all off, and so starts auto-send;
// the rows show their texts and off icons.
TEST_F(SVCSMapSettingTest, TheFirstOpeningWritesTheDefaultsAndStartsAutoSend) {
  ASSERT_FALSE(file().empty());
  // The defaults are written just when no file exists, so a leftover file would make this test
  // check something else.
  ASSERT_FALSE(rt::Files::exists(file()));
  auto screen = open();
  EXPECT_EQ(stored(), (rt::Json{{"message", false}, {"warning", false}, {"private", false}}));
  auto singleton = SVUserInfoSingenton::shareUserInfo();
  // Auto-send is the reverse of "private": false turns sending on, while "message" carries over as
  // it is.
  EXPECT_TRUE(singleton->autoSendLocation());
  EXPECT_FALSE(singleton->allowSendMessage());
  const char* titles[] = {"消息通知", "安全警报", "隐私设置"};
  for (int row = 0; row < 3; ++row) {
    auto shown = cell(*screen, row);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleLabel()->text(), titles[row]);
    EXPECT_FALSE(shown->rightSwitch()->isOn());
    // The icons are compared by their pixels, so they need not be the same image object.
    EXPECT_EQ(shown->leftImageView()->image()->argb32(),
              ui::Image::named(SVMapSettingCell::offIcon(row))->argb32());
  }
  // Nothing changed: "返回" leaves without asking.
  screen->back();
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_EQ(topScreen(), below);
}

// Leaving asks only when a value differs from the file; "取消" keeps the file,
// "保存" writes it and applies every value at once.
TEST_F(SVCSMapSettingTest, LeavingAsksToSaveOnlyRealChangesAndSavingAppliesThem) {
  struct Case {
    std::vector<int> toggles;
    const char* answer;  // nullptr: no question expected
    rt::Json file;
    bool autoSend, message, warning;
  };
  const rt::Json start = {{"message", false}, {"warning", false}, {"private", false}};
  // Rows 0, 1 and 2 stand for message, warning and private. Flipping row 0 twice ends where it
  // began, so no question is expected. In the last case private becomes true, which turns
  // auto-send off.
  const Case cases[] = {
      {{0, 0}, nullptr, start, true, false, false},
      {{0, 2}, "取消", start, true, false, false},
      {{0, 1, 2}, "保存", {{"message", true}, {"warning", true}, {"private", true}}, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "no change");
    // Each case starts from the same file, so the values saved by one case do not reach the next.
    ASSERT_TRUE(rt::PropertyList::writeFile(file(), start).ok());
    auto screen = open();
    EXPECT_TRUE(SVUserInfoSingenton::shareUserInfo()->autoSendLocation()) << "the file is applied on opening";
    for (const int row : c.toggles) toggle(*screen, row);
    screen->back();
    auto alert = ui::AlertView::topVisibleAlert();
    if (!c.answer) {
      EXPECT_EQ(alert, nullptr);
    } else {
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), SVCSMapSetting::kSaveQuestion);
      ASSERT_TRUE(alert->tapButtonWithTitle(c.answer));
    }
    // Both answers leave the screen; they differ in what the file and the singleton hold
    // afterwards.
    EXPECT_EQ(topScreen(), below);
    EXPECT_EQ(stored(), c.file);
    auto singleton = SVUserInfoSingenton::shareUserInfo();
    EXPECT_EQ(singleton->autoSendLocation(), c.autoSend);
    EXPECT_EQ(singleton->allowSendMessage(), c.message);
    EXPECT_EQ(singleton->allowSendWarning(), c.warning);
  }
}

// A file that cannot be read starts with every switch off, leaves the
// singleton alone and always asks; saving writes a whole file.
TEST_F(SVCSMapSettingTest, AnUnreadableFileAlwaysAsksAndSavingWritesItWhole) {
  ASSERT_TRUE(rt::Files::writeAtomically(file(), "not a property list").ok());
  auto screen = open();
  // The settings stay empty instead of being filled with defaults, so going back asks although no
  // switch was touched.
  EXPECT_TRUE(screen->userSetting().empty());
  EXPECT_FALSE(cell(*screen, 2)->rightSwitch()->isOn());
  screen->back();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(alert->tapButtonWithTitle("保存"));
  // All three keys are written, including those that were never toggled.
  EXPECT_EQ(stored(), (rt::Json{{"message", false}, {"warning", false}, {"private", false}}));
}

}  // namespace
