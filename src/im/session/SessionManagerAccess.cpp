/*
 * Passes each call on to SVKPManager: the getters return what it holds, and the keep methods store
 * login tokens and server addresses in it. The manager is looked up inside each call and no
 * pointer to it is kept. A method that touches several values looks it up once and works on that
 * one object.
 */
#include "im/session/SessionManagerAccess.h"

#include "im/core/SVAuthenticate.h"
#include "im/session/SVKPManager.h"

std::shared_ptr<ImSessionAccess> SessionManagerAccess::shared() {
  // The initialisation of a local static runs once even with several threads calling, so no lock
  // is needed.
  static const std::shared_ptr<ImSessionAccess> access = std::make_shared<SessionManagerAccess>();
  return access;
}

ImCredentials SessionManagerAccess::credentials() const {
  // One pointer serves all seven reads, so the credentials come from a single manager even if a
  // reset happens meanwhile; each value is still read by its own call.
  auto manager = SVKPManager::sharedInstance();
  ImCredentials c;
  c.clientID = manager->clientID();
  c.clientKey = manager->clientKey();
  c.terminalType = manager->terminalType();
  c.accessToken = manager->accessToken();
  c.refreshToken = manager->refreshToken();
  c.openID = manager->openID();
  c.tokenType = manager->tokenType();
  return c;
}

std::string SessionManagerAccess::serverListHostName() const {
  return SVKPManager::sharedInstance()->serverListHostName();
}

std::uint16_t SessionManagerAccess::serverListHostPort() const {
  return SVKPManager::sharedInstance()->serverListHostPort();
}

std::shared_ptr<SVAuthenticate> SessionManagerAccess::sessionAuthenticate() const {
  return SVKPManager::sharedInstance()->sessionAuthenticate();
}

std::string SessionManagerAccess::fileTransferEnterServerHost() const {
  return SVKPManager::sharedInstance()->fileTransferEnterServerHost();
}

std::uint16_t SessionManagerAccess::fileTransferEnterServerPort() const {
  return SVKPManager::sharedInstance()->fileTransferEnterServerPort();
}

void SessionManagerAccess::keepLoginTokens(const ImLoginTokens& tokens) {
  // Passes on all five values without a test for empty ones.
  auto manager = SVKPManager::sharedInstance();
  manager->setAccessToken(tokens.accessToken);
  manager->setTokenLifeCycle(tokens.tokenLifeCycle);
  manager->setRefreshToken(tokens.refreshToken);
  manager->setOpenID(tokens.openID);
  manager->setTokenType(tokens.tokenType);
}

void SessionManagerAccess::keepMessageServer(const std::string& host, std::uint16_t port) {
  auto manager = SVKPManager::sharedInstance();
  manager->setMessagehost(host);
  manager->setMessagePort(port);
}

void SessionManagerAccess::keepMessageStorageServer(const std::string& host, std::uint16_t port) {
  auto manager = SVKPManager::sharedInstance();
  manager->setMessageStorageHost(host);
  manager->setMessageStoragePort(port);
}
