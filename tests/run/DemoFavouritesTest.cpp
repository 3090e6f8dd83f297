#include "tools/run/DemoFavourites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/events/SVNotifacationCerter.h"
#include "drawing/DrawingServices.h"
#include "drawing/board/DrawingBoard.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "me/screens/MeScreens.h"
#include "me/screens/favourites/QVStoreViewController.h"
#include "drawing/preview/TskPreviewView.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "tests/support/ScreenTest.h"

namespace {

using me::FavouritesManager;
using namespace std::chrono_literals;

// A stroke's pen samples (the track's pixels) and its colour index.
struct PenStroke {
  std::vector<SVDrawNode::Location> points;
  int color = 0;
};

// The strokes of a recording's package, a pen-up (any other node) ending each.
std::vector<PenStroke> penStrokes(const Favorite& recording) {
  std::vector<PenStroke> strokes;
  if (!TrackPackage::unzipSvdtFile(FavouritesManager::recordingPlayPath(recording.filePath.value_or(""))).ok())
    return strokes;
  TrackFileOperation track;
  track.openFile((TrackPackage::unpackedTrackFolder() / "Track.svdt").string(), true);
  if (track.isOpen()) {
    (void)track.getHeadFromFile();
    bool penDown = false;
    for (const auto& node : track.getFrameFromFile()) {
      auto pen = std::dynamic_pointer_cast<SVDrawNode>(node);
      if (!pen || pen->btnDown() != 1) {
        penDown = false;
        continue;
      }
      if (!penDown) strokes.push_back({{}, pen->color()});
      penDown = true;
      strokes.back().points.push_back(pen->location());
    }
  }
  TrackPackage::removeSvdtTmpPreviewDir();
  return strokes;
}

double luminance(double r, double g, double b) {
  auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// How far the drawing layer's pixel, laid over the paper, stands from the
// paper: the ratio of their relative luminances (1: the paper's own colour,
// 21: black on white). White and yellow on white stay under 1.1; every other
// pen colour reaches 1.3.
double contrastOnPaper(ui::Rgba ink, const ui::Color& paper) {
  const double a = ink.a / 255.0;
  const double shown = luminance(ink.r / 255.0 * a + paper.r() * (1 - a), ink.g / 255.0 * a + paper.g() * (1 - a),
                                 ink.b / 255.0 * a + paper.b() * (1 - a));
  const double under = luminance(paper.r(), paper.g(), paper.b());
  return (std::max(shown, under) + 0.05) / (std::min(shown, under) + 0.05);
}

class DemoFavouritesTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    registerMeScreens();
    installDrawingBoard();
  }
  static std::shared_ptr<FavouritesManager> manager() { return FavouritesManager::current(); }
  std::shared_ptr<QVStoreViewController> openFavourites() {
    auto screen = std::dynamic_pointer_cast<QVStoreViewController>(
        ui::makeScreen(FavoritesScreenInputs::kScreen,
                       [](FavoritesScreenInputs& in) { in.type = FavoritesScreenInputs::kBrowse; }));
    return screen ? show(screen) : nullptr;
  }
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

  auto screen = openFavourites();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pictures().size(), pictures.size());
  EXPECT_EQ(screen->recordings().size(), recordings.size());
  EXPECT_TRUE(screen->nothingView()->isHidden()) << "no empty-list picture over the favourites";
}

// What a person sees of each recording, played from the favourites' 视频
// list to its end: every sample of every stroke is drawn in ink that stands
// out from the board's paper.
TEST_F(DemoFavouritesTest, EachRecordingReplaysInStrokesThatShowOnTheBoard) {
  ASSERT_TRUE(run::DemoFavourites::fillOnce().ok());
  auto screen = openFavourites();
  ASSERT_NE(screen, nullptr);
  touch->tapView(screen->recordingSwitch());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(screen->showsRecordings());
  rt::Clock::shared().setManual(true);
  const auto recordings = screen->recordings();
  ASSERT_EQ(recordings.size(), static_cast<std::size_t>(run::DemoFavourites::kRecordings));
  for (std::size_t row = 0; row < recordings.size(); ++row) {
    SCOPED_TRACE(recordings[row]->fileName.value_or("?"));
    const auto strokes = penStrokes(*recordings[row]);
    ASSERT_FALSE(strokes.empty());
    ASSERT_TRUE(screen->recordingTable()->tapRow(ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)));
    rt::RunLoop::main().drain();
    std::shared_ptr<TskPreviewView> replay;
    for (const auto& child : screen->view()->subviews()) {
      if (auto found = std::dynamic_pointer_cast<TskPreviewView>(child)) replay = found;
    }
    ASSERT_NE(replay, nullptr) << "the row plays its recording";
    DrawingBoard& board = replay->board();
    const auto waitForTicks = [&board] {
      if (auto queue = board.workerQueue()) queue->sync([] {});
      rt::RunLoop::main().drain();
    };
    waitForTicks();
    for (int tick = 0; tick < 2000 && !board.bPreviewFinish(); ++tick) {
      rt::Clock::shared().advance(20ms);
      waitForTicks();
    }
    ASSERT_TRUE(board.bPreviewFinish());
    const auto layer = board.drawLayerView()->image();
    ASSERT_NE(layer, nullptr);
    const ui::Color paper = board.backgroundColorView()->backgroundColor();
    // A sample shows when ink within 3 pixels of it stands out: a segment
    // ends midway to the stroke's last sample, its round cap covering the rest.
    const auto shows = [&](SVDrawNode::Location at) {
      const int x = static_cast<int>(std::lround(at.x * board.ratio() + board.adjustX()));
      const int y = static_cast<int>(std::lround(at.y * board.ratio() + board.adjustY()));
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
          if (contrastOnPaper(layer->pixelAt(x + dx, y + dy), paper) >= 1.3) return true;
      return false;
    };
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      const auto hidden = std::count_if(strokes[i].points.begin(), strokes[i].points.end(),
                                        [&](const auto& at) { return !shows(at); });
      EXPECT_EQ(hidden, 0) << "stroke " << i << " of colour " << strokes[i].color << ": " << hidden << " of "
                           << strokes[i].points.size() << " samples do not show on the board";
    }
    replay->doReturn();
    rt::RunLoop::main().drain();
  }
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
