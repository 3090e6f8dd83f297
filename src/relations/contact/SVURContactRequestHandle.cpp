#include "relations/contact/SVURContactRequestHandle.h"

#include <array>

#include "im/core/OAuthQuery.h"
#include "im/session/SessionManagerAccess.h"
#include "request/core/RequestHosts.h"

namespace {

// The paths of the contact table, by type (0 to 54).
const std::array<const char*, 55> kContactPaths{
    "/v2/user/get_info",                 // 0
    "/v2/user/verify_pwd",               // 1
    "/v2/user/set_pwd",                  // 2
    "/v2/user/search/mobile",            // 3
    "/v2/user/getmobiles",               // 4
    "/v2/user/saveusermobile",           // 5
    "/v2/user/unbind/mobile",            // 6
    "/friendscircle/getusernewmsg",      // 7
    "/v2/albums",                        // 8
    "/v2/classes/mine",                  // 9
    "/v2/classes/mine",                  // 10
    "/v2/classes/members",               // 11
    "/v2/classes/refresh_members",       // 12
    "/v2/classes/single",                // 13
    "/v2/groups/create",                 // 14
    "/v2/groups/search",                 // 15
    "/v2/groups/get_school_groups",      // 16
    "/v2/groups/get_my_groups",          // 17
    "/v2/groups/refresh_my_groups",      // 18
    "/v2/groups/get_members",            // 19
    "/v2/groups/get_members",            // 20
    "/v2/groups/get_group_info",         // 21
    "/v2/groups/is_join",                // 22
    "/v2/groups/join",                   // 23
    "/v2/groups/quit",                   // 24
    "/v2/groups/destroy",                // 25
    "/v2/groups/set_info",               // 26
    "/v2/familys/get_my_familys",        // 27
    "/v2/familys/refresh_my_familys",    // 28
    "/v2/familys/bind",                  // 29
    "/v2/familys/del",                   // 30
    "/v2/friends/get_my_friends",        // 31
    "/v2/friends/refresh_my_friends",    // 32
    "/v2/friends/get_may_know",          // 33
    "/v2/user/get_info",                 // 34
    "/v2/user/get_user",                 // 35
    "/v2/friend/is_join",                // 36
    "/v2/friends/join",                  // 37
    "/v2/friends/del",                   // 38
    "/v2/publicnum/get",                 // 39
    "/v2/publicnum/refresh",             // 40
    "/v2/publicnum/get_info",            // 41
    "/v2/publicnum/search",              // 42
    "/v2/publicnum/del_follow",          // 43
    "/v2/publicnum/add_follow",          // 44
    "/v2/publicnum/menu/get",            // 45
    "/v2/discu/create",                  // 46
    "/v2/discu/get_discu_info",          // 47
    "/v2/discu/get_members",             // 48
    "/v2/discu/add",                     // 49
    "/v2/discu/del",                     // 50
    "/v2/discu/quit",                    // 51
    "/v2/discu/set_info",                // 52
    "/v3/notice/agree",                  // 53
    "/v3/notice/refuse",                 // 54
};

}  // namespace

std::optional<std::string> SVURContactRequestHandle::pathForType(std::int32_t type) {
  const auto index = static_cast<std::uint32_t>(type);
  if (index >= kContactPaths.size()) return std::nullopt;
  return std::string(kContactPaths[index]);
}

std::optional<std::string> SVURContactRequestHandle::requestURLWithType(std::int32_t type) const {
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}

std::optional<rt::Json> SVURContactRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                                const rt::Json& params) const {
  rt::Json requestParams = params.is_object() ? params : rt::Json::object();
  if (!url) return std::nullopt;

  using F = OAuthQuery::Field;
  rt::Json getParams =
      OAuthQuery::json(SessionManagerAccess::shared()->credentials(),
                       {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID},
                       OAuthQuery::Options::omittingEmptyTokens());
  return rt::Json{{kURLKey, *url}, {kParamsKey, std::move(requestParams)}, {kGetParamsKey, std::move(getParams)}};
}
