#pragma once

// SVTcpManager: the singleton at the top of the older TCP stack. It owns one
// SVTcpStream pointed at the older IM server (port 9364, keep-alive 30 s) with
// four modules activated on it (reconnect, message, notification, user), and
// offers a connect, a disconnect and a file-service query channel (port
// 14567). The stream never reports itself disconnected, so connect() opens no
// connection.
//
// Process-wide, reached through sharedInstance() (reset between tests). It
// has no queue of its own and takes its channels' delegate calls on the main
// queue. Nothing here fails: connect() answers true.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "im/legacy/TcpChannelDelegate.h"
#include "im/legacy/SVTcpStream.h"
#include "platform/runtime/core/Object.h"

class SVTcpModule;

class SVTcpManager : public rt::Object, public TcpChannelDelegate {
 public:
  static constexpr uint16_t kStreamPort = 9364;
  static constexpr uint16_t kFileTransferQueryPort = 14567;
  static constexpr double kKeepAliveInterval = 30;
  static constexpr double kConnectTimeout = 10;
  static constexpr const char* kOlderServerHost = "tcp.older-im.kelpa.local";

  static std::shared_ptr<SVTcpManager> sharedInstance();
  // Storage for the first manager only; nothing afterwards.
  static std::shared_ptr<SVTcpManager> allocWithZone();
  SVTcpManager() = default;  // for allocWithZone() and make_shared only
  void init();
  ~SVTcpManager() override;

  template <typename T>
  std::shared_ptr<T> activateModuleByClass() {
    return stream_->activateModuleByClass<T>();
  }
  // No caller: kept because the manager lets its owner add a module of any class once.
  template <typename T>
  void activateModule(const std::shared_ptr<T>& module) {
    for (const auto& existing : moduleArray_) {
      if (std::dynamic_pointer_cast<T>(existing)) return;
    }
    activateModuleOnStream(module);
  }
  void deactivate(const std::shared_ptr<SVTcpModule>& module);
  const std::vector<std::shared_ptr<SVTcpModule>>& moduleArray() const { return moduleArray_; }

  bool connect();
  void disconnect();
  void queryFileTransferServiceAddress();

  const std::shared_ptr<SVTcpStream>& stream() const { return stream_; }
  const std::shared_ptr<SVTcpChannel>& queryChannel() const { return queryChannel_; }
  std::string hostName() { return stream_->hostName(); }
  void setHostName(std::string host) { stream_->setHostName(std::move(host)); }
  uint16_t hostPort() { return stream_->hostPort(); }
  void setHostPort(uint16_t port) { stream_->setHostPort(port); }
  int16_t sessionID() const { return 0; }
  // No caller: kept because the registering user id is manager state its owner may set.
  uint32_t registerUserID() const { return registerUserID_; }
  void setRegisterUserID(uint32_t id) { registerUserID_ = id; }
  const std::string& fileTransferEnterServerHost() const { return fileTransferEnterServerHost_; }
  uint16_t fileTransferEnterServerPort() const { return 0; }
  std::string className() const override { return "SVTcpManager"; }

  void svTcpChannelSocketDidConnect(const Channel& channel, const std::shared_ptr<net::TcpSocket>& sock) override;
  bool respondsToWillSendPacket() const override { return true; }

 private:
  void setupStream();
  void teardownStream();
  void activateModuleOnStream(const std::shared_ptr<SVTcpModule>& module);
  void dropQueryChannel();

  std::shared_ptr<SVTcpStream> stream_;
  std::vector<std::shared_ptr<SVTcpModule>> moduleArray_;
  std::shared_ptr<SVTcpChannel> queryChannel_;
  uint32_t registerUserID_ = 0;
  std::string fileTransferEnterServerHost_;
};
