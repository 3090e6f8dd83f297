#pragma once

// SVWorkNoticWebViewController: the web page of a homework notice, opened
// signed in: the page is loaded through the login-jump endpoint, which signs
// the web session in with the session's OAuth query and then redirects to the
// page (SVCommonServe::getLoginJumpUrlStringWithUrl; the whole page address
// travels escaped as one "callback" value). The bar title is the notice's
// title, cut to 6 characters and "..." when it has 7 or more.
//
// Made by class name (the notice bubble) or with make<>(); the opener fills
// its WebPageInputs (address and notice title) and pushes it. Main thread
// only. Without a session (no jump address), or for a notice address that is
// not an http or https one, nothing is loaded; a failed or refused load
// leaves the indicator spinning.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/WebPageInputs.h"
#include "platform/ui/web/WebView.h"

namespace ui {
class ActivityIndicatorView;
}

class SVWorkNoticWebViewController : public SVUIViewController, public ui::WebViewDelegate, public WebPageInputs {
 public:
  ~SVWorkNoticWebViewController() override;
  std::string className() const override { return "SVWorkNoticWebViewController"; }
  void viewDidLoad() override;

  void setUrl(std::string url) { pageURL = std::move(url); }
  const std::string& url() const { return pageURL; }
  void setNoticeTitle(std::string title) { pageTitle = std::move(title); }
  // The bar title for a notice title.
  static std::string barTitleFor(const std::string& title);

  static std::optional<std::string> getLoginJumpUrlStringWithUrl(const std::string& url);
  void backgroud();

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& action() const { return action_; }
  // The status bar's network activity indicator, as this screen left it.
  static bool networkActivityIndicatorVisible();

  void webViewDidFinishLoad(ui::WebView& webView) override;

 private:
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> action_;
};
