#pragma once

// SVURContactDatasController: the data controller of the contact requests
// (handle SVURContactRequestHandle, analyser SVURContactRequestDataAn). Each
// operation packs its parameters and sends one request; a required value that
// is missing sends nothing and no delegate call follows. Replies and failures
// reach the delegate unchanged (SVHTTPRequestCon), told apart by the
// request's type; a reply the analyser refused arrives as a failure whose
// error carries the reply's "msg" and "errcode".
//
// Made by create(); main queue only. The delegate is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "request/core/SVHTTPRequestCon.h"

class SVURContactDatasController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVURContactDatasController> create() {
    return SVRequestController::make<SVURContactDatasController>();
  }
  std::string className() const override { return "SVURContactDatasController"; }
  void init() override;

  // Type 1, POST "/v2/user/verify_pwd" {"pwd"}: the reply dictionary with the user info.
  void verifyKey(const std::optional<std::string>& password, const rt::Json& userinfo);
  // Type 2, POST "/v2/user/set_pwd" {"oldPwd", "newPwd"}; the user info is not sent back.
  void alterOldKey(const std::optional<std::string>& oldPassword, const std::optional<std::string>& newPassword,
                   const rt::Json& userinfo);
  // Type 5, POST "/v2/user/saveusermobile" {"mobile"}: the reply dictionary with the user info.
  void bindMobileWithMobilePhone(const std::optional<std::string>& mobile, const rt::Json& userInfo);
  // Type 6, POST "/v2/user/unbind/mobile" {"mobile"}: the reply dictionary with the user info.
  void unbindMobileWithMobilePhone(const std::optional<std::string>& mobile, const rt::Json& userInfo);

 private:
  void sendMobile(std::int32_t type, const std::optional<std::string>& mobile, const rt::Json& userInfo);
};
