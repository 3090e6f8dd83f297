/*
 * Registers the account handlers on a backend: profile edits, profile reads and the school list as
 * API routes, sign-up on the registration service. API handlers work through call.data and return
 * an ApiReply; the profile ones pass it through accountReply to gain "error". Sign-up builds its
 * HTTP reply itself and adds the user through the shared data it captured.
 */
#include "tools/backend/http/AccountRoutes.h"

#include <cstdlib>
#include <map>
#include <string>

#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

// The account calls answer "error" beside "ret"; the client reads both.
ApiReply accountReply(ApiReply reply) {
  // A reply with ret 0 but a nonzero errcode still counts as an error; both must be 0 for "error"
  // to be 0.
  reply.extra["error"] = reply.ret == 0 && reply.errcode == 0 ? 0 : 1;
  return reply;
}

// The user a read names: "userId" when given, else the OAuth query's user.
std::optional<BackendUser> namedUser(const ApiCall& call) {
  // An id that matches no stored user gives nothing here; it does not fall back to the OAuth user.
  if (auto id = call.http.param("userId"); id && !id->empty()) return call.data.user(std::atoll(id->c_str()));
  return call.user;
}

ApiReply profileReply(const ApiCall& call) {
  auto user = namedUser(call);
  if (!user) return accountReply(ApiReply::failure(kErrcodeBadRequest, "no such user"));
  return accountReply(ApiReply::ok(user->profile));
}

HttpReply registrationReply(long errcode, const std::string& msg, rt::Json data = nullptr) {
  return HttpReply::json(rt::Json{{"ret", errcode == 0 ? 0 : 1}, {"errcode", errcode}, {"msg", msg}, {"data", data}});
}

}  // namespace

void installAccountRoutes(HttpBackend& backend) {
  backend.addApiRoute("POST", "/v2/user/set_info", [](ApiCall& call) {
    rt::Json fields = rt::Json::object();
    // The profile editor's keys name these profile fields.
    static const std::map<std::string, std::string> kProfileField{
        {"userName", "realName"}, {"introduce", "myselfIntroduce"}, {"address", "nowAddress"}};
    // "introduce=hi" is stored as myselfIntroduce; a key outside the map keeps its own name.
    for (const auto& [key, value] : call.http.form) {
      auto field = kProfileField.find(key);
      fields[field == kProfileField.end() ? key : field->second] = value;
    }
    call.data.updateProfile(call.user->userId, fields);
    // Read the user again: call.user is a copy taken before the update.
    return accountReply(ApiReply::ok(call.data.user(call.user->userId)->profile));
  });
  backend.addApiRoute("GET", "/v2/user/get_info", profileReply);
  backend.addApiRoute("GET", "/v2/user/get_info_base", profileReply);
  backend.addApiRoute("POST", "/v2/user/get_info_base", profileReply);
  backend.addApiRoute("GET", "/v2/comp/myschool", [](ApiCall& call) { return ApiReply::ok(call.user->schools); });

  const std::string salt = backend.registrationSalt();
  auto data = backend.sharedData();
  backend.registration().route("POST", "/Register/RegisterUser", [salt, data](const HttpCall& call) {
    const auto realName = call.formValue("realName");
    const auto sex = call.formValue("sex");
    const auto password = call.formValue("passWd");
    const auto code = call.formValue("code");
    if (!realName || !sex || !password || !code) {
      return registrationReply(kErrcodeBadRequest, "realName, sex, passWd and code are required");
    }
    // The code covers sex exactly as sent and is checked first, so "2" with a matching code
    // reaches the bad-request reply below, and with a wrong code stops here.
    if (*code != HttpBackend::registrationCode(*realName, *sex, *password, salt)) {
      return registrationReply(kErrcodeUnauthorized, "bad signature");
    }
    if (*sex != "0" && *sex != "1") return registrationReply(kErrcodeBadRequest, "sex must be 0 or 1");
    BackendUser user;
    user.realName = *realName;
    user.password = *password;
    user.sex = *sex == "1" ? 1 : 0;
    // The returned copy carries the assigned id, which the reply needs.
    user = data->addUser(std::move(user));
    return registrationReply(0, "", rt::Json{{"userId", user.userId}, {"userName", user.realName}});
  });
}

}  // namespace backend
