#include "tools/run/DemoFavourites.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/events/SVNotifacationCerter.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "me/screens/MeScreens.h"
#include "me/screens/favourites/QVStoreViewController.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "tests/support/ScreenTest.h"

namespace {

using me::FavouritesManager;

class DemoFavouritesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerMeScreens();
  }
  static std::shared_ptr<FavouritesManager> manager() { return FavouritesManager::current(); }
};

// A signed-in person's first run fills both lists of the favourites screen
// with favourites that open: pictures that decode, recordings whose packages
// unpack to a drawn track as long as the row says.
TEST_F(DemoFavouritesTest, TheFirstSignInFillsBothListsWithFavouritesThatOpen) {
  const auto watcher = run::DemoFavourites::watchSignIns();
  const auto pictures = manager()->pictures();
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(run::DemoFavourites::kPictures));
  for (const auto& picture : pictures) {
    const auto file = FavouritesManager::resolvedPath(picture->filePath.value_or(""));
    auto image = ui::Image::imageWithContentsOfFile(file);
    ASSERT_TRUE(image.ok()) << file;
    EXPECT_EQ((*image)->size(), (ui::Size{640, 480}));
  }
  const auto recordings = manager()->recordings();
  ASSERT_EQ(recordings.size(), static_cast<std::size_t>(run::DemoFavourites::kRecordings));
  for (const auto& recording : recordings) {
    SCOPED_TRACE(recording->fileName.value_or("?"));
    EXPECT_FALSE(recording->fileName.value_or("").empty()) << "the list shows a title";
    ASSERT_TRUE(
        TrackPackage::unzipSvdtFile(FavouritesManager::recordingPlayPath(*recording->filePath))
            .ok());
    TrackFileOperation track;
    track.openFile((TrackPackage::unpackedTrackFolder() / "Track.svdt").string(), true);
    ASSERT_TRUE(track.isOpen());
    const auto head = track.getHeadFromFile();
    int pens = 0;
    int ticks = 0;
    for (const auto& node : track.getFrameFromFile()) {
      ++ticks;
      if (auto pen = std::dynamic_pointer_cast<SVDrawNode>(node); pen && pen->btnDown() == 1)
        ++pens;
    }
    EXPECT_GT(pens, 50) << "strokes drawn sample by sample";
    EXPECT_LT(pens, ticks) << "pen-up ticks part the strokes";
    EXPECT_NEAR(head.rec_time, ticks * 0.02, 0.01) << "the header's length follows the ticks";
    EXPECT_EQ(head.width, 640);
    EXPECT_EQ(recording->fileSize, (ticks * 20 + 999) / 1000) << "the row's length in seconds";
    TrackPackage::removeSvdtTmpPreviewDir();
  }

  auto screen = std::dynamic_pointer_cast<QVStoreViewController>(
      ui::makeScreen(FavoritesScreenInputs::kScreen,
                     [](FavoritesScreenInputs& in) { in.type = FavoritesScreenInputs::kBrowse; }));
  ASSERT_NE(screen, nullptr);
  show(screen);
  EXPECT_EQ(screen->pictures().size(), pictures.size());
  EXPECT_EQ(screen->recordings().size(), recordings.size());
  EXPECT_TRUE(screen->nothingView()->isHidden()) << "no empty-list picture over the favourites";
}

// Favourites are given once per person: a later sign-in finds what the
// person left, a deleted favourite stays deleted.
TEST_F(DemoFavouritesTest, ALaterSignInKeepsWhatThePersonLeft) {
  ASSERT_TRUE(run::DemoFavourites::fillOnce().ok());
  auto pictures = manager()->pictures();
  ASSERT_FALSE(pictures.empty());
  ASSERT_TRUE(manager()->remove({pictures.front()}));
  const auto watcher = run::DemoFavourites::watchSignIns();
  rt::NotificationCenter::defaultCenter().postNotificationName(SVNotifacationCerter::kUserLogin);
  EXPECT_EQ(manager()->pictures().size(), pictures.size() - 1);
  EXPECT_EQ(manager()->recordings().size(),
            static_cast<std::size_t>(run::DemoFavourites::kRecordings));
}

}  // namespace
