/*
 * Puts the conversation's table over a root view that counts touches, presses a simulated finger
 * on it and checks where the touch went. One object serves as the table's data source and delegate
 * and records row selections, so a touch taken as a tap would show in its list, and one passed
 * down would show in the root's count. The announcement is caught through the default notification
 * center, and the touch set it carries is compared with the simulator's own.
 */
#include "chat/screens/conversation/SVTableView.h"

#include <gtest/gtest.h>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

namespace {

// Two rows; records the rows selected.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override { selected.push_back(indexPath); }
  std::vector<ui::IndexPath> selected;
};

// Records the touches that reach it.
class TouchedRoot : public ui::View {
 public:
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) override { began += touches.size(); }
  std::size_t began = 0;
};

// A touch on the conversation's table is announced with its touches and goes
// no further: the table does not take it as a row tap, nor does the view
// beneath get it.
TEST(SVTableViewTest, ATouchIsAnnouncedAndGoesNoFurther) {
  auto root = ui::View::make<TouchedRoot>(ui::Rect{{0, 0}, {320, 480}});
  auto table = ui::TableView::make<SVTableView>(root->bounds(), ui::TableViewStyle::Plain);
  auto rows = std::make_shared<Rows>();
  table->setDataSource(rows);
  table->setDelegate(rows);
  root->addSubview(table);
  // Layout is run by hand because this test never turns the run loop.
  root->layoutIfNeeded();

  std::vector<rt::Notification> announced;
  // Only the address of this local is used, as the key under which the observer is added and later
  // removed.
  int owner = 0;
  rt::NotificationCenter::defaultCenter().addObserver(&owner, SVTableView::kTouchNotification, nullptr,
                                                      [&](const rt::Notification& n) { announced.push_back(n); });
  ui::TouchSimulator fingers(root);
  ASSERT_TRUE(fingers.touchDown({100, 20}));
  // Taken while the finger is still down, so the comparison below is with the touches of the press
  // itself.
  const ui::TouchSet down = fingers.activeTouches();
  fingers.touchesUp();
  rt::NotificationCenter::defaultCenter().removeObserver(&owner);

  ASSERT_EQ(announced.size(), 1u);
  const auto touches = std::dynamic_pointer_cast<SVTableViewTouches>(announced[0].object);
  ASSERT_TRUE(touches);
  EXPECT_EQ(touches->touches, down);
  EXPECT_TRUE(announced[0].userInfo.is_null() || announced[0].userInfo.empty());
  EXPECT_TRUE(rows->selected.empty()) << "the table took the touch as a tap on its first row";
  EXPECT_EQ(root->began, 0u);
}

}  // namespace
