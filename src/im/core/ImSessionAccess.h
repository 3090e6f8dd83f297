#pragma once

// ImSessionAccess: what the IM modules and file jobs need of the session they
// serve, handed to them by whoever makes them (the session manager, the
// message centre, the root operation, the login controller): the registered
// client and the tokens of the last login, the entry host, the session-check
// credentials, the file-transfer entry, and a place to keep what a login and
// a server list hand out. Modules never reach the session manager themselves.
//
// Implementations are safe from any thread. A module with no access sends
// empty credentials and keeps nothing.

#include <cstdint>
#include <memory>
#include <string>

class SVAuthenticate;

// The registered client and the token set of the last IM login.
struct ImCredentials {
  std::int32_t clientID = 0;
  std::string clientKey;
  std::int32_t terminalType = 0;
  std::string accessToken;
  std::string refreshToken;
  std::string openID;
  std::string tokenType;
};

// The token set a login reply hands out; all empty (0) after a refusal.
struct ImLoginTokens {
  std::string accessToken;
  std::int32_t tokenLifeCycle = 0;
  std::string refreshToken;
  std::string openID;
  std::string tokenType;
};

class ImSessionAccess {
 public:
  virtual ~ImSessionAccess() = default;

  virtual ImCredentials credentials() const = 0;
  virtual std::string serverListHostName() const = 0;
  virtual std::uint16_t serverListHostPort() const = 0;
  // Fresh session-check credentials of the registered client and the tokens.
  virtual std::shared_ptr<SVAuthenticate> sessionAuthenticate() const = 0;
  virtual std::string fileTransferEnterServerHost() const = 0;
  virtual std::uint16_t fileTransferEnterServerPort() const = 0;

  virtual void keepLoginTokens(const ImLoginTokens& tokens) = 0;
  virtual void keepMessageServer(const std::string& host, std::uint16_t port) = 0;
  virtual void keepMessageStorageServer(const std::string& host, std::uint16_t port) = 0;
};
