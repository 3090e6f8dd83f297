#pragma once

// SessionManagerAccess: the session manager (SVKPManager) as the modules and
// file jobs see it. Every call goes to the manager of the moment
// (SVKPManager::sharedInstance()), so the access stays good across a
// singleton reset. Stateless; safe from any thread.

#include <memory>

#include "im/core/ImSessionAccess.h"

class SessionManagerAccess : public ImSessionAccess {
 public:
  // The one access, kept until exit.
  static std::shared_ptr<ImSessionAccess> shared();

  ImCredentials credentials() const override;
  std::string serverListHostName() const override;
  std::uint16_t serverListHostPort() const override;
  std::shared_ptr<SVAuthenticate> sessionAuthenticate() const override;
  std::string fileTransferEnterServerHost() const override;
  std::uint16_t fileTransferEnterServerPort() const override;

  void keepLoginTokens(const ImLoginTokens& tokens) override;
  void keepMessageServer(const std::string& host, std::uint16_t port) override;
  void keepMessageStorageServer(const std::string& host, std::uint16_t port) override;
};
