#pragma once

// The QR-card service of the stand-in, on the image host: GET "/qr/card/"
// with the card's "k" answers {"ret":0,"data":{"type","id"}} for a card put
// with putCard, {"ret":404,"msg":"no such card"} for any other. The link a
// card's QR code holds is cardLink(k) ("http://<host:port>/qr/card/?k=<k>").
//
// Made by install(), shared with the route; thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace backend {

class HttpBackend;

class QrCardRoutes {
 public:
  static std::shared_ptr<QrCardRoutes> install(HttpBackend& backend);

  // The host and port the card links name (what the client takes as the card host).
  const std::string& hostAndPort() const { return hostAndPort_; }
  std::string cardLink(const std::string& key) const;
  void putCard(const std::string& key, std::string type, std::string id);

 private:
  std::string hostAndPort_;
  mutable std::mutex mutex_;  // guards cards_
  std::map<std::string, std::pair<std::string, std::string>> cards_;
};

}  // namespace backend
