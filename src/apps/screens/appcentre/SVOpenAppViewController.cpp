/*
 * Shows one web address in a web view below a 64-point bar, with a spinner over it. viewDidLoad
 * builds the views, makes the page the web view's delegate and starts the load last, so the load
 * callbacks find the indicator already made. Those callbacks only start and stop the indicator;
 * baclNav and the destructor both detach the page from the web view.
 */
#include "apps/screens/appcentre/SVOpenAppViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

SVOpenAppViewController::~SVOpenAppViewController() {
  if (webView_) webView_->setDelegate(nullptr);
}

void SVOpenAppViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setTitle(appName);
  setBarTitle(appName);
  setBarLeftTarget(self<SVOpenAppViewController>(), &SVOpenAppViewController::baclNav);
  view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  view()->setOpaque(true);

  const auto screen = ui::Screen::mainScreen().bounds().size;
  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, screen.width, screen.height - 64));
  scrollView_->setBackgroundColor(ui::Color::clear());
  scrollView_->setContentSize(scrollView_->frame().size);
  scrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self<SVOpenAppViewController>()));
  view()->addSubview(scrollView_);
  // Laid out in the scroll view's own coordinates, so its top is 0, not 64. On a 568-point screen
  // both are 504 high.
  webView_ = ui::WebView::create(ui::RectMake(0, 0, screen.width, screen.height - 64));
  webView_->setBackgroundColor(ui::Color::clear());
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<SVOpenAppViewController>()));
  scrollView_->addSubview(webView_);

  activity_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  activity_->setFrame(ui::RectMake(0, 0, 100, 100));
  activity_->setCenter({view()->frame().size.width / 2, view()->frame().size.height / 2 - 50});
  view()->addSubview(activity_);

  webView_->loadRequest(ui::URLRequest::requestWithURL(url));
}

void SVOpenAppViewController::baclNav() {
  // Detached before the pop, so a load still running during the animation no longer calls back
  // into this page.
  if (webView_) webView_->setDelegate(nullptr);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVOpenAppViewController::webViewDidStartLoad(ui::WebView&) { activity_->startAnimating(); }

void SVOpenAppViewController::webViewDidFinishLoad(ui::WebView&) { activity_->stopAnimating(); }

void SVOpenAppViewController::webView(ui::WebView&, const rt::Status&) { activity_->stopAnimating(); }
