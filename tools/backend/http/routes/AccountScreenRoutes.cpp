/*
 * Answers the password and mobile-number calls of a user whom the call already carries. The
 * password handlers compare with the user's record, and a change writes a whole new record back.
 * The mobile handlers go through bind() and unbind(), which keep one map from number to owner
 * under a mutex and answer an errcode. The profile is touched only when that errcode is 0, and
 * replyFor() turns the code into the reply.
 */
#include "tools/backend/http/routes/AccountScreenRoutes.h"

#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/Utf16.h"
#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

constexpr std::size_t kMinimumPasswordLength = 6;

bool isMobileNumber(const std::string& text) {
  // Built once, on the first call. The whole text has to match, so 12 digits fail even though 11
  // of them would fit.
  static const auto pattern = rt::Regex::create("1[0-9]{10}");
  return pattern.ok() && pattern.value().matchesWhole(text);
}

ApiReply missing(const char* names) { return ApiReply::failure(kErrcodeBadRequest, std::string(names) + " required"); }

ApiReply replyFor(long errcode) {
  switch (errcode) {
    case 0:
      return ApiReply::ok();
    case kErrcodeBadMobile:
      return ApiReply::failure(errcode, "mobile number malformed");
    case kErrcodeMobileTaken:
      return ApiReply::failure(errcode, "mobile number bound to another account");
    default:
      return ApiReply::failure(errcode, "mobile number not bound to this account");
  }
}

}  // namespace

std::shared_ptr<AccountScreenRoutes> AccountScreenRoutes::install(HttpBackend& backend) {
  auto routes = std::make_shared<AccountScreenRoutes>();
  backend.addApiRoute("POST", "/v2/user/verify_pwd", [](ApiCall& call) {
    const auto pwd = call.http.param("pwd");
    if (!pwd) return missing("pwd");
    if (*pwd != call.user->password) return ApiReply::failure(kErrcodeWrongPassword, "wrong password");
    return ApiReply::ok();
  });
  backend.addApiRoute("POST", "/v2/user/set_pwd", [](ApiCall& call) {
    const auto oldPwd = call.http.param("oldPwd");
    const auto newPwd = call.http.param("newPwd");
    if (!oldPwd || !newPwd) return missing("oldPwd and newPwd");
    if (*oldPwd != call.user->password) return ApiReply::failure(kErrcodeWrongPassword, "wrong password");
    // Length is counted in UTF-16 units, not bytes: six Chinese characters count 6 though they
    // take 18 bytes in UTF-8, and an emoji outside the basic plane counts 2.
    if (rt::utf16Length(*newPwd) < kMinimumPasswordLength) {
      return ApiReply::failure(kErrcodeBadRequest, "newPwd too short");
    }
    BackendUser changed = *call.user;
    changed.password = *newPwd;
    call.data.addUser(std::move(changed));
    return ApiReply::ok();
  });
  backend.addApiRoute("POST", "/v2/user/saveusermobile", [routes](ApiCall& call) {
    const auto mobile = call.http.param("mobile");
    if (!mobile) return missing("mobile");
    const long errcode = routes->bind(call.user->userId, *mobile);
    if (errcode == 0) call.data.updateProfile(call.user->userId, {{"mobile", *mobile}});
    return replyFor(errcode);
  });
  backend.addApiRoute("POST", "/v2/user/unbind/mobile", [routes](ApiCall& call) {
    const auto mobile = call.http.param("mobile");
    if (!mobile) return missing("mobile");
    const long errcode = routes->unbind(call.user->userId, *mobile);
    if (errcode == 0) call.data.updateProfile(call.user->userId, {{"mobile", ""}});
    return replyFor(errcode);
  });
  return routes;
}

long AccountScreenRoutes::bind(std::int64_t userId, const std::string& mobile) {
  if (!isMobileNumber(mobile)) return kErrcodeBadMobile;
  std::lock_guard<std::mutex> guard(mutex_);
  if (auto owner = owners_.find(mobile); owner != owners_.end() && owner->second != userId) return kErrcodeMobileTaken;
  // A user holds one number at a time: if user 7 holds A and binds B, A is dropped here and is
  // free for others. This follows the owner check, so a refused number leaves the old binding in
  // place.
  std::erase_if(owners_, [userId](const auto& entry) { return entry.second == userId; });
  owners_[mobile] = userId;
  return 0;
}

long AccountScreenRoutes::unbind(std::int64_t userId, const std::string& mobile) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The form of the number is not checked here: a malformed one is never a key of the map, so it
  // ends as not bound.
  auto owner = owners_.find(mobile);
  if (owner == owners_.end() || owner->second != userId) return kErrcodeMobileNotBound;
  owners_.erase(owner);
  return 0;
}

}  // namespace backend
