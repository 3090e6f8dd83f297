#include "relations/screens/accounts/SVURpublicHistoryViewController.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/session/UserSession.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"

std::string SVURpublicHistoryViewController::encodeArgument(const std::string& text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

std::string SVURpublicHistoryViewController::historyAddress() const {
  const auto hosts = RequestHosts::current();
  const std::string base = "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + kPath;
  auto session = UserSession::current();
  using F = OAuthQuery::Field;
  std::vector<std::pair<std::string, std::optional<std::string>>> entries;
  for (auto& [name, value] :
       RequestSession::pairs(base, {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID},
                             OAuthQuery::Options::omittingEmptyTokens()))
    entries.emplace_back(std::move(name), std::move(value));
  entries.insert(entries.end(), {
      {"publicId", account && account->publicId ? std::optional(rt::stringValue(*account->publicId)) : std::nullopt},
      {"userId", session ? std::optional(session->userId()) : std::nullopt},
      {"userName", session ? std::optional(encodeArgument(session->userName())) : std::nullopt},
  });
  std::string query;
  for (const auto& [key, value] : entries) {
    if (!value) continue;
    query += (query.empty() ? "" : "&") + key + "=" + *value;
  }
  return base + query;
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
