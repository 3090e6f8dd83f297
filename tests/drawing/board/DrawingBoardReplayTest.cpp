#include "drawing/board/DrawingBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "drawing/DrawingServices.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/drawing/board/TrackPackageFixture.h"
#include "tests/drawing/board/ZipFixture.h"
#include "tests/platform/audio/Mp3Fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace track_fixture;

struct FinishRecorder : SVDrawDelegate {
  void callbackFinishPreview() override {
    ++finishes;
    offMainThread = !rt::isMainThread();
  }
  std::atomic<int> finishes{0};
  std::atomic<bool> offMainThread{false};
};

std::shared_ptr<SVBaseNode> eraserAt(float x, float y, float width) {
  auto node = std::make_shared<SVEraseNode>();
  node->setWidth(width);
  node->setLocation({x, y});
  return node;
}

std::shared_ptr<SVBaseNode> timeMark(std::int64_t ms) {
  auto node = std::make_shared<SVTimeStampNode>();
  node->setTimestamp(ms);
  return node;
}

std::shared_ptr<SVBaseNode> photo(int x, int y, int width, int height, std::uint32_t crc) {
  auto node = std::make_shared<SVPhotoNode>();
  node->setStartX(x);
  node->setStartY(y);
  node->setNWidth(width);
  node->setNHeight(height);
  node->setCrc32(crc);
  return node;
}

std::string png(const ui::Color& colour, double size) {
  return ui::Image::imageWithColor(colour, {size, size}, 1)->pngData().value();
}

class DrawingBoardReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    installDrawingBoard();
    // Made by name and framed afterwards, as the recording viewer does.
    board = std::dynamic_pointer_cast<DrawingBoard>(rt::ClassRegistry::shared().create("DrawingBoard"));
    ASSERT_NE(board, nullptr);
    board->setFrame({0, 64, 320, 456});
    indicator = ui::View::make<ui::ImageView>({0, 0, 320, 2});
    curTime = ui::View::make<ui::Label>({5, 5, 100, 15});
    duration = ui::View::make<ui::Label>({220, 5, 100, 15});
    board->setVolume(0.5F);
    board->setDrawDelegate(delegate);
    board->setIndicator(indicator);
    board->setCurTimeLabel(curTime);
    board->setDurationLabel(duration);
  }
  void TearDown() override {
    if (board) board->releaseCapturePointAndDrawLineThread();
    board.reset();
    rt::RunLoop::main().drain();
  }

  void start(const Package& package) {
    board->setBPreview(true);
    replay(package.write("replay.svpk"));
  }
  // Starts the replay and waits until its thread has started the voice, so
  // that the voice starts at the clock's current instant.
  void replay(const std::string& path) {
    board->drawFromFile(path);
    if (auto queue = board->workerQueue()) queue->sync([] {});
  }
  // One 20 ms tick: moves the clock, waits for the replay thread to run what
  // fell due, then runs the view changes it sent to the main queue.
  void tick() {
    rt::Clock::shared().advance(20ms);
    if (auto queue = board->workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }
  int ticksUntilFinished(int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      tick();
      if (board->bPreviewFinish()) return i;
    }
    return -1;
  }
  ui::Rgba pixel(int x, int y) const {
    const auto& image = board->drawLayerView()->image();
    return image ? image->pixelAt(x, y) : ui::Rgba{};
  }

  std::shared_ptr<DrawingBoard> board;
  std::shared_ptr<FinishRecorder> delegate = std::make_shared<FinishRecorder>();
  std::shared_ptr<ui::ImageView> indicator;
  std::shared_ptr<ui::Label> curTime;
  std::shared_ptr<ui::Label> duration;
};

TEST_F(DrawingBoardReplayTest, ARegisteredBoardIsMadeByNameAndItsLayersFollowItsFrame) {
  auto made = rt::ClassRegistry::shared().create(DrawingBoardInputs::kClassName);
  auto view = std::dynamic_pointer_cast<ui::View>(made);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<DrawingBoardInputs>(made), nullptr);
  EXPECT_EQ(view->className(), "DrawingBoard");
  view->setFrame({0, 64, 200, 300});
  // The background, the photo container and the drawing layer cover the
  // board; the voice panel sits at its top right.
  const auto& layers = view->subviews();
  ASSERT_EQ(layers.size(), 4U);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(layers[i]->frame(), (ui::Rect{0, 0, 200, 300}));
  EXPECT_EQ(layers[3]->frame(), (ui::Rect{147, 10, 50, 80}));
  EXPECT_TRUE(layers[3]->isHidden());

  // Made with a frame, the board starts with bitmaps of that size in pixels.
  auto framed = ui::View::make<DrawingBoard>({0, 0, 100, 50});
  EXPECT_EQ(framed->boardWidth(), 200);
  EXPECT_EQ(framed->boardHeight(), 100);
  EXPECT_EQ(framed->drawLayerView()->frame(), (ui::Rect{0, 0, 100, 50}));
}

TEST_F(DrawingBoardReplayTest, ReplaysStrokesPhotosAndVoiceToTheEnd) {
  Package package;
  package.voiceSeconds = 2.0;
  // A red stroke along y = 100, an eraser dot at (200, 100), a blue photo at
  // (400, 300), and a photo at (10, 10) whose name in the track would leave
  // the package's folder for a green picture waiting at tmp/p.
  const std::string escaping = std::string("\x03\x00\x14\x00\x0A\x00\x0A", 7) + std::string("../../../p\0\0", 12) +
                               std::string("\x00\x28\x00\x28", 4);
  package.nodes = pens(11) + Nodes{std::make_shared<SVBlankNode>(), eraserAt(200, 100, 3), eraserAt(200, 100, 3),
                                   std::make_shared<SVBlankNode>(), timeMark(300), photo(400, 300, 40, 40, 0xB1),
                                   std::make_shared<RawRecord>(escaping), std::make_shared<SVBlankNode>()};
  package.extra = {{"track/photo/B1", png(ui::Color::rgb(0, 0, 1), 40)}};
  ASSERT_TRUE(rt::Files::writeAtomically(rt::Home::shared().tmp() / "p", png(ui::Color::rgb(0, 1, 0), 40)).ok());
  start(package);

  EXPECT_EQ(duration->text(), "00:00:01");
  EXPECT_EQ(curTime->text(), "00:00:00");
  EXPECT_EQ(indicator->frame().size.width, 0);
  // Every node but the photos takes one tick.
  EXPECT_EQ(ticksUntilFinished(), 17);
  EXPECT_EQ(delegate->finishes, 1);
  EXPECT_TRUE(delegate->offMainThread);
  EXPECT_EQ(curTime->text(), "00:00:01");
  EXPECT_EQ(indicator->frame().size.width, 320);
  EXPECT_EQ(indicator->frame().size.height, 2);

  EXPECT_EQ(pixel(120, 100), (ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(200, 100).a, 0);  // erased
  EXPECT_EQ(pixel(420, 320), (ui::Rgba{0, 0, 255, 255}));
  EXPECT_EQ(pixel(20, 20).a, 0);
  EXPECT_EQ(pixel(120, 300).a, 0);

  // The voice plays on at the board's volume; the end does not stop it.
  auto player = board->mp3Player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->volume(), 0.5F);
  EXPECT_NEAR(player->currentTime(), 17 * 0.02, 0.001);

  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(delegate->finishes, 1);
}

TEST_F(DrawingBoardReplayTest, FitsTheRecordedAreaIntoTheBoard) {
  const struct {
    std::uint16_t width, height;
    float ratio, adjustX, adjustY;
    ui::Rect background;
  } cases[] = {
      {1280, 1824, 0.5F, 0, 0, {0, 0, 320, 456}},    // larger: scaled down
      {320, 456, 1, 160, 228, {80, 114, 160, 228}},  // smaller: own size, centred
      {640, 456, 1, 0, 228, {0, 114, 320, 228}},
      {0, 0, 1, 0, 0, {0, 0, 320, 456}},  // no usable header: the whole board
  };
  for (const auto& c : cases) {
    Package package;
    package.width = c.width;
    package.height = c.height;
    start(package);
    EXPECT_EQ(board->ratio(), c.ratio) << c.width;
    EXPECT_EQ(board->adjustX(), c.adjustX) << c.width;
    EXPECT_EQ(board->adjustY(), c.adjustY) << c.width;
    EXPECT_EQ(board->backgroundColorView()->frame(), c.background) << c.width;
  }
  EXPECT_EQ(board->boardWidth(), 640);
  EXPECT_EQ(board->boardHeight(), 912);
}

// Each row: nodes, voice length and the ticks the replay takes. The voice
// starts with the replay thread; tick n finds it at about 20 n ms.
TEST_F(DrawingBoardReplayTest, TimeMarksKeepTheDrawingInStepWithTheVoice) {
  const struct {
    const char* name;
    Nodes nodes;
    double voice;
    int ticks;
  } cases[] = {
      {"track ahead by 65 ms: three fillers", {timeMark(85)}, 2.0, 4},
      {"track ahead by 20 ms: nothing", {timeMark(39)}, 2.0, 1},
      {"voice ahead by 65 ms: three nodes at once", pens(10) + Nodes{timeMark(155)} + pens(6), 2.0, 14},
      {"voice ahead by 20 ms: nothing", pens(10) + Nodes{timeMark(200)} + pens(6), 2.0, 17},
      {"no voice: a time mark takes no time", pens(10) + Nodes{timeMark(155)} + pens(6), 0, 16},
      {"a voice under a second is not followed", {timeMark(500)}, 0.5, 1},
  };
  for (const auto& c : cases) {
    Package package;
    package.nodes = c.nodes;
    package.voiceSeconds = c.voice;
    start(package);
    EXPECT_EQ(ticksUntilFinished(), c.ticks) << c.name;
  }
  EXPECT_EQ(delegate->finishes, static_cast<int>(std::size(cases)));
}

// A peer's track may carry a time mark far beyond its voice: the drawing is
// held back for what is left of the voice at most, not for days of fillers.
TEST_F(DrawingBoardReplayTest, AMarkFarBeyondTheVoiceHoldsNoLongerThanTheVoice) {
  Package package;
  package.nodes = {timeMark(4000000000LL)};
  package.voiceSeconds = 1.0;
  start(package);
  const double voiceTicks = board->mp3Player()->duration() / 0.02;
  const int ticks = ticksUntilFinished(1000);
  EXPECT_NEAR(ticks, voiceTicks + 1, 2);
}

TEST_F(DrawingBoardReplayTest, PausingHoldsTheNodeAndTheVoice) {
  Package package;
  package.nodes = pens(10);
  package.voiceSeconds = 2.0;
  start(package);
  for (int i = 0; i < 3; ++i) tick();
  board->setBPreview(false);
  for (int i = 0; i < 5; ++i) tick();
  auto player = board->mp3Player();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->isPlaying());
  const double held = player->currentTime();
  tick();
  EXPECT_EQ(player->currentTime(), held);
  EXPECT_FALSE(board->bPreviewFinish());
  board->setBPreview(true);
  EXPECT_EQ(ticksUntilFinished(), 7);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(DrawingBoardReplayTest, StartingAgainAfterTheEndReplaysFromTheBeginning) {
  Package package;
  package.nodes = pens(5);
  package.voiceSeconds = 1.0;
  package.top = "rec";  // any name of the single top folder
  const std::string path = package.write("again.svpk");
  replay(path);
  EXPECT_EQ(ticksUntilFinished(), 5);
  EXPECT_EQ(pixel(120, 100).r, 255);
  replay(path);
  EXPECT_FALSE(board->bPreviewFinish());
  EXPECT_EQ(pixel(120, 100).a, 0);  // cleared for the new start
  EXPECT_EQ(ticksUntilFinished(), 5);
  EXPECT_EQ(delegate->finishes, 2);
}

// A peer's header may give no size or no length: nothing is divided by it.
TEST_F(DrawingBoardReplayTest, AHeaderWithoutSizeOrLengthReplaysToTheEnd) {
  const struct {
    std::uint16_t width, height;
    std::int64_t lengthMs;
  } cases[] = {{0, 0, 0}, {640, 0, 1500}, {0, 912, 1500}, {640, 912, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.lengthMs << " ms");
    Package package;
    package.width = c.width;
    package.height = c.height;
    package.lengthMs = c.lengthMs;
    package.nodes = pens(3) + Nodes{timeMark(40)} + pens(2);
    start(package);
    EXPECT_EQ(ticksUntilFinished(), 5);  // without voice the time mark takes no tick
    EXPECT_TRUE(std::isfinite(board->ratio()) && board->ratio() > 0);
    EXPECT_EQ(pixel(110, 100), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(indicator->frame().size.width, 320);
  }
}

TEST_F(DrawingBoardReplayTest, ADamagedPackageEndsAtTheFirstTick) {
  const auto path = rt::Home::shared().documents() / "damaged.svpk";
  ASSERT_TRUE(rt::Files::writeAtomically(path, "PK\x03\x04 cut short").ok());
  replay(path.string());
  EXPECT_EQ(duration->text(), "00:00:00");
  EXPECT_EQ(ticksUntilFinished(), 1);
  EXPECT_EQ(delegate->finishes, 1);
  EXPECT_EQ(board->mp3Player(), nullptr);

  // A record of unknown type after three pen nodes ends the track there.
  Package cut;
  cut.nodes = pens(3) + Nodes{std::make_shared<RawRecord>(std::string("\x07\x00\x01\x00", 4))} + pens(2);
  replay(cut.write("cut.svpk"));
  EXPECT_EQ(ticksUntilFinished(), 3);
  EXPECT_EQ(delegate->finishes, 2);
}

TEST_F(DrawingBoardReplayTest, StoppingDuringAReplayLeavesNoTickRunning) {
  Package package;
  package.nodes = pens(2000);
  package.voiceSeconds = 2.0;
  start(package);
  for (int i = 0; i < 5; ++i) tick();
  // A tick falls due and the stop comes while it may be running.
  rt::Clock::shared().advance(20ms);
  board->releaseCapturePointAndDrawLineThread();
  board->setBPreview(false);
  EXPECT_EQ(board->workerQueue(), nullptr);
  rt::RunLoop::main().drain();
  const auto shown = board->drawLayerView()->image();
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(board->drawLayerView()->image(), shown);
  EXPECT_FALSE(board->bPreviewFinish());
  EXPECT_EQ(delegate->finishes, 0);
  board->releaseCapturePointAndDrawLineThread();  // again: harmless

  // Releasing the board itself while ticks fall due.
  for (int round = 0; round < 5; ++round) {
    replay(package.write("long.svpk"));
    tick();
    rt::Clock::shared().advance(20ms);
    std::weak_ptr<DrawingBoard> weak = board;
    board.reset();
    // A tick that ran meanwhile lets its hold go on the main queue.
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return weak.expired(); }, 5s));
    board = std::dynamic_pointer_cast<DrawingBoard>(rt::ClassRegistry::shared().create("DrawingBoard"));
    board->setFrame({0, 64, 320, 456});
  }
  EXPECT_EQ(delegate->finishes, 0);
}

TEST_F(DrawingBoardReplayTest, AStopFromTheDelegatesCallbackDoesNotWaitForItself) {
  struct Stopper : SVDrawDelegate {
    void callbackFinishPreview() override {
      if (auto b = board.lock()) b->releaseCapturePointAndDrawLineThread();
      ++calls;
    }
    std::weak_ptr<DrawingBoard> board;
    std::atomic<int> calls{0};
  };
  auto stopper = std::make_shared<Stopper>();
  stopper->board = board;
  board->setDrawDelegate(stopper);
  Package package;
  package.nodes = pens(2);
  start(package);
  EXPECT_EQ(ticksUntilFinished(), 2);
  EXPECT_EQ(stopper->calls, 1);
}

TEST_F(DrawingBoardReplayTest, AVersion2BackgroundPhotoLiesUnderEarlierStrokes) {
  Package package;
  package.version = TrackFileHead::kVersion2;
  package.nodes = pens(3) + Nodes{photo(1, 1, 640, 912, 0xC0)};
  package.extra = {{"track/photo/C0", png(ui::Color::rgb(0, 1, 0), 64)}};
  start(package);
  EXPECT_EQ(ticksUntilFinished(), 4);
  EXPECT_EQ(pixel(110, 100), (ui::Rgba{255, 0, 0, 255}));  // the stroke stays on top
  EXPECT_EQ(pixel(500, 500), (ui::Rgba{0, 255, 0, 255}));  // the photo under it
}

}  // namespace
