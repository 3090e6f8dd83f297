// SVMessageModule's public-account road: messages of types 1004 and 1005 are
// posted as XML to the public-account service, whose answer may carry a reply
// message.

#include <algorithm>
#include <cctype>

#include "im/core/OAuthQuery.h"
#include "im/message/ChatContentKinds.h"
#include "im/module/message/SVMessageModule.h"
#include "im/module/message/SVMessageModuleDelegate.h"
#include "im/module/message/PublicAccountEndpoints.h"
#include "im/module/message/PublicAccountXml.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/text/PercentEscape.h"

namespace {

// The same key carries the id in the send parameters and in the request's user info.
// SendHttpChatMessage writes it as the literal "Random", so the two spellings must stay equal or
// the id reads back as 0.
constexpr const char* kUniqueIDKey = "Random";

std::string escaped(const std::string& value) { return rt::percentEscape(value, rt::kUrlQueryValueCharacters); }

// A string is returned as it stands, since dump() would wrap it in quotes; any other value becomes
// its JSON text, so the number 5 gives "5". A missing key gives an empty string.
std::string textParam(const rt::Json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  // The casts to unsigned char are needed because std::tolower is undefined for negative char
  // values, which UTF-8 bytes can be.
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// The local id the request was made for: kept whole in the user info (the
// integer tag holds only its low 32 bits).
uint64_t uniqueIDOf(const net::HttpRequest& request) {
  const auto& info = request.userInfo();
  auto it = info.is_object() ? info.find(kUniqueIDKey) : info.end();
  if (it != info.end() && it->is_number_unsigned()) return it->get<uint64_t>();
  // Without user info the id comes back from the tag, which is exact only up to 2147483647: the id
  // 4294967301 was tagged as 5 and would return as 5.
  return static_cast<uint64_t>(static_cast<int64_t>(request.tag()));
}

}  // namespace

void SVMessageModule::SendHttpChatMessage(const std::shared_ptr<SVChatMessaegModel>& model) {
  // The task holds shared pointers to the module and the model, so both outlive the caller until
  // the module queue gets to it.
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), model] {
    rt::Log::debug("当前线程是不是主线程：{}", rt::isMainThread() ? 1 : 0);
    rt::Json params = rt::Json::object();
    params["Random"] = model->uniqueID;
    params["msgType"] = static_cast<double>(model->contextType);
    params["ToUserName"] = model->toUserID();
    auto document = PublicAccountXml::document(*model);
    if (!document.ok()) {
      rt::Log::warn("SVMessageModule: {}", document.status().toString());
      // No request will be posted, so no HTTP callback can end this send; the failure has to be
      // reported here.
      m->reportSaveResult(kHttpSendFailed, model->uniqueID);
      return;
    }
    if (model->contextType == ChatContentKinds::kEvent) {
      if (auto event = std::dynamic_pointer_cast<SVEventChatMessageModel>(model)) params["evetKey"] = event->eventKey;
      params["toUserID"] = std::to_string(model->toUserID());
    }
    rt::Log::debug("{}", *document);
    params["data"] = std::move(*document);
    // This type ends up in the request's address, where requestFinished() reads it back to type
    // the reply.
    params["SVMessageTpye"] = std::to_string(model->messageType);
    m->sendRequestMessage(params);
  });
}

void SVMessageModule::sendRequestMessage(const rt::Json& params) {
  using F = OAuthQuery::Field;
  const auto hosts = PublicAccountEndpoints::current();
  std::string query;
  for (const auto& [name, value] : OAuthQuery::pairs(
           sessionCredentials(), {F::kClientID, F::kOpenID, F::kAccessToken, F::kScope, F::kOAuthVersion})) {
    // Each pair ends with "&", so SVMessageTpye can be appended straight after the loop, even when
    // there are no pairs.
    query += name + "=" + escaped(value) + "&";
  }
  query += "SVMessageTpye=" + escaped(textParam(params, "SVMessageTpye"));
  const int msgType = static_cast<int>(params.value("msgType", 0.0));
  std::string url;
  if (msgType == ChatContentKinds::kEvent) {
    url = PublicAccountEndpoints::baseURL(hosts.menuPort) + "/v2/mpserver/" +
          escaped(textParam(params, "toUserID")) + "/" + escaped(textParam(params, "evetKey")) + "?" + query;
  } else {
    url = PublicAccountEndpoints::baseURL(hosts.messagePort) + "/v2/publicnum/addMsg?" + query;
  }
  const uint64_t uniqueID = params.value(kUniqueIDKey, uint64_t{0});
  // The request gets only a weak reference, so a post under way does not keep the module alive.
  std::weak_ptr<net::HttpRequestDelegate> delegate = std::static_pointer_cast<SVMessageModule>(self());
  // The address, body and id are captured by value because params belongs to the caller and may be
  // gone when the main queue runs this.
  rt::mainQueue()->async([url = std::move(url), body = textParam(params, "data"), uniqueID, delegate] {
    auto request = net::FormDataRequest::requestWithURL(url);
    request->setRequestMethod("POST");
    request->addRequestHeader("Content-Type", "text/xml; charset=utf-8");
    request->setPostBody(body);
    request->setDelegate(delegate);
    request->setTag(static_cast<int>(static_cast<int32_t>(uniqueID)));
    // The tag above keeps only 32 bits, so the whole id travels here and uniqueIDOf() prefers it.
    request->setUserInfo(rt::Json{{kUniqueIDKey, uniqueID}});
    request->startAsynchronous();
  });
}

void SVMessageModule::requestFinished(net::HttpRequest& request) {
  rt::Log::info("收到数据__{}___{}", request.url(), request.tag());
  const uint64_t uniqueID = uniqueIDOf(request);
  const int status = request.responseStatusCode();
  // Any 2xx counts as success, so 204 goes on to report 0, while 404 is reported as the save's
  // result 404 and its body is not parsed.
  if (status < 200 || status > 299) {
    rt::Log::warn("SVMessageModule: public-account post answered {} {}", status, request.responseStatusMessage());
    onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), status, uniqueID] {
      m->reportSaveResult(status, uniqueID);
    });
    return;
  }
  // The save is settled by the status alone, before the body is looked at. An empty or unreadable
  // body therefore ends only the reply, and the sent message still counts as saved.
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), uniqueID] { m->reportSaveResult(0, uniqueID); });
  const std::string& body = request.responseData();
  if (body.empty()) {
    rt::Log::info("没数据返回");
    return;
  }
  rt::Log::debug("httpdata:{}", body);
  auto reply = PublicAccountXml::reply(body);
  if (!reply.ok()) {
    rt::Log::warn("SVMessageModule: public-account reply dropped: {}", reply.status().toString());
    return;
  }
  auto model = *reply;
  // A reply can parse well and still carry no message; the listeners then hear only the save
  // result.
  if (!model) return;
  // The type comes from the address that sendRequestMessage() built, not from the reply. If
  // neither text is found, the model keeps the type it was parsed with.
  if (containsIgnoringCase(request.url(), "SVMessageTpye=1004")) model->messageType = 1004;
  if (containsIgnoringCase(request.url(), "SVMessageTpye=1005")) model->messageType = 1005;
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), model] {
    m->notifyListeners<SVMessageModuleDelegate>([model](SVMessageModuleDelegate& d) { d.receiveChatMessage1(model); });
  });
}

void SVMessageModule::requestFailed(net::HttpRequest& request) {
  rt::Log::warn("11111收到通知__{}___{}: {}", request.responseString(), request.tag(), request.error().toString());
  // The id is read here, during the callback, because the queued task must not touch the request,
  // which is only borrowed.
  onModuleQueue([m = std::static_pointer_cast<SVMessageModule>(self()), uniqueID = uniqueIDOf(request)] {
    m->reportSaveResult(kHttpSendFailed, uniqueID);
  });
}
