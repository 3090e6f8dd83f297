/*
 * Drives the avatar change as a chain in which each good reply starts the next request.
 * UploadRequestAvatar begins it, send gives each request its time-out and delegate, and
 * requestFinished uses the tag to pick uploadEnded or accountReplyEnded. Those either call the
 * next step or leave through fail, and both outcomes are posted by finish. running_ holds the
 * requests in flight so that a new upload can cancel them.
 */
#include "request/user/SVUserUploadAvatar.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/helpers/MyMD5.h"
#include "foundation/session/UserSession.h"
#include "im/core/OAuthQuery.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"
#include "request/session/SVUserController.h"
#include "request/transfer/TransferSupport.h"

namespace {

constexpr std::array<unsigned char, 13> kDigestKey = {0x4b, 0x65, 0x6c, 0x70, 0x61, 0x2d, 0x53,
                                                      0x56, 0x2d, 0x32, 0x30, 0x31, 0x34};
// Equal to the key's length, so each key byte is used at least once on an accepted text.
constexpr std::size_t kDigestMinLength = 13;
constexpr std::size_t kDigestMaxLength = 4095;

std::string upper(std::string text) {
  // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The session's three OAuth values in the order the file server and set_info take them.
net::HttpParams sessionQuery(const std::string& url) {
  using F = OAuthQuery::Field;
  return RequestSession::pairs(url, {F::kClientID, F::kOpenID, F::kAccessToken, F::kScope, F::kOAuthVersion});
}

}  // namespace

void SVUserUploadAvatar::UploadRequestAvatar(std::string pictureBytes) {
  // Clearing the delegates as well as cancelling keeps the replaced chain from reporting into the
  // new one.
  for (auto& request : running_) request->clearDelegatesAndCancel();
  running_.clear();
  _responseData.clear();
  const std::string url = RequestHosts::current().uploadBaseURL + "/uploadheadimage";
  auto request = net::HttpRequest::requestWithURL(net::appendQuery(url, sessionQuery(url)));
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/octet-stream");
  request->setPostBody(std::move(pictureBytes));
  // No tag is set here: requestFinished and stepOf treat a request with neither account tag as the
  // upload.
  send(request);
}

void SVUserUploadAvatar::requestToModifyAvatarWithValue(const std::string& fileKey) {
  // Checked at this step because the user may have signed out while the picture was being
  // uploaded.
  auto userId = UserSession::currentUserId();
  if (!userId) {
    fail("set_info", 0, "nobody is signed in");
    return;
  }
  const std::string url = RequestHosts::current().apiBaseURL() + "/v2/user/set_info";
  auto query = sessionQuery(url);
  query.emplace_back("termtype", "2");
  auto request = net::FormDataRequest::requestWithURL(net::appendQuery(url, query));
  request->addPostValue("avatar", avatarURL(*userId, fileKey));
  // Must be set before send, since the tag alone tells requestFinished and stepOf which step a
  // reply belongs to.
  request->setTag(kSetAvatarTag);
  send(request);
}

void SVUserUploadAvatar::requestUserInfo() {
  auto userId = UserSession::currentUserId();
  if (!userId) {
    fail("get_info", 0, "nobody is signed in");
    return;
  }
  using F = OAuthQuery::Field;
  const std::string url = RequestHosts::current().apiBaseURL() + "/v2/user/get_info";
  net::HttpParams query{{"userId", *userId}};
  // This request has its own field order and client id, so it does not go through sessionQuery;
  // the user id stays in front.
  for (auto& field : RequestSession::pairs(
           url, {F::kOpenID, F::kScope, F::kOAuthVersion, F::kTermType, F::kAccessToken, F::kClientID},
           OAuthQuery::Options::withClientID(kReadBackClientId)))
    query.push_back(std::move(field));
  auto request = net::HttpRequest::requestWithURL(net::appendQuery(url, query));
  request->setTag(kReadBackTag);
  send(request);
}

std::string SVUserUploadAvatar::avatarURL(const std::string& userId, const std::string& fileKey) {
  return RequestHosts::current().avatarBaseURL + "/headimage/" + upper(MyMD5::md5(userId)) + "/" + fileKey +
         "_50x50.png";
}

void SVUserUploadAvatar::send(const std::shared_ptr<net::HttpRequest>& request) {
  request->setTimeOutSeconds(kTimeOutSeconds);
  request->setDelegate(std::static_pointer_cast<SVUserUploadAvatar>(shared_from_this()));
  // Held before the start, so that a report coming at once finds its entry to erase.
  running_.push_back(request);
  request->startAsynchronous();
}

void SVUserUploadAvatar::requestFinished(net::HttpRequest& request) {
  // Matched by address, because the callback gets a reference and not the shared pointer. The
  // entry goes before the reply is handled, as the handler may add the next request.
  std::erase_if(running_, [&](const auto& held) { return held.get() == &request; });
  if (request.tag() == kSetAvatarTag || request.tag() == kReadBackTag) {
    accountReplyEnded(request);
  } else {
    uploadEnded(request);
  }
}

void SVUserUploadAvatar::requestFailed(net::HttpRequest& request) {
  std::erase_if(running_, [&](const auto& held) { return held.get() == &request; });
  // No reply is parsed on this path; the code and text come from the transport error, and the tag
  // names the step.
  fail(stepOf(request), request.error().code(), request.error().message());
}

void SVUserUploadAvatar::uploadEnded(net::HttpRequest& request) {
  // Kept before any check, so responseData() also shows a reply that was rejected, until the next
  // upload clears it.
  _responseData = request.responseData();
  auto reply = rt::parseJson(_responseData);
  if (!transfer::isSuccessStatus(request.responseStatusCode()) || !reply || !reply->is_object()) {
    fail("upload", request.responseStatusCode(), "the upload reply is not JSON");
    return;
  }
  const rt::Json& result = rt::valueForKey(*reply, "result");
  const std::string fileKey = rt::stringValue(rt::valueForKey(*reply, "filekey"));
  // A zero result is not enough: {"result": 0, "filekey": ""} fails too, and is then reported with
  // code 0. A code of 0 in the user info therefore does not mean that the step succeeded.
  if (result.is_null() || rt::intValue(result) != 0 || fileKey.empty()) {
    fail("upload", rt::intValue(result), rt::stringValue(rt::valueForKey(*reply, "msg")));
    return;
  }
  requestToModifyAvatarWithValue(fileKey);
}

void SVUserUploadAvatar::accountReplyEnded(net::HttpRequest& request) {
  const std::string step = stepOf(request);
  auto reply = rt::parseJson(request.responseData());
  if (!reply || !reply->is_object() || !reply->contains("ret")) {
    fail(step, request.responseStatusCode(), "the reply has no envelope");
    return;
  }
  const int ret = rt::intValue((*reply)["ret"]);
  const int error = rt::intValue(rt::valueForKey(*reply, "error"));
  if (ret != 0 || error != 0) {
    const rt::Json& errcode = rt::valueForKey(*reply, "errcode");
    // The most specific code wins: errcode when present, else a non-zero ret, else error. With ret
    // 3 and error 5 the code is 3; with ret 0 and error 5 it is 5; an errcode of 1007 replaces
    // either.
    fail(step, errcode.is_null() ? (ret != 0 ? ret : error) : rt::intValue(errcode),
         rt::stringValue(rt::valueForKey(*reply, "msg")));
    return;
  }
  // The set_info reply only has to pass the checks above; the account data is taken from the
  // get_info reply that this starts.
  if (request.tag() == kSetAvatarTag) {
    requestUserInfo();
    return;
  }
  auto record = SVModelUserInfo::createWithDictionary(rt::valueForKey(*reply, "data"));
  // A record that could not be stored ends the chain as a failure, although the server has already
  // accepted the new avatar.
  if (!SVUserController::SObject()->storeFetchedUserInfo(record)) {
    fail("store", 0, "the account record could not be stored");
    return;
  }
  finish(kSuccess, nullptr);
}

void SVUserUploadAvatar::fail(const std::string& step, long code, const std::string& msg) {
  finish(kFailure, rt::Json{{"step", step}, {"code", code}, {"msg", msg}});
}

void SVUserUploadAvatar::finish(const char* outcome, rt::Json userInfo) {
  // The outcome travels as the notification's object, so observers read its description; the user
  // info is null on success.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      kNotification, std::make_shared<UserUploadAvatarOutcome>(outcome), std::move(userInfo));
}

std::string SVUserUploadAvatar::stepOf(const net::HttpRequest& request) {
  switch (request.tag()) {
    case kSetAvatarTag:
      return "set_info";
    case kReadBackTag:
      return "get_info";
    default:
      return "upload";
  }
}

std::string SVUserUploadAvatar::selvarencrypt(const std::string& text) {
  const std::u16string units = rt::toUtf16(text);
  // The limits count UTF-16 units, not bytes: twelve characters of three UTF-8 bytes each are 36
  // bytes but only 12 units, and give "".
  if (units.size() < kDigestMinLength || units.size() > kDigestMaxLength) return "";
  std::string bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The high byte of a unit is dropped and the key starts again every 13 units. At index 0 a
    // unit of 0x0141 leaves 0x41, and 0x41 ^ 0x4b gives 0x0a; index 13 uses 0x4b again.
    bytes.push_back(static_cast<char>((units[i] & 0xff) ^ kDigestKey[i % kDigestKey.size()]));
  }
  return rt::md5Hex(bytes);
}
