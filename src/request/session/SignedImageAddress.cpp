#include "request/session/SignedImageAddress.h"

#include "im/session/SVKPManager.h"
#include "request/core/RequestHosts.h"

std::string SignedImageAddress::of(std::string_view url) {
  std::string out(url);
  if (!RequestHosts::isOwnAddress(url)) return out;
  auto manager = SVKPManager::sharedInstance();
  out += out.find('?') == std::string::npos ? "?" : "&";
  out += "access_token=" + manager->accessToken() + "&openid=" + manager->openID() +
         "&client_id=" + std::to_string(manager->clientID()) + "&scope=all&termtype=2&oauth_version=2.0";
  return out;
}
