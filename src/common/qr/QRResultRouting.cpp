/*
 * Interprets scanned texts and card replies, then opens the matching page. cardFromReply() yields
 * the Card that openCardPage() maps to a page kind and title, while firstWebAddress() supplies an
 * address for openInBrowser(). The openers do nothing without a navigation controller.
 */
#include "common/qr/QRResultRouting.h"

#include "common/navigation/InformationScreenInputs.h"
#include "common/qr/QRCardDestination.h"
#include "foundation/helpers/SVCommonServe.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/session/UserSession.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/text/Regex.h"

namespace {

constexpr const char* kWebAddressPattern =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";

}  // namespace

std::optional<std::string> QRResultRouting::firstWebAddress(const std::string& text) {
  auto pattern = rt::Regex::create(kWebAddressPattern, rt::Regex::CaseInsensitive);
  if (!pattern.ok()) return std::nullopt;
  if (auto match = pattern.value().firstMatch(text)) return match->text();
  return std::nullopt;
}

std::optional<QRResultRouting::Card> QRResultRouting::cardFromReply(net::HttpRequest& request) {
  const int code = request.responseStatusCode();
  if (code < 200 || code >= 300) return std::nullopt;
  const rt::Json reply = rt::parseJson(request.responseData()).value_or(rt::Json());
  // The order matters: each test makes the next lookup valid. A body that does not parse becomes
  // an empty Json value and fails the object test.
  if (!reply.is_object() || !reply.contains("ret") || reply["ret"] != 0 || !reply.contains("data") ||
      !reply["data"].is_object())
    return std::nullopt;
  const auto& data = reply["data"];
  Card card;
  // A missing or non-string type stays empty, and openCardPage() then opens nothing.
  if (data.contains("type") && data["type"].is_string()) card.type = data["type"].get<std::string>();
  // Ids may come as text or as a number; a numeric 42 is written out as "42".
  if (data.contains("id")) card.id = data["id"].is_string() ? data["id"].get<std::string>() : data["id"].dump();
  return card;
}

void QRResultRouting::openInBrowser(const std::shared_ptr<ui::NavigationController>& navigation,
                                    const std::string& address) {
  if (!navigation) return;
  auto browser = ui::ViewController::make<SVHomeworkShowViewController>();
  browser->urlString = address;
  browser->topViewTitle = "";
  navigation->pushViewController(browser, true);
}

void QRResultRouting::openCardPage(const std::shared_ptr<ui::NavigationController>& navigation, const Card& card) {
  InformationScreenInputs::PageType infoType = InformationScreenInputs::kPersonPage;
  std::string title;
  if (card.type == "personal") {
    title = "详细信息";
  } else if (card.type == "group") {
    infoType = InformationScreenInputs::kGroupPage;
    title = "详情信息";
  } else if (card.type == "publicnum") {
    // The title stays empty here, which makes the check further down skip setTitle().
    infoType = InformationScreenInputs::kPublicAccountPage;
  } else {
    // Unknown kinds, "class" among them, leave before a page is made.
    return;
  }
  if (!navigation) return;
  auto screen = ui::makeScreen(kCardPage, [&](InformationScreenInputs& inputs) {
    // The card names its record by id alone; the page makes the record.
    if (auto* destination = dynamic_cast<QRCardDestination*>(&inputs)) destination->setCard(card.type, card.id, infoType);
  });
  if (!screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  if (!title.empty()) screen->setTitle(title);
  navigation->pushViewController(screen, true);
}

void QRResultRouting::openOwnCard(const std::shared_ptr<ui::NavigationController>& navigation) {
  if (!navigation) return;
  auto screen = ui::makeScreen(kOwnCardPage, [](QRCodePageInputs& inputs) {
    // With no current user the page receives an empty id.
    inputs.userId = UserSession::currentUserId().value_or("");
  });
  if (!screen) return;
  screen->setTitle("我的二维码");
  navigation->pushViewController(screen, true);
}
