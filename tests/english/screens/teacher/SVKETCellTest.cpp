/*
 * Checks how a teacher table cell lays out its parts for each numeric state, and how some
 * positions depend on the system version. teacherCell builds a cell with the title and state
 * already set and lays it out at once, so a test reads finished frames. The version is held by the
 * shared Application, so a test sets it before building the cell, and the fixture puts the old
 * value back afterwards. Other tests cover a row that grows with its text, the select mark's image
 * and the status bar shift.
 */
#include "english/screens/teacher/SVKETCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "english/screens/shell/EnglishLayout.h"
#include "platform/device/Application.h"
#include "platform/ui/graphics/Image.h"

namespace teacher_cell_test {

// The title and state go in before the layout runs, because a state-2 row takes its height from
// the text. The height passed in is therefore only a starting value for that state: 44 goes in and
// 40 comes out for a short line.
std::shared_ptr<SVKETCell> teacherCell(int state, const std::string& title = "", double height = 44) {
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setFrame(ui::RectMake(0, 0, 320, height));
  cell->titleLabel()->setText(title);
  cell->setState(state);
  cell->layoutTheSubviews();
  return cell;
}

class SVKETCellTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a test that stops halfway doesn't leave its version behind
  // for the next one.
  void TearDown() override { device::Application::shared().setSystemVersion(version_); }
  // Read while the fixture is being constructed, before a test body can change the version.
  std::string version_ = device::Application::shared().systemVersion();
};

using Part = std::function<std::shared_ptr<ui::View>(const SVKETCell&)>;

TEST_F(SVKETCellTest, EachStatePlacesItsPartsAndMovesTheValueOnNewerSystems) {
  const Part select = [](const SVKETCell& c) { return c.imageViewForSelect(); };
  const Part icon = [](const SVKETCell& c) { return c.imageViewForIcon(); };
  const Part title = [](const SVKETCell& c) { return c.titleLabel(); };
  const Part detail = [](const SVKETCell& c) { return c.detailLabel(); };
  const Part field = [](const SVKETCell& c) { return c.textField(); };
  const Part accessory = [](const SVKETCell& c) { return c.imageViewForAccesory(); };
  // The part is stored as a getter, so the table can be written before any cell exists and each
  // row is applied to its own new cell.
  struct Case {
    const char* version;
    int state;
    const char* name;
    Part part;
    ui::Rect frame;
  };
  // The two state-1 parts move together. On 6.1 the field ends at 215 + 40 = 255 and the unit
  // starts at 257; from 7 the field ends at 262 and the unit starts at 267. States 0 and 5 have no
  // layout, so the parts checked keep an empty frame.
  const Case cases[] = {
      {"6.1", 1, "value field", field, ui::RectMake(215, 25, 40, 30)},
      {"6.1", 1, "unit label", detail, ui::RectMake(257, 15, 50, 50)},
      {"7.0", 1, "value field", field, ui::RectMake(222, 25, 40, 30)},
      {"14.2", 1, "unit label", detail, ui::RectMake(267, 15, 50, 50)},
      {"8.0", 1, "icon", icon, ui::RectMake(40, 9, 63, 63)},
      {"8.0", 3, "menu icon", icon, ui::RectMake(15, 15, 28, 28)},
      {"8.0", 3, "menu title", title, ui::RectMake(50, 18, 200, 20)},
      {"8.0", 6, "option mark", select, ui::RectMake(20, 12, 20, 20)},
      {"8.0", 6, "option title", title, ui::RectMake(55, 7.5, 250, 30)},
      {"8.0", 7, "group mark", select, ui::RectMake(12.5, 11, 20, 20)},
      {"8.0", 7, "group title", title, ui::RectMake(45, 5.5, 230, 30)},
      {"6.1", 8, "head arrow", accessory, ui::RectMake(290, 12, 25, 25)},
      {"7.0", 8, "head arrow", accessory, ui::RectMake(288, 12, 25, 25)},
      {"8.0", 8, "head count", detail, ui::RectMake(237, 10, 60, 30)},
      {"8.0", 9, "unit mark", select, ui::RectMake(270, 7, 30, 30)},
      {"8.0", 0, "no layout", title, ui::RectMake(0, 0, 0, 0)},
      {"8.0", 5, "no layout", select, ui::RectMake(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    // Must come before teacherCell, which lays the cell out under whatever version is set at that
    // moment.
    device::Application::shared().setSystemVersion(c.version);
    auto cell = teacherCell(c.state);
    EXPECT_EQ(c.part(*cell)->frame(), c.frame) << c.version << " state " << c.state << " " << c.name;
  }
}

// A mode row's unit follows its value field and ends inside the 320-point
// screen on every system ("60 分达标" ran past the right edge from 7 on).
TEST_F(SVKETCellTest, AModeRowsUnitFollowsItsValueInsideTheScreen) {
  for (const char* version : {"6.1", "7.0", "14.2"}) {
    device::Application::shared().setSystemVersion(version);
    for (const char* unit : {"分达标", "次"}) {
      auto cell = teacherCell(1, "选段背诵", 80);
      cell->detailLabel()->setText(unit);
      const ui::Rect label = cell->detailLabel()->frame();
      // The label's frame has a fixed width, so its right edge says nothing about the text. The
      // text is measured on its own: starting at x 267, it may be at most 49 points wide to end by
      // 316.
      const double textEnd = label.minX() + cell->detailLabel()->sizeThatFits({0, 0}).width;
      EXPECT_LE(label.maxX(), 320) << version << " " << unit;
      EXPECT_LE(textEnd, 320 - 4) << version << " " << unit;
      EXPECT_GE(label.minX(), cell->textField()->frame().maxX() + 2) << version << " " << unit;
    }
  }
}

TEST_F(SVKETCellTest, TheStatusBarShiftIsTwentyPointsOnEverySystemFromSeven) {
  // 6.1 and 7.0 stand on either side of the change. The 14.0 entry also guards the comparison
  // itself, since as plain text "14.0" sorts before "7.0" and would lose the shift.
  for (const auto& [version, shift] : {std::pair{"6.1", 0.0}, {"7.0", 20.0}, {"13.9", 20.0}, {"14.0", 20.0}}) {
    device::Application::shared().setSystemVersion(version);
    EXPECT_EQ(englishStatusShift(), shift) << version;
  }
}

TEST_F(SVKETCellTest, AParagraphRowTakesTheHeightOfItsText) {
  auto shortRow = teacherCell(2, "One line.");
  EXPECT_EQ(shortRow->frame().size.height, 40);
  ASSERT_TRUE(shortRow->lineView());
  // The line lies 9 points below the row's height, here 40 + 9, and the long row below keeps the
  // same distance.
  EXPECT_EQ(shortRow->lineView()->frame(), ui::RectMake(0, 49, 320, 1));
  EXPECT_TRUE(shortRow->imageViewForIcon()->isHidden());

  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "A longer sentence of the paragraph that wraps. ";
  auto longRow = teacherCell(2, longText);
  const double fitted = longRow->titleLabel()->frame().size.height;
  // Makes sure the text really wrapped; otherwise the checks below would not be looking at a grown
  // row.
  ASSERT_GT(fitted, 46);
  // For a fitted height of 100 the row is 117 high, the line is at 126, the title starts at 58.5 -
  // 50 + 5 = 13.5 and the mark at 53.5.
  const double height = fitted + 17;
  EXPECT_EQ(longRow->frame().size.height, height);
  EXPECT_EQ(longRow->lineView()->frame().origin.y, height + 9);
  EXPECT_EQ(longRow->titleLabel()->frame(), ui::RectMake(35, height / 2 - fitted / 2 + 5, 285, fitted));
  EXPECT_EQ(longRow->imageViewForSelect()->frame(), ui::RectMake(10, height / 2 - 5, 20, 20));
}

TEST_F(SVKETCellTest, TheSelectMarkFollowsTheFlag) {
  auto cell = teacherCell(7);
  // True comes first, so the second pass shows that the mark also goes back to normal.
  for (bool flag : {true, false}) {
    cell->setFlag(flag);
    cell->updateAfterSelected();
    ASSERT_NE(cell->imageViewForSelect()->image(), nullptr);
    EXPECT_EQ(cell->imageViewForSelect()->image()->name(), flag ? "KEicon_sel" : "KEicon_normal");
  }
  EXPECT_EQ(cell->lineView()->frame(), ui::RectMake(0, 42, 320, 1));
}

}  // namespace teacher_cell_test
