/*
 * Drives the cameras and the capture session by hand: the tests set the permissions, feed the
 * frames and trigger the scene changes themselves. Access answers, stills and frames come back
 * through callbacks on the main queue, so the main run loop is drained before they are checked.
 * Camera settings are changed between lockForConfiguration() and unlockForConfiguration(). The
 * switches for access, lock refusal and the front camera are static, so they act beyond a single
 * session or device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/CameraDevice.h"
#include "platform/camera/CaptureSession.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"

namespace {

using camera::CameraDevice;
using camera::CaptureSession;

TEST(CaptureSessionCameraTest, TheBackCameraHasTheFlashAndIsTheFallbackWithoutAFrontOne) {
  auto back = CameraDevice::deviceWithPosition(CameraDevice::kBack);
  auto front = CameraDevice::deviceWithPosition(CameraDevice::kFront);
  ASSERT_TRUE(back && front);
  EXPECT_EQ(front->position(), CameraDevice::kFront);
  EXPECT_TRUE(back->hasFlash());
  EXPECT_FALSE(front->hasFlash());
  EXPECT_FALSE(front->isFlashModeSupported(CameraDevice::kFlashOn));

  // Configuration takes the lock; an unsupported mode changes nothing.
  back->setFlashMode(CameraDevice::kFlashOn);
  // Set without the lock, the mode stays at its starting value.
  EXPECT_EQ(back->flashMode(), CameraDevice::kFlashAuto);
  ASSERT_TRUE(back->lockForConfiguration());
  back->setFlashMode(CameraDevice::kFlashOn);
  // Sent after a supported mode, so the check below shows that On is kept and not replaced by a
  // default.
  back->setFlashMode(7);
  back->unlockForConfiguration();
  EXPECT_EQ(back->flashMode(), CameraDevice::kFlashOn);
  // The refusal is static and is lifted again at once; left on, it would also reject later locks.
  CameraDevice::setLockRefused(true);
  EXPECT_FALSE(back->lockForConfiguration());
  CameraDevice::setLockRefused(false);

  CameraDevice::setFrontCameraPresent(false);
  EXPECT_EQ(CameraDevice::devices().size(), 1U);
  // Compares pointers: the fallback is the same back camera object, not a second one like it.
  EXPECT_EQ(CameraDevice::deviceWithPosition(CameraDevice::kFront), back);
}

TEST(CaptureSessionCameraTest, ASceneChangeIsHeardOnlyWhileMonitoringIsOn) {
  auto back = CameraDevice::deviceWithPosition(CameraDevice::kBack);
  int heard = 0;
  // `this` serves as the key by which the observer is removed again below.
  back->addSubjectAreaObserver(this, [&](CameraDevice&) { ++heard; });
  back->subjectAreaDidChange();
  ASSERT_TRUE(back->lockForConfiguration());
  back->setSubjectAreaChangeMonitoring(true);
  // Each coordinate is held between 0 and 1 on its own: 1.5 becomes 1 and -1 becomes 0.
  back->setFocusPoint(1.5, -1);  // clamped into the picture
  back->unlockForConfiguration();
  EXPECT_EQ(back->focusX(), 1);
  EXPECT_EQ(back->focusY(), 0);
  back->subjectAreaDidChange();
  back->removeSubjectAreaObserver(this);
  back->subjectAreaDidChange();
  // Of three changes, the first came before monitoring was on and the third after the observer was
  // removed, so only the middle one is heard.
  EXPECT_EQ(heard, 1);
}

TEST(CaptureSessionCameraTest, AccessIsAnsweredOnTheMainQueueAtOnceOrWhenTheUserAnswersLater) {
  struct Case {
    CaptureSession::Access access;
    int answeredAtOnce;  // -1: not yet
  };
  for (const Case& c : {Case{CaptureSession::Access::Granted, 1}, Case{CaptureSession::Access::Refused, 0},
                        Case{CaptureSession::Access::Asking, -1}}) {
    CaptureSession::setAccess(c.access);
    // -1 stands for no answer yet, which keeps a missing answer apart from a refusal, 0. The
    // callback refers to this variable, and the Asking case is answered before the loop round
    // ends.
    int answer = -1;
    CaptureSession::requestAccess([&](bool granted) { answer = granted ? 1 : 0; });
    EXPECT_EQ(answer, -1);  // never within the question
    rt::RunLoop::main().drain();
    EXPECT_EQ(answer, c.answeredAtOnce);
    if (c.access != CaptureSession::Access::Asking) continue;
    CaptureSession::answerAccess(true);
    // The user's answer, too, reaches the callback only through the main queue.
    rt::RunLoop::main().drain();
    EXPECT_EQ(answer, 1);
    // Later questions are answered at once with what the user said.
    CaptureSession::requestAccess([&](bool granted) { answer = granted ? 2 : 0; });
    rt::RunLoop::main().drain();
    // 2 marks the second question's callback; the first one would have left 1.
    EXPECT_EQ(answer, 2);
  }
}

TEST(CaptureSessionCameraTest, AStillIsTheLastFrameCroppedAroundItsCentreByTheZoom) {
  auto session = CaptureSession::create();
  std::vector<std::shared_ptr<ui::Image>> stills;
  // Draining after each request delivers its still, so `stills` is in call order: 0 before
  // running, then the zooms 1, 2 and 100.
  auto take = [&](double factor) {
    session->captureStill(factor, [&](const std::shared_ptr<ui::Image>& still) { stills.push_back(still); });
    rt::RunLoop::main().drain();
  };
  take(1);  // not running: nothing seen
  ASSERT_TRUE(session->addInput());
  session->startRunning();
  // A frame white on the left half, black on the right.
  ui::GraphicsContext context({400, 300}, 1, true);
  context.setFillColor(ui::Color::black());
  // Only x from 200 to 400 is painted; the left half keeps the white the context starts with.
  context.fillRect({200, 0, 200, 300});
  auto frame = context.makeImage();
  EXPECT_FALSE(session->captureFrame(frame));  // no output: the frame goes nowhere, yet the camera saw it
  take(1);
  take(2);
  take(100);  // bounded by the crop limit
  ASSERT_EQ(stills.size(), 4U);
  // A session that has seen nothing still answers the request, with a null image, which is why
  // four entries are counted.
  EXPECT_EQ(stills[0], nullptr);
  ASSERT_TRUE(stills[1] && stills[2] && stills[3]);
  EXPECT_EQ(stills[1]->size(), (ui::Size{400, 300}));
  // Zoom 2 halves both sides, 400x300 to 200x150, and keeps x from 100 to 300 of the frame. Pixel
  // 10 is then x 110, on the white side, and pixel 190 is x 290, on the black side.
  EXPECT_EQ(stills[2]->size(), (ui::Size{200, 150}));
  EXPECT_EQ(stills[2]->pixelAt(10, 75).r, 255);
  EXPECT_EQ(stills[2]->pixelAt(190, 75).r, 0);
  // A zoom of 100 taken literally would leave a width of 4. About 25 means the factor was held
  // near 400 / 25 = 16.
  EXPECT_NEAR(stills[3]->size().width, 25, 1);
  // No device was ever set, so the back camera is the session's default.
  EXPECT_EQ(session->device()->position(), CameraDevice::kBack);
}

// Until something is fed, the output sees each camera's own scene: at the
// start and at every switch, so a person sees the switch; a fed frame ends it.
TEST(CaptureSessionCameraTest, EachCameraShowsItsOwnSceneUntilAFrameIsFed) {
  auto session = CaptureSession::create();
  std::vector<std::shared_ptr<ui::Image>> shown;
  session->setFrameHandler([&](const std::shared_ptr<ui::Image>& frame) { shown.push_back(frame); },
                           rt::mainQueue());
  auto back = CameraDevice::deviceWithPosition(CameraDevice::kBack);
  auto front = CameraDevice::deviceWithPosition(CameraDevice::kFront);
  session->setDevice(back);
  ASSERT_TRUE(session->addInput());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(shown.empty()) << "nothing is seen before the session runs";
  session->startRunning();
  rt::RunLoop::main().drain();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0]->pixelAt(10, 10), (ui::Rgba{135, 190, 235, 255})) << "sky behind";
  session->setDevice(front);
  rt::RunLoop::main().drain();
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_NE(shown[1]->argb32(), shown[0]->argb32()) << "the front camera sees another scene";
  // The same image object that the handler received, not a copy.
  EXPECT_EQ(session->currentFrame(), shown[1]);
  session->setDevice(front);
  rt::RunLoop::main().drain();
  EXPECT_EQ(shown.size(), 2U) << "the same camera again shows nothing new";

  ui::GraphicsContext context({40, 30}, 1, true);
  // True here because a frame handler is set; the session without one, in the test above, returned
  // false.
  ASSERT_TRUE(session->captureFrame(context.makeImage()));
  rt::RunLoop::main().drain();
  ASSERT_EQ(shown.size(), 3U);
  session->setDevice(back);
  rt::RunLoop::main().drain();
  EXPECT_EQ(shown.size(), 3U) << "once fed, the cameras see what is fed";
  // The fed frame stays current across the switch to the back camera, so that camera's own scene
  // does not return.
  EXPECT_EQ(session->currentFrame(), shown[2]);
}

}  // namespace
