#pragma once

// SVMenuWebViewController: the page behind a "view" menu item of a public
// account: the item's name as title, a back button without title, the page
// at (0, 64, 320, screen height - 64) and a grey 30-point spinner at
// (145, (screen height - 30) / 2) inside it until a load finishes. A page
// that fails to load keeps the spinner; nothing is reported.
//
// Made by class name (the conversation's menu) or with
// ui::ViewController::make; the opener fills its WebPageInputs (the item's
// address and name) and pushes it. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/WebPageInputs.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVMenuWebViewController : public SVUIViewController, public ui::WebViewDelegate, public WebPageInputs {
 public:
  std::string className() const override { return "SVMenuWebViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& icatorview() const { return icatorview_; }

  void clickLeftTarge();
  void webViewDidFinishLoad(ui::WebView& webView) override;

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> icatorview_;
};
