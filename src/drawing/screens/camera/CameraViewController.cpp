/*
 * Builds the camera screen from a full-size preview, two bars and a camera manager, and relays
 * events between them. The controller is the delegate of all four: taps and gestures arrive here
 * and go on to the manager, and the manager's photo, picked image or change of access comes back
 * through callbacks. viewDidLoad has to run before the rest, because the other methods use the
 * views and the manager it creates, mostly without a check. The camera is started only in
 * startCamera and stopped only in stopSession.
 */
#include "drawing/screens/camera/CameraViewController.h"

#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kCameraTopBar = 50;
constexpr double kCameraBottomBar = 60;

}  // namespace

// shared_from_this yields a pointer to the base class, hence the cast down. viewDidLoad needs the
// full type to convert it to each delegate interface.
std::shared_ptr<CameraViewController> CameraViewController::self() {
  return std::static_pointer_cast<CameraViewController>(shared_from_this());
}

void CameraViewController::viewDidLoad() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double w = screen.size.width;
  const double h = screen.size.height;
  view()->setBackgroundColor(ui::Color::black());
  auto me = self();
  previewView_ = ui::View::make<CameraPreviewView>({0, 0, w, h});
  previewView_->setDelegate(std::static_pointer_cast<CameraPreviewDelegate>(me));
  // Added before the bars so that they are drawn over the picture; the preview spans the whole
  // screen, including the area beneath them.
  view()->addSubview(previewView_);
  topView_ = ui::View::make<CameraTopView>({0, 0, w, kCameraTopBar});
  topView_->setDelegate(std::static_pointer_cast<CameraTopViewDelegate>(me));
  topView_->titleLabel()->setText(title());
  topView_->setBackgroundColor(ui::Color::white(0, 0.5));
  view()->addSubview(topView_);
  // Sits flush with the lower edge: on a view 568 points high it starts at 508 and ends at 568.
  bottomView_ = ui::View::make<CameraBottomView>({0, h - kCameraBottomBar, w, kCameraBottomBar});
  bottomView_->setDelegate(std::static_pointer_cast<CameraBottomViewDelegate>(me));
  bottomView_->setBackgroundColor(ui::Color::white(0, 0.5));
  view()->addSubview(bottomView_);

  camaraManager_ = std::make_shared<CamaraManager>();
  camaraManager_->setPreviewView(previewView_);
  camaraManager_->setDelegate(std::static_pointer_cast<CamaraManagerDelegate>(me));
  camaraManager_->setupSession();
}

void CameraViewController::viewWillAppear(bool /*animated*/) { previewView_->setAlpha(0); }

void CameraViewController::viewDidAppear(bool /*animated*/) {
  // Set before startCamera and cleared on disappearing, so an authorization answer that arrives
  // while the screen is not up starts nothing.
  appeared_ = true;
  auto preview = previewView_;
  ui::View::animateWithDuration(0.25, [preview] { preview->setAlpha(1); });
  startCamera();
}

void CameraViewController::viewDidDisappear(bool /*animated*/) {
  appeared_ = false;
  stopSession();
}

// May run more than once per appearance, on showing and again on an authorization change, so each
// step has to bear repeating; a running session is not started again.
void CameraViewController::startCamera() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  if (!camaraManager_->deviceAuthorized()) {
    bottomView_->takePhotoBtn()->setEnabled(false);
    rt::Log::info("camaraManager deviceAuthorized was failure.");
    return;
  }
  bottomView_->takePhotoBtn()->setEnabled(true);
  const auto& session = camaraManager_->session();
  if (!session->isRunning()) session->startRunning();
  // Fills an empty preview with the session's current frame at once; a picture already shown is
  // left alone.
  if (auto frame = session->currentFrame(); frame && !previewView_->image()) previewView_->setImage(frame);
}

void CameraViewController::deviceAuthorizationChanged(bool /*authorized*/) {
  // An answer that comes while the screen is up takes effect at once.
  if (appeared_) startCamera();
}

void CameraViewController::stopSession() {
  // The manager is null until viewDidLoad has run, so that is tested before its session is
  // touched.
  if (camaraManager_ && camaraManager_->session()->isRunning()) camaraManager_->session()->stopRunning();
}

void CameraViewController::setVideoScale(double scale, double beginGestureScale) {
  camaraManager_->setVideoScale(scale, beginGestureScale);
}

void CameraViewController::focusAndExpose(ui::Point point) { camaraManager_->focusAndExposeAt(point); }

void CameraViewController::captureFinishWithImage(const std::shared_ptr<ui::Image>& image, int orientation) {
  // The receiver may dismiss this screen and drop the last outside reference to it; this one keeps
  // the controller alive until the call returns.
  auto keep = self();
  stopSession();
  if (auto receiver = delegate.lock()) receiver->captureFinish(*this, image, orientation);
}

void CameraViewController::didFinishedPickUpImage(const std::shared_ptr<ui::Image>& image) {
  auto keep = self();
  stopSession();
  if (auto receiver = delegate.lock()) receiver->didFinishedPickUpWithCameraViewController(*this, image);
}

void CameraViewController::changeFlashMode(int mode) { camaraManager_->setFlashMode(mode); }
void CameraViewController::changCameraPosition() { camaraManager_->changCameraPosition(); }
void CameraViewController::takePhoto() { camaraManager_->snapStillImage(); }
void CameraViewController::showAlbum() { camaraManager_->showAlbum(); }

void CameraViewController::backTo() {
  stopSession();
  dismissViewControllerAnimated(true);
}
