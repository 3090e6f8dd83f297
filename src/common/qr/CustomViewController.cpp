/*
 * Runs a scanning screen around one capture session. Frames and picked pictures both pass through
 * decodeImage() off the main queue; decoded() then takes the result on the main queue and hands an
 * accepted text to QRlink(), which picks the page, request or alert. isScanning_ decides whether a
 * text counts, backFromPick_ whether a missing code is worth an alert, and alertShow_ whether one
 * of the screen's own alerts is up. Capture stops at each accepted text, so the alert and request
 * callbacks are what start it again while the screen stays visible.
 */
#include "common/qr/CustomViewController.h"

#include <atomic>

#include "common/base/ControlActions.h"
#include "common/qr/QRCodeReader.h"
#include "common/qr/QRResultRouting.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// One direction for every older scanner, reset downwards by each new one.
std::atomic<bool> olderScanLineDown{true};

// viewDidLoad() and moveScanLine() both choose their coordinates by this test, so the line's start
// and its two end positions have to be changed together.
bool olderScannerShortScreen() { return ui::Screen::mainScreen().bounds().size.height == 480; }

constexpr double kOlderTopBarHeight = 64;

}  // namespace

bool CustomViewController::scanLineMovesDown() { return olderScanLineDown; }

// The alert loses its delegate before it is dismissed, so the dismissal cannot report to an object
// that is being destroyed. The request is likewise cancelled here rather than left to finish for a
// screen that is gone.
CustomViewController::~CustomViewController() {
  rt::cancelPreviousPerformRequests(this);
  if (kelpaRequest_) kelpaRequest_->clearDelegatesAndCancel();
  if (captureSession_) {
    captureSession_->stopRunning();
    captureSession_->removeInput();
  }
  if (auto alert = alertview_.lock(); alert && alertShow_) {
    alert->setDelegate(nullptr);
    alert->dismissWithClickedButtonIndex(0, false);
  }
}

void CustomViewController::init() {
  SVUIViewController::init();
  // The flag is shared between instances, so a scanner that closed while its line was due to move
  // up would otherwise pass that direction on to the next one.
  olderScanLineDown = true;
}

void CustomViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = std::static_pointer_cast<CustomViewController>(shared_from_this());
  initCapture();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const bool shortScreen = olderScannerShortScreen();
  setTitle("扫一扫");

  auto topBar = ui::View::create({0, 0, 320, kOlderTopBarHeight});
  topBar->setBackgroundColor(ui::Color::black());
  topBar->setAlpha(0.9);
  auto cancel = ui::Button::create({2, 22, 40, 40});
  cancel->setImage(ui::Image::named("base_fanhui_normal"), ui::ControlStateNormal);
  cancel->setImage(ui::Image::named("base_fanhui_press"), ui::ControlStateHighlighted);
  onTouchUpInside(cancel, self, &CustomViewController::pressCancelButton);
  topBar->addSubview(cancel);
  auto title = ui::View::make<ui::Label>({110, 22, 100, 40});
  title->setBackgroundColor(ui::Color::clear());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("扫一扫");
  title->setFont(ui::Font::boldSystemFont(20));
  title->setTextColor(ui::Color::whiteColor());
  topBar->addSubview(title);
  view()->addSubview(topBar);

  // On a 480-point screen a shorter background is used, and the line and the hint inside it both
  // sit 63 points higher than on taller screens.
  auto frame = ui::View::make<ui::ImageView>({0, kOlderTopBarHeight, screen.width, shortScreen ? 368.0 : 455.0});
  frame->setImage(ui::Image::named(shortScreen ? "Zxing_bg" : "Zxing_bg5"));
  frame->setUserInteractionEnabled(false);
  // The line starts at the upper end position of moveScanLine(), so the first downward move covers
  // the full 210 points.
  scanImageView_ = ui::View::make<ui::ImageView>({48, shortScreen ? 27.0 : 90.0, 224, 8});
  scanImageView_->setImage(ui::Image::named("Zxing_line@2x"));
  frame->addSubview(scanImageView_);
  auto hint = ui::View::make<ui::Label>({15, shortScreen ? 287.0 : 350.0, 290, 50});
  hint->setBackgroundColor(ui::Color::clear());
  hint->setNumberOfLines(2);
  hint->setFont(ui::Font::systemFont(14));
  hint->setTextColor(ui::Color::whiteColor());
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setText("将二维码图像置于取景框内，即可自动扫描");
  frame->addSubview(hint);
  view()->addSubview(frame);

  // The sum comes to the screen height less 49, the bar's own height: on a 568-point screen the
  // bar starts at 519 and ends at the bottom edge.
  auto bottom = ui::View::make<ui::ImageView>({0, screen.height - 113 + kOlderTopBarHeight, screen.width, 49});
  bottom->setUserInteractionEnabled(true);
  bottom->setBackgroundColor(ui::Color::black());
  bottom->setAlpha(0.9);
  const auto pressed = ui::Image::named("Zxing_pic_push@2x")->stretchableImage(5, 5);
  albumButton_ = ui::Button::create({12, 6, 91, 37});
  albumButton_->setTitle("相册", ui::ControlStateNormal);
  albumButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  albumButton_->setBackgroundImage(pressed, ui::ControlStateHighlighted);
  onTouchUpInside(albumButton_, self, &CustomViewController::pressPhotoLibraryButton);
  bottom->addSubview(albumButton_);
  myCardButton_ = ui::Button::create({217, 6, 91, 37});
  myCardButton_->setTitle("我的二维码", ui::ControlStateNormal);
  myCardButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  myCardButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  myCardButton_->setBackgroundImage(pressed, ui::ControlStateHighlighted);
  onTouchUpInside(myCardButton_, self, &CustomViewController::pressButton);
  bottom->addSubview(myCardButton_);
  view()->addSubview(bottom);

  setBarTitle("扫一扫");
  setBarLeftTarget(self, &CustomViewController::back);
  // viewDidAppear() cancels this move before it schedules its own, so only one chain of moves
  // runs.
  scheduleScanLine(500);
}

// Only prepares the session; startCapture() sets it running once the screen has appeared. The
// result of addInput() is kept so that startCapture() can tell the user when no camera could be
// attached.
void CustomViewController::initCapture() {
  captureSession_ = camera::CaptureSession::create();
  captureAttached_ = captureSession_->addInput();
  // The session belongs to this object and keeps the handler, so a strong pointer here would keep
  // both alive for good.
  std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
  captureSession_->setFrameHandler(
      [weak](const std::shared_ptr<ui::Image>& frame) {
        auto alive = weak.lock();
        if (alive && frame) alive->decodeImage(frame);
      },
      // In order, one after another, as a camera delivers them: the first
      // code seen is the one that counts.
      rt::SerialQueue::create("qr.frames"));
}

// The image must not be null, as it is dereferenced at once; both callers check it first. The
// decoding blocks the calling thread, so callers run it away from the main queue.
void CustomViewController::decodeImage(const std::shared_ptr<ui::Image>& image) {
  std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
  // Decoded where it is called (the frames' serial queue); the answer is
  // decided on the main queue, where only the first code while scanning counts.
  auto text = QRCodeReader::decode(*image, true);
  rt::mainQueue()->async([weak, text] {
    if (auto alive = weak.lock()) alive->decoded(text);
  });
}

void CustomViewController::decoded(const std::optional<std::string>& text) {
  // Read and cleared together, so one pick leads to at most one "no code" alert.
  const bool fromPick = backFromPick_;
  backFromPick_ = false;
  if (text) {
    // Frames already being decoded when the capture stopped can still deliver a text; they end
    // here, so one code is not routed twice.
    if (!isScanning_) return;
    stopCapture();
    QRlink(*text);
    return;
  }
  // Most camera frames hold no code, so an empty result stays silent unless a picked picture was
  // awaited.
  if (!fromPick) return;
  if (auto shown = alertview_.lock(); shown && alertShow_) {
    // Without a delegate the old alert's dismissal can neither clear alertShow_ nor restart the
    // capture while the new alert is going up.
    shown->setDelegate(nullptr);
    shown->dismissWithClickedButtonIndex(0, false);
  }
  showAlert("没有发现二维码", "");
}

void CustomViewController::showAlert(const std::string& title, const std::string& message) {
  // The delegate interface is a second base class beside the controller's, so the pointer is
  // converted by a dynamic cast across the two.
  auto alert = ui::AlertView::create(title, message,
                                     std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "确定");
  alertview_ = alert;
  alertShow_ = true;
  alert->show();
}

void CustomViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void CustomViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  startCapture();
  // Drops the move scheduled in viewDidLoad() or left from an earlier appearance; without this,
  // two chains would flip the direction flag in turn.
  rt::cancelPreviousPerformRequests(this);
  scheduleScanLine(500);
}

void CustomViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  // Also clears isScanning_, so a frame result that arrives after the screen was covered opens
  // nothing.
  stopCapture();
}

void CustomViewController::viewDidDisappear(bool animated) {
  SVUIViewController::viewDidDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void CustomViewController::startCapture() {
  // Set before the session check because decoded() tests this flag for picked pictures too, which
  // need no camera.
  isScanning_ = true;
  if (!captureSession_) return;
  captureSession_->startRunning();
  // stopCapture() removes the input, so a restart normally has to attach the camera again.
  if (!captureSession_->hasInput()) captureAttached_ = captureSession_->addInput();
  if (!captureAttached_) {
    // This alert gets no delegate on purpose: with one, its dismissal would call startCapture(),
    // which would fail again and show the same alert without end.
    ui::AlertView::create("提示", "照相机不可用,可能在'隐私->相机'中未授权", nullptr, "确定")->show();
  }
}

void CustomViewController::stopCapture() {
  isScanning_ = false;
  if (!captureSession_) return;
  captureSession_->stopRunning();
  captureSession_->removeInput();
}

// The delayed call holds the screen weakly and is registered under it, so
// cancelPreviousPerformRequests(this) can withdraw it.
void CustomViewController::scheduleScanLine(int milliseconds) {
  std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
  rt::performAfterDelay(weak, "moveScanLine", std::chrono::milliseconds(milliseconds), [weak] {
    if (auto alive = weak.lock()) alive->moveScanLine();
  });
}

// Each call makes one move, flips the shared direction and schedules the next, so the chain goes
// on until it is cancelled or the screen is gone. On a tall screen y goes from 90 to 300, then
// back to 90.
void CustomViewController::moveScanLine() {
  const bool shortScreen = olderScannerShortScreen();
  const bool down = olderScanLineDown;
  const double y = down ? (shortScreen ? 237.0 : 300.0) : (shortScreen ? 27.0 : 90.0);
  olderScanLineDown = !down;
  auto line = scanImageView_;
  ui::View::animateWithDuration(2.0, [line, y] { line->setFrame({48, y, 224, 8}); });
  // The move takes 2.0 s and the next begins after 2.2 s, which leaves the line resting 0.2 s at
  // each end.
  scheduleScanLine(2200);
}

void CustomViewController::pressPhotoLibraryButton() {
  std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    auto self = weak.lock();
    if (!self || !picked) return;  // a cancel only closes the picker
    // Capture may have been stopped in the meantime, and decoded() drops a text while this flag is
    // false, so it is raised before the picture is decoded.
    self->isScanning_ = true;
    self->backFromPick_ = true;
    rt::globalQueue()->async([weak, picked] {
      if (auto alive = weak.lock()) alive->decodeImage(picked);
    });
  });
}

void CustomViewController::pressButton() {
  // A second tap within the 200 ms replaces the first, so one page opens. It also ends the scan
  // line's chain, which viewDidAppear() starts anew on return.
  rt::cancelPreviousPerformRequests(this);
  std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
  rt::performAfterDelay(weak, "commitChange", std::chrono::milliseconds(200), [weak] {
    if (auto alive = weak.lock()) alive->commitChange();
  });
}

void CustomViewController::commitChange() {
  QRResultRouting::openOwnCard(navigationController());
}

void CustomViewController::pressCancelButton() {
  rt::cancelPreviousPerformRequests(this);
  back();
}

void CustomViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The two special prefixes are tested before the general search for a web address, which could
// otherwise send such a link straight to the browser. decoded() has already stopped the capture
// when this runs.
void CustomViewController::QRlink(const std::string& text) {
  if (text.starts_with(SVCustomIos7ViewController::cardPrefix())) {
    // A card request is still under way: this code is dropped and the capture, stopped for it,
    // resumes.
    if (kelpaRequest_) {
      startCapture();
      return;
    }
    showWaitingWithTitle("", true);
    kelpaRequest_ = net::HttpRequest::requestWithURL(text + "&app=kelpa");
    kelpaRequest_->setTimeOutSeconds(SVCustomIos7ViewController::kCardRequestTimeOut);
    // The request is held by this object and keeps both blocks, so they capture the screen weakly
    // to avoid a cycle.
    std::weak_ptr<CustomViewController> weak = std::static_pointer_cast<CustomViewController>(shared_from_this());
    kelpaRequest_->setCompletionBlock([weak](net::HttpRequest& request) {
      if (auto alive = weak.lock()) alive->cardReplied(request);
    });
    kelpaRequest_->setFailedBlock([weak](net::HttpRequest& request) {
      if (auto alive = weak.lock()) alive->cardFailed(request);
    });
    kelpaRequest_->startAsynchronous();
    return;
  }
  if (text.starts_with(SVCustomIos7ViewController::videoPrefix())) {
    if (auto jump = SVCommonServe::getLoginJumpUrlStringWithUrl(text)) QRResultRouting::openInBrowser(navigationController(), *jump);
    return;
  }
  if (auto address = QRResultRouting::firstWebAddress(text)) {
    QRResultRouting::openInBrowser(navigationController(), *address);
    return;
  }
  if (!alertShow_) showAlert("扫描结果", text);
}

void CustomViewController::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long /*buttonIndex*/) {
  alertview_.reset();
}

// Clearing the flag lets QRlink() show its next result, and the capture that was stopped for the
// text shown resumes. The click callback only forgets the alert.
void CustomViewController::alertViewWillDismissWithButtonIndex(ui::AlertView& /*alert*/, long /*buttonIndex*/) {
  alertShow_ = false;
  startCapture();
}


void CustomViewController::cardReplied(net::HttpRequest& request) {
  if (progress()) progress()->hide(true);
  // Only the current request's reply may open a page. Dropping it afterwards matters, since
  // QRlink() refuses new card codes while kelpaRequest_ is set.
  if (kelpaRequest_.get() != &request) return;
  kelpaRequest_.reset();
  const auto card = QRResultRouting::cardFromReply(request);
  if (card) QRResultRouting::openCardPage(navigationController(), *card);
}

void CustomViewController::cardFailed(net::HttpRequest& request) {
  if (progress()) progress()->hide(true);
  showErrorWithTitle("请求失败", true);
  if (kelpaRequest_.get() == &request) kelpaRequest_.reset();
  // No page opens after a failure, so the scanner resumes and the same card can be tried again.
  startCapture();
}

