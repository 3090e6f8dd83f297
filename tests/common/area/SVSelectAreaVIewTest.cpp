/*
 * Drives the three-column province, city and county picker in a real window and checks its
 * columns, the selected text and code, the stored choice and the report to the delegate. Choosing
 * a row in one column refills the columns to its right and sends them back to their first row. The
 * choice is stored per signed-in user, so the fixture signs one in before a picker is opened. The
 * slide-in and closing are finished by draining the run loop.
 */
#include "common/area/SVSelectAreaVIew.h"

#include <gtest/gtest.h>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

class Chosen : public SVSelectAreaViewDelegate {
 public:
  // Keeps every report, so the tests can tell that none has come yet or that exactly one came.
  void getAreaStringWithString(const std::string& area, const std::string& code) override {
    reports.emplace_back(area, code);
  }
  std::vector<std::pair<std::string, std::string>> reports;
};

class SVSelectAreaVIewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_test::signIn("100");
    window = ui::Window::create();
    window->makeKeyAndVisible();
  }
  // Opens a picker below the 64 points of the bars. Draining the loop lets the opening finish, so
  // callers see the panel in its final place.
  std::shared_ptr<SVSelectAreaVIew> open() {
    const ui::Size screen = ui::Screen::mainScreen().bounds().size;
    auto picker = ui::View::make<SVSelectAreaVIew>({0, 64, screen.width, screen.height - 64});
    picker->setDelegate(chosen);
    window->addSubview(picker);
    rt::RunLoop::main().drain();
    return picker;
  }
  static std::vector<std::string> column(const SVSelectAreaVIew& picker, int component) {
    std::vector<std::string> texts;
    for (const auto& label : picker.pickerView()->labelsOfComponent(component)) texts.push_back(label->text());
    return texts;
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
};

TEST_F(SVSelectAreaVIewTest, OpensOnTheFirstAreasAndSlidesUp) {
  auto picker = open();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // The panel's frame is relative to the picker: on a screen 480 high its y is 480 - 64 - 216 =
  // 200, which puts its lower edge at the picker's bottom, 416.
  EXPECT_EQ(picker->panel()->frame(), (ui::Rect{0, screen.height - 64 - 216, screen.width, 216}));
  EXPECT_EQ(column(*picker, 0), (std::vector<std::string>{"北京市", "广东省", "浙江省", "海南省"}));
  EXPECT_EQ(column(*picker, 2), (std::vector<std::string>{"东城区", "西城区", "朝阳区", "海淀区"}));
  EXPECT_EQ(picker->selectArea(), "北京市 北京市 东城区");
  EXPECT_EQ(picker->selectCode(), "110101");
  auto label = picker->pickerView()->labelsOfComponent(0).front();
  EXPECT_EQ(label->frame().size, (ui::Size{78, 30}));
}

TEST_F(SVSelectAreaVIewTest, ChoosingAProvinceOrACityResetsTheColumnsBelow) {
  auto picker = open();
  picker->pickerView()->spinTo(1, 0);  // 广东省
  // spinTo takes the row first and the column second, so the call above chose row 1 of the
  // province column.
  EXPECT_EQ(column(*picker, 1), (std::vector<std::string>{"广州市", "深圳市", "东莞市"}));
  EXPECT_EQ(picker->selectArea(), "广东省 广州市 荔湾区");
  EXPECT_EQ(picker->selectCode(), "440103");

  picker->pickerView()->spinTo(2, 2);  // 天河区
  EXPECT_EQ(picker->selectArea(), "广东省 广州市 天河区");
  picker->pickerView()->spinTo(1, 1);  // 深圳市: the county column only goes back to its first row
  EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 1);
  EXPECT_EQ(picker->pickerView()->selectedRowInComponent(2), 0);
  EXPECT_EQ(picker->selectArea(), "广东省 深圳市 罗湖区");

  // A city without counties: one empty row, the text is province and city, the code the city's.
  picker->pickerView()->spinTo(2, 1);
  // The county column keeps one row even with nothing to show, while no label is made for it.
  EXPECT_EQ(picker->numberOfRowsInComponent(2), 1);
  EXPECT_TRUE(column(*picker, 2).empty());
  EXPECT_EQ(picker->selectArea(), "广东省 东莞市");
  EXPECT_EQ(picker->selectCode(), "441900");
}

TEST_F(SVSelectAreaVIewTest, TheStoredChoiceIsWhereTheNextPickerOpens) {
  auto picker = open();
  picker->pickerView()->spinTo(2, 0);  // 浙江省
  picker->pickerView()->spinTo(1, 1);  // 宁波市
  picker->pickerView()->spinTo(1, 2);  // 鄞州区
  picker->storeArea();
  EXPECT_EQ(picker->selectCode(), "330212");
  const auto stored = SVKelpaUserInformationAndSetting().getUserInformationDictonary()["svAreaCodeSelect"];
  // Row numbers are stored, not area codes: 浙江省 is row 2, 宁波市 row 1 and 鄞州区 row 1, the last under
  // countryIndex. A stored choice therefore depends on the order of the database.
  EXPECT_EQ(stored, (rt::Json{{"provinceIndex", 2}, {"cityIndex", 1}, {"countryIndex", 1}}));
  picker->removeFromSuperview();

  auto next = open();
  EXPECT_EQ(next->selectArea(), "浙江省 宁波市 鄞州区");
  EXPECT_EQ(next->selectCode(), "330212");
  // Asks for a report of the current choice without any touch; unlike a tap outside the wheel, it
  // leaves the picker open.
  next->getDefaultAreaWithString();
  ASSERT_EQ(chosen->reports.size(), 1u);
  EXPECT_EQ(chosen->reports[0], (std::pair<std::string, std::string>{"浙江省 宁波市 鄞州区", "330212"}));
  EXPECT_NE(next->superview(), nullptr);  // the overlay stays

  // Another user has a choice of their own.
  store_test::signIn("200");
  // The first user's stored rows are not applied here, so this picker opens on the first areas
  // again.
  auto other = open();
  EXPECT_EQ(other->selectArea(), "北京市 北京市 东城区");
}

TEST_F(SVSelectAreaVIewTest, ATouchOutsideTheWheelReportsTheChoiceAndCloses) {
  auto picker = open();
  ui::TouchSimulator touch(window);
  const ui::Rect panel = picker->panel()->frame();
  // The middle of the second of three equal columns: 320 / 3 * 1.5 = 160.
  const double column2 = 320.0 / 3 * 1.5;
  // A swipe up over the city column turns it one row on.
  picker->pickerView()->spinTo(1, 0);
  // Touches are in window coordinates while the panel's frame is relative to the picker, hence the
  // 64 added to y. The finger moves 60 points up.
  touch.swipe({column2, 64 + panel.origin.y + 150}, {column2, 64 + panel.origin.y + 90});
  EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 1);
  EXPECT_EQ(picker->selectArea(), "广东省 深圳市 罗湖区");
  EXPECT_TRUE(chosen->reports.empty());

  // A point inside the picker but above its panel.
  touch.tap({160, 120});
  rt::RunLoop::main().drain();
  ASSERT_EQ(chosen->reports.size(), 1u);
  EXPECT_EQ(chosen->reports[0], (std::pair<std::string, std::string>{"广东省 深圳市 罗湖区", "440303"}));
  EXPECT_EQ(picker->superview(), nullptr);
}

}  // namespace
