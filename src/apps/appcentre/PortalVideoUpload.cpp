/*
 * Carries one video through three requests: sign-in for a token, the file upload, and the record
 * at the portal. The sign-in runs by itself with its own callbacks, while the other two go through
 * the queue and return to requestFinished, which tells them apart by the upload tag. running_
 * spans the whole chain: it refuses a second start and silences answers that arrive after a cancel
 * or failure. Each step starts from the previous reply, so the order is fixed, and a run that
 * isn't cancelled ends in onFinished or onFailed.
 */
#include "apps/appcentre/PortalVideoUpload.h"

#include "apps/appcentre/PortalVideoHosts.h"
#include "apps/appcentre/WebAppHosts.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/model/account/SVModelUser.h"
#include "platform/net/http/FormDataRequest.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/session/SVUserController.h"

namespace {

// The reply body as JSON (any top-level value); null when it is none.
rt::Json videoReply(const net::HttpRequest& request) {
  return rt::parseJson(request.responseData()).value_or(rt::Json());
}

// Strict about the type: the text "1", the fraction 1.0 and true all fail to match 1.
bool isIntegerValue(const rt::Json& value, long long expected) {
  return value.is_number_integer() && value.get<long long>() == expected;
}

}  // namespace

std::shared_ptr<PortalVideoUpload> PortalVideoUpload::create() {
  auto upload = std::shared_ptr<PortalVideoUpload>(new PortalVideoUpload());
  upload->queue_ = net::HttpRequestQueue::create();
  upload->queue_->setMaxConcurrentOperationCount(2);
  // weak_from_this works only once a shared owner exists, so the queue is set up here rather than
  // in the constructor.
  upload->queue_->setDelegate(upload->weak_from_this());
  upload->queue_->go();
  return upload;
}

PortalVideoUpload::~PortalVideoUpload() {
  // Callbacks are detached before the sign-in is cancelled, so it can't report to an object being
  // destroyed.
  if (signIn_) signIn_->clearDelegatesAndCancel();
  if (queue_) queue_->reset();
}

std::string PortalVideoUpload::sid(const std::string& token) {
  return NSStringExtension::MD5(token + PortalVideoHosts::current().sidSuffix);
}

std::string PortalVideoUpload::uploadAddress(const std::string& token) {
  const auto hosts = PortalVideoHosts::current();
  // The callback is wrapped in a small JSON object whose braces, quotes and slashes must be
  // escaped to fit in one query value. The sid is hashed from the raw token; the token itself is
  // escaped separately.
  const std::string uploaddata =
      rt::percentEscape("{\"callback\":\"" + hosts.callbackURL + "\"}", rt::kUrlUnreservedCharacters);
  return hosts.uploadBaseURL + "/api/upload?do=upload&type=4&op=video&sid=" + sid(token) +
         "&token=" + rt::percentEscape(token, rt::kUrlUnreservedCharacters) + "&uploaddata=" + uploaddata;
}

bool PortalVideoUpload::start(const Video& video) {
  // False means that another video is under way, which goes on undisturbed.
  if (running_) return false;
  running_ = true;
  video_ = video;
  const auto hosts = PortalVideoHosts::current();
  signIn_ = net::HttpRequest::requestWithURL(hosts.signInBaseURL + "/service/api/?do=signin&accessid=" +
                                             rt::percentEscape(hosts.accessId, rt::kUrlUnreservedCharacters));
  // This object holds the request and the request holds the blocks, so capturing a strong pointer
  // would form a cycle.
  std::weak_ptr<PortalVideoUpload> weak = weak_from_this();
  signIn_->setCompletionBlock([weak](net::HttpRequest& request) {
    if (auto upload = weak.lock()) upload->signedIn(request);
  });
  signIn_->setFailedBlock([weak](net::HttpRequest&) {
    if (auto upload = weak.lock()) upload->fail();
  });
  signIn_->startAsynchronous();
  return true;
}

void PortalVideoUpload::cancel() {
  // Cleared first, so failures that the queue reports for the cancelled operations find nothing
  // running and onFailed stays silent.
  running_ = false;
  if (signIn_) signIn_->clearDelegatesAndCancel();
  signIn_ = nullptr;
  queue_->cancelAllOperations();
}

void PortalVideoUpload::signedIn(net::HttpRequest& request) {
  signIn_ = nullptr;
  const rt::Json reply = videoReply(request);
  const rt::Json& token = rt::valueForKey(reply, "token");
  // Sign-in demands the integer 1 for "success"; unlike the upload reply, true is refused.
  if (!reply.is_object() || !isIntegerValue(rt::valueForKey(reply, "success"), 1) || token.is_null()) {
    fail();
    return;
  }
  upload(rt::stringValue(token));
}

void PortalVideoUpload::upload(const std::string& token) {
  if (onUploadStarted) onUploadStarted();
  if (onProgress) onProgress(0);
  auto request = net::FormDataRequest::requestWithURL(uploadAddress(token));
  request->setRequestMethod("POST");
  request->setPostFormat(net::FormDataRequest::PostFormat::Multipart);
  request->addFile(video_.moviePath, "file");
  // The tag is what makes requestFinished read the reply as the upload's and go on to the portal
  // record.
  request->setTag(kUploadTag);
  std::weak_ptr<PortalVideoUpload> weak = weak_from_this();
  request->setUploadProgressBlock([weak](net::HttpRequest&, std::int64_t done, std::int64_t total) {
    auto upload = weak.lock();
    // Late progress after a cancel is dropped, and an unknown total of 0 is never divided by. 50
    // of 200 bytes reports 0.25.
    if (upload && upload->running_ && upload->onProgress && total > 0)
      upload->onProgress(static_cast<double>(done) / static_cast<double>(total));
  });
  queue_->addOperation(request);
}

std::vector<std::pair<std::string, std::string>> PortalVideoUpload::videoInfoFields(const Video& video,
                                                                                     const rt::Json& data) {
  // With no user selected, or fields missing, the id and name are sent as empty text.
  auto user = SVUserController::SObject()->returnSelectUser();
  const std::string userId = user && user->userId ? rt::stringValue(*user->userId) : std::string();
  const std::string userName = user && user->userName ? rt::stringValue(*user->userName) : std::string();
  return {
      {"coverUrl", rt::stringValue(rt::valueForKey(data, "pic"))},
      {"videoUrl", rt::stringValue(rt::valueForKey(data, "url"))},
      {"duration", rt::stringValue(rt::valueForKey(data, "duration"))},
      {"size", rt::stringValue(rt::valueForKey(data, "size"))},
      {"userId", userId},
      {"userName", userName},
      {"videoName", video.videoName},
      {"categoryId", std::to_string(video.videoType)},
      {"sourceId", rt::stringValue(rt::valueForKey(data, "id"))},
      {"videoIntro", video.videoIntro.empty() ? std::string(kEmptyIntro) : video.videoIntro},
  };
}

void PortalVideoUpload::doSendVideo(const rt::Json& data) {
  auto request = net::FormDataRequest::requestWithURL(WebAppHosts::current().portalBaseURL +
                                                      "/api/mobileapi/AddVideoInfo");
  request->setRequestMethod("POST");
  request->setPostFormat(net::FormDataRequest::PostFormat::Multipart);
  for (auto& [key, value] : videoInfoFields(video_, data)) request->addPostValue(key, value);
  // Kept from the upload reply because onFinished hands over the picture together with the
  // portal's later answer.
  pic_ = rt::stringValue(rt::valueForKey(data, "pic"));
  queue_->addOperation(request);
}

void PortalVideoUpload::requestFinished(net::HttpRequestQueue&, net::HttpRequest& request) {
  if (!running_) return;
  const rt::Json reply = videoReply(request);
  if (request.tag() == kUploadTag) {
    const rt::Json& success = rt::valueForKey(reply, "success");
    // Either the boolean true or the integer 1 counts as success here.
    if (!reply.is_object() || !((success.is_boolean() && success.get<bool>()) || isIntegerValue(success, 1))) {
      fail();
      return;
    }
    doSendVideo(rt::valueForKey(reply, "data"));
    return;
  }
  const rt::Json& ret = rt::valueForKey(reply, "ret");
  // A missing "ret" counts as success, as does the integer 0; the text "0" fails.
  if (!reply.is_object() || !(ret.is_null() || isIntegerValue(ret, 0))) {
    fail();
    return;
  }
  // Cleared before the callback, so that onFinished may start the next video at once.
  running_ = false;
  const rt::Json& data = rt::valueForKey(reply, "data");
  if (onFinished) onFinished(data.is_object() ? data : rt::Json(), pic_);
}

void PortalVideoUpload::requestFailed(net::HttpRequestQueue&, net::HttpRequest&) { fail(); }

// Ends a run at most once: running_ is cleared before the cancelling, so failures that causes
// return at the first line. onFailed comes last, when a new start is possible again.
void PortalVideoUpload::fail() {
  if (!running_) return;
  running_ = false;
  if (signIn_) signIn_->clearDelegatesAndCancel();
  signIn_ = nullptr;
  queue_->cancelAllOperations();
  if (onFailed) onFailed();
}
