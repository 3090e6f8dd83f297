#pragma once

// QRResultRouting: what both scanners read out of a scanned text and out of
// a QR-card reply: the first web address in a text (scheme http, https or
// ftp, or a host beginning with "www."), and the card a reply names (a 2xx
// reply whose JSON has "ret" 0 and a "data" object with "type" and "id").
// Stateless and thread-safe; failures are nullopt.

#include <optional>
#include <string>

namespace net {
class HttpRequest;
}

class QRResultRouting {
 public:
  struct Card {
    std::string type;  // "personal", "class", "group", "publicnum"
    std::string id;
  };
  static std::optional<std::string> firstWebAddress(const std::string& text);
  static std::optional<Card> cardFromReply(net::HttpRequest& request);
};
