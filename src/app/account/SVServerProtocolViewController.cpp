#include "app/account/SVServerProtocolViewController.h"

#include "platform/runtime/log/Log.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"

void SVServerProtocolViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const double top = 64;
  webView_ = ui::WebView::create(
      ui::RectMake(0, top, view()->frame().width(), ui::Screen::mainScreen().bounds().height() - top));
  view()->addSubview(webView_);

  // The page is the one file the view may open; its links open only as web addresses.
  ui::WebAddressPolicy policy = webView_->addressPolicy();
  const auto page = policy.allowBundledPage(kPage);
  if (!page) {
    rt::Log::warn("the service terms page {} is missing from the bundle", kPage);
    return;
  }
  webView_->setAddressPolicy(std::move(policy));
  webView_->loadRequest(ui::URLRequest::requestWithURL(*page));
}
