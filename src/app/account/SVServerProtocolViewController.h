#pragma once

// SVServerProtocolViewController: shows the service terms, the page shipped
// as the resource "rule.html", in a web view below the bars. The view's
// address policy allows that bundled page by name and no other file; links
// in it open only as web addresses. A bundle without the page loads nothing
// (logged).
//
// Made with ui::ViewController::make<SVServerProtocolViewController>(); owned
// by the navigation controller that shows it. Main thread only.

#include <memory>

#include "common/base/SVUIViewController.h"

namespace ui {
class WebView;
}

class SVServerProtocolViewController : public SVUIViewController {
 public:
  static constexpr const char* kPage = "rule.html";

  std::string className() const override { return "SVServerProtocolViewController"; }
  void viewDidLoad() override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  std::shared_ptr<ui::WebView> webView_;
};
