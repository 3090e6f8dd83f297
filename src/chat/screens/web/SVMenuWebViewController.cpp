/*
 * Builds its whole screen in viewDidLoad and then waits for two events: the back button pops this
 * screen, and a finished load takes the spinner away.
 */
#include "chat/screens/web/SVMenuWebViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

void SVMenuWebViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVMenuWebViewController>(shared_from_this());
  const double H = ui::Screen::mainScreen().bounds().size.height;
  view()->setBackgroundColor(ui::Color::whiteColor());
  setBarTitle(pageTitle);
  setBarLeftTarget(me, &SVMenuWebViewController::clickLeftTarge);

  webView_ = ui::WebView::create({0, 64, 320, H - 64});
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(me));
  webView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(webView_);
  icatorview_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  // The frame is in the web view's own coordinates: with H = 568, y is 269, which lies 333 below
  // the top of the screen's view.
  icatorview_->setFrame({145, (H - 30) / 2, 30, 30});
  webView_->addSubview(icatorview_);
  icatorview_->startAnimating();
  // Requested last, when the delegate is set and the spinner runs, so the finish callback finds
  // both in place.
  webView_->loadRequest(ui::URLRequest::requestWithURL(pageURL));
}

void SVMenuWebViewController::clickLeftTarge() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMenuWebViewController::webViewDidFinishLoad(ui::WebView&) {
  if (!icatorview_) return;
  icatorview_->stopAnimating();
  icatorview_->removeFromSuperview();
}
