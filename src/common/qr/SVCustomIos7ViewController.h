#pragma once

// SVCustomIos7ViewController: the QR scanner. The camera's frames (the
// camera stand-in's capture session) are decoded with zxing-cpp on a global
// queue; the first code read while scanning stops the capture and goes to the
// result handler QRlink on the main queue. "相册" decodes a picture picked from
// the album; "我的二维码" opens the user's own card screen once however often
// it is tapped within 0.2 s.
//
// QRlink routes a text:
//   a QR-card link ("http://<card host>/qr/card/..."): GET it with
//     "&app=kelpa" (8 s), one at a time; a reply {"ret":0,"data":{"type",
//     "id"}} opens the detail page ("SVURInformationVC", made by class name):
//     "personal" type 0 "详细信息", "group" type 3 "详情信息", "publicnum"
//     type 8; "class" and anything else open nothing. A failed request shows
//     "请求失败" and scanning restarts;
//   the video application ("http://<video host>/videoapp/home..."): opened
//     signed in (login-jump address) in the in-app browser;
//   text holding a web address: the first address found, in the browser;
//   any other text: the alert "扫描结果" with the text; scanning restarts when
//     it is dismissed.
// The card and video hosts are configuration (setCardHost, setVideoHost).
//
// Made with make<SVCustomIos7ViewController>() or through
// QRScannerInputs::kScanner, pushed. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/QRScannerInputs.h"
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

class SVCustomIos7ViewController : public SVUIViewController, public ui::AlertViewDelegate, public QRScannerInputs {
 public:
  static constexpr double kCardRequestTimeOut = 8;

  static void setCardHost(std::string host);
  static void setVideoHost(std::string host);
  static std::string cardPrefix();
  static std::string videoPrefix();

  ~SVCustomIos7ViewController() override;
  std::string className() const override { return "SVCustomIos7ViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void startCapture();
  void stopCapture();
  void moveScanLine();
  void pressPhotoLibraryButton();
  void pressButton();
  void commitChange();
  void backTo();
  void QRlink(const std::string& text);

  bool isScanning() const { return isScanning_; }
  const std::shared_ptr<camera::CaptureSession>& session() const { return session_; }
  const std::shared_ptr<ui::ImageView>& scanImageView() const { return scanImageView_; }
  const std::shared_ptr<ui::ImageView>& scanFrameView() const { return scanFrame_; }
  const std::shared_ptr<net::HttpRequest>& kelpaRequest() const { return kelpaRequest_; }
  const std::shared_ptr<ui::Button>& albumButton() const { return albumButton_; }
  const std::shared_ptr<ui::Button>& myCardButton() const { return myCardButton_; }

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void setupCamera();
  void frameDecoded(const std::optional<std::string>& text);
  void cardReplied(net::HttpRequest& request);
  void cardFailed(net::HttpRequest& request);

  std::shared_ptr<camera::CaptureSession> session_;
  std::shared_ptr<ui::ImageView> scanFrame_;
  std::shared_ptr<ui::ImageView> scanImageView_;
  std::shared_ptr<ui::Button> albumButton_;
  std::shared_ptr<ui::Button> myCardButton_;
  std::shared_ptr<net::HttpRequest> kelpaRequest_;
  std::shared_ptr<ui::AlertView> resultAlert_;
  bool isScanning_ = false;
  bool BLine_ = false;
  bool decoding_ = false;  // a frame is being decoded
};
