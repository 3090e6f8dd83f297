/*
 * Connects one capture session to a preview and a delegate, both held weakly. setupSession comes
 * first: it creates session_, which the still, album and background code use without a null check.
 * The manager must already be owned by a shared_ptr then, since weak_from_this would otherwise be
 * empty and the callbacks would do nothing. Frames flow from the session to the preview, and
 * effectiveScale_ goes both to the preview and to the still's crop, so the two share one zoom.
 */
#include "drawing/screens/camera/CamaraManager.h"

#include <algorithm>

#include "drawing/screens/camera/CameraPreviewView.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/device/Application.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"

// The notification centre and the camera know this object by its raw address, so both
// registrations are taken back before it goes. The session is stopped before its output and input
// are removed.
CamaraManager::~CamaraManager() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (observed_) observed_->removeSubjectAreaObserver(this);
  if (session_) {
    session_->stopRunning();
    session_->removeOutput();
    session_->removeInput();
  }
}

std::shared_ptr<camera::CameraDevice> CamaraManager::device() const {
  return session_ ? session_->device() : nullptr;
}

// The access answer only records the result and tells the delegate; it does not start the session.
// Without a back camera, or if the input cannot be added, setup ends early and setupSessionFinish
// is not called.
void CamaraManager::setupSession() {
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  camera::CaptureSession::requestAccess([weak](bool granted) {
    auto manager = weak.lock();
    if (!manager) return;
    manager->deviceAuthorized_ = granted;
    if (!granted) ui::AlertView::create("提示", kRefusedMessage, nullptr, "确定")->show();
    if (auto delegate = manager->delegate_.lock()) delegate->deviceAuthorizationChanged(granted);
  });
  session_ = camera::CaptureSession::create();
  // Comes after session_ is set, because the handlers dereference it.
  observeApplication();
  auto back = camera::CameraDevice::deviceWithPosition(camera::CameraDevice::kBack);
  if (!back) {
    rt::Log::warn("build VideoInput occur error: no camera");
    return;
  }
  // The still takes the mode the flash panel shows: the back camera's own.
  flashMode_ = back->flashMode();
  session_->setFrameHandler(
      [weak](const std::shared_ptr<ui::Image>& frame) {
        if (auto manager = weak.lock()) manager->showPreview(frame);
      },
      rt::mainQueue());
  session_->setDevice(back);
  if (!session_->addInput()) return;
  observe(back);
  if (auto delegate = delegate_.lock()) delegate->setupSessionFinish();
}

void CamaraManager::observeApplication() {
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, device::Application::kDidEnterBackgroundNotification, nullptr,
                     [weak](const rt::Notification&) {
                       auto manager = weak.lock();
                       // Only a running session is marked for resuming. One already stopped, for
                       // instance while the album is open, stays stopped on return to the
                       // foreground.
                       if (!manager || !manager->session_->isRunning()) return;
                       manager->session_->stopRunning();
                       manager->pausedInBackground_ = true;
                     });
  center.addObserver(this, device::Application::kWillEnterForegroundNotification, nullptr,
                     [weak](const rt::Notification&) {
                       auto manager = weak.lock();
                       if (!manager || !manager->pausedInBackground_) return;
                       manager->pausedInBackground_ = false;
                       if (!manager->session_->isRunning()) manager->session_->startRunning();
                     });
}

void CamaraManager::showPreview(const std::shared_ptr<ui::Image>& frame) {
  if (auto preview = preview_.lock()) preview->setImage(frame);
}

void CamaraManager::observe(const std::shared_ptr<camera::CameraDevice>& device) {
  if (observed_) observed_->removeSubjectAreaObserver(this);
  observed_ = device;
  if (!device) return;
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  device->addSubjectAreaObserver(this, [weak](camera::CameraDevice&) {
    // Heard on the thread that saw the scene change; the camera is set on the main queue.
    rt::mainQueue()->async([weak] {
      if (auto manager = weak.lock())
        manager->focus(camera::CameraDevice::kContinuous, camera::CameraDevice::kContinuous, 0.5, 0.5, false);
    });
  });
}

// The chosen flash mode is written to the camera just before the shot, and only if the camera in
// use supports it, since flashMode_ survives a switch of camera. A failed lock is logged and the
// still is taken anyway, with the mode the camera already has.
void CamaraManager::snapStillImage() {
  auto camera = device();
  if (camera && camera->hasFlash() && camera->isFlashModeSupported(flashMode_)) {
    if (camera->lockForConfiguration()) {
      camera->setFlashMode(flashMode_);
      camera->unlockForConfiguration();
    } else {
      rt::Log::warn("setFlashMode occur error: the camera is locked");
    }
  }
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  session_->captureStill(effectiveScale_, [weak](const std::shared_ptr<ui::Image>& still) {
    auto manager = weak.lock();
    if (!manager || !still) return;
    if (auto preview = manager->preview_.lock()) {
      // The shutter: the picture goes dark and comes back.
      preview->setAlpha(0);
      ui::View::animateWithDuration(0.25, [preview] { preview->setAlpha(1); });
    }
    if (auto delegate = manager->delegate_.lock()) delegate->captureFinishWithImage(still, kPortrait);
  });
}

// x and y are fractions of the picture, 0.5 and 0.5 being the centre. One lock covers all the
// settings, so a refused lock leaves every one of them as it was.
void CamaraManager::focus(int focusMode, int exposeMode, double x, double y, bool monitor) {
  auto camera = device();
  if (!camera) return;
  if (!camera->lockForConfiguration()) {
    rt::Log::warn("Focus And Expose occur error: the camera is locked");
    return;
  }
  camera->setFocusMode(focusMode);
  camera->setFocusPoint(x, y);
  camera->setExposureMode(exposeMode);
  camera->setExposurePoint(x, y);
  camera->setSubjectAreaChangeMonitoring(monitor);
  camera->unlockForConfiguration();
}

// Converts the tap to fractions of the preview: (80, 120) in a 320 by 480 view becomes (0.25,
// 0.25). An empty preview returns early, as the division needs a nonzero size. Monitoring is
// switched on here and off again by the refocus that a scene change brings.
void CamaraManager::focusAndExposeAt(ui::Point point) {
  auto preview = preview_.lock();
  if (!preview) return;
  const ui::Size size = preview->bounds().size;
  if (size.width <= 0 || size.height <= 0) return;
  focus(camera::CameraDevice::kAuto, camera::CameraDevice::kAuto, point.x / size.width, point.y / size.height, true);
}

void CamaraManager::setVideoScale(double scale, double beginGestureScale) {
  const double upper = camera::CaptureSession::kMaxScaleAndCropFactor / 5;
  // The gesture's scale is relative to the zoom it began at: from 1.5, a scale of 0.5 asks for
  // 0.75 and gets 1. The lower bound is applied last, so the result is at least 1 whatever the
  // upper limit.
  effectiveScale_ = std::max(1.0, std::min(beginGestureScale * scale, upper));
  if (auto preview = preview_.lock()) preview->setEffectiveScale(effectiveScale_);
}

void CamaraManager::recoverVideoScale() {
  effectiveScale_ = 1;
  if (auto preview = preview_.lock()) preview->setEffectiveScale(1);
}

void CamaraManager::changCameraPosition() {
  auto current = device();
  if (!current) return;
  const int target = current->position() == camera::CameraDevice::kBack    ? camera::CameraDevice::kFront
                     : current->position() == camera::CameraDevice::kFront ? camera::CameraDevice::kBack
                                                                           : current->position();
  auto next = camera::CameraDevice::deviceWithPosition(target);
  // If the other side has no camera, the current one is set again and stays in use.
  session_->setDevice(next ? next : current);
  // The scene-change observer follows the camera in use.
  observe(session_->device());
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  // Queued, so on the main thread the zoom is reset after the delegate call below, which still
  // finds the old zoom.
  rt::mainQueue()->async([weak] {
    if (auto manager = weak.lock()) manager->recoverVideoScale();
  });
  if (auto delegate = delegate_.lock()) delegate->changCamaraPositionFinish();
}

void CamaraManager::showAlbum() {
  if (session_->isRunning()) session_->stopRunning();
  if (auto preview = preview_.lock()) preview->setAlpha(0);
  recoverVideoScale();
  std::weak_ptr<CamaraManager> weak = weak_from_this();
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    auto manager = weak.lock();
    if (!manager) return;
    // Done before the check for a picture, so that cancelling also brings the live camera back.
    // Without access the session stays stopped.
    if (!manager->session_->isRunning() && manager->deviceAuthorized_) manager->session_->startRunning();
    if (auto preview = manager->preview_.lock()) preview->setAlpha(1);
    if (!picked) {
      rt::Log::info("select image canceled");
      return;
    }
    if (auto delegate = manager->delegate_.lock()) delegate->didFinishedPickUpImage(picked);
  });
}
