/*
 * Checks that an animated GIF file is decoded with its delays, played frame by frame and kept in a
 * cache of limited size. The pictures are built in memory with giflib and written to the test's
 * home directory, so frame count, size and delays are known exactly. Playback runs on a manual
 * clock, which the fixture moves forward before draining the main run loop.
 */
#include "common/coretext/SVFZGifView.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/support/TestHome.h"

namespace {

// A 6 x 4 GIF of three frames shown 0.2, 0.3 and 0.5 s.
std::string threeFrameGif() {
  // The encoder writes into this string through its user data pointer, so the string has to live
  // until the encoder is closed.
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int length) {
        static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), length);
        // giflib takes any other count than the requested length as a failed write.
        return length;
      },
      &err);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // Selects GIF89a, the version that has the graphics control extension. It has to be set before
  // the screen descriptor, which writes the header.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 6, 4, 8, 0, map);
  for (const auto& [index, delay] : std::vector<std::pair<GifPixelType, int>>{{1, 20}, {2, 30}, {3, 50}}) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // GIF delays are in hundredths of a second, so 20 becomes the 0.2 s expected below.
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    // The extension applies to the image that follows, so it must be written before the image
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    EGifPutImageDesc(gif, 0, 0, 6, 4, false, nullptr);
    std::vector<GifPixelType> row(6, index);
    for (int y = 0; y < 4; ++y) EGifPutLine(gif, row.data(), 6);
  }
  EGifCloseFile(gif, &err);
  // The screen descriptor took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

class SVFZGifViewTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }
  std::string writeGif(const std::string& name) {
    const auto path = (testing_support::currentTestHome() / name).string();
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << threeFrameGif();
    return path;
  }
  void advance(double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    // Moving the clock only makes timers due; their work on the main loop runs when the loop is
    // drained.
    rt::RunLoop::main().drain();
  }
};

TEST_F(SVFZGifViewTest, AFileIsDecodedOnceWithItsDelaysAndCentredOnThePoint) {
  const auto path = writeGif("a.gif");
  auto view = SVFZGifView::create({50, 50}, path);
  // Half the size is taken off the point: 50 - 6/2 = 47 and 50 - 4/2 = 48.
  EXPECT_EQ(view->frame(), (ui::Rect{47, 48, 6, 4}));
  ASSERT_EQ(view->parm()->frames.size(), 3u);
  EXPECT_EQ(view->parm()->frameDelayTimes, (std::vector<double>{0.2, 0.3, 0.5}));
  EXPECT_DOUBLE_EQ(view->parm()->totalTime, 1.0);
  EXPECT_EQ(SVFZGifView::create({0, 0}, path)->parm(), view->parm());  // from the cache

  // A file that cannot be read gives a view with no frames and no size, and starting it does
  // nothing.
  auto missing = SVFZGifView::create({10, 10}, path + ".none");
  EXPECT_TRUE(missing->parm()->frames.empty());
  EXPECT_EQ(missing->frame().size, (ui::Size{0, 0}));
  missing->startGif();
  EXPECT_FALSE(missing->isAnimating());
}

TEST_F(SVFZGifViewTest, EachFrameShowsForItsDelayUntilStopped) {
  auto view = SVFZGifView::create({50, 50}, writeGif("b.gif"));
  EXPECT_EQ(view->currentFrame(), -1);
  view->startGif();
  // The steps add up to 0.19, 0.21, 0.51, 1.01 and 1.21 s. The frames change at 0.2 and 0.5 s and
  // start over at 1.0 s, so the last two steps land in the second round.
  const std::vector<std::pair<double, int>> steps = {{0.19, 0}, {0.02, 1}, {0.3, 2}, {0.5, 0}, {0.2, 1}};
  for (const auto& [seconds, frame] : steps) {
    advance(seconds);
    EXPECT_EQ(view->currentFrame(), frame);
  }
  view->stopGif();
  advance(1);
  EXPECT_EQ(view->currentFrame(), -1);
}

TEST_F(SVFZGifViewTest, TheCacheKeepsTheMostRecentlyUsedFiles) {
  std::vector<std::string> paths;
  // Writes one file more than the cache holds; the loop below opens all but that last one and so
  // fills the cache exactly.
  for (std::size_t i = 0; i <= SVFZGifView::kCacheSize; ++i) paths.push_back(writeGif(std::to_string(i) + ".gif"));
  for (std::size_t i = 0; i < SVFZGifView::kCacheSize; ++i) SVFZGifView::create({}, paths[i]);
  ASSERT_TRUE(SVFZGifView::cacheForUrl(paths[0]));  // used again: now the most recent
  // One entry too many pushes out the least recently used file, which is now the second, since the
  // first has just been looked up.
  SVFZGifView::create({}, paths.back());
  EXPECT_TRUE(SVFZGifView::cacheForUrl(paths[0]));
  EXPECT_FALSE(SVFZGifView::cacheForUrl(paths[1]));
  EXPECT_TRUE(SVFZGifView::cacheForUrl(paths.back()));
}

}  // namespace
