/*
 * Checks a single desk tile without the desk around it: where its parts stand and what its taps
 * announce. The tile sits in a plain view inside a real window, so simulated touches find its
 * buttons as they would on screen. Both announcements land in one list, which the tests read after
 * draining the run loop.
 */
#include "apps/screens/desk/SVMDAppCustrom.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace {

class SVMDAppCustromTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->makeKeyAndVisible();
    grid = ui::View::make<ui::View>(ui::RectMake(0, 0, 320, 400));
    window->addSubview(grid);
    tile = ui::View::make<SVMDAppCustrom>(ui::RectMake(5, 10, 73.75, 93.75));
    grid->addSubview(tile);
    // One list for both names keeps the order in which the taps were announced.
    for (const char* name : {SVMDAppCustrom::kClickAppButton, SVMDAppCustrom::kClickAppDeleteButton}) {
      rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const rt::Notification& n) {
        posted.push_back(n);
      });
    }
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::View> grid;
  std::shared_ptr<SVMDAppCustrom> tile;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::vector<rt::Notification> posted;
};

TEST_F(SVMDAppCustromTest, PartsStandWhereTheTileWidthPutsThem) {
  // The icon is centred: (73.75 - 56) / 2 = 8.875.
  EXPECT_EQ(tile->appIcon()->frame(), ui::RectMake(8.875, 10, 56, 56));
  // The delete button ends at the right edge: 73.75 - 30 = 43.75.
  EXPECT_EQ(tile->deleteButton()->frame(), ui::RectMake(43.75, 0, 30, 30));
  // The title starts where the icon ends, at 10 + 56.
  EXPECT_EQ(tile->appTitle()->frame(), ui::RectMake(0, 66, 73.75, 30));
  EXPECT_DOUBLE_EQ(tile->bageView()->frame().origin.x + tile->bageView()->frame().size.width, 73.75);
  EXPECT_TRUE(tile->deleteButton()->isHidden());
}

// A receiver finds the entry by the posted view's tag and the grid two
// levels up.
TEST_F(SVMDAppCustromTest, TapsPostTheTaggedViewOfTheirGrid) {
  // Setting the tile's tag has to reach its parts, because the posted object is the button and not
  // the tile.
  tile->setTag(3);
  touch->tapView(tile->appIcon());
  rt::RunLoop::main().drain();
  tile->deleteButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);  // hidden: nothing
  tile->deleteButton()->setHidden(false);
  touch->tapView(tile->deleteButton());
  rt::RunLoop::main().drain();

  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].name, SVMDAppCustrom::kClickAppButton);
  auto icon = std::dynamic_pointer_cast<ui::View>(posted[0].object);
  ASSERT_EQ(icon, tile->appIcon());
  EXPECT_EQ(icon->tag(), 3);
  // From the icon, one step up is the tile and two are the grid.
  EXPECT_EQ(icon->superview()->superview(), grid);
  EXPECT_EQ(posted[1].name, SVMDAppCustrom::kClickAppDeleteButton);
  EXPECT_EQ(std::dynamic_pointer_cast<ui::View>(posted[1].object), tile->deleteButton());
  EXPECT_EQ(tile->deleteButton()->tag(), 3);
  EXPECT_EQ(tile->appTitle()->tag(), 3);
  EXPECT_TRUE(posted[1].userInfo.is_null());
}

}  // namespace
