#include "friendzone/screens/album/SVFZAssetPickerController.h"

#include <gtest/gtest.h>

#include "friendzone/screens/album/SVFZPickImageBrowserViewController.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace {

class AlbumScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
    touch.reset();
    window.reset();
    navigation.reset();
    root.reset();
    rt::RunLoop::main().drain();
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // Album pictures told apart by their width.
  void saveToAlbum(std::initializer_list<double> widths) {
    int saved = 0;
    for (double width : widths)
      camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
          ui::Image::imageWithColor(ui::Color::green(), {width, 50}), [&](const rt::Status& s) { saved += s.ok(); });
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return saved == static_cast<int>(widths.size()); },
                                             std::chrono::seconds(5)));
  }
  // Presents a picker as a composer does.
  std::shared_ptr<SVFZAssetPickerController> present(int count, int maximum) {
    auto picker = ui::ViewController::make<SVFZAssetPickerController>();
    picker->count = count;
    picker->maximumNumberOfSelection = maximum;
    picker->didFinishPickingAssets = [this](const std::vector<AlbumAsset>& assets) {
      reports.push_back(assets);
    };
    root->presentViewController(ui::NavigationController::create(picker), false);
    rt::RunLoop::main().drain();
    return picker;
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::vector<std::vector<AlbumAsset>> reports;
};

TEST_F(AlbumScreensTest, PickingStopsAtTheMaximumAndReportsInPickingOrder) {
  ASSERT_NO_FATAL_FAILURE(saveToAlbum({100, 200, 300, 400}));
  auto picker = present(7, 9);  // room for two more
  ASSERT_EQ(picker->cells().size(), 4u);
  EXPECT_EQ(picker->cells()[1]->frame(), (ui::Rect{4 + 79, 4, 75, 75}));
  EXPECT_EQ(picker->cells()[0]->backgroundImageForState(ui::ControlStateNormal)->size(), (ui::Size{75, 75}));
  tap(picker->cells()[3]);
  tap(picker->cells()[1]);
  tap(picker->cells()[0]);  // over the maximum: refused
  EXPECT_EQ(picker->picked(), (std::vector<std::size_t>{3, 1}));
  EXPECT_FALSE(picker->cells()[0]->isSelected());
  tap(picker->cells()[3]);  // dropped again, which makes room
  tap(picker->cells()[0]);
  EXPECT_EQ(picker->picked(), (std::vector<std::size_t>{1, 0}));

  tap(picker->navigationItem()->rightBarButtonItem()->customView());
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].size(), 2u);
  EXPECT_EQ(reports[0][0].fullScreenImage()->size().width, 200);
  EXPECT_EQ(reports[0][1].fullScreenImage()->size().width, 100);
  EXPECT_FALSE(root->presentedViewController()) << "the picker dismissed itself";
}

TEST_F(AlbumScreensTest, TheFilterRefusesAndCancellingReportsNothing) {
  ASSERT_NO_FATAL_FAILURE(saveToAlbum({100, 200}));
  auto picker = present(0, 9);
  picker->selectionFilter = [](const AlbumAsset& asset) { return asset.file.filename() != "IMG_0001.png"; };
  tap(picker->cells()[0]);
  tap(picker->cells()[1]);
  EXPECT_EQ(picker->picked(), (std::vector<std::size_t>{1}));
  tap(picker->navigationItem()->leftBarButtonItem()->customView());
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(root->presentedViewController());

  camera::PhotoLibrary::shared().setAvailable(false);
  EXPECT_TRUE(present(0, 9)->cells().empty()) << "an album the application may not use shows nothing";
}

TEST_F(AlbumScreensTest, TheBrowserDeletesFromTheCallersListAndLeavesWhenItIsEmpty) {
  auto photos = std::make_shared<PickImageBrowserInputs::Photos>();
  for (double width : {10.0, 20.0, 30.0}) photos->push_back(ui::Image::imageWithColor(ui::Color::red(), {width, 10}));
  auto browser = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  browser->arrayImage = photos;
  browser->index = 2;
  std::vector<std::size_t> deleted;
  browser->onDelete = [&](std::size_t index) {
    deleted.push_back(index);
    EXPECT_EQ(photos->size(), 2 - (deleted.size() - 1)) << "removed before the caller hears";
  };
  navigation->pushViewController(browser, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(browser->navigationItem()->title(), "3/3");
  EXPECT_EQ(browser->pages()->contentOffset().x, 2 * browser->pages()->frame().size.width);

  auto remove = browser->navigationItem()->rightBarButtonItem()->customView();
  tap(remove);
  EXPECT_EQ(browser->navigationItem()->title(), "2/2") << "the last page shows";
  ASSERT_EQ(photos->size(), 2u);
  EXPECT_EQ((*photos)[1]->size().width, 20);
  tap(remove);
  tap(remove);
  EXPECT_EQ(deleted, (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_TRUE(photos->empty());
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(AlbumScreensTest, TheBrowserTitleFollowsThePageMostInViewAndAMiddleDeleteShowsTheNextPhoto) {
  auto photos = std::make_shared<PickImageBrowserInputs::Photos>();
  for (double width : {10.0, 20.0, 30.0}) photos->push_back(ui::Image::imageWithColor(ui::Color::red(), {width, 10}));
  auto browser = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  browser->arrayImage = photos;
  std::vector<std::size_t> deleted;
  browser->onDelete = [&](std::size_t index) { deleted.push_back(index); };
  navigation->pushViewController(browser, false);
  rt::RunLoop::main().drain();
  const double width = browser->pages()->frame().size.width;
  EXPECT_EQ(browser->navigationItem()->title(), "1/3");
  browser->pages()->setContentOffset({width / 2 - 1, 0});
  EXPECT_EQ(browser->navigationItem()->title(), "1/3");
  browser->pages()->setContentOffset({width / 2 + 1, 0});
  EXPECT_EQ(browser->navigationItem()->title(), "2/3") << "past the middle, before the swipe ends";

  tap(browser->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(deleted, std::vector<std::size_t>{1});
  EXPECT_EQ(browser->currentIndex(), 1u);
  EXPECT_EQ(browser->navigationItem()->title(), "2/2");
  ASSERT_EQ(browser->pageViews().size(), 2u);
  EXPECT_EQ(browser->pageViews()[1]->image()->size().width, 30) << "the former third photo is in view";

  auto empty = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  empty->arrayImage = std::make_shared<PickImageBrowserInputs::Photos>();
  navigation->pushViewController(empty, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(empty->navigationItem()->title(), "0/0");
  tap(empty->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(navigation->topViewController(), empty) << "nothing to delete";
}

}  // namespace
