/*
 * Records drawings on a board with simulated touches and a clock moved by hand, then checks the
 * nodes kept, the pixels drawn, the package written and its replay on a second board. Each clock
 * step lets the board's worker queue capture and the main queue apply the view changes. Setting
 * bPipMessage before the start makes a recording that keeps nodes and voice; without it the board
 * only draws. The nodes can be read while recording, and the package after endRecord. A last test
 * checks the level images of the voice panel.
 */
#include "drawing/board/DrawingBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "drawing/board/Crc32Util.h"
#include "drawing/board/RecordVoicePanel.h"
#include "drawing/board/SVBlankNode.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVEraseNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/common/voice/Mp3Decoding.h"
#include "tests/drawing/board/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Nodes = std::vector<std::shared_ptr<SVBaseNode>>;

// Counts finished recordings. The count is atomic, so it stays sound if the callback and the
// reading test are on different threads.
struct FinishCounter : SVDrawDelegate, DrawRecordDelegate {
  void callbackFinishRec() override { ++recordings; }
  std::atomic<int> recordings{0};
};

// One letter per node: d pen, e eraser, b blank, t time, c clear, p photo.
std::string kinds(const Nodes& nodes) {
  std::string out;
  for (const auto& node : nodes) {
    const SVBaseNode* n = node.get();
    // The first cast that succeeds picks the letter. A cast also succeeds for a derived class, so
    // a type that derives from another has to be asked for before its base.
    out += dynamic_cast<const SVBlankNode*>(n)       ? 'b'
           : dynamic_cast<const SVEraseNode*>(n)     ? 'e'
           : dynamic_cast<const SVDrawNode*>(n)      ? 'd'
           : dynamic_cast<const SVTimeStampNode*>(n) ? 't'
           : dynamic_cast<const SVClsNode*>(n)       ? 'c'
           : dynamic_cast<const SVPhotoNode*>(n)     ? 'p'
                                                     : '?';
  }
  return out;
}

// Without the time marks, whose place depends on the process-wide tick count.
std::string strokeKinds(const Nodes& nodes) {
  std::string out = kinds(nodes);
  std::erase(out, 't');
  return out;
}

// Gives the marks in recorded order, in milliseconds, so that neighbours can be subtracted.
std::vector<std::int64_t> timeMarks(const Nodes& nodes) {
  std::vector<std::int64_t> marks;
  for (const auto& node : nodes)
    if (const auto* t = dynamic_cast<const SVTimeStampNode*>(node.get())) marks.push_back(t->timestamp());
  return marks;
}

// Writes a square of one colour at scale 1, so `size` is its side in pixels, and returns the path
// that the board takes for a photo.
std::string writePng(const std::string& name, const ui::Color& colour, double size) {
  const auto path = rt::Home::shared().documents() / name;
  EXPECT_TRUE(rt::Files::writeAtomically(path, ui::Image::imageWithColor(colour, {size, size}, 1)->pngData().value()).ok());
  return path.string();
}

class DrawingBoardRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time now moves only when a test advances the clock, so the number of capture ticks is exact.
    rt::Clock::shared().setManual(true);
    // A generated tone stands in for the microphone, at the sample rate the recorder asks for, so
    // that the voice file has sound of a known length.
    media::AudioInput::setSourceMaker(
        [](const media::PcmFormat& f) { return std::make_unique<media::ToneSource>(440, 0.5, f.sampleRate); });
    // 320 x 456 points at scale 2: a board of 640 x 912 pixels.
    board = ui::View::make<DrawingBoard>({0, 0, 320, 456});
    board->setDrawDelegate(delegate);
  }
  void TearDown() override {
    // A test may end with a recording still running, so it is stopped before the board is let go.
    // The drain then runs what was already sent to the main queue.
    if (board) board->cancelRecord();
    board.reset();
    rt::RunLoop::main().drain();
  }

  // One 20 ms capture tick: moves the clock, waits for the capture thread to
  // run what fell due, then runs the view changes it sent to the main queue.
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      rt::Clock::shared().advance(20ms);
      // The empty block is waited for, so work queued ahead of it has finished on return. There is
      // no queue when nothing is recorded or replayed.
      if (auto queue = board->workerQueue()) queue->sync([] {});
      rt::RunLoop::main().drain();
    }
  }
  // Takes board pixels, which are twice the view's points, and gives a default colour while
  // nothing has been drawn.
  ui::Rgba pixel(int x, int y) const {
    const auto& image = board->drawLayerView()->image();
    return image ? image->pixelAt(x, y) : ui::Rgba{};
  }
  ui::TouchSimulator touches() { return ui::TouchSimulator(board); }

  std::shared_ptr<DrawingBoard> board;
  std::shared_ptr<FinishCounter> delegate = std::make_shared<FinishCounter>();
};

TEST_F(DrawingBoardRecordingTest, TouchesAndTicksRecordStrokesBlanksAndTimeMarks) {
  int touchBegins = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, DrawingBoard::kTouchBeginNotification, nullptr,
                                                      [&](const rt::Notification&) { ++touchBegins; });
  // Has to be set before the start: it decides whether nodes are kept and whether the voice panel
  // is shown.
  board->setBPipMessage(true);
  board->setSvColorIndex(2);
  board->setSvPointWidthIndex(3);
  board->startRecord();
  EXPECT_TRUE(board->bRecFlag());
  EXPECT_FALSE(board->viewVoice()->isHidden());
  tick(2);

  auto finger = touches();
  finger.touchDown({50, 50});  // (100, 100) in board pixels
  tick(2);                     // held still: the same point twice
  finger.moveTo({100, 50});
  tick();
  finger.moveTo({150, 50});
  finger.touchesUp();
  tick(3);
  board->setDrawType(0);  // the eraser across the middle of the stroke
  finger.touchDown({100, 40});
  finger.moveTo({100, 60});
  tick();
  finger.touchesUp();
  tick(30);

  const Nodes nodes = board->recordedNodes();
  // Each idle tick gives one blank: 2, then 3, then 30. A stroke gives two nodes more than the
  // ticks it spans, so the pen's three ticks make five d and the eraser's single tick makes three
  // e.
  EXPECT_EQ(strokeKinds(nodes), "bbdddddbbbeee" + std::string(30, 'b'));
  EXPECT_EQ(touchBegins, 2);
  // The first pen node is the touch-down at (100, 100), with the pen's colour and width.
  const auto* first = dynamic_cast<const SVDrawNode*>(nodes[kinds(nodes).find('d')].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->location().x, 100);
  EXPECT_EQ(first->location().y, 100);
  EXPECT_EQ(first->color(), 2);
  EXPECT_EQ(first->width(), 3.0F);

  // Time marks every 12th tick, in milliseconds of recording time.
  const auto marks = timeMarks(nodes);
  // The test runs 2 + 2 + 1 + 3 + 1 + 30 = 39 ticks, and with a mark at every twelfth at least
  // three fall within them.
  ASSERT_GE(marks.size(), 3U);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i] - marks[i - 1], 240);
  EXPECT_EQ(marks[0] % 20, 0);
  // Where the first mark falls depends on ticks counted before this test, so only its upper limit
  // is known: 12 ticks of 20 ms.
  EXPECT_LE(marks[0], 240);
  // The 39 ticks come to 780 ms, less than a second, so the label still shows zero.
  EXPECT_EQ(board->viewVoice()->timeLabel()->text(), "00:00:00");

  // A blue stroke along y = 100, 10 pixels wide; the eraser cut through it at x = 200.
  EXPECT_EQ(pixel(150, 100), (ui::Rgba{0, 0, 255, 255}));
  // The eraser went from (100, 40) to (100, 60) in points, which is x = 200 from y = 80 to 120 in
  // pixels, right across the stroke. The next pixel, at y = 130, lies below the stroke and was
  // never drawn on.
  EXPECT_EQ(pixel(200, 100).a, 0);
  EXPECT_EQ(pixel(150, 130).a, 0);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(DrawingBoardRecordingTest, PausesAreLeftOutOfTheTimeAndTheNodes) {
  board->setBPipMessage(true);
  board->startRecord();
  tick(5);
  board->stopRecord(true);
  board->stopRecord(true);  // a second pause changes nothing
  tick(50);
  auto finger = touches();
  finger.touchDown({10, 10});  // ignored while paused
  finger.touchesUp();
  // Five ticks before the pause gave five blanks. Only time marks may come on top of them, so
  // neither the fifty paused ticks nor the touch left a node.
  EXPECT_EQ(board->recordedNodes().size(), 5U + timeMarks(board->recordedNodes()).size());
  board->stopRecord(false);
  board->stopRecord(false);
  // Any run of 24 ticks holds two multiples of twelve, so there are two marks to compare wherever
  // the count stood at the start.
  tick(24);
  const Nodes nodes = board->recordedNodes();
  EXPECT_EQ(strokeKinds(nodes), std::string(29, 'b'));
  // Every mark is 20 ms per recorded tick: the second of pause is not counted.
  const auto marks = timeMarks(nodes);
  ASSERT_GE(marks.size(), 2U);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i] - marks[i - 1], 240);
  EXPECT_LE(marks.back(), 29 * 20);
  EXPECT_EQ(marks.back() % 20, 0);
  board->endRecord();
  // Five ticks before the pause and 24 after it make 29, or 580 ms.
  EXPECT_EQ(board->rectTime(), 29 * 20);
}

TEST_F(DrawingBoardRecordingTest, TheFinishWritesTheTrackAndPacksItWithVoiceAndPhotos) {
  const std::string blue = writePng("blue.png", ui::Color::rgb(0, 0, 1), 40);
  const std::string name = Crc32Util::crc32ToName(Crc32Util::encodeCrc32(blue));
  board->setBPipMessage(true);
  board->startRecordWithBackgroundImage(blue, {10, 20, 40, 40});
  board->addImage(blue, {100, 20, 20, 20});  // the same photo again: one file, two nodes
  // No such file exists. The photo still leaves a node, the third p below, but adds no entry to
  // the package.
  board->addImage((rt::Home::shared().documents() / "missing.png").string(), {0, 0, 10, 10});
  auto finger = touches();
  finger.touchDown({50, 200});
  tick(3);
  finger.moveTo({80, 200});
  tick(3);
  finger.touchesUp();
  // Clearing while recording leaves a node of its own straight after the stroke, which the search
  // for "dc" checks.
  board->clearPoint();
  tick(100);  // two seconds
  // Copied while the recording still runs, to be compared with the track that endRecord writes.
  const Nodes recorded = board->recordedNodes();
  board->endRecord();

  // The callback has been made by the time endRecord returns; no further tick or drain is needed.
  EXPECT_EQ(delegate->recordings, 1);
  EXPECT_FALSE(board->bRecFlag());
  // The finish turns the setting off again, so the next recording that is to keep nodes has to set
  // it anew.
  EXPECT_FALSE(board->bPipMessage());
  // 3 + 3 + 100 = 106 ticks of 20 ms.
  EXPECT_EQ(board->rectTime(), 2120);
  const auto entries = zip_fixture::readZip(board->packagePath());
  std::vector<std::string> names;
  std::string track;
  for (const auto& [entry, bytes] : entries) {
    names.push_back(entry);
    if (entry == "track/Track.svdt") track = bytes;
  }
  // The order of entries in the archive does not matter here. Sorted by bytes, the capital T of
  // Track comes before the p of photo.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"track/Track.mp3", "track/Track.svdt", "track/photo/" + name}));

  // The header carries the board's size and the length; the records are the
  // nodes in the order they were recorded.
  ASSERT_GE(track.size(), 304U);
  // Two numbers of two bytes, high byte first: 0x0280 is 640, the width, and 0x0390 is 912, the
  // height.
  EXPECT_EQ(track.substr(32, 4), std::string("\x02\x80\x03\x90", 4));
  std::string expected;
  for (const auto& node : recorded) expected += TrackFileOperation::encodeNode(*node);
  // The records start right after the 304 bytes of the header and follow each other with nothing
  // between them or after the last.
  EXPECT_EQ(track.substr(304), expected);
  EXPECT_EQ(strokeKinds(recorded).substr(0, 8), "pppddddd");
  EXPECT_NE(strokeKinds(recorded).find("dc"), std::string::npos);
  const auto* photo = dynamic_cast<const SVPhotoNode*>(recorded[0].get());
  ASSERT_NE(photo, nullptr);
  // The frame was given in points as {10, 20, 40, 40}; the node keeps it in board pixels, each
  // number doubled.
  EXPECT_EQ((std::vector<int>{photo->startX(), photo->startY(), photo->nWidth(), photo->nHeight()}),
            (std::vector<int>{20, 40, 80, 80}));

  // The voice decodes to the recorded length, give or take the last buffer.
  const auto mp3 = voice_testing::decodeMp3(TrackPackage::trackFolder() / "Track.mp3");
  ASSERT_TRUE(mp3.ok);
  EXPECT_NEAR(mp3.seconds(), 2.12, 0.2);
  // Recording changes the category of the shared audio session, and the finish has to put it back
  // for the rest of the app.
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategorySoloAmbient);

  // Ticks after the finish record nothing.
  tick(5);
  EXPECT_EQ(board->workerQueue(), nullptr);
}

TEST_F(DrawingBoardRecordingTest, ARecordedPackageReplaysOnAnotherBoard) {
  board->setBPipMessage(true);
  board->startRecord();
  auto finger = touches();
  finger.touchDown({50, 100});
  // Ten moves with a tick after each, so the stroke is captured bit by bit from x = 50 to 150 in
  // points.
  for (int x = 60; x <= 150; x += 10) {
    finger.moveTo({static_cast<double>(x), 100});
    tick();
  }
  finger.touchesUp();
  tick(60);
  board->endRecord();
  const fs::path copy = rt::Home::shared().documents() / "received.svpk";
  fs::copy_file(board->packagePath(), copy);

  auto viewer = ui::View::make<DrawingBoard>({0, 0, 320, 456});
  viewer->drawFromFile(copy.string());
  // The same hand-moved clock drives the replay. The recording lasts 70 ticks, so 200 leave ample
  // room, and a replay that never finishes fails the expectation below instead of hanging.
  for (int i = 0; i < 200 && !viewer->bPreviewFinish(); ++i) {
    rt::Clock::shared().advance(20ms);
    if (auto queue = viewer->workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }
  EXPECT_TRUE(viewer->bPreviewFinish());
  ASSERT_NE(viewer->drawLayerView()->image(), nullptr);
  // The stroke at y = 100 in points runs along y = 200 in pixels, from x = 100 to 300, in the
  // pen's default red. The second pixel looked at is 60 below it.
  EXPECT_EQ(viewer->drawLayerView()->image()->pixelAt(200, 200), (ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(viewer->drawLayerView()->image()->pixelAt(200, 260).a, 0);
  // The replay runs a thread of its own, which is stopped before the viewer goes out of scope.
  viewer->releaseCapturePointAndDrawLineThread();
}

// A finger lifted and put down again within one tick: no tick saw the lift,
// so the lift itself is marked, and the replay draws two strokes, not one
// joined across the gap.
TEST_F(DrawingBoardRecordingTest, ALiftBetweenTwoTicksStillEndsTheStroke) {
  board->setBPipMessage(true);
  board->startRecord();
  auto finger = touches();
  finger.touchDown({50, 100});
  finger.moveTo({100, 100});
  tick();
  finger.touchesUp();
  finger.touchDown({200, 100});  // before the next tick
  finger.moveTo({250, 100});
  tick();
  finger.touchesUp();
  tick(60);
  // One tick falls in each stroke, giving three nodes each. No tick ran between them, so the b
  // comes from the lift itself.
  EXPECT_EQ(strokeKinds(board->recordedNodes()).substr(0, 7), "dddbddd");
  board->endRecord();
  const fs::path copy = rt::Home::shared().documents() / "received.svpk";
  fs::copy_file(board->packagePath(), copy);

  auto viewer = ui::View::make<DrawingBoard>({0, 0, 320, 456});
  viewer->drawFromFile(copy.string());
  for (int i = 0; i < 200 && !viewer->bPreviewFinish(); ++i) {
    rt::Clock::shared().advance(20ms);
    if (auto queue = viewer->workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }
  EXPECT_TRUE(viewer->bPreviewFinish());
  const auto drawn = viewer->drawLayerView()->image();
  ASSERT_NE(drawn, nullptr);
  // In pixels the strokes run from x = 100 to 200 and from 400 to 500, so x = 300 lies in the gap.
  EXPECT_EQ(drawn->pixelAt(150, 200), (ui::Rgba{255, 0, 0, 255}));  // the first stroke
  EXPECT_EQ(drawn->pixelAt(450, 200), (ui::Rgba{255, 0, 0, 255}));  // the second
  EXPECT_EQ(drawn->pixelAt(300, 200).a, 0) << "the strokes are joined across the lift";
  viewer->releaseCapturePointAndDrawLineThread();
}

TEST_F(DrawingBoardRecordingTest, ADoodleKeepsNoNodeAndWritesNothing) {
  // A package left by an earlier recording would make the check for its absence below fail.
  fs::remove(board->packagePath());
  // Started without bPipMessage: the touches are drawn, but nothing is kept for a package.
  board->startRecord();
  EXPECT_TRUE(board->viewVoice()->isHidden());
  auto finger = touches();
  finger.touchDown({50, 50});
  finger.moveTo({90, 50});
  tick(3);
  finger.touchesUp();
  board->clearPoint();
  tick(3);
  EXPECT_TRUE(board->recordedNodes().empty());
  board->endRecord();
  // The delegate is told of the end even though nothing was written.
  EXPECT_EQ(delegate->recordings, 1);
  EXPECT_FALSE(board->bRecFlag());
  EXPECT_FALSE(fs::exists(board->packagePath()));
  EXPECT_EQ(board->rectTime(), 0);
  EXPECT_FALSE(fs::exists(TrackPackage::trackFolder() / "Track.svdt"));
  board->endRecord();  // no recording runs: nothing
  EXPECT_EQ(delegate->recordings, 1);
}

// Leaving mid-recording: the capture thread and the microphone stop, whether
// the owner cancels or simply lets the board go; a stop right after the
// start, before the capture thread ran once, returns at once.
TEST_F(DrawingBoardRecordingTest, CancellingOrReleasingStopsTheCaptureAndTheMicrophone) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "release" : "cancel");
    board->setBPipMessage(true);
    board->startRecord();
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategoryPlayAndRecord);
    if (release) {
      tick(3);
      board.reset();
      rt::RunLoop::main().drain();
      // The next lines of the fixture, TearDown among them, expect a board, so a new one takes the
      // place of the one let go.
      board = ui::View::make<DrawingBoard>({0, 0, 320, 456});
    } else {
      // No tick has run since the start, so this is the stop before the capture thread's first
      // run.
      board->cancelRecord();
      EXPECT_FALSE(board->bRecFlag());
      EXPECT_EQ(board->workerQueue(), nullptr);
      tick(3);
      // Cancelling drops the nodes, and the ticks after it add none.
      EXPECT_TRUE(board->recordedNodes().empty());
    }
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::kAudioSessionCategorySoloAmbient);
  }
}

TEST_F(DrawingBoardRecordingTest, StartingAgainDropsTheEarlierRecording) {
  const std::string blue = writePng("blue.png", ui::Color::rgb(0, 0, 1), 40);
  board->setBPipMessage(true);
  board->startRecordWithBackgroundImage(blue, {0, 0, 20, 20});
  tick(5);
  // The photo is copied into the track folder when it is placed, not at the finish, so an
  // abandoned recording leaves it there until the next start empties the folder.
  ASSERT_FALSE(fs::is_empty(TrackPackage::trackFolder() / "photo"));
  board->startRecord();
  EXPECT_TRUE(fs::is_empty(TrackPackage::trackFolder() / "photo"));
  tick(2);
  // Only the two ticks after the second start remain; the photo node and the five earlier blanks
  // are gone. The setting was not made again, so a restart keeps it.
  EXPECT_EQ(strokeKinds(board->recordedNodes()), "bb");
}

TEST_F(DrawingBoardRecordingTest, ATapOnTheDrawingLayerDeselectsEveryPlacedPhoto) {
  auto photo = ui::View::make<ui::ImageView>({20, 20, 60, 60});
  auto mark = ui::View::make<ui::View>({0, 0, 10, 10});
  // A photo counts as selected while it has a subview with this tag, and deselecting takes that
  // subview away.
  mark->setTag(DrawingBoard::kSelectionMarkTag);
  photo->addSubview(mark);
  photo->setUserInteractionEnabled(true);
  // Both views have to take touches: the photo, so that the first tap ends on it, and the layer,
  // so that it gets the second.
  board->drawLayerView()->setUserInteractionEnabled(true);
  board->drawLayerView()->addSubview(photo);
  // The board looks for placed photos in this list, so adding the view to the layer alone would
  // not be enough.
  board->backgroundImageArr().push_back(photo);
  touches().tap({50, 50});  // on the photo: it stays selected
  rt::RunLoop::main().drain();
  EXPECT_EQ(mark->superview(), photo);
  // The photo spans 20 to 80 both ways, so this point is well outside it and the tap falls on the
  // layer.
  touches().tap({200, 300});
  rt::RunLoop::main().drain();
  EXPECT_EQ(mark->superview(), nullptr);
  // Clearing the board takes the placed photos out of the view and out of the list as well.
  board->clearPoint();
  EXPECT_EQ(photo->superview(), nullptr);
  EXPECT_TRUE(board->backgroundImageArr().empty());
}

TEST(RecordVoicePanelTest, TheLevelPicksOneOfSevenImages) {
  // The expected names fit steps of 0.14: 0.41 lies in the third, from 0.28 to 0.42, and 0.84
  // begins the seventh. The full level 1 would fall in an eighth step, and stays at the last
  // image.
  const struct {
    float level;
    const char* image;
  } cases[] = {{0, "mini_record_animate_01.png"},    {0.13F, "mini_record_animate_01.png"},
               {0.14F, "mini_record_animate_02.png"}, {0.41F, "mini_record_animate_03.png"},
               {0.5F, "mini_record_animate_04.png"},  {0.69F, "mini_record_animate_05.png"},
               {0.83F, "mini_record_animate_06.png"}, {0.84F, "mini_record_animate_07.png"},
               {1, "mini_record_animate_07.png"}};
  for (const auto& c : cases) EXPECT_EQ(RecordVoicePanel::levelImageName(c.level), c.image) << c.level;
}

}  // namespace
