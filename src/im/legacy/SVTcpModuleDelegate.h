#pragma once

// The delegate protocols of the older stack's modules. A module calls them
// through its multicast delegate, each on the delegate's own queue. Defaults
// do nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

class SVTcpMessage;

class SVTcpModuleDelegate {
 public:
  virtual ~SVTcpModuleDelegate() = default;
};

class SVTCpMessageModuleDelegate : public virtual SVTcpModuleDelegate {
 public:
  virtual void receiveTcpMessages(const rt::Json& /*messages*/) {}
  virtual void receiveOfflineMessage(const rt::Json& /*messages*/, uint32_t /*number*/) {}
  virtual void sendMessageSuccessed(const rt::Json& /*message*/, uint16_t /*rand*/) {}
  virtual void sendMessageFail(const std::shared_ptr<SVTcpMessage>& /*message*/, const rt::Status& /*error*/) {}
};

class SVTcpNotificationModuleDelegate : public virtual SVTcpModuleDelegate {
 public:
  virtual void userStatusNotification(const rt::Json& /*object*/) {}
  virtual void schoolNewsAnnouncementNotification(const rt::Json& /*object*/) {}
  virtual void homeworkAnnouncementNotification(const rt::Json& /*object*/) {}
  virtual void httpNotification(const rt::Json& /*object*/) {}
  virtual void mandatoryUserLogout(long /*reason*/) {}
};

class SVTcpUserModuleDelegate : public virtual SVTcpModuleDelegate {
 public:
  virtual void tokenReportSuccessed() {}
  virtual void tokenReportFailCode(long /*code*/) {}
  virtual void onlineUserResponse(const std::vector<uint32_t>& /*users*/) {}
  virtual void onlieUserRequestFailCode(long /*code*/) {}
  virtual void changeStatusSuccessed() {}
  virtual void changeStatusFailCode(long /*code*/) {}
  virtual void timeoutOrDisconnectWithError(const rt::Status& /*error*/) {}
};
