#pragma once

// QRResultRouting: what both scanners read out of a scanned text and out of
// a QR-card reply: the first web address in a text (scheme http, https or
// ftp, or a host beginning with "www."), and the card a reply names (a 2xx
// reply whose JSON has "ret" 0 and a "data" object with "type" and "id").
// Stateless and thread-safe; failures are nullopt. The openers push what a
// result leads to on `navigation` (main thread only).

#include <memory>
#include <optional>
#include <string>

#include "common/navigation/InformationScreenInputs.h"
#include "common/navigation/QRCodePageInputs.h"
#include "platform/ui/controllers/ScreenName.h"

namespace net {
class HttpRequest;
}
namespace ui {
class NavigationController;
}

class QRResultRouting {
 public:
  // The pages a code leads to, typed with the inputs their areas declare.
  static inline const ui::ScreenName<InformationScreenInputs>& kCardPage = InformationScreenInputs::kScreen;
  static inline const ui::ScreenName<QRCodePageInputs>& kOwnCardPage = QRCodePageInputs::kScreen;

  struct Card {
    std::string type;  // "personal", "class", "group", "publicnum"
    std::string id;
  };
  static std::optional<std::string> firstWebAddress(const std::string& text);
  static std::optional<Card> cardFromReply(net::HttpRequest& request);

  // The in-app browser on `address`, without a title.
  static void openInBrowser(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& address);
  // The detail page of a person ("详细信息"), a group ("详情信息") or a public
  // account (untitled: its name is not known yet), made by class name and
  // handed the card through QRCardDestination; other kinds open nothing.
  static void openCardPage(const std::shared_ptr<ui::NavigationController>& navigation, const Card& card);
  // The signed-in user's own card ("我的二维码"), handed the user's id.
  static void openOwnCard(const std::shared_ptr<ui::NavigationController>& navigation);
};
