#include "relations/contact/SVURContactDatasController.h"

#include "relations/contact/SVURContactRequestDataAn.h"
#include "relations/contact/SVURContactRequestHandle.h"

void SVURContactDatasController::init() {
  SVHTTPRequestCon::init();
  setObjHaClass(SVURContactRequestHandle::handleClass());
  setObjAnClass(SVURContactRequestDataAn::analyserClass());
}

void SVURContactDatasController::verifyKey(const std::optional<std::string>& password, const rt::Json& userinfo) {
  if (!password) return;
  (void)doPostRequest({{"pwd", *password}}, AnswerClass::dictionary(), SVURContactRequestHandle::kVerifyPassword,
                      userinfo);
}

void SVURContactDatasController::alterOldKey(const std::optional<std::string>& oldPassword,
                                             const std::optional<std::string>& newPassword, const rt::Json& userinfo) {
  (void)userinfo;
  if (!oldPassword || !newPassword) return;
  (void)doPostRequest({{"oldPwd", *oldPassword}, {"newPwd", *newPassword}}, AnswerClass::dictionary(),
                      SVURContactRequestHandle::kSetPassword);
}

void SVURContactDatasController::bindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                           const rt::Json& userInfo) {
  sendMobile(SVURContactRequestHandle::kBindMobile, mobile, userInfo);
}

void SVURContactDatasController::unbindMobileWithMobilePhone(const std::optional<std::string>& mobile,
                                                             const rt::Json& userInfo) {
  sendMobile(SVURContactRequestHandle::kUnbindMobile, mobile, userInfo);
}

void SVURContactDatasController::sendMobile(std::int32_t type, const std::optional<std::string>& mobile,
                                            const rt::Json& userInfo) {
  if (!mobile) return;
  (void)doPostRequest({{"mobile", *mobile}}, AnswerClass::dictionary(), type, userInfo);
}
