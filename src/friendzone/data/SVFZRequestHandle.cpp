/*
 * Finds the address of a request type in a fixed table and builds the description that is sent to
 * it. The description joins the address, the caller's parameters and the query taken from the
 * session. That last step is static, so it can be used without a handle object.
 */
#include "friendzone/data/SVFZRequestHandle.h"

#include <map>

#include "im/core/OAuthQuery.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"

std::optional<std::string> SVFZRequestHandle::fzPathForType(std::int32_t type) {
  // Built once on the first call and only read afterwards; C++ makes the initialisation of a local
  // static thread-safe.
  static const std::map<std::int32_t, const char*> table = {
      {kQueryNewMsg, "/friendscircle/querynewmsg"},
      {kGetNewMsg, "/friendscircle/getnewmsg"},
      {kGetOldMsg, "/friendscircle/getoldmsg"},
      {kSendMsg, "/friendscircle/sendmsg"},
      {kDelMsg, "/friendscircle/delmsg"},
      {kSendPraise, "/friendscircle/sendpraise"},
      {kGetRespMsg, "/friendscircle/getrespmsg"},
      {kSendComment, "/friendscircle/sendcomment"},
      {kComplain, "/friendscircle/complain"},
      {kCreateGroup, "/friendscircle/creategroup"},
      {kDelGroup, "/friendscircle/delgroup"},
      {kBlackList, "/friendscircle/blacklist"},
      {kShiedList, "/friendscircle/shiedlist"},
      {kStrangerSwitch, "/friendscircle/strangerswitch"},
      {kGetUserNewMsg, "/friendscircle/getusernewmsg"},
      {kGetUserOldMsg, "/friendscircle/getuseroldmsg"},
  };
  auto it = table.find(type);
  if (it == table.end()) return std::nullopt;
  return std::string(it->second);
}

std::optional<std::string> SVFZRequestHandle::requestURLWithType(std::int32_t type) const {
  // An unknown type adds an empty path, so the result is never empty: 503 gives the base plus
  // "/friendscircle/sendmsg", 999 the base alone.
  return RequestHosts::current().apiBaseURL() + fzPathForType(type).value_or("");
}

std::optional<rt::Json> SVFZRequestHandle::paramsWithURL(const std::optional<std::string>& url,
                                                         const rt::Json& params) const {
  return describeWithSessionQuery(url, params);
}

std::optional<rt::Json> SVFZRequestHandle::describeWithSessionQuery(const std::optional<std::string>& url,
                                                                    const rt::Json& params) {
  if (!url) return std::nullopt;
  // Parameters that are not an object, null included, become an empty one, so kParamsKey always
  // holds a dictionary.
  rt::Json requestParams = params.is_object() ? params : rt::Json::object();
  using F = OAuthQuery::Field;
  rt::Json getParams =
      RequestSession::json(*url, {F::kClientID, F::kAccessToken, F::kScope, F::kOAuthVersion, F::kOpenID});
  return rt::Json{{kURLKey, *url}, {kParamsKey, std::move(requestParams)}, {kGetParamsKey, std::move(getParams)}};
}
