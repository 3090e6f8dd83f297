#pragma once

// CustomViewController: the older QR scanner, for systems before the
// camera's own code reading. It decodes every camera frame with zxing-cpp
// (once as it is, once turned a quarter) on a global queue; the first code
// read while scanning stops the capture and goes to QRlink on the main
// queue, once. "相册" decodes a picked picture the same way, and a picture
// without a code says "没有发现二维码"; capture restarts when that alert
// goes. Texts are routed as in SVCustomIos7ViewController (card links over
// HTTP to the detail page, the video application signed in, web addresses
// in the browser, other text in "扫描结果", shown only while no alert of the
// screen is up). A code read while a card request runs restarts scanning
// and starts no second request. The scan line moves every 2.2 s, first
// downwards, while the screen is shown; the bar is hidden while it is.
//
// The card and video hosts are SVCustomIos7ViewController's. Made with
// make<CustomViewController>(), pushed. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/modal/AlertView.h"

namespace camera {
class CaptureSession;
}
namespace net {
class HttpRequest;
}
namespace ui {
class Image;
class ImageView;
class Button;
}  // namespace ui

class CustomViewController : public SVUIViewController, public ui::AlertViewDelegate {
 public:
  ~CustomViewController() override;
  std::string className() const override { return "CustomViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void startCapture();
  void stopCapture();
  void moveScanLine();
  void pressPhotoLibraryButton();
  void pressButton();
  void commitChange();
  void pressCancelButton();
  void back();
  // Decodes a picture; the result reaches the main queue after this returns.
  void decodeImage(const std::shared_ptr<ui::Image>& image);
  void QRlink(const std::string& text);

  bool isScanning() const { return isScanning_; }
  bool alertShow() const { return alertShow_; }
  const std::shared_ptr<camera::CaptureSession>& captureSession() const { return captureSession_; }
  const std::shared_ptr<ui::ImageView>& scanImageView() const { return scanImageView_; }
  const std::shared_ptr<net::HttpRequest>& kelpaRequest() const { return kelpaRequest_; }
  const std::shared_ptr<ui::Button>& albumButton() const { return albumButton_; }
  const std::shared_ptr<ui::Button>& myCardButton() const { return myCardButton_; }
  // The scan line's next move: true downwards (one flag for every older scanner).
  static bool scanLineMovesDown();

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void initCapture();
  void decoded(const std::optional<std::string>& text);
  void showAlert(const std::string& title, const std::string& message);
  void cardReplied(net::HttpRequest& request);
  void cardFailed(net::HttpRequest& request);
  void scheduleScanLine(int milliseconds);

  std::shared_ptr<camera::CaptureSession> captureSession_;
  std::shared_ptr<ui::ImageView> scanImageView_;
  std::shared_ptr<ui::Button> albumButton_;
  std::shared_ptr<ui::Button> myCardButton_;
  std::shared_ptr<net::HttpRequest> kelpaRequest_;
  std::weak_ptr<ui::AlertView> alertview_;
  bool alertShow_ = false;
  bool backFromPick_ = false;
  bool isScanning_ = false;
  bool captureAttached_ = false;
};
