/*
 * Checks one table cell class that serves several kinds of row, where a number called the state
 * decides which pieces get a frame, a title or an image. A cell is made, given its state and then
 * laid out, in that order, and its frames are compared with fixed values. The remaining tests
 * press its buttons with and without delegates and switch its selection mark. No screen or server
 * is needed, so these are plain tests without a fixture.
 */
#include "english/screens/cell/SVKESCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/Application.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The state has to be set before the layout, which reads it to place the pieces. The layout is
// called directly because the cell belongs to no table here.
std::shared_ptr<SVKESCell> cellInState(int state) {
  auto cell = ui::TableViewCell::make<SVKESCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setState(state);
  cell->layoutTheSubviews();
  return cell;
}

using Getter = std::function<std::shared_ptr<ui::View>(const SVKESCell&)>;

// Each state puts its pieces where its rows need them; the rest stay as init left them.
TEST(SVKESCellTest, EachStateLaysOutItsOwnPieces) {
  struct Case {
    int state;
    const char* piece;
    Getter get;
    ui::Rect frame;
  };
  // In state 2 the buttons share the strip from y 60 to 100: doBtn spans all 320 points, while
  // checkBtn and reDoBtn take 160 each, so the one overlaps the other two. In state 1 the tips,
  // the remark and the play button likewise start in the same lower half.
  const std::vector<Case> cases = {
      {1, "timeLabel", [](const SVKESCell& c) { return c.timeLabel(); }, ui::RectMake(0, 0, 320, 43)},
      {1, "tipsLabel", [](const SVKESCell& c) { return c.tipsLabel(); }, ui::RectMake(0, 43, 320, 43)},
      {1, "remarkLabel", [](const SVKESCell& c) { return c.remarkLabel(); }, ui::RectMake(70, 43, 220, 43)},
      {1, "videoBtn", [](const SVKESCell& c) { return c.videoBtn(); }, ui::RectMake(70, 45, 32, 32)},
      {2, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(10, 0, 240, 60)},
      {2, "doBtn", [](const SVKESCell& c) { return c.doBtn(); }, ui::RectMake(0, 60, 320, 40)},
      {2, "checkBtn", [](const SVKESCell& c) { return c.checkBtn(); }, ui::RectMake(0, 60, 160, 40)},
      {2, "reDoBtn", [](const SVKESCell& c) { return c.reDoBtn(); }, ui::RectMake(160, 60, 160, 40)},
      {3, "imageViewForIcon", [](const SVKESCell& c) { return c.imageViewForIcon(); }, ui::RectMake(15, 15, 28, 28)},
      {3, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(50, 18, 200, 20)},
      {4, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(40, 15, 150, 20)},
      {5, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(40, 15, 100, 20)},
      {6, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(100, 0, 100, 30)},
      // States with no layout leave every piece at zero size.
      {0, "titleLabel", [](const SVKESCell& c) { return c.titleLabel(); }, ui::RectMake(0, 0, 0, 0)},
      {8, "doBtn", [](const SVKESCell& c) { return c.doBtn(); }, ui::RectMake(0, 0, 0, 0)},
      {-1, "imageViewForIcon", [](const SVKESCell& c) { return c.imageViewForIcon(); }, ui::RectMake(0, 0, 0, 0)},
  };
  // A new cell for each row of the table keeps frames from one state out of the next check.
  for (const auto& c : cases) {
    auto cell = cellInState(c.state);
    EXPECT_EQ(c.get(*cell)->frame(), c.frame) << "state " << c.state << " " << c.piece;
  }
  auto homework = cellInState(2);
  EXPECT_EQ(homework->doBtn()->currentTitle(), "补做");
  EXPECT_EQ(homework->checkBtn()->currentTitle(), "查看详情");
  EXPECT_EQ(homework->reDoBtn()->currentTitle(), "再次学习");
  EXPECT_FALSE(homework->doBtn()->isHidden());
  // A shown button of zero size would be easy to miss in a frame check, so hiding is checked
  // separately.
  EXPECT_TRUE(cellInState(3)->doBtn()->isHidden()) << "a button with no place stays hidden";
  auto menu = cellInState(3);
  EXPECT_TRUE(menu->imageViewForSelect()->isHidden());
  EXPECT_TRUE(menu->imageViewForAccesory()->isHidden());
  auto remark = cellInState(1);
  // Stops here if there is no image, since the next line reads its name.
  ASSERT_NE(remark->videoBtn()->currentImage(), nullptr);
  EXPECT_EQ(remark->videoBtn()->currentImage()->name(), "KEsound_status_press");
}

TEST(SVKESCellTest, TheArrowAndTheValueMakeRoomForTheStatusBarOnNewerSystems) {
  struct Case {
    const char* version;
    double arrowX;
    double valueX;
  };
  for (const Case& c : {Case{"6.1", 270, 170}, Case{"7.0", 290, 190}, Case{"8.0", 290, 190}}) {
    // The version belongs to the shared application object, so it is set before the cells are laid
    // out, and the last value stays after the test. From 7.0 on both pieces move 20 points right,
    // 270 to 290 and 170 to 190, with their sizes unchanged.
    device::Application::shared().setSystemVersion(c.version);
    EXPECT_EQ(cellInState(4)->imageViewForAccesory()->frame(), ui::RectMake(c.arrowX, 10, 23, 23)) << c.version;
    EXPECT_EQ(cellInState(5)->detailLabel()->frame(), ui::RectMake(c.valueX, 15, 120, 20)) << c.version;
  }
}

// Serves as both delegates and keeps one list, so the order across them can be compared. Cells are
// kept as plain pointers, which is enough to tell which cell called but requires the cells to
// outlive the comparison.
struct Presses : DoHomeWorkDelegate, OpenVideoDelegate {
  std::vector<std::pair<std::string, SVKESCell*>> calls;
  void toDo(SVKESCell& cell) override { calls.emplace_back("toDo", &cell); }
  void toCheck(SVKESCell& cell) override { calls.emplace_back("toCheck", &cell); }
  void toReDo(SVKESCell& cell) override { calls.emplace_back("toReDo", &cell); }
  void openVideo(SVKESCell& cell) override { calls.emplace_back("openVideo", &cell); }
};

TEST(SVKESCellTest, ButtonsReachTheirDelegatesWithTheirCellAndNothingWithoutOne) {
  auto presses = std::make_shared<Presses>();
  auto cell = cellInState(2);
  // No delegate yet: a press does nothing.
  EXPECT_TRUE(cell->doBtn()->tap());
  // Delegates can be set after the layout: the buttons look them up when pressed, so no new layout
  // is needed.
  cell->doHomeWorkDelegate = presses;
  cell->doBtn()->tap();
  cell->checkBtn()->tap();
  cell->reDoBtn()->tap();
  auto remark = cellInState(1);
  remark->videoBtn()->tap();  // its delegate is not set
  remark->delegate = presses;
  remark->videoBtn()->tap();
  // Laying out again keeps one action on the play button.
  remark->layoutTheSubviews();
  // If each layout added another action, this single press would record openVideo twice.
  remark->videoBtn()->tap();
  // Five entries for seven presses: the two made before a delegate was set leave no trace.
  const std::vector<std::pair<std::string, SVKESCell*>> expected = {
      {"toDo", cell.get()}, {"toCheck", cell.get()}, {"toReDo", cell.get()},
      {"openVideo", remark.get()}, {"openVideo", remark.get()}};
  EXPECT_EQ(presses->calls, expected);
}

TEST(SVKESCellTest, TheSelectionMarkFollowsTheFlag) {
  auto cell = cellInState(3);
  // The flag starts out false, which gives the normal mark. Changing it has no effect on the
  // picture by itself; the update has to be called after it.
  cell->updateAfterSelected();
  EXPECT_EQ(cell->imageViewForSelect()->image()->name(), "KEicon_normal");
  cell->flag = true;
  cell->updateAfterSelected();
  EXPECT_EQ(cell->imageViewForSelect()->image()->name(), "KEicon_sel");
}

}  // namespace
