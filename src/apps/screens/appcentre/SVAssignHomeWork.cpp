/*
 * Builds the address of a school-site page from the stored settings and the session, then shows
 * that page in a web view below the bar. viewDidLoad() takes the address from the static
 * homeworkAddress(), starts the load and puts a spinner inside the web view;
 * webViewDidFinishLoad() takes the spinner away. Both backView() and the destructor detach the
 * screen as the web view's delegate.
 */
#include "apps/screens/appcentre/SVAssignHomeWork.h"

#include "apps/appcentre/WebAppHosts.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

SVAssignHomeWork::~SVAssignHomeWork() {
  // webView() hands out shared ownership, so the web view may outlive the screen. It is null here
  // if viewDidLoad() never ran.
  if (webView_) webView_->setDelegate(nullptr);
}

std::string SVAssignHomeWork::homeworkAddress() {
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& school = rt::valueForKey(settings, "svSchoolId");
  const std::string schoolId = school.is_null() ? std::string() : rt::stringValue(school);
  const std::string userId = CurrentUser::currentUserId().value_or("");
  // Each value escaped once, so that no value can add a query key.
  return WebAppHosts::current().schoolSiteBaseURL + "/Mobile/AddWork?userId=" +
         rt::percentEscape(userId, rt::kUrlQueryValueCharacters) +
         "&schoolId=" + rt::percentEscape(schoolId, rt::kUrlQueryValueCharacters) + "&client_id=10018";
}

void SVAssignHomeWork::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVAssignHomeWork>(), &SVAssignHomeWork::backView);
  const auto screen = ui::Screen::mainScreen().bounds().size;
  webView_ = ui::WebView::create(ui::RectMake(0, 64, screen.width, screen.height - 64));
  webView_->setBackgroundColor(ui::Color::clear());
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<SVAssignHomeWork>()));
  view()->addSubview(webView_);
  urlStr_ = homeworkAddress();
  webView_->loadRequest(ui::URLRequest::requestWithURL(urlStr_));
  action_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  // The frame is in the web view's coordinates, which start 64 below the screen's: on a 320 x 568
  // screen it begins at (137.5, 194), so the spinner's centre lies at 280.5 on the screen, close
  // to the middle at 284.
  action_->setFrame(ui::RectMake(screen.width / 2 - 22.5, screen.height / 2 - 90, 45, 45));
  action_->setBackgroundColor(ui::Color::clear());
  action_->startAnimating();
  webView_->addSubview(action_);
}

void SVAssignHomeWork::backView() {
  if (webView_) webView_->setDelegate(nullptr);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVAssignHomeWork::webViewDidFinishLoad(ui::WebView&) {
  action_->stopAnimating();
  action_->setHidden(true);
}
