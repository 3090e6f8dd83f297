#include "relations/screens/accounts/SVURpublicHistoryViewController.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/session/UserSession.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"
#include "request/core/RequestHosts.h"

std::string SVURpublicHistoryViewController::encodeArgument(const std::string& text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

std::string SVURpublicHistoryViewController::historyAddress() const {
  const auto hosts = RequestHosts::current();
  auto manager = SVKPManager::sharedInstance();
  auto session = UserSession::current();
  auto present = [](const std::string& value) { return value.empty() ? std::nullopt : std::optional(value); };
  const std::vector<std::pair<const char*, std::optional<std::string>>> entries{
      {"client_id", std::to_string(manager->clientID())},
      {"access_token", present(manager->accessToken())},
      {"termtype", "2"},
      {"scope", "all"},
      {"oauth_version", "2.0"},
      {"openid", present(manager->openID())},
      {"publicId", account && account->publicId ? std::optional(rt::stringValue(*account->publicId)) : std::nullopt},
      {"userId", session ? std::optional(session->userId()) : std::nullopt},
      {"userName", session ? std::optional(encodeArgument(session->userName())) : std::nullopt},
  };
  std::string query;
  for (const auto& [key, value] : entries) {
    if (!value) continue;
    query += (query.empty() ? "" : "&") + std::string(key) + "=" + *value;
  }
  return "http://" + hosts.webHost + ":" + std::to_string(hosts.webPort) + kPath + query;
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
