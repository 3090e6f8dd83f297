#pragma once

// The calls of the account screens on the API host (all POST, OAuth checked):
//   "/v2/user/verify_pwd"      "pwd" must be the user's password (errcode 4110);
//   "/v2/user/set_pwd"         "oldPwd" must be the password (4110), "newPwd"
//                              at least 6 characters (400), then becomes it;
//   "/v2/user/saveusermobile"  binds "mobile": 4112 unless it is a mobile
//                              number ("1" and 10 digits), 4113 when another
//                              account holds it; the user's profile gets "mobile";
//   "/v2/user/unbind/mobile"   removes the binding of "mobile", which must be
//                              the user's (4114); the profile loses "mobile".
// A missing parameter is errcode 400. Bindings live in the routes object,
// which the routes keep alive. Thread-safe (routes run on server threads).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

class HttpBackend;

inline constexpr long kErrcodeWrongPassword = 4110;
inline constexpr long kErrcodeBadMobile = 4112;
inline constexpr long kErrcodeMobileTaken = 4113;
inline constexpr long kErrcodeMobileNotBound = 4114;

class AccountScreenRoutes {
 public:
  static std::shared_ptr<AccountScreenRoutes> install(HttpBackend& backend);

  // The errcode of binding `mobile` to the user (0: bound).
  long bind(std::int64_t userId, const std::string& mobile);
  // The errcode of removing the user's binding of `mobile` (0: removed).
  long unbind(std::int64_t userId, const std::string& mobile);

 private:
  mutable std::mutex mutex_;  // guards owners_
  std::map<std::string, std::int64_t> owners_;  // mobile number -> user id
};

}  // namespace backend
