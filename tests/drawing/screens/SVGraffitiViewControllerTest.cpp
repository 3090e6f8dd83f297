/*
 * Drives the doodle screen in a window, mostly through simulated touches, and checks its board,
 * its alerts and the files its delegate receives. The fixture swaps in a manual clock and a
 * counted microphone source, then installs the screen makers that open() depends on. The helpers
 * keep three things in step: a touch or clock advance comes first, then the board's worker queue
 * is waited for, then the main run loop is drained, so that an assertion sees settled state. Type
 * 0 screens record on request and can send a package or a still; type 1 screens draw from the
 * start and send a still.
 */
#include "drawing/screens/SVGraffitiViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "drawing/DrawingServices.h"
#include "drawing/board/DrawingBoard.h"
#include "drawing/preview/TskPreviewView.h"
#include "drawing/screens/DrawingScreens.h"
#include "drawing/screens/TskHuabiView.h"
#include "drawing/screens/camera/CameraViewController.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/device/Application.h"
#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "tests/support/Bounds.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A microphone whose sounds are counted while they live.
std::atomic<int> liveGraffitiSounds{0};
// Each live instance adds one to the counter and its destructor takes it away, so a count of zero
// proves that the microphone source was really released, not merely silenced. The counter is
// atomic because creation and destruction need not happen on the thread that reads it.
class CountedTone : public media::ToneSource {
 public:
  explicit CountedTone(double rate) : media::ToneSource(440, 0.5, rate) { ++liveGraffitiSounds; }
  ~CountedTone() override { --liveGraffitiSounds; }
};

// Records what the screen hands over. The overload with a duration counts recorded packages, the
// other counts stills; both overwrite lastPath, so read the path before the next send.
struct SentGraffiti : GraffitiViewDelegate {
  void toSendGraffiti(ui::ViewController&, int64_t duration, const std::string& path) override {
    ++packages;
    lastDuration = duration;
    lastPath = path;
  }
  void toSendGraffiti(ui::ViewController&, const std::string& path) override {
    ++stills;
    lastPath = path;
  }
  int packages = 0;
  int stills = 0;
  // Stays -1 until a package arrives; a still leaves it unchanged.
  int64_t lastDuration = -1;
  std::string lastPath;
};

// Holds one window with a navigation controller whose root is a plain controller, so that a pushed
// screen can be popped again. A test calls open() before the helpers that use the screen, since
// they dereference it without a check.
class SVGraffitiViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a manual clock, time for the recording passes in the 20 ms steps of tick(), which lets
    // tests compare durations with exact tick counts.
    rt::Clock::shared().setManual(true);
    // The counter is a global shared by the tests in this process, so each one starts it from
    // zero.
    liveGraffitiSounds = 0;
    media::AudioInput::setSourceMaker(
        [](const media::PcmFormat& f) { return std::make_unique<CountedTone>(f.sampleRate); });
    installDrawingBoard();
    installDrawingScreens();
    navigation = ui::NavigationController::create(ui::ViewController::create());
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Work queued by showing the window runs here, before a test pushes its screen.
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
    // An alert left open by a failed expectation would otherwise still be on top when the next
    // test looks for its own.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    // A recording may still be finishing on another queue, so the screen is kept until that ends.
    // The result is dropped because teardown goes on even after the 5 seconds run out.
    if (screen) static_cast<void>(rt::RunLoop::main().runUntil([&] { return !screen->finishing(); }, 5s));
    screen.reset();
    window.reset();
    navigation.reset();
    // Runs blocks queued while the screen, window and navigation were released, so they do not
    // spill into the next test.
    rt::RunLoop::main().drain();
  }

  // Makes the screen through the registry by its name, as the application's callers would, and
  // pushes it without animation. The callback fills the inputs before the screen exists for the
  // test; the image is moved into them, so it can serve one call.
  void open(int type, std::shared_ptr<ui::Image> image = nullptr, bool showCamera = false) {
    auto made = ui::makeScreen(GraffitiScreenInputs::kScreen, [&](GraffitiScreenInputs& in) {
      in.type = type;
      in.showCamera = showCamera;
      in.previewImage = std::move(image);
      in.delegate = sent;
    });
    screen = std::dynamic_pointer_cast<SVGraffitiViewController>(made);
    ASSERT_TRUE(screen);
    navigation->pushViewController(screen, false);
    rt::RunLoop::main().drain();
  }
  // One step advances the clock by 20 ms, waits for the worker queue, then drains the main loop.
  // The empty sync block returns after the work queued before it, and only then can the results
  // posted to the main loop be drained. tick(20) therefore covers 400 ms.
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      rt::Clock::shared().advance(20ms);
      if (auto queue = screen->board().workerQueue()) queue->sync([] {});
      rt::RunLoop::main().drain();
    }
  }
  // A point of the board in the window, where the fingers touch.
  ui::Point onBoard(ui::Point p) { return screen->board().convertPointToView(p, window); }
  // Touches down, moves through the midpoint to the end and lifts, with a tick after each move so
  // that the board handles them separately. It takes 5 ticks, or 100 ms. From {40, 100} to {200,
  // 100} the midpoint is {120, 100}, where the first test samples the line.
  void stroke(ui::Point from, ui::Point to) {
    ui::TouchSimulator finger(window);
    finger.touchDown(onBoard(from));
    tick();
    finger.moveTo(onBoard({(from.x + to.x) / 2, (from.y + to.y) / 2}));
    tick();
    finger.moveTo(onBoard(to));
    tick();
    finger.touchesUp();
    tick(2);
  }
  // Indexes the bottom bar's buttons: 0 records, 1 opens the pen picker, 3 picks a library photo
  // and 4 previews the recording.
  std::shared_ptr<ui::Button> tool(std::size_t index) { return screen->graffitiBottomView()->buttonArray()[index]; }
  // Taps through the bottom view instead of calling the handler, so the button's own wiring is
  // tested too.
  void press(const std::shared_ptr<ui::Button>& button) {
    ui::TouchSimulator(std::static_pointer_cast<ui::View>(screen->graffitiBottomView())).tapView(button);
    rt::RunLoop::main().drain();
  }
  void pressSend() { press(screen->graffitiBottomView()->sendBtn()); }
  // The record button's caption shows the stage: 录制 before a recording, 完成 while one runs, 重录 once
  // one is finished.
  std::string recordCaption() { return screen->graffitiBottomView()->labels()[0]->text(); }
  // Answers the alert on top; its message, or "" when none shows.
  std::string answerAlert(const std::string& button) {
    auto alert = ui::AlertView::topVisibleAlert();
    if (!alert) return "";
    const std::string message = alert->message();
    EXPECT_TRUE(alert->tapButtonWithTitle(button));
    rt::RunLoop::main().drain();
    return message;
  }
  // Finishing continues after the button press returns, so this pumps the main loop until the flag
  // drops, within the shared time bound. The extra drain runs blocks still queued behind that
  // change.
  void waitForTheFinish() {
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !screen->finishing(); }, testing_support::kBound));
    rt::RunLoop::main().drain();
  }
  // Takes a point in screen units and scales it to pixels: at scale 2, {120, 100} reads pixel
  // {240, 200}. A file that cannot be loaded gives a default colour.
  static ui::Rgba pixelOf(const std::string& jpegPath, ui::Point point) {
    auto image = ui::Image::imageWithContentsOfFile(jpegPath);
    if (!image.ok()) return {};
    const double s = ui::Screen::mainScreen().scale();
    return (*image)->pixelAt(static_cast<int>(point.x * s), static_cast<int>(point.y * s));
  }
  static std::shared_ptr<ui::Image> photo(const ui::Color& colour, ui::Size size) {
    return ui::Image::imageWithColor(colour, size, 1);
  }

  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  // A second owner beside the navigation stack: popping the screen does not destroy it until this
  // is reset as well.
  std::shared_ptr<SVGraffitiViewController> screen;
  // One delegate serves each screen opened in a test, so its counts add up over the rounds of a
  // loop.
  std::shared_ptr<SentGraffiti> sent = std::make_shared<SentGraffiti>();
};

// Type 1 has no right bar button and starts with colour 1, red, and width 0. Its board is ready
// for strokes without any button press.
TEST_F(SVGraffitiViewControllerTest, ADoodleOnABlankBoardDrawsInRedAtOnceAndSendsTheStill) {
  open(1);
  EXPECT_EQ(screen->title(), "涂鸦");
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
  EXPECT_EQ(screen->getCurrentColorIndex(), 1);
  EXPECT_EQ(screen->getCurrentPointWidthIndex(), 0);
  EXPECT_EQ(screen->graffitiBottomView()->penButton()->imageForState(ui::ControlStateNormal),
            ui::Image::named("red.png"));
  screen->changeSize(3);
  stroke({40, 100}, {200, 100});
  pressSend();
  EXPECT_EQ(sent->stills, 1);
  EXPECT_EQ(sent->packages, 0);
  EXPECT_EQ(sent->lastPath, (rt::Home::shared().root() / "tmp/track.jpg").string());
  // JPEG is lossy, so the colours are checked against thresholds rather than exact values. The
  // second sample lies 100 points below the stroke.
  const ui::Rgba onTheLine = pixelOf(sent->lastPath, {120, 100});
  EXPECT_GT(onTheLine.r, 200);
  EXPECT_LT(onTheLine.g, 60);
  const ui::Rgba off = pixelOf(sent->lastPath, {120, 200});
  EXPECT_GT(off.g, 230);  // white board, not black
  EXPECT_EQ(navigation->topViewController(), screen);  // the delegate closes it, not the screen
}

TEST_F(SVGraffitiViewControllerTest, PhotosArePlacedFittedAndCentredAndOneCarriesTheFrame) {
  open(0, photo(ui::Color::rgb(0, 0, 1), {640, 480}));
  EXPECT_EQ(screen->title(), "泰泰答疑");
  EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);
  const double w = screen->imageWidth();
  const double h = screen->imageHeight();
  ASSERT_EQ(screen->board().bounds().size, (ui::Size{w, h}));
  // A reference to the board's own array, so the later size checks see photos added after this
  // line.
  auto& placed = screen->board().backgroundImageArr();
  ASSERT_EQ(placed.size(), 1U);
  // The photo has a 4:3 shape, so it fills the width and is centred vertically. On a board 320
  // wide and 400 high it would be 240 high with its top at (400 - 240) / 2 = 80.
  EXPECT_EQ(placed[0]->frame(), (ui::Rect{0, (h - w * 0.75) / 2, w, w * 0.75}));
  screen->addImageToDrawBoard(photo(ui::Color::rgb(0, 1, 0), {100, 100}));
  // A null image is ignored: the count below reaches 2, not 3.
  screen->addImageToDrawBoard(nullptr);
  ASSERT_EQ(placed.size(), 2U);
  // A square photo is enlarged to the shorter side. On a 320 by 400 board the 100-point photo
  // becomes 320 square at {0, 40}.
  const double side = std::min(w, h);
  EXPECT_EQ(placed[1]->frame(), (ui::Rect{(w - side) / 2, (h - side) / 2, side, side}));
  // Gives one digit per photo in array order, 1 where the selection mark is present. "01" means
  // the newly added photo took the mark from the first.
  auto marked = [&] {
    std::string out;
    for (const auto& p : placed) out += p->viewWithTag(DrawingBoard::kSelectionMarkTag) ? '1' : '0';
    return out;
  };
  EXPECT_EQ(marked(), "01");
  // Selecting moves the mark and the view order but not the array order, which is why placed[0]
  // still names the same photo below.
  screen->imageTouchAction(std::static_pointer_cast<GraffitiPreview>(placed[0]));
  EXPECT_EQ(marked(), "10");
  EXPECT_EQ(screen->board().drawLayerView()->subviews().back(), placed[0]);  // brought to the front
  // The frame lies on the photo's edge, inside the photo and so inside the
  // screen when the photo spans its width, its line kept thin by the caps.
  auto mark = std::dynamic_pointer_cast<ui::ImageView>(placed[0]->viewWithTag(DrawingBoard::kSelectionMarkTag));
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->frame(), placed[0]->bounds());
  const ui::Rect inWindow = mark->convertRectToView(mark->bounds(), window);
  EXPECT_GE(inWindow.minX(), window->bounds().minX());
  EXPECT_LE(inWindow.maxX(), window->bounds().maxX());
  ASSERT_TRUE(mark->image());
  EXPECT_TRUE(mark->image()->isResizable()) << "the frame's line grows with the photo";
  EXPECT_EQ(mark->image()->capInsets(), (ui::EdgeInsets{6, 6, 6, 6}));
}

// A doodle over a library photo: a drag on the photo moves it and draws
// nothing; a stroke begun beside it fixes it into the drawing where it lies
// and goes over it; the still that is sent shows the photo under the stroke.
TEST_F(SVGraffitiViewControllerTest, ADoodleOverALibraryPhotoMovesItThenDrawsOverIt) {
  const auto file = rt::Home::shared().tmp() / "blue.png";
  ASSERT_TRUE(photo(ui::Color::rgb(0, 0, 1), {640, 480})->writePng(file.string()).ok());
  // The pick is scripted before the button is pressed, so the library has an answer ready when the
  // screen asks.
  camera::PhotoLibrary::shared().scriptPick(file);
  open(1);
  press(tool(3));  // 相片
  // The photo arrives some time after the tap, so the loop is pumped until the board holds it.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !screen->board().backgroundImageArr().empty(); }, 5s));
  auto placed = screen->board().backgroundImageArr().front();
  const ui::Rect before = placed->frame();
  auto mark = std::dynamic_pointer_cast<ui::ImageView>(placed->viewWithTag(DrawingBoard::kSelectionMarkTag));
  ASSERT_TRUE(mark && mark->image());
  EXPECT_EQ(mark->image()->pixelAt(mark->image()->pixelWidth() / 2, mark->image()->pixelHeight() / 2).a, 0)
      << "the selection frame is clear inside: the photo shows through it";

  ui::TouchSimulator finger(window);
  finger.touchDown(onBoard({before.midX(), before.midY()}));
  // Four moves of 10 points drag the photo 40 points down in all. The check below asks for more
  // than 20, which leaves room for a drag that starts to count late.
  for (int dy = 10; dy <= 40; dy += 10) {
    finger.moveTo(onBoard({before.midX(), before.midY() + dy}));
    tick();
  }
  finger.touchesUp();
  tick(2);
  EXPECT_GT(placed->frame().origin.y, before.origin.y + 20) << "the drag moved the photo";
  ASSERT_EQ(screen->board().backgroundImageArr().size(), 1U) << "and did not fix it";
  const auto strokes = screen->board().drawLayerView()->image();
  const double s = ui::Screen::mainScreen().scale();
  // A missing layer image reads as a default colour, so a board on which nothing was drawn yet can
  // be sampled too.
  auto at = [&](const std::shared_ptr<ui::Image>& image, ui::Point p) {
    return image ? image->pixelAt(static_cast<int>(p.x * s), static_cast<int>(p.y * s)) : ui::Rgba{};
  };
  // The sample lies halfway along the 40-point drag, where a stroke would have left ink.
  EXPECT_EQ(at(strokes, {before.midX(), before.midY() + 20}).a, 0) << "the drag drew no stroke";

  // Down from above the photo, across it.
  screen->changeSize(3);
  const ui::Rect moved = placed->frame();
  // The stroke runs 40 points inside the photo's left edge and starts 10 points above its top. The
  // start matters: a touch that begins on the photo would drag it. The sample at x + 80 is beside
  // the stroke but still on the photo.
  const double x = moved.minX() + 40;
  stroke({x, moved.minY() - 10}, {x, moved.maxY() - 20});
  EXPECT_TRUE(screen->board().backgroundImageArr().empty()) << "the photo is fixed into the drawing";
  const auto drawn = screen->board().drawLayerView()->image();
  const ui::Rgba onStroke = at(drawn, {x, moved.midY()});
  EXPECT_GT(onStroke.r, 200) << "the stroke lies over the photo";
  EXPECT_LT(onStroke.b, 60);
  const ui::Rgba onPhoto = at(drawn, {x + 80, moved.midY()});
  EXPECT_GT(onPhoto.b, 200) << "the photo where it was dragged to";
  EXPECT_LT(onPhoto.r, 60);

  pressSend();
  ASSERT_EQ(sent->stills, 1);
  EXPECT_GT(pixelOf(sent->lastPath, {x, moved.midY()}).r, 200);
  EXPECT_GT(pixelOf(sent->lastPath, {x + 80, moved.midY()}).b, 200);
  EXPECT_LT(pixelOf(sent->lastPath, {x + 80, moved.midY()}).g, 60) << "the still shows the photo, not a white box";
}

// Spreading the fingers from 60 to 120 points apart doubles the photo about its centre. Each edge
// moves out by half the old size, so a photo 320 points high gains 160 above its old top, and the
// probe 20 points above that top falls inside the new frame.
TEST_F(SVGraffitiViewControllerTest, APinchedPhotoIsFixedIntoTheDrawingAtItsNewSize) {
  open(0, photo(ui::Color::rgb(0, 1, 0), {100, 100}));
  auto placed = screen->board().backgroundImageArr().front();
  const ui::Rect before = placed->frame();
  ui::TouchSimulator(window).pinch(onBoard(placed->center()), 60, 120);
  rt::RunLoop::main().drain();
  const ui::Rect after = placed->frame();
  EXPECT_NEAR(after.size.width, before.size.width * 2, 1);
  EXPECT_NEAR(after.midX(), before.midX(), 1);
  // Above the old frame, inside the new one.
  const ui::Point probe{before.midX(), before.origin.y - 20};
  ASSERT_GT(probe.y, after.origin.y);
  press(tool(1));  // the pen resumes the board, which fixes the photo in
  EXPECT_TRUE(screen->board().backgroundImageArr().empty());
  // The photo's view is gone, so the green read below can come only from the layer's own image.
  EXPECT_TRUE(screen->board().drawLayerView()->subviews().empty());
  const double s = ui::Screen::mainScreen().scale();
  const ui::Rgba fixed = screen->board().drawLayerView()->image()->pixelAt(static_cast<int>(probe.x * s),
                                                                          static_cast<int>(probe.y * s));
  EXPECT_GT(fixed.g, 200);
  EXPECT_LT(fixed.r, 60);
}

// Follows one screen through its whole recording cycle; each step relies on the state left by the
// one before, so the order of the presses matters.
TEST_F(SVGraffitiViewControllerTest, ARecordingIsStartedFinishedPreviewedSentAndRecordedAgain) {
  open(0, photo(ui::Color::rgb(0, 0, 1), {640, 480}));
  pressSend();  // no recording yet: the still
  EXPECT_EQ(sent->stills, 1);

  press(tool(0));
  EXPECT_EQ(recordCaption(), "完成");
  EXPECT_TRUE(tool(0)->isSelected());
  EXPECT_TRUE(screen->board().bRecFlag());
  EXPECT_TRUE(screen->board().bPipMessage());
  EXPECT_TRUE(screen->board().backgroundImageArr().empty());  // the photo went into the background
  // State 1 goes with a running capture; state 3 appears below as soon as the finish has been
  // requested.
  EXPECT_EQ(screen->recordState(), 1);
  stroke({40, 100}, {200, 100});
  // Together with the 5 ticks of the stroke this makes 25 ticks, or 500 ms, the lower bound
  // checked on the duration that is sent.
  tick(20);
  // Sending is refused while a recording runs. The sum stays at 1, which is the still sent at the
  // start.
  pressSend();
  EXPECT_EQ(answerAlert("确定"), "请先完成录制");
  EXPECT_EQ(sent->packages + sent->stills, 1);

  // The same button ends the recording. The press returns while the package is still being made,
  // so the progress view is visible at this point.
  press(tool(0));
  EXPECT_FALSE(screen->progressView()->isHidden());
  EXPECT_EQ(screen->recordState(), 3);
  // A fatal assertion inside a helper returns from the helper alone; this wrapper makes it end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(waitForTheFinish());
  EXPECT_TRUE(screen->progressView()->isHidden());
  EXPECT_EQ(recordCaption(), "重录");
  EXPECT_FALSE(tool(0)->isSelected());
  EXPECT_TRUE(tool(4)->isEnabled());
  EXPECT_FALSE(screen->board().bRecFlag());
  // The microphone source must already be destroyed when the finish is reported, not later when
  // the screen closes.
  EXPECT_EQ(liveGraffitiSounds, 0);

  pressSend();
  ASSERT_EQ(sent->packages, 1);
  const std::string package = (rt::Home::shared().root() / "tmp/sv.svpk").string();
  EXPECT_EQ(sent->lastPath, package);
  EXPECT_EQ(sent->lastDuration, screen->board().rectTime());
  EXPECT_GE(sent->lastDuration, 25 * 20);
  EXPECT_TRUE(fs::exists(package));

  // The preview replays the package where it lies: no copy is left behind.
  press(tool(4));
  std::shared_ptr<TskPreviewView> preview;
  // The preview is attached to the window rather than to the screen's view, so it is looked for
  // among the window's subviews.
  for (const auto& view : window->subviews())
    if (auto p = std::dynamic_pointer_cast<TskPreviewView>(view)) preview = p;
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->svdtFilename().has_value());
  // With an error code, a documents directory that cannot be opened gives an empty loop instead of
  // an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(rt::Home::shared().documents(), ec))
    EXPECT_NE(entry.path().extension(), ".svpk") << entry.path();
  preview->doReturn();

  // Declining to record again keeps the finished recording sendable.
  press(tool(0));
  EXPECT_EQ(answerAlert("取消"), "重录会清除所录制的内容\n 是否重录");
  EXPECT_EQ(recordCaption(), "重录");
  EXPECT_FALSE(screen->board().bRecFlag());
  pressSend();
  EXPECT_EQ(sent->packages, 2);

  press(tool(0));
  // Agreeing starts the new recording at once, without another press. The preview button is
  // disabled again, and the few nodes present show that those of the old recording were dropped.
  EXPECT_EQ(answerAlert("重录"), "重录会清除所录制的内容\n 是否重录");
  EXPECT_EQ(recordCaption(), "完成");
  EXPECT_FALSE(tool(4)->isEnabled());
  EXPECT_TRUE(screen->board().bRecFlag());
  EXPECT_LT(screen->board().recordedNodes().size(), 5U);  // a new recording
}

// Both answers to the microphone warning are tried. Declining leaves the screen as if record had
// not been pressed; continuing records without sound, and sending is then refused as in any
// running recording.
TEST_F(SVGraffitiViewControllerTest, WithoutAMicrophoneTheUserChoosesToRecordOrNot) {
  struct Case {
    const char* answer;
    bool records;
  };
  for (const Case& c : {Case{"取消录制", false}, Case{"继续录制", true}}) {
    SCOPED_TRACE(c.answer);
    media::AudioInput::setHasAudioInput(false);
    open(0, photo(ui::Color::rgb(0, 0, 1), {64, 48}));
    press(tool(0));
    EXPECT_EQ(answerAlert(c.answer), "麦克风不可用，可能在‘隐私->麦克风’中未授权，是否继续录制？");
    EXPECT_EQ(screen->board().bRecFlag(), c.records);
    EXPECT_EQ(recordCaption(), c.records ? "完成" : "录制");
    // The delegate is shared by both rounds, so the still is counted from here rather than from
    // zero.
    const int before = sent->stills;
    pressSend();
    if (c.records) {
      EXPECT_EQ(answerAlert("确定"), "请先完成录制");
    } else {
      EXPECT_EQ(sent->stills, before + 1);  // a declined recording leaves the still sendable
    }
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
    // Drops the fixture's own reference after the pop, so the next round starts without this
    // screen.
    screen.reset();
  }
}

TEST_F(SVGraffitiViewControllerTest, LeavingTheScreenStopsItsCaptureAndMicrophone) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    open(type);
    // Type 0 captures after the record button; type 1 has its capture flag set from opening but
    // uses no microphone, hence the expected sound counts of 1 and 0.
    if (type == 0) press(tool(0));
    ASSERT_TRUE(screen->board().bRecFlag());
    EXPECT_EQ(liveGraffitiSounds, type == 0 ? 1 : 0);
    std::weak_ptr<SVGraffitiViewController> gone = screen;
    // Keeps the board alive on its own, so its flag can still be read once the screen has been
    // released.
    auto board = std::static_pointer_cast<DrawingBoard>(screen->board().shared_from_this());
    screen->backToInGraffitiTop();
    screen.reset();
    rt::RunLoop::main().drain();
    EXPECT_FALSE(board->bRecFlag());
    EXPECT_EQ(liveGraffitiSounds, 0);
    board.reset();
    rt::RunLoop::main().drain();
    // The test holds no strong reference by now, and the drain has dropped those in queued blocks.
    // If the screen is still alive here, something such as an ownership cycle keeps it.
    EXPECT_TRUE(gone.expired());
  }
}

TEST_F(SVGraffitiViewControllerTest, AnInactiveApplicationPausesTheRecordingUntilItIsActiveAgain) {
  auto& app = device::Application::shared();
  // In the second round the user pauses before the application goes away. Returning must lift the
  // pause made by the application but keep the user's, so isStop() has to equal pausedByTheUser
  // afterwards.
  for (bool pausedByTheUser : {false, true}) {
    SCOPED_TRACE(pausedByTheUser);
    app.setApplicationState(device::ApplicationState::Active);
    open(0, photo(ui::Color::rgb(0, 0, 1), {64, 48}));
    press(tool(0));
    ASSERT_TRUE(screen->board().bRecFlag());
    if (pausedByTheUser) screen->stopOrBeginRect(true);
    app.setApplicationState(device::ApplicationState::Background);
    EXPECT_TRUE(screen->board().isStop());
    // Ten ticks, or 200 ms, pass in the background. An unchanged node count shows that capture
    // really stood still and was not just flagged as stopped.
    const auto nodes = screen->board().recordedNodes().size();
    tick(10);
    EXPECT_EQ(screen->board().recordedNodes().size(), nodes) << "no capture while away";
    app.setApplicationState(device::ApplicationState::Active);
    EXPECT_EQ(screen->board().isStop(), pausedByTheUser);
    // A pause is not an end: the recording flag stays set throughout.
    EXPECT_TRUE(screen->board().bRecFlag());
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
    screen.reset();
  }
}

TEST_F(SVGraffitiViewControllerTest, ACameraStillUpClosesWhenTheScreenLeavesItsStack) {
  open(0, photo(ui::Color::rgb(0, 0, 1), {64, 48}));
  screen->pressCameraBtn();
  rt::RunLoop::main().drain();
  // This reference outlives the dismissal, so the capture session can be inspected after the
  // camera has left the screen.
  auto camera = std::dynamic_pointer_cast<CameraViewController>(navigation->presentedViewController());
  ASSERT_TRUE(camera);
  // Without a running session here, the check that it stops would prove nothing.
  ASSERT_TRUE(camera->camaraManager()->session()->isRunning());
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  EXPECT_FALSE(camera->camaraManager()->session()->isRunning());
  EXPECT_NE(navigation->topViewController(), screen);
}

// A camera, the one the screen opens by itself or the camera button's, is
// gone once its photo is taken: the button opens a camera again.
TEST_F(SVGraffitiViewControllerTest, TheCameraButtonOpensACameraAgainAfterAPhoto) {
  open(0, photo(ui::Color::rgb(0, 0, 1), {64, 48}), true);
  // Round 0 uses the camera the screen opened by itself through showCamera; rounds 1 and 2 use the
  // button. The third camera shows that one opened by the button is cleared away as well.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) screen->pressCameraBtn();
    rt::RunLoop::main().drain();
    auto camera = std::dynamic_pointer_cast<CameraViewController>(navigation->presentedViewController());
    ASSERT_TRUE(camera);
    ui::TouchSimulator(camera->view()).tapView(camera->bottomView()->takePhotoBtn());
    rt::RunLoop::main().drain();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);
  }
}

TEST_F(SVGraffitiViewControllerTest, ThePenPickerOpensClosesAndAppliesItsChoice) {
  open(0, photo(ui::Color::rgb(0, 0, 1), {64, 48}));
  // Looks the picker up by its tag on each call, so it gives null as soon as the view is removed;
  // a stored pointer would keep a closed picker alive.
  auto picker = [&] { return std::dynamic_pointer_cast<TskHuabiView>(screen->view()->viewWithTag(21301)); };
  press(tool(1));
  ASSERT_TRUE(picker());
  EXPECT_TRUE(picker()->swatch(7));  // no recording: eight colours
  // The pen button is a toggle: a second press closes the picker without a choice.
  press(tool(1));
  EXPECT_FALSE(picker());
  press(tool(1));
  ASSERT_TRUE(picker());
  ui::TouchSimulator(std::static_pointer_cast<ui::View>(picker())).tapView(picker()->swatch(4));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(picker());
  EXPECT_EQ(screen->getCurrentColorIndex(), 4);
  EXPECT_EQ(screen->graffitiBottomView()->penButton()->imageForState(ui::ControlStateNormal),
            ui::Image::named("green.png"));

  press(tool(0));  // recording: three colours; a touch on the board closes the picker
  press(tool(1));
  ASSERT_TRUE(picker());
  // Swatches are numbered from 0, so a missing swatch 3 means that three are offered.
  EXPECT_FALSE(picker()->swatch(3));
  ui::TouchSimulator finger(window);
  // The touch down alone must close the picker; the finger is lifted after the check.
  finger.touchDown(onBoard({100, 100}));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(picker());
  finger.touchesUp();
}

}  // namespace
