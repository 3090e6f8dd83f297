#pragma once

// SVMDTavrinViewController: the children's portal page "青禾园": the portal
// opened through the login jump, so that it receives the user signed in. A
// navigation to exactly the portal's "/upload/ios" address is refused: that
// is the portal asking for a video upload, and the page presents the upload
// screen in a navigation stack of its own.
//
// Made with ui::ViewController::make<SVMDTavrinViewController>(); main
// thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVMDTavrinViewController : public SVUIViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "青禾园";

  ~SVMDTavrinViewController() override;
  std::string className() const override { return "SVMDTavrinViewController"; }
  void viewDidLoad() override;
  void back();

  bool webView(ui::WebView& webView, const ui::URLRequest& request, ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;

  // The login-jump address whose callback is the portal's page for the user.
  static std::string portalAddress();
  // The portal's upload address, the one navigation the page refuses.
  static std::string uploadAddress();

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
};
