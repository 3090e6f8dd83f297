/*
 * Drives a camera scan and turns the first decoded text into a page, a request or an alert.
 * Loading builds the views and the session; appearing and disappearing start and stop the capture.
 * A decoded frame passes through frameDecoded to QRlink, while a picked picture is decoded
 * separately and joins at QRlink. isScanning_ is the shared gate: it drops late frames and ends
 * the scan line's self-repeating animation. Delayed calls and callbacks hold the controller
 * weakly, so they do nothing once it is gone.
 */
#include "common/qr/SVCustomIos7ViewController.h"

#include "common/base/ControlActions.h"
#include "common/qr/QRCodeReader.h"
#include "common/qr/QRResultRouting.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/support/SharedInstance.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// Both hosts start as loopback, so links of other hosts match neither prefix until the setters
// have run.
struct QRHosts {
  std::string card = "127.0.0.1";
  std::string video = "127.0.0.1";
};

// Returns a reference, so the static setters change the same object the prefix builders read.
QRHosts& qrHosts() { return *SharedInstance<QRHosts>::get(); }

// Exactly 480 points selects the short layout; any other height, such as 568, gets the tall one.
bool qrIsShortScreen() { return ui::Screen::mainScreen().bounds().size.height == 480; }

}  // namespace

// The host is placed unchanged between the scheme and the path, so it must come without scheme or
// slash; a port may follow it.
void SVCustomIos7ViewController::setCardHost(std::string host) { qrHosts().card = std::move(host); }
void SVCustomIos7ViewController::setVideoHost(std::string host) { qrHosts().video = std::move(host); }
// Built anew at each call, so a changed host already counts for the next text that QRlink tests.
std::string SVCustomIos7ViewController::cardPrefix() { return "http://" + qrHosts().card + "/qr/card/"; }
std::string SVCustomIos7ViewController::videoPrefix() { return "http://" + qrHosts().video + "/videoapp/home"; }

// Ends what may still be pending: delayed calls, the card request and the capture. session_ is
// null if the view never loaded. The capture stops before its input and output are taken away, the
// same order as in stopCapture.
SVCustomIos7ViewController::~SVCustomIos7ViewController() {
  rt::cancelPreviousPerformRequests(this);
  if (kelpaRequest_) kelpaRequest_->clearDelegatesAndCancel();
  if (session_) {
    session_->stopRunning();
    session_->removeInput();
    session_->removeOutput();
  }
}

void SVCustomIos7ViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // shared_from_this needs a controller already owned by a shared_ptr, so this setup can't move
  // into a constructor.
  auto self = std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const bool shortScreen = qrIsShortScreen();
  setTitle("扫一扫");
  view()->setBackgroundColor(ui::Color::white(0.9, 1));

  auto topBar = ui::View::create({0, 0, 320, 64});
  topBar->setBackgroundColor(ui::Color::black());
  topBar->setAlpha(0.9);
  auto back = ui::Button::create({2, 22, 40, 40});
  back->setImage(ui::Image::named("base_fanhui_normal"), ui::ControlStateNormal);
  back->setImage(ui::Image::named("base_fanhui_press"), ui::ControlStateHighlighted);
  onTouchUpInside(back, self, &SVCustomIos7ViewController::backTo);
  topBar->addSubview(back);
  // Centred for a 320-point bar: 110 plus half of 100 is 160.
  auto title = ui::View::make<ui::Label>({110, 21, 100, 40});
  title->setBackgroundColor(ui::Color::clear());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("扫一扫");
  title->setFont(ui::Font::boldSystemFont(20));
  title->setTextColor(ui::Color::whiteColor());
  topBar->addSubview(title);
  view()->addSubview(topBar);

  // The frame starts under the 64-point top bar and reaches down to the bottom bar. On a 568-point
  // screen 64 + 455 = 519, which is 568 - 49; on a 480-point one it ends at 432, one point beneath
  // the bar that starts at 431.
  scanFrame_ = ui::View::make<ui::ImageView>({0, 64, screen.width, shortScreen ? 368.0 : 455.0});
  scanFrame_->setImage(ui::Image::named(shortScreen ? "Zxing_bg" : "Zxing_bg5"));
  scanFrame_->setUserInteractionEnabled(false);
  // The starting height, 27 or 90, must equal the upper stop in moveScanLine, or the line jumps at
  // its first animation.
  scanImageView_ = ui::View::make<ui::ImageView>({48, shortScreen ? 27.0 : 90.0, 224, 8});
  scanImageView_->setImage(ui::Image::named("Zxing_line@2x"));
  scanFrame_->addSubview(scanImageView_);
  auto hint = ui::View::make<ui::Label>({15, shortScreen ? 287.0 : 350.0, 290, 50});
  hint->setBackgroundColor(ui::Color::clear());
  hint->setNumberOfLines(2);
  hint->setFont(ui::Font::systemFont(14));
  hint->setTextColor(ui::Color::whiteColor());
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setText("将二维码图像置于取景框内，即可自动扫描");
  scanFrame_->addSubview(hint);
  view()->addSubview(scanFrame_);

  auto bottom = ui::View::make<ui::ImageView>({0, screen.height - 49, screen.width, 49});
  // Set explicitly because the two buttons sit inside this image view and need its touches.
  bottom->setUserInteractionEnabled(true);
  bottom->setBackgroundColor(ui::Color::black());
  bottom->setAlpha(0.9);
  albumButton_ = ui::Button::create({12, 6, 91, 37});
  albumButton_->setTitle("相册", ui::ControlStateNormal);
  albumButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  onTouchUpInside(albumButton_, self, &SVCustomIos7ViewController::pressPhotoLibraryButton);
  bottom->addSubview(albumButton_);
  // Mirrors the album button: 217 + 91 = 308 leaves the same 12-point margin on a 320-point width.
  myCardButton_ = ui::Button::create({217, 6, 91, 37});
  myCardButton_->setTitle("我的二维码", ui::ControlStateNormal);
  myCardButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  myCardButton_->titleLabel()->setFont(ui::Font::systemFont(14));
  myCardButton_->setBackgroundImage(ui::Image::named("Zxing_pic_push@2x")->stretchableImage(5, 5),
                                    ui::ControlStateHighlighted);
  onTouchUpInside(myCardButton_, self, &SVCustomIos7ViewController::pressButton);
  bottom->addSubview(myCardButton_);
  view()->addSubview(bottom);

  setBarTitle("扫一扫");
  setBarLeftTarget(self, &SVCustomIos7ViewController::backTo);
  setupCamera();
}

// The session is kept even when no input can be added; the user then sees an alert, and no frame
// handler is installed.
void SVCustomIos7ViewController::setupCamera() {
  session_ = camera::CaptureSession::create();
  if (!session_->canAddInput()) {
    ui::AlertView::create("提示", "照相机不可用,可能在'隐私->相机'中未授权", nullptr, "确定")->show();
  } else {
    session_->addInput();
    // The controller owns the session and the session keeps the handler, so a strong capture would
    // make a cycle.
    std::weak_ptr<SVCustomIos7ViewController> weak =
        std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
    // Frames arrive on a global queue; the decode runs there and reports on the main queue.
    session_->setFrameHandler(
        [weak](const std::shared_ptr<ui::Image>& frame) {
          auto text = QRCodeReader::decode(*frame, false);
          if (!text) return;
          // The weak pointer is locked only inside the main-queue block, so the decoding queue
          // never holds the controller and scanning state is touched on the main queue alone.
          rt::mainQueue()->async([weak, text] {
            if (auto alive = weak.lock()) alive->frameDecoded(text);
          });
        },
        rt::globalQueue());
  }
  session_->startRunning();
}

void SVCustomIos7ViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  // Also runs when a page pushed from here is popped again, which is how scanning resumes after a
  // result was opened.
  startCapture();
}

void SVCustomIos7ViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  stopCapture();
}

// Counterpart of stopCapture, which removes the input; it therefore has to be added again here.
// The canAddInput test covers the first appearance, when setupCamera has already added one.
void SVCustomIos7ViewController::startCapture() {
  isScanning_ = true;
  if (!session_) return;
  session_->startRunning();
  if (session_->canAddInput()) session_->addInput();
  // Without this, a second start would leave two moveScanLine chains flipping BLine_ against each
  // other. Having no name, it also drops a pending commitChange.
  rt::cancelPreviousPerformRequests(this);
  std::weak_ptr<SVCustomIos7ViewController> weak =
      std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
  rt::performAfterDelay(weak, "moveScanLine", std::chrono::milliseconds(500), [weak] {
    if (auto alive = weak.lock()) alive->moveScanLine();
  });
}

// The flag falls before the session is touched, so results already queued for the main queue are
// ignored by frameDecoded.
void SVCustomIos7ViewController::stopCapture() {
  isScanning_ = false;
  if (!session_) return;
  session_->stopRunning();
  session_->removeInput();
}

// Each call animates to one end, flips BLine_ and schedules the next call. On a tall screen the
// first call targets 90, where the line already stands, so visible movement begins with the second
// call, towards 300; the third returns to 90.
void SVCustomIos7ViewController::moveScanLine() {
  const bool shortScreen = qrIsShortScreen();
  const double y = BLine_ ? (shortScreen ? 237.0 : 300.0) : (shortScreen ? 27.0 : 90.0);
  BLine_ = !BLine_;
  // The animation gets its own reference to the line view, not to the controller.
  auto line = scanImageView_;
  ui::View::animateWithDuration(2.0, [line, y] { line->setFrame({48, y, 224, 8}); });
  if (!isScanning_) return;
  std::weak_ptr<SVCustomIos7ViewController> weak =
      std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
  // 2200 ms is the 2-second sweep plus a 0.2-second rest. The flag is tested again on firing, as
  // scanning may have stopped during the wait.
  rt::performAfterDelay(weak, "moveScanLine", std::chrono::milliseconds(2200), [weak] {
    if (auto alive = weak.lock(); alive && alive->isScanning_) alive->moveScanLine();
  });
}

// Several frames can be decoded before the capture stops. The first one clears isScanning_ through
// stopCapture and the rest return here, so one scan reaches QRlink once.
void SVCustomIos7ViewController::frameDecoded(const std::optional<std::string>& text) {
  if (!text || !isScanning_) return;
  stopCapture();
  QRlink(*text);
}

// Lowers only the flag, not the session: frames may still be decoded while the picker is up, but
// frameDecoded discards them.
void SVCustomIos7ViewController::pressPhotoLibraryButton() {
  isScanning_ = false;
  std::weak_ptr<SVCustomIos7ViewController> weak =
      std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
  camera::PhotoLibrary::shared().pickImage([weak](const std::shared_ptr<ui::Image>& picked) {
    auto self = weak.lock();
    if (!self) return;
    if (!picked) {  // cancelled
      // Raising the flag lets frames through again. The line needs a fresh call because its chain
      // ends when it fires with the flag down.
      self->isScanning_ = true;
      rt::performAfterDelay(weak, "moveScanLine", std::chrono::milliseconds(500), [weak] {
        if (auto alive = weak.lock()) alive->moveScanLine();
      });
      return;
    }
    QRCodeReader::decodeImage(picked, false, [weak](const std::optional<std::string>& text) {
      auto alive = weak.lock();
      if (!alive) return;
      // Capture stops whether or not the picture holds a code, so no camera frame competes with
      // the outcome.
      alive->stopCapture();
      if (text) {
        alive->QRlink(*text);
      } else {
        ui::AlertView::create("没有发现二维码", "", nullptr, "确定")->show();
      }
    });
  });
}

// Each tap cancels the pending call and restarts the 200 ms wait: taps at 0, 100 and 150 ms open
// one card at 350 ms. Cancelling by name leaves the scan line's call alone.
void SVCustomIos7ViewController::pressButton() {
  rt::cancelPreviousPerformRequests(this, "commitChange");
  std::weak_ptr<SVCustomIos7ViewController> weak =
      std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
  rt::performAfterDelay(weak, "commitChange", std::chrono::milliseconds(200), [weak] {
    if (auto alive = weak.lock()) alive->commitChange();
  });
}

void SVCustomIos7ViewController::commitChange() {
  QRResultRouting::openOwnCard(navigationController());
}

void SVCustomIos7ViewController::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The order of the tests matters: card and video links are web addresses too, so firstWebAddress
// would claim them if asked earlier. Both prefixes must stand at the very start of the text.
void SVCustomIos7ViewController::QRlink(const std::string& text) {
  if (text.starts_with(cardPrefix())) {
    // A further card text is dropped while a request is under way; cardReplied and cardFailed
    // reopen the way by clearing the pointer.
    if (kelpaRequest_) return;
    showWaitingWithTitle("", true);
    // Joined with an ampersand, so the scanned link is expected to carry a query already.
    kelpaRequest_ = net::HttpRequest::requestWithURL(text + "&app=kelpa");
    kelpaRequest_->setTimeOutSeconds(kCardRequestTimeOut);
    std::weak_ptr<SVCustomIos7ViewController> weak =
        std::static_pointer_cast<SVCustomIos7ViewController>(shared_from_this());
    kelpaRequest_->setCompletionBlock([weak](net::HttpRequest& request) {
      if (auto alive = weak.lock()) alive->cardReplied(request);
    });
    kelpaRequest_->setFailedBlock([weak](net::HttpRequest& request) {
      if (auto alive = weak.lock()) alive->cardFailed(request);
    });
    kelpaRequest_->startAsynchronous();
    return;
  }
  if (text.starts_with(videoPrefix())) {
    // Without a jump address nothing opens; the return below still keeps the link from falling
    // through to the plain browser case.
    if (auto jump = SVCommonServe::getLoginJumpUrlStringWithUrl(text)) QRResultRouting::openInBrowser(navigationController(), *jump);
    return;
  }
  if (auto address = QRResultRouting::firstWebAddress(text)) {
    QRResultRouting::openInBrowser(navigationController(), *address);
    return;
  }
  // Kept in a member so the click handler can recognise this alert. The dynamic cast is needed to
  // cross from the controller's base class to the separate delegate base.
  resultAlert_ = ui::AlertView::create("扫描结果", text,
                                       std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "确定");
  resultAlert_->show();
}

// Compares identity, so only the result alert restarts scanning. The pointer is cleared first,
// leaving room for the alert of the next scan.
void SVCustomIos7ViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long /*buttonIndex*/) {
  if (resultAlert_.get() == &alert) {
    resultAlert_.reset();
    startCapture();
  }
}


void SVCustomIos7ViewController::cardReplied(net::HttpRequest& request) {
  if (progress()) progress()->hide(true);
  // A reply from a request other than the one held opens nothing and leaves the held one in place.
  if (kelpaRequest_.get() != &request) return;
  kelpaRequest_.reset();
  const auto card = QRResultRouting::cardFromReply(request);
  if (card) QRResultRouting::openCardPage(navigationController(), *card);
}

void SVCustomIos7ViewController::cardFailed(net::HttpRequest& request) {
  if (progress()) progress()->hide(true);
  showErrorWithTitle("请求失败", true);
  // Cleared before scanning restarts, otherwise QRlink would ignore the same card when it is read
  // again.
  if (kelpaRequest_.get() == &request) kelpaRequest_.reset();
  startCapture();
}

