/*
 * Builds the address of an account's message history and loads it in a web view when the view
 * loads. The account has to be set before that, because the address is computed once in
 * viewDidLoad and a later setModel does not reload the page.
 */
#include "relations/screens/accounts/SVURpublicHistoryViewController.h"

#include <optional>

#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"
#include "relations/manager/RelationReads.h"

std::string SVURpublicHistoryViewController::encodeArgument(const std::string& text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

std::string SVURpublicHistoryViewController::historyAddress() const {
  // The account and its publicId are both tested before the id is read, so a screen without an
  // account still gets an address, just without that id.
  return relations::RelationReads::publicHistoryAddress(
      kPath, account && account->publicId ? std::optional(rt::stringValue(*account->publicId)) : std::nullopt);
}

void SVURpublicHistoryViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  webView_ = ui::WebView::create(ui::RectMake(0, 64, 320, screen.height()));
  view()->addSubview(webView_);
  webView_->loadRequest(ui::URLRequest::requestWithURL(historyAddress()));
  setBarTitle(title());
  setBarLeftTarget(self<SVURpublicHistoryViewController>(), &SVURpublicHistoryViewController::back);
}

void SVURpublicHistoryViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
