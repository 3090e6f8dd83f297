/*
 * Registers five GET routes on the backend's API host: a store lookup, school lists, sign-in,
 * token issue and user info. The last three read the accounts EnglishRoutes holds at the time of
 * each call, so an account added after install is seen too. The lookup reply and school lists are
 * this object's own state, replaced by the setters and read by the handlers under one mutex. The
 * handlers hold shared pointers, so both objects last as long as the routes that use them.
 */
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

#include <string>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

std::shared_ptr<EnglishAccountRoutes> EnglishAccountRoutes::install(HttpBackend& backend,
                                                                    const std::shared_ptr<EnglishRoutes>& accounts) {
  auto routes = std::make_shared<EnglishAccountRoutes>();
  backend.api().route("GET", "/lookup", [routes](const HttpCall&) { return HttpReply::json(routes->storeLookup()); });
  backend.api().route("GET", "/api/common/list_school", [routes](const HttpCall& call) {
    return HttpReply::json(routes->schoolsReply(call.queryValue("cityid").value_or("")));
  });
  // Held weakly so the user info handler does not keep the shared data alive; once it is gone that
  // reply still goes out, with an empty avatar.
  std::weak_ptr<BackendData> weakData = backend.sharedData();
  backend.api().route("GET", "/api/common/login", [accounts](const HttpCall& call) {
    const std::string school = call.queryValue("schoolid").value_or("");
    const std::string name = call.queryValue("username").value_or("");
    const std::string password = call.queryValue("passprot").value_or("");
    rt::Json found = rt::Json::array();
    // Tells a wrong password from an unknown name. If school 12 has "li" with password "a", then
    // "li" with "b" gets ret "1", while "wang" gets ret "0" and an empty list.
    bool nameKnown = false;
    for (const auto& account : accounts->accounts()) {
      // The school id is compared as text, so "012" does not match 12 and a missing parameter
      // matches no account.
      if (account.userName != name || std::to_string(account.schoolId) != school) continue;
      nameKnown = true;
      if (account.password != password) continue;
      found.push_back({{"userId", account.userId}, {"userName", account.userName}, {"role", account.role},
                       {"pointNum", 0}, {"schoolId", account.schoolId}});
    }
    if (nameKnown && found.empty()) return HttpReply::json({{"ret", "1"}, {"msg", "密码错误"}});
    return HttpReply::json({{"ret", "0"}, {"msg", ""}, {"data", found}});
  });
  backend.api().route("GET", "/oauth/token", [accounts](const HttpCall& call) {
    const std::string id = call.queryValue("username").value_or("");
    const std::string password = call.queryValue("password").value_or("");
    const bool grant = call.queryValue("client_id").value_or("") == "544943" &&
                       call.queryValue("grant_type").value_or("") == "password";
    for (const auto& account : accounts->accounts()) {
      // The grant is tested inside the loop, so a wrong client id or grant type ends in the same
      // refusal as a bad password. Here "username" is compared with the decimal user id, not the
      // name.
      if (!grant || std::to_string(account.userId) != id || account.password != password) continue;
      return HttpReply::json({{"access_token", account.accessToken}, {"openid", account.openId},
                              {"expires_in", 7776000}, {"refresh_token", "refresh-" + account.accessToken}});
    }
    return HttpReply::json({{"ret", 1}, {"msg", "用户名或密码错误"}});
  });
  backend.api().route("GET", "/v2/user/info", [accounts, weakData](const HttpCall& call) {
    auto account = accounts->accountOf(call);
    const std::string id = account ? std::to_string(account->userId) : std::string();
    // A valid token is not enough: the "userid" asked for must be the token owner's. The account
    // test comes first because id is empty without one.
    if (!account || call.queryValue("userid").value_or("") != id)
      return HttpReply::json({{"ret", "1"}, {"errcode", 401}, {"msg", "access_token 无效"}});
    auto data = weakData.lock();
    const std::string avatar = data ? data->avatarAddress("person", id, account->userName) : std::string();
    return HttpReply::json(
        {{"ret", "0"}, {"msg", ""}, {"data", {{"userId", account->userId}, {"userName", account->userName}, {"avatar", avatar}}}});
  });
  return routes;
}

void EnglishAccountRoutes::setSchools(const std::string& cityId, rt::Json schools) {
  std::lock_guard lock(mutex_);
  schools_[cityId] = std::move(schools);
}

rt::Json EnglishAccountRoutes::schoolsReply(const std::string& cityId) const {
  std::lock_guard lock(mutex_);
  auto found = schools_.find(cityId);
  // A city set with an empty list is answered like an unknown one, and "data" is then a text
  // instead of an array.
  if (found == schools_.end() || found->second.empty())
    return {{"ret", "0"}, {"msg", ""}, {"data", "该城市暂未开通"}};
  return {{"ret", "0"}, {"msg", ""}, {"data", found->second}};
}

void EnglishAccountRoutes::setStoreLookup(rt::Json reply) {
  std::lock_guard lock(mutex_);
  lookup_ = std::move(reply);
}

rt::Json EnglishAccountRoutes::storeLookup() const {
  std::lock_guard lock(mutex_);
  return lookup_;
}

}  // namespace backend
