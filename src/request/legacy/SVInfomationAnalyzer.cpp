/*
 * Builds GET and POST requests from a prefix, a path and a query start, and turns their replies
 * into delegate reports. The public request methods all go through send, which stores the bare
 * path as the request's username; requestFinished reads it back to choose the parser.
 * requestArray_ holds a request from its start until forget drops it on finish or failure, or the
 * destructor cancels it. The user info built in send travels with the request and is handed back
 * in the report.
 */
#include "request/legacy/SVInfomationAnalyzer.h"

#include "im/core/OAuthQuery.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "request/legacy/AppManager.h"
#include "request/legacy/LegacyReplyParsers.h"
#include "request/session/RequestSession.h"

namespace {

constexpr const char* kURLInfoKey = "url";

}  // namespace

std::shared_ptr<SVInfomationAnalyzer> SVInfomationAnalyzer::create() { return std::make_shared<SVInfomationAnalyzer>(); }

SVInfomationAnalyzer::~SVInfomationAnalyzer() {
  for (auto& request : requestArray_) request->clearDelegatesAndCancel();
}

void SVInfomationAnalyzer::requestWithHttpPrefix(const std::string& prefix, const std::string& url, int requestType,
                                                 std::int32_t dataType, const rt::Json& params) {
  send(prefix, url, requestType, dataType, params, std::nullopt);
}

void SVInfomationAnalyzer::requestWithHttpPrefix(const std::string& prefix, const std::string& url, int requestType,
                                                 std::int32_t dataType, const rt::Json& params, const rt::Json& flag) {
  send(prefix, url, requestType, dataType, params, flag);
}

void SVInfomationAnalyzer::requestWithUrl(const std::string& url, int requestType, std::int32_t dataType,
                                          const rt::Json& params) {
  send(RequestHosts::current().apiBaseURL() + "/", url, requestType, dataType, params, std::nullopt);
}

std::string SVInfomationAnalyzer::httpMiddle() {
  std::string middle = AppManager::sharedAppManger()->svHttpMiddle();
  if (!middle.empty()) return middle;
  const auto credentials = RequestSession::credentialsFor(RequestHosts::current().apiBaseURL());
  // Without a token the middle is still a bare "?", because send puts "&" before every GET
  // parameter: path "p" with id 5 becomes "p?&id=5".
  if (!credentials || credentials->accessToken.empty()) return "?";
  using F = OAuthQuery::Field;
  return "?" + net::queryString(OAuthQuery::pairs(
                   *credentials, {F::kClientID, F::kAccessToken, F::kTermType, F::kScope, F::kOAuthVersion, F::kOpenID}));
}

void SVInfomationAnalyzer::send(const std::string& prefix, const std::string& url, int requestType,
                                std::int32_t dataType, const rt::Json& params, const std::optional<rt::Json>& flag) {
  if (requestType != kGet && requestType != kPost) return;
  std::string text = prefix + url + httpMiddle();
  std::shared_ptr<net::HttpRequest> request;
  rt::Json userInfo{{kURLInfoKey, url}};
  if (requestType == kPost) {
    auto form = net::FormDataRequest::requestWithURL(text);
    if (params.is_object()) {
      for (const auto& [key, value] : params.items()) form->addPostValue(key, rt::stringValue(value));
    }
    request = form;
  } else {
    // requestWithURL takes the finished address, so GET parameters are joined to the text first,
    // while a POST adds its fields to the form after creating it.
    if (params.is_object()) {
      for (const auto& [key, value] : params.items()) {
        text += "&" + net::escapeQueryComponent(key) + "=" + net::escapeQueryComponent(rt::stringValue(value));
      }
    }
    request = net::HttpRequest::requestWithURL(text);
    // A POST drops dataType and flag: its user info holds just the path.
    userInfo["getDataType"] = std::to_string(dataType);
    if (flag) userInfo["flag"] = *flag;
  }
  // shared_from_this needs a shared owner, which create() provides.
  request->setDelegate(std::static_pointer_cast<SVInfomationAnalyzer>(shared_from_this()));
  request->setUsername(url);
  request->setUserInfo(std::move(userInfo));
  // Held before the start, so that forget finds the request however soon a callback comes.
  requestArray_.push_back(request);
  request->startAsynchronous();
}

void SVInfomationAnalyzer::requestFinished(net::HttpRequest& request) {
  const std::string& text = request.responseString();
  // Text that does not parse becomes null, which then fails the is_object check below and is
  // reported as a server error.
  const rt::Json reply = rt::parseJson(text).value_or(rt::Json());
  const rt::Json userInfo = request.userInfo();
  auto handling = LegacyReplyParsers::handlingForPath(request.username());
  // Dropped before the report, so a delegate that looks at requestArray no longer finds this
  // request there.
  forget(request);
  if (!handling) return;
  if (!reply.is_object() || !reply.contains("ret")) {
    report(userInfo, false, rt::Json(text), std::string(kServerErrorText));
    return;
  }
  if (rt::intValue(reply["ret"]) == 0) {
    report(userInfo, true, handling->success(reply, text), std::nullopt);
    return;
  }
  report(userInfo, false, handling->failureCarriesReplyText ? rt::Json(text) : rt::Json(),
         handling->failureCarriesMessage ? std::optional<std::string>(rt::stringValue(reply["msg"])) : std::nullopt);
}

// The path is not looked up here, so a transport failure is reported even for a path without a
// parser.
void SVInfomationAnalyzer::requestFailed(net::HttpRequest& request) {
  const std::string text = request.responseString();
  const rt::Json userInfo = request.userInfo();
  forget(request);
  report(userInfo, false, rt::Json(text), std::string(kFailedText));
}

void SVInfomationAnalyzer::report(const rt::Json& userInfo, bool isSuccess, const rt::Json& result,
                                  const std::optional<std::string>& error) {
  if (auto delegate = delegate_.lock()) delegate->getDataWithDic(userInfo, isSuccess, result, error);
}

void SVInfomationAnalyzer::forget(net::HttpRequest& request) {
  request.setDelegate({});
  // Matched by address, since the callback receives a plain reference while the array holds shared
  // pointers.
  std::erase_if(requestArray_, [&](const auto& held) { return held.get() == &request; });
}
