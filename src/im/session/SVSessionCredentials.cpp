/*
 * Fills a new SVAuthenticate from one SVKPManager pointer, so a singleton reset midway can't mix
 * two managers; the client id and terminal type are converted to 32-bit unsigned values.
 */
#include "im/session/SVSessionCredentials.h"

#include "im/core/SVAuthenticate.h"
#include "im/session/SVKPManager.h"

std::shared_ptr<SVAuthenticate> SVSessionCredentials::fromSession() {
  auto manager = SVKPManager::sharedInstance();
  auto credentials = SVAuthenticate::create();
  credentials->setClientID(static_cast<uint32_t>(manager->clientID()));
  credentials->setClientKey(manager->clientKey());
  credentials->setOpenID(manager->openID());
  credentials->setAccessToken(manager->accessToken());
  credentials->setTerminaltype(static_cast<uint32_t>(manager->terminalType()));
  return credentials;
}
