#pragma once

// SVKPManagerAddresses: the IM addresses of the session, beside SVKPManager's
// identity and tokens: the entry host's server-list service (configurable;
// 127.0.0.1:9000 until set), the IM server the long-lived stream connects to
// next, the message-storage server (kept in the user defaults under
// "messageStorageHost" and "messageStoragePort") and the file service's entry
// point ("" and 0 until the file-service query has answered).
//
// One instance per process (sharedInstance), dropped by a singleton reset.
// Thread-safe (one mutex for the fields kept in memory). Nothing fails.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class SVKPManagerAddresses {
 public:
  static constexpr const char* kMessageStorageHostKey = "messageStorageHost";
  static constexpr const char* kMessageStoragePortKey = "messageStoragePort";
  static constexpr std::uint16_t kServerListPort = 9000;

  static std::shared_ptr<SVKPManagerAddresses> sharedInstance();

  std::string serverListHostName() const;
  std::uint16_t serverListHostPort() const;
  void setServerListHost(std::string hostName, std::uint16_t port);

  std::string messagehost() const;
  void setMessagehost(std::string host);
  std::uint16_t messagePort() const;
  void setMessagePort(std::uint16_t port);

  std::string messageStorageHost() const;
  void setMessageStorageHost(const std::string& host);
  std::uint16_t messageStoragePort() const;
  void setMessageStoragePort(std::uint16_t port);

  std::string fileTransferEnterServerHost() const;
  std::uint16_t fileTransferEnterServerPort() const;
  void setFileTransferEnterServer(std::string host, std::uint16_t port);

 private:
  mutable std::mutex mutex_;  // guards the fields below
  std::string serverListHostName_ = "127.0.0.1";
  std::uint16_t serverListHostPort_ = kServerListPort;
  std::string messagehost_;
  std::uint16_t messagePort_ = 0;
  std::string fileTransferEnterServerHost_;
  std::uint16_t fileTransferEnterServerPort_ = 0;
};
