/*
 * Opens the portal through the sign-in jump and swaps one of its links for a native screen.
 * portalAddress() builds the jump address with the portal page as its callback, viewDidLoad()
 * loads it under a spinner, and webView() compares requests with uploadAddress(). A matching
 * request is refused and the upload screen presented instead, while the web view stays on its
 * page.
 */
#include "apps/screens/appcentre/SVMDTavrinViewController.h"

#include "apps/appcentre/WebAppHosts.h"
#include "apps/screens/appcentre/SVMDMovieSelectViewController.h"
#include "common/helpers/SVFDUserCenter.h"
#include "common/navigation/SVNavRootController.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

SVMDTavrinViewController::~SVMDTavrinViewController() {
  if (webView_) webView_->setDelegate(nullptr);
}

std::string SVMDTavrinViewController::portalAddress() {
  const auto hosts = WebAppHosts::current();
  const std::string jump = SVFDUserCenter::getHttpProxyUrlFromTavrin(hosts.loginJumpBaseURL + "/oauth/jump");
  const std::string callback =
      hosts.portalBaseURL + "/mobile?userId=" + CurrentUser::currentUserId().value_or("");
  // Escaped whole, so that its own "?" and "=" never split the jump's query.
  // A host that is not the client's own gets no token, and so no query yet.
  const char* separator = jump.find('?') == std::string::npos ? "?" : "&";
  // An address ending in "/oauth/jump" goes on with "?callback=", while one that already carries a
  // query goes on with "&callback=".
  return jump + separator + "callback=" + rt::percentEscape(callback, rt::kUrlQueryValueCharacters);
}

std::string SVMDTavrinViewController::uploadAddress() { return WebAppHosts::current().portalBaseURL + "/upload/ios"; }

void SVMDTavrinViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVMDTavrinViewController>(), &SVMDTavrinViewController::back);
  const auto screen = ui::Screen::mainScreen().bounds().size;
  webView_ = ui::WebView::create(ui::RectMake(0, 64, screen.width, screen.height - 64));
  view()->addSubview(webView_);
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  indicator_->setCenter({screen.width / 2, screen.height / 2});
  indicator_->startAnimating();
  view()->addSubview(indicator_);
  // Set before loadRequest(), so that the first request already passes through webView().
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<SVMDTavrinViewController>()));
  webView_->loadRequest(ui::URLRequest::requestWithURL(portalAddress()));
}

void SVMDTavrinViewController::back() {
  // Detached first, so that a load ending during the pop animation does not call back into this
  // screen.
  if (webView_) webView_->setDelegate(nullptr);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool SVMDTavrinViewController::webView(ui::WebView&, const ui::URLRequest& request, ui::WebViewNavigationType) {
  // The whole address must match: with a trailing slash or an added query it would load as an
  // ordinary page.
  if (request.url != uploadAddress()) return true;
  if (auto navigation = navigationController()) {
    // Presented rather than pushed, because the upload screen closes by dismissing itself and does
    // so only if it has a presenting controller.
    navigation->presentViewController(
        SVNavRootController::create(ui::ViewController::make<SVMDMovieSelectViewController>()), true);
  }
  return false;
}

void SVMDTavrinViewController::webViewDidFinishLoad(ui::WebView&) { indicator_->stopAnimating(); }
