#pragma once

// SVOpenAppViewController: the web-app page of a desk app of type "Web": the
// app's address loaded exactly as stored (no escaping, no token added) in a
// web view under the app's name, with a grey activity indicator while a load
// runs. Load failures only stop the indicator.
//
// Made with ui::ViewController::make<SVOpenAppViewController>(); the opener
// sets url and appName before pushing it. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVOpenAppViewController : public SVUIViewController, public ui::WebViewDelegate, public ui::ScrollViewDelegate {
 public:
  ~SVOpenAppViewController() override;
  std::string className() const override { return "SVOpenAppViewController"; }
  void viewDidLoad() override;
  void baclNav();

  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webView(ui::WebView& webView, const rt::Status& error) override;

  std::string url;
  std::string appName;
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> activity_;
};
