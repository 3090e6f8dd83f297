/*
 * Opens a notice's page through a signed-in jump address and shows a spinner over it until the
 * load finishes. viewDidLoad sets up the bar, the web view and the spinner, and
 * webViewDidFinishLoad ends the busy state. The network flag is shared by all instances, so it
 * reflects whichever screen changed it last.
 */
#include "common/web/SVWorkNoticWebViewController.h"

#include <atomic>

#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Screen.h"

namespace {

std::atomic<bool> noticeNetworkIndicator{false};

}  // namespace

// The web view may be held elsewhere through webView(), so it is detached before this screen goes.
SVWorkNoticWebViewController::~SVWorkNoticWebViewController() {
  if (webView_) webView_->setDelegate(nullptr);
}

std::string SVWorkNoticWebViewController::barTitleFor(const std::string& title) {
  // Length counts UTF-16 units, not bytes: "abcdef" stays whole, while "abcdefg" becomes
  // "abcdef...".
  if (rt::utf16Length(title) < 7) return title;
  return rt::utf16Substring(title, 0, 6) + "...";
}

std::optional<std::string> SVWorkNoticWebViewController::getLoginJumpUrlStringWithUrl(const std::string& url) {
  return SVCommonServe::getLoginJumpUrlStringWithUrl(url);
}

bool SVWorkNoticWebViewController::networkActivityIndicatorVisible() { return noticeNetworkIndicator; }

void SVWorkNoticWebViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = std::static_pointer_cast<SVWorkNoticWebViewController>(shared_from_this());
  view()->setBackgroundColor(ui::Color::whiteColor());
  setBarTitle(barTitleFor(pageTitle));
  setBarLeftTarget(self, &SVWorkNoticWebViewController::backgroud);

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  webView_ = ui::WebView::create({0, 64, screen.width, screen.height - 64});
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
  view()->addSubview(webView_);
  // The jump redirects to the notice's address, which the view would meet
  // only then: it is checked here, before it is wrapped.
  const auto jump =
      ui::WebAddressPolicy::isWebAddress(pageURL) ? getLoginJumpUrlStringWithUrl(pageURL) : std::nullopt;
  if (jump) webView_->loadRequest(ui::URLRequest::requestWithURL(*jump));

  action_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  // The frame is in the web view's coordinates, which start 64 below the top. On a 320 by 480
  // screen it is at (137.5, 150), so its centre lies at 236.5 on the screen, close to the middle.
  action_->setFrame({screen.width / 2 - 22.5, screen.height / 2 - 90, 45, 45});
  action_->startAnimating();
  webView_->addSubview(action_);
  noticeNetworkIndicator = true;
}

void SVWorkNoticWebViewController::webViewDidFinishLoad(ui::WebView& /*webView*/) {
  noticeNetworkIndicator = false;
  action_->stopAnimating();
  action_->setHidden(true);
}

void SVWorkNoticWebViewController::backgroud() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
