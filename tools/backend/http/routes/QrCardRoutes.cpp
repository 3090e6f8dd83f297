/*
 * Looks up a card by the "k" of its link and answers its type and id as JSON. putCard() fills the
 * map the route reads, both under the mutex, and cardLink() builds the address that leads back to
 * the route.
 */
#include "tools/backend/http/routes/QrCardRoutes.h"

#include "tools/backend/http/HttpBackend.h"

namespace backend {

std::shared_ptr<QrCardRoutes> QrCardRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<QrCardRoutes>();
  const auto& endpoints = backend.endpoints();
  routes->hostAndPort_ = endpoints.host + ":" + std::to_string(endpoints.imagePort);
  // The route does not keep the object alive: once the caller drops the returned pointer, requests
  // get an empty 404.
  std::weak_ptr<QrCardRoutes> weak = routes;
  backend.images().route("GET", "/qr/card/", [weak](const HttpCall& call) {
    auto self = weak.lock();
    if (!self) return HttpReply::empty(404);
    const std::string key = call.queryValue("k").value_or("");
    std::lock_guard<std::mutex> guard(self->mutex_);
    auto it = self->cards_.find(key);
    if (it == self->cards_.end()) return HttpReply::json(rt::Json{{"ret", 404}, {"msg", "no such card"}});
    return HttpReply::json(rt::Json{{"ret", 0}, {"data", {{"type", it->second.first}, {"id", it->second.second}}}});
  });
  return routes;
}

std::string QrCardRoutes::cardLink(const std::string& key) const {
  return "http://" + hostAndPort_ + "/qr/card/?k=" + key;
}

void QrCardRoutes::putCard(const std::string& key, std::string type, std::string id) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Putting a key again replaces its card.
  cards_[key] = {std::move(type), std::move(id)};
}

}  // namespace backend
