/*
 * Drives four location screens through the shared fixture's touch, navigation stack and request
 * log. Three of the tests put a screen up with show, act on it and read back frames, labels or the
 * top screen. The launch test instead lets an application delegate build its own window and root
 * controller. Where a result may come after the call that causes it, the main run loop is drained
 * or run until the result is there.
 */
#include "location/SVCSCPMapView.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/screens/home/SVCPMainController.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "location/screens/route/SVSubLocationNavigation.h"
#include "location/screens/standalone/CPAppDelegate.h"
#include "location/screens/standalone/SVCutMapTestViewController.h"
#include "location/screens/standalone/SVMapInfoViewController.h"
#include "location/screens/standalone/SVSkipViewController.h"
#include "platform/map/MapView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class StandaloneLocationScreensTest : public ChildLocationScreenTest {};

// The single-location view centres a region ten screens wide on its point
// and marks the point with one untitled pin.
TEST_F(StandaloneLocationScreensTest, TheSingleLocationViewCentresAndMarksItsPoint) {
  auto screen = ui::ViewController::make<SVMapInfoViewController>();
  // The point is handed over before show, so the screen already has it when it is displayed.
  screen->setMapInfoDic({{"dLatitude", 22.5440}, {"dLongitude", 114.0560}});
  show(screen);
  auto& map = *screen->mapView()->myMapView();
  // The height is read from the live view while 3200 is a literal, so the expected region follows
  // a change of screen height but not one of width.
  const auto expected = mapkit::regionWithDistances({22.5440, 114.0560}, 3200, 10 * screen->view()->bounds().height());
  EXPECT_DOUBLE_EQ(map.region().center.latitude, 22.5440);
  EXPECT_DOUBLE_EQ(map.region().center.longitude, 114.0560);
  EXPECT_DOUBLE_EQ(map.region().span.latitudeDelta, expected.span.latitudeDelta);
  ASSERT_NE(screen->place(), nullptr);
  EXPECT_EQ(screen->place()->title(), "");
  EXPECT_EQ(screen->mapView()->frame(), screen->view()->bounds());
}

// The cut-map check's red button opens three pictures of one location, which
// the location engine draws.
TEST_F(StandaloneLocationScreensTest, TheMapPictureCheckShowsThreeDrawnPictures) {
  SVUserInfoSingenton::shareUserInfo()->getMapSet();
  auto check = show(ui::ViewController::make<SVCutMapTestViewController>());
  EXPECT_EQ(check->button()->frame(), ui::RectMake(100, 100, 100, 40));
  touch->tapView(check->button());
  auto pictures = std::dynamic_pointer_cast<SVSkipViewController>(topScreen());
  ASSERT_NE(pictures, nullptr);
  ASSERT_EQ(pictures->pictures().size(), 3u);
  // The pictures stack downwards in steps of 170: their tops are at 70, 240 and 410, and a height
  // of 160 leaves a gap of 10 between neighbours.
  for (int index = 0; index < 3; ++index)
    EXPECT_EQ(pictures->pictures()[static_cast<std::size_t>(index)]->frame(), ui::RectMake(10, 170 * index + 70, 300, 160));
  // The screen may show its frames before the images are drawn, so the loop runs until no picture
  // lacks an image, and fails after ten seconds.
  EXPECT_TRUE(rt::RunLoop::main().runUntil(
      [&] {
        for (const auto& picture : pictures->pictures())
          if (!picture->image()) return false;
        return true;
      },
      std::chrono::seconds(10)));
}

// The standalone start shows the child-location home in a key window and
// sends the position automatically.
TEST_F(StandaloneLocationScreensTest, TheStandaloneStartOpensTheHomeWithAutoSend) {
  CPAppDelegate delegate;
  EXPECT_TRUE(delegate.applicationDidFinishLaunching());
  EXPECT_EQ(ui::Window::keyWindow(), delegate.window());
  auto root = std::dynamic_pointer_cast<ui::NavigationController>(delegate.window()->rootViewController());
  ASSERT_NE(root, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<SVCPMainController>(root->topViewController()), nullptr);
  EXPECT_TRUE(SVUserInfoSingenton::shareUserInfo()->autoSendLocation());
  EXPECT_EQ(delegate.userId(), CPAppDelegate::kTestUserId);
  // The delegate's id is compared with its own constant, the shared user info with the fixture's
  // signed-in user.
  EXPECT_EQ(SVUserInfoSingenton::shareUserInfo()->userId(), me());
  // The request shows that the home really began loading, not merely that its controller was
  // created.
  waitForRequests(path("get_bind_child"), 1);
  // The launch made the delegate's window key, so the fixture's window has to take that role back
  // before the test ends.
  window->makeKeyAndVisible();
}

// The place detail shows its sample content; both of its buttons open a
// plain route screen, and its rows do nothing.
TEST_F(StandaloneLocationScreensTest, ThePlaceDetailsButtonsOpenAPlainRoute) {
  auto screen = ui::ViewController::make<SVSubLocationNavigation>();
  show(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "位置");
  EXPECT_EQ(screen->table()->numberOfRowsInSection(0), SVSubLocationNavigation::kSampleRows);
  touch->tapView(screen->table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), screen);
  // Each pass has to end with the pop, since the second button can only be tapped once the detail
  // is on top again.
  for (const auto& button : {screen->comeHereButton(), screen->startHereButton()}) {
    touch->tapView(button);
    rt::RunLoop::main().drain();
    auto route = std::dynamic_pointer_cast<SVCPTranficSelect>(topScreen());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->end()->text(), "输入终点");
    // The route holds its waring weakly; a null lock means that none is attached.
    EXPECT_EQ(route->waring.lock(), nullptr);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
