#pragma once

// The listener protocol of SVLoginModule. All optional; called on the queue
// the listener registered with.

#include <cstdint>
#include <string>

#include "im/module/SVCoreModuleDelegate.h"

class LoginModuleDelegate : public SVCoreModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status&) override {}
  // Every token reply (1001) that decodes, as it came.
  virtual void loginResponse(int32_t /*result*/, const std::string& /*accessToken*/, long /*tokenLifeCycle*/,
                             const std::string& /*refreshToken*/, const std::string& /*openID*/) {}
  // A server list (9001): with result 0 the three deciphered texts, whole;
  // with another result three empty texts.
  virtual void serverListResponseResult(int32_t /*result*/, const std::string& /*messageServer*/,
                                        const std::string& /*messageStorage*/,
                                        const std::string& /*messageHttpStorage*/) {}
  // A token refresh reply (1003).
  virtual void responseContractToken(int32_t /*result*/) {}
};
