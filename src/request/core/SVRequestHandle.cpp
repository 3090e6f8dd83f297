/*
 * Builds the description of an API call from a type number and the caller's parameters.
 * paramsWithType picks the handle, asks it for the URL and passes that URL back to the same
 * handle, so a subclass can replace either step. The URL then decides whether session values may
 * be added, and the token decides which: OAuth fields for the query, or stored parameters merged
 * under the caller's. Nothing is kept here between calls except the constant path table.
 */
#include "request/core/SVRequestHandle.h"

#include <map>

#include "im/core/OAuthQuery.h"
#include "platform/net/http/FormDataRequest.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"
#include "request/session/SVUserController.h"

namespace {

// Built once, on first use. Several types share a path, such as 101 and 107, or 130 and 202, so a
// path does not lead back to one type. A number entered twice would still compile, and one of its
// rows would be dropped silently.
const std::map<std::int32_t, const char*>& pathTable() {
  static const std::map<std::int32_t, const char*> table = {
      {10, "/v2/user/set_info"},
      {100, "/oauth/token"},
      {101, "/v2/user/get_info_base"},
      {102, "/v2/comp/myschool"},
      {107, "/v2/user/get_info_base"},
      {108, "/room/user_room_info"},
      {109, "/v2/friends/members/join"},
      {110, "/v2/friends/delete"},
      {111, "/v2/appsystem/client/getNewAddApps"},
      {112, "/v2/appsystem/client/getSchoolRecommendApp"},
      {113, "/v2/appsystem/client/delAddApp"},
      {114, "/v2/appsystem/client/getHotsApps"},
      {115, "/room/list_blog"},
      {116, "/room/blog_detail"},
      {117, "/comment/list_comment"},
      {118, "/v2/albums"},
      {119, "/v2/albums/photos"},
      {120, "/v2/appsystem/client/addRecordApp"},
      {121, "/room/list_msgboard"},
      {122, "/room/publish_msgboard"},
      {123, "/v2/classes/single"},
      {124, "/v2/groups/single"},
      {125, "/v2/classes/members/join"},
      {126, "/v2/groups/members/join"},
      {127, "/v2/groups/destroy"},
      {128, "/v2/classes/members/quit"},
      {129, "/v2/groups/members/quit"},
      {130, "/v2/classes/members"},
      {131, "/v2/groups/members"},
      {151, "/comment/publish_comment"},
      {152, "/comment/publish_reply"},
      {153, "/upload_uidimg"},
      {160, "/v2/comp/competitionins"},
      {161, "/v2/comp/advertisements"},
      {162, "/v2/comp/scoredetail"},
      {170, "/v2/comp/myschool"},
      {171, "/user/info"},
      {180, "/v2/familys/delete"},
      {181, "/v2/familys/apply"},
      {190, "/v2/friends/get_my_friends"},
      {191, "/v2/friends/refresh_my_friends"},
      {192, "/v2/familys/get_my_familys"},
      {193, "/v2/familys/refresh_my_familys"},
      {200, "/v2/classes/mine"},
      {201, "/v2/classes/refresh_mine"},
      {202, "/v2/classes/members"},
      {203, "/v2/classes/refresh_members"},
      {210, "/v2/groups/get_my_groups"},
      {211, "/v2/groups/refresh_my_groups"},
      {212, "/v2/groups/get_members"},
      {213, "/v2/groups/refresh_members"},
      {214, "/v2/groups/get_group_info"},
      {220, "/v2/discu/get_my_discu"},
      {221, "/v2/discu/refresh_my_discu"},
      {222, "/v2/discu/get_members"},
      {223, "/v2/discu/refresh_members"},
      {224, "/v2/discu/get_discu_info"},
      {230, "/v2/publicnum/get"},
      {231, "/v2/publicnum/refresh"},
      {232, "/v2/publicnum/menu/get"},
      {250, "/v3/notice/get_my_notice"},
  };
  return table;
}

// Values of source win, and a nested object is replaced whole, not merged: {"a":1,"b":2} with
// {"b":3} gives {"a":1,"b":3}. A null source changes nothing, so a caller may pass no parameters.
void mergeInto(rt::Json& target, const rt::Json& source) {
  if (!source.is_object()) return;
  for (const auto& [key, value] : source.items()) target[key] = value;
}

}  // namespace

const SVRequestHandleClass& SVRequestHandle::handleClass() { return classOf<SVRequestHandle>(); }

// Static, so it reads this table even when called through a subclass.
std::optional<std::string> SVRequestHandle::pathForType(std::int32_t type) {
  auto it = pathTable().find(type);
  if (it == pathTable().end()) return std::nullopt;
  return std::string(it->second);
}

// An unknown type still yields a URL, so with this class the no-URL case of paramsWithURL does not
// arise from a type.
std::optional<std::string> SVRequestHandle::requestURLWithType(std::int32_t type) const {
  return RequestHosts::current().apiBaseURL() + pathForType(type).value_or("");
}

std::optional<rt::Json> SVRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                       const rt::Json& params) const {
  if (!url) return std::nullopt;
  // No session value (tokens or the stored parameters) goes to another host.
  const auto credentials = RequestSession::credentialsFor(*url);
  // Three cases follow: no credentials sends the caller's parameters alone, credentials with an
  // empty token add the stored parameters, and a token adds the OAuth fields.
  const bool signedIn = credentials && !credentials->accessToken.empty();

  rt::Json requestParams = rt::Json::object();
  // Merged first so that the caller's value wins where both have a key.
  if (credentials && !signedIn) mergeInto(requestParams, SVUserController::SObject()->requestParams());
  mergeInto(requestParams, params);

  rt::Json getParams = rt::Json::object();
  if (signedIn) {
    using F = OAuthQuery::Field;
    getParams = OAuthQuery::json(
        *credentials, {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID});
  }
  return rt::Json{{kURLKey, *url}, {kParamsKey, std::move(requestParams)}, {kGetParamsKey, std::move(getParams)}};
}

std::optional<rt::Json> SVRequestHandle::paramsWithType(std::int32_t type, const rt::Json& otherParams,
                                                        const SVRequestHandleClass& haClass) {
  const SVRequestHandle& handle = haClass ? *haClass : *handleClass();
  return handle.paramsWithURL(handle.requestURLWithType(type), otherParams);
}

// The separator depends on text already written, so a skipped file field leaves no stray "&": a=1,
// a file, then b=2 gives "a=1&b=2".
std::string SVRequestHandle::requestJoinToString(const net::FormDataRequest& request) {
  std::string text;
  for (const auto& field : request.postFields()) {
    if (field.isFile) continue;
    if (!text.empty()) text += "&";
    text += field.name + "=" + field.data;
  }
  return text;
}
