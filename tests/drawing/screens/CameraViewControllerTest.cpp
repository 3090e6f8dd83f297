/*
 * Runs the camera screen against a simulated camera, photo library and app state, with a receiver
 * in place of the screen that asked for a photo. The fixture presents the screen from an opener,
 * the tests feed frames into its capture session and tap its controls, and the results show in the
 * receiver, the session and the device. Access rights and the set of cameras are static settings
 * that a test must choose before it opens the screen. Much of the work arrives through the main
 * run loop, which the helpers drain after each step.
 */
#include "drawing/screens/camera/CameraViewController.h"

#include <gtest/gtest.h>

#include "drawing/screens/DrawingScreens.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/device/Application.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace {

using camera::CameraDevice;
using camera::CaptureSession;

// Keeps shot and album photos in separate lists, so a test can tell which way a photo came. It
// also dismisses the camera, as the receiver of a photo is expected to do; with `dismiss` off the
// screen would stay up.
struct PhotoReceiver : CameraDelgate {
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int orientation) override {
    taken.push_back(image);
    lastOrientation = orientation;
    if (dismiss) camera.dismissViewControllerAnimated(false);
  }
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override {
    picked.push_back(image);
    if (dismiss) camera.dismissViewControllerAnimated(false);
  }
  std::vector<std::shared_ptr<ui::Image>> taken, picked;
  int lastOrientation = 0;
  bool dismiss = true;
};

class CameraViewControllerTest : public ::testing::Test {
 protected:
  // The screens must be installed before open() can make one by its key, and the opener must be in
  // a visible window before it can present anything.
  void SetUp() override {
    installDrawingScreens();
    opener = ui::ViewController::create();
    window = ui::Window::create();
    window->setRootViewController(opener);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
  }
  // Alerts are not owned by the fixture, so they are closed first; one left open would still be
  // the visible alert in the next test.
  void TearDown() override {
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    screen.reset();
    window.reset();
    opener.reset();
    rt::RunLoop::main().drain();
  }
  // Passes the receiver in as delegate while the screen is being made and sets the title before
  // presenting. The drain afterwards lets the screen finish appearing, which is when the camera
  // starts. A failed assertion returns from this helper only.
  void open(const std::string& title = "") {
    auto made = ui::makeScreen(CameraScreenInputs::kScreen, [&](CameraScreenInputs& in) { in.delegate = receiver; });
    screen = std::dynamic_pointer_cast<CameraViewController>(made);
    ASSERT_TRUE(screen);
    if (!title.empty()) screen->setTitle(title);
    opener->presentViewController(screen, false);
    rt::RunLoop::main().drain();
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    ui::TouchSimulator(window).tapView(view);
    rt::RunLoop::main().drain();
  }
  // What the camera sees: a frame `w` x `h`.
  void see(double w, double h) {
    // At scale 1 the image has as many pixels as the given size, which keeps the sizes of cropped
    // photos easy to work out.
    ui::GraphicsContext context({w, h}, 1, true);
    screen->camaraManager()->session()->captureFrame(context.makeImage());
    rt::RunLoop::main().drain();
  }
  // Needs open() first, since the session is reached through the screen.
  bool running() const { return screen->camaraManager()->session()->isRunning(); }

  std::shared_ptr<ui::ViewController> opener;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<CameraViewController> screen;
  // The test framework builds a new fixture for each test, so both photo lists start empty.
  std::shared_ptr<PhotoReceiver> receiver = std::make_shared<PhotoReceiver>();
};

TEST_F(CameraViewControllerTest, TheShutterTakesOnePhotoCroppedByTheZoomAndHandsItOver) {
  open("泰思科");
  EXPECT_EQ(screen->topView()->titleLabel()->text(), "泰思科");
  ASSERT_TRUE(running());
  see(640, 480);
  EXPECT_TRUE(screen->previewView()->image());
  screen->setVideoScale(2, 1);
  EXPECT_EQ(screen->camaraManager()->effectiveScale(), 2);
  screen->setVideoScale(10, 2);  // stops at a fifth of the crop limit
  EXPECT_EQ(screen->camaraManager()->effectiveScale(), CaptureSession::kMaxScaleAndCropFactor / 5);
  screen->setVideoScale(0.1, 2);  // never below 1
  EXPECT_EQ(screen->camaraManager()->effectiveScale(), 1);
  // The calls above left the zoom at 1, so it is set to 2 again for the photo.
  screen->setVideoScale(2, 1);
  const auto shutter = screen->bottomView()->takePhotoBtn();
  tap(shutter);
  tap(shutter);  // works once
  ASSERT_EQ(receiver->taken.size(), 1U);
  // A zoom of 2 keeps half of each side: 640 x 480 becomes 320 x 240.
  EXPECT_EQ(receiver->taken[0]->size(), (ui::Size{320, 240}));
  // The receiver starts with 0, so the 1 must have come with the photo.
  EXPECT_EQ(receiver->lastOrientation, 1);
  EXPECT_FALSE(running());
  EXPECT_EQ(opener->presentedViewController(), nullptr);
}

TEST_F(CameraViewControllerTest, CancelDismissesOnceAndTellsNoOne) {
  open();
  EXPECT_EQ(screen->topView()->titleLabel()->text(), "");
  tap(screen->bottomView()->backBtn());
  // The disabled button keeps a second press from dismissing again.
  EXPECT_FALSE(screen->bottomView()->backBtn()->isEnabled());
  EXPECT_FALSE(running());
  // The receiver was not called, so here it is the screen itself that closes. After a photo the
  // receiver does that.
  EXPECT_EQ(opener->presentedViewController(), nullptr);
  EXPECT_TRUE(receiver->taken.empty() && receiver->picked.empty());
}

TEST_F(CameraViewControllerTest, AnAccessGrantedAfterTheScreenAppearedStartsTheCamera) {
  // Set before open(), because the screen asks for access as it appears. Until an answer comes,
  // the shutter is disabled and the session does not run.
  CaptureSession::setAccess(CaptureSession::Access::Asking);
  open();
  EXPECT_FALSE(screen->bottomView()->takePhotoBtn()->isEnabled());
  EXPECT_FALSE(running());
  CaptureSession::answerAccess(true);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(screen->bottomView()->takePhotoBtn()->isEnabled());
  EXPECT_TRUE(running());
  see(40, 30);
  // An enabled button alone proves little, so a frame is fed in and a photo taken.
  tap(screen->bottomView()->takePhotoBtn());
  EXPECT_EQ(receiver->taken.size(), 1U);
}

TEST_F(CameraViewControllerTest, WithAccessRefusedTheAlbumStillGivesAPhoto) {
  CaptureSession::setAccess(CaptureSession::Access::Refused);
  open();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), CamaraManager::kRefusedMessage);
  // The alert is closed before the album button is tapped, as it lies over the screen.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(screen->bottomView()->takePhotoBtn()->isEnabled());
  tap(screen->bottomView()->albumBtn());
  ASSERT_EQ(receiver->picked.size(), 1U);
  // The size is that of the library's sample picture, which shows that the photo came from the
  // album and not from a camera frame.
  EXPECT_EQ(receiver->picked[0]->size(), (ui::Size{camera::PhotoLibrary::kSampleWidth, camera::PhotoLibrary::kSampleHeight}));
  EXPECT_FALSE(running());
}

TEST_F(CameraViewControllerTest, TheStillUsesTheFlashModeThePanelShows) {
  auto back = CameraDevice::deviceWithPosition(CameraDevice::kBack);
  // A device's settings may be changed only between lock and unlock. The mode is set before open()
  // because the panel takes its first caption from the device.
  ASSERT_TRUE(back->lockForConfiguration());
  back->setFlashMode(CameraDevice::kFlashAuto);
  back->unlockForConfiguration();
  open();
  auto panel = screen->topView()->flash();
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(panel->mainButton()->currentTitle(), "自动");
  EXPECT_EQ(screen->camaraManager()->flashMode(), CameraDevice::kFlashAuto);

  tap(panel->mainButton());
  EXPECT_TRUE(panel->isOpen());
  // The open panel takes the title's place, and folding it brings the title back.
  EXPECT_TRUE(screen->topView()->titleLabel()->isHidden());
  tap(panel->choice(CameraDevice::kFlashOn));
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(screen->topView()->titleLabel()->isHidden());
  EXPECT_EQ(panel->mainButton()->currentTitle(), "打开");
  // A choice must reach both the device and the manager; if they differed, the still would not use
  // the mode shown.
  EXPECT_EQ(back->flashMode(), CameraDevice::kFlashOn);
  EXPECT_EQ(screen->camaraManager()->flashMode(), CameraDevice::kFlashOn);

  // Folded back without a choice: the mode stays and is told again.
  tap(panel->mainButton());
  tap(panel->mainButton());
  EXPECT_EQ(screen->camaraManager()->flashMode(), CameraDevice::kFlashOn);
}

TEST_F(CameraViewControllerTest, FocusFollowsTheTapAndTheSceneChangeObserverFollowsTheCamera) {
  open();
  auto manager = screen->camaraManager();
  auto back = manager->device();
  ASSERT_EQ(back->position(), CameraDevice::kBack);
  // The point is given in view coordinates and the device gets a fraction, so a quarter of the
  // width becomes 0.25.
  screen->focusAndExpose({screen->previewView()->bounds().size.width / 4, 0});
  EXPECT_EQ(back->focusMode(), CameraDevice::kAuto);
  EXPECT_DOUBLE_EQ(back->focusX(), 0.25);
  // Watching for a scene change is on only while a tapped focus holds. The change sends the focus
  // back to the centre, 0.5, in continuous mode and ends the watching.
  EXPECT_TRUE(back->subjectAreaChangeMonitoring());
  back->subjectAreaDidChange();
  rt::RunLoop::main().drain();
  EXPECT_EQ(back->focusMode(), CameraDevice::kContinuous);
  EXPECT_DOUBLE_EQ(back->focusX(), 0.5);
  EXPECT_FALSE(back->subjectAreaChangeMonitoring());

  screen->setVideoScale(2, 1);
  tap(screen->topView()->toggleCameraBtn());
  // The switch gives the manager another device, so it is fetched anew; `back` still refers to the
  // old one.
  auto front = manager->device();
  ASSERT_EQ(front->position(), CameraDevice::kFront);
  EXPECT_EQ(manager->effectiveScale(), 1);
  // Focusing on the corner first makes the later 0.5 a real move and not just a starting value.
  screen->focusAndExpose({0, 0});
  front->subjectAreaDidChange();
  rt::RunLoop::main().drain();
  EXPECT_EQ(front->focusMode(), CameraDevice::kContinuous);  // the front camera returns to the centre too
  EXPECT_DOUBLE_EQ(front->focusX(), 0.5);
}

TEST_F(CameraViewControllerTest, WithOnlyABackCameraTheSwitchKeepsItAndResetsTheZoom) {
  CameraDevice::setFrontCameraPresent(false);
  open();
  screen->setVideoScale(2, 1);
  tap(screen->topView()->toggleCameraBtn());
  EXPECT_EQ(screen->camaraManager()->device()->position(), CameraDevice::kBack);
  // The device stays the same, yet the zoom still falls from 2 to 1, as it does after a real
  // switch.
  EXPECT_EQ(screen->camaraManager()->effectiveScale(), 1);
}

}  // namespace

TEST_F(CameraViewControllerTest, TheBackgroundStopsTheCameraAndTheReturnStartsItOnlyIfItRan) {
  auto& app = device::Application::shared();
  for (bool ranBefore : {true, false}) {
    SCOPED_TRACE(ranBefore);
    app.setApplicationState(device::ApplicationState::Active);
    open();
    ASSERT_TRUE(running());
    // In the second round the session is stopped by hand before the app leaves, so the return to
    // the foreground must leave it stopped.
    if (!ranBefore) screen->camaraManager()->session()->stopRunning();
    app.setApplicationState(device::ApplicationState::Background);
    EXPECT_FALSE(running());
    app.setApplicationState(device::ApplicationState::Active);
    EXPECT_EQ(running(), ranBefore);
    // The screen is closed at the end of each round, because the opener must be free before open()
    // can present the next one.
    tap(screen->bottomView()->backBtn());
    ASSERT_EQ(opener->presentedViewController(), nullptr);
  }
}
