/*
 * Sends the module's requests along two separate paths. GETs merge the session's values into the
 * caller's parameters and go through the inherited doGetRequest, which is given the model class of
 * the type. POSTs bypass that and drive their own HttpRequest, judging the reply in the completion
 * block. Both take the type's row from SVKERequestHandle and must be started on the main queue.
 */
#include "english/request/SVKESDataController.h"

#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKERequestHandle.h"
#include "english/session/SVKECSXYY.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"

void SVKESDataController::init() {
  SVHTTPRequestCon::init();
  // These two classes tie the inherited request code to this module: the first supplies URLs, the
  // second checks replies.
  setObjHaClass(SVKERequestHandle::handleClass());
  setObjAnClass(SVKERequestDataAn::analyserClass());
}

rt::Json SVKESDataController::buildBaseParams() {
  using F = OAuthQuery::Field;
  auto session = SVKECSXYY::shareSingleton();
  rt::Json params = rt::Json::object();
  for (auto& [name, value] : OAuthQuery::pairs(session->oauthValues(),
                                               {F::kOpenID, F::kClientIP, F::kClientID, F::kAccessToken},
                                               session->oauthOptions()))
    params[name] = std::move(value);
  return params;
}

AnswerClass SVKESDataController::theModelClassOfType(std::int32_t type) {
  auto entry = SVKERequestHandle::entryForType(type);
  return entry ? entry->model : AnswerClass::none();
}

bool SVKESDataController::httpRequestForType(std::int32_t type, const rt::Json& keyParams, const rt::Json& otherInfo) {
  rt::mainQueue()->assertCurrent("SVKESDataController::httpRequestForType");
  // A POST type is turned away here even though it has a row, and no delegate call is made for
  // either refusal.
  if (SVKERequestHandle::isPostType(type) || !SVKERequestHandle::entryForType(type)) return false;
  rt::Json params = keyParams.is_object() ? keyParams : rt::Json::object();
  const rt::Json base = buildBaseParams();
  // The session's values are written last, so they win: an "openid" given by the caller is
  // overwritten. The caller's own object is left alone, as params is a copy.
  for (const auto& [key, value] : base.items()) params[key] = value;
  // The member is overwritten by the next GET, so the class also travels with the request as an
  // argument.
  myClass_ = theModelClassOfType(type);
  return doGetRequest(params, myClass_, type, otherInfo);
}

void SVKESDataController::postRequestbody(const std::string& body, std::int32_t type, const rt::Json& otherInfo) {
  rt::mainQueue()->assertCurrent("SVKESDataController::postRequestbody");
  // shared_from_this gives a pointer to the base type, hence the cast. The blocks below capture it
  // and so keep the controller alive until the outcome is in.
  auto self = std::static_pointer_cast<SVKESDataController>(shared_from_this());
  auto url = SVKERequestHandle::isPostType(type) ? SVKERequestHandle::handleClass()->requestURLWithType(type)
                                                 : std::nullopt;
  if (!url) {
    // Queued so that the refusal, like a network failure, reaches the delegate after this call has
    // returned.
    rt::mainQueue()->async([self, otherInfo] {
      if (auto listener = self->delegate())
        listener->failedRequestDatas(nullptr, otherInfo, rt::Status::Error("不支持的请求", 0, ""));
    });
    return;
  }
  auto request = net::HttpRequest::requestWithURL(*url);
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/json");
  request->setPostBody(body);
  request->setTimeOutSeconds(kPostTimeOutSeconds);
  // Each POST keeps its own user info and body, so two at once stay apart.
  request->setCompletionBlock([self, otherInfo](net::HttpRequest& r) {
    // The delegate is looked up when the reply arrives, not when the request starts; if it is
    // gone, the reply is dropped unparsed.
    auto listener = self->delegate();
    if (!listener) return;
    auto reply = rt::parseJson(r.responseData());
    if (!reply || !reply->is_object()) {
      listener->failedRequestDatas(nullptr, otherInfo,
                                   rt::Status::Error(SVKERequestDataAn::kNotJsonMessage, SVKERequestDataAn::kNotJsonCode,
                                                     ""));
      return;
    }
    const rt::Json& ret = rt::valueForKey(*reply, "ret");
    // Only the text "0" or a number equal to 0 passes; "00" or true fails. A reply without "ret"
    // fails as well, unlike in the GET check, where a missing code counts as 0.
    const bool ok = (ret.is_string() && ret.get<std::string>() == "0") || (ret.is_number() && ret == 0);
    if (ok) {
      listener->finishRequestDatas(nullptr, otherInfo, RequestResult::dictionary(*reply));
    } else {
      listener->failedRequestDatas(nullptr, otherInfo,
                                   SVNetWorkError::networkErrorWithMessage(rt::valueForKey(*reply, "msg"),
                                                                           rt::valueForKey(*reply, "errcode")));
    }
  });
  request->setFailedBlock([self, otherInfo](net::HttpRequest& r) {
    if (auto listener = self->delegate()) listener->failedRequestDatas(nullptr, otherInfo, r.error());
  });
  request->startAsynchronous();
}
