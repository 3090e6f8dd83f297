/*
 * Runs single GETs and reports how they ended. An asynchronous start escapes the URL, clears the
 * buffer and hands the request blocks that lead to finished or failed, which first let go of the
 * request and then tell the delegate before the callback. The synchronous path shares only the
 * escaping and touches no helper state.
 */
#include "request/get/SVKECSGetRequest.h"

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/text/PercentEscape.h"
#include "request/get/BlockingHttpGet.h"

namespace {

// The charset named by a Content-Type header, or nothing.
std::string charsetOf(const std::string& contentType) {
  // The 8 skipped below is the length of "charset=": "text/html; charset=utf-8; x=1" gives
  // "utf-8".
  const auto at = contentType.find("charset=");
  if (at == std::string::npos) return {};
  std::string name = contentType.substr(at + 8);
  const auto end = name.find_first_of("; ");
  return end == std::string::npos ? name : name.substr(0, end);
}

// The last path component of the URL, without its query.
std::string fileNameOf(const std::string& url) {
  // The query goes first, because a "/" inside it would otherwise count as the last slash.
  // "/a/b.png?x=1/2" gives "b.png", and a URL ending in "/" gives "Unknown".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "Unknown" : name;
}

}  // namespace

std::string SVKECSGetRequest::encodingURLString(const std::string& text) {
  return rt::percentEscape(text, rt::kUrlLegalCharacters);
}

std::string SVKECSGetRequest::encodeArgument(const std::string& text) {
  return rt::percentEscape(text, rt::kUrlQueryValueCharacters);
}

void SVKECSGetRequest::startRequestByASYNCWithURLString(const std::string& url) {
  receivedData_.clear();
  contentSize_ = 0;
  currentProgress_ = 0;
  if (running_) running_->clearDelegatesAndCancel();
  auto request = net::HttpRequest::requestWithURL(encodingURLString(url));
  // The blocks hold the helper until the request has ended, then are released.
  auto self = shared_from_this();
  request->setDownloadProgressBlock([self](net::HttpRequest&, std::int64_t done, std::int64_t total) {
    // An unknown total is kept as -1 with progress 0. The casts come before the division, since 50
    // / 200 in integers would be 0 instead of 0.25.
    self->contentSize_ = total > 0 ? total : -1;
    self->currentProgress_ = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0;
  });
  request->setCompletionBlock([self](net::HttpRequest& r) { self->finished(r); });
  request->setFailedBlock([self](net::HttpRequest& r) { self->failed(r); });
  running_ = request;
  request->startAsynchronous();
}

void SVKECSGetRequest::requestByASYNCWithURLString(const std::string& url, SuccessBlock success, FailedBlock failed) {
  startRequestByASYNCWithURLString(url);
  // Stored after the start, so this relies on the start returning before any result is reported.
  success_ = std::move(success);
  failure_ = std::move(failed);
}

std::optional<std::string> SVKECSGetRequest::getDataBySYNCWithURLString(const std::string& url) {
  BlockingHttpReply reply = BlockingHttpGet::get(encodingURLString(url), kSyncTimeOutSeconds);
  // An arrived reply with no body gives an empty string, so a caller can tell it from no reply.
  if (!reply.arrived) return std::nullopt;
  return std::move(reply.body);
}

void SVKECSGetRequest::finished(net::HttpRequest& request) {
  // Released before anyone is told, so a callback that starts the next request finds nothing to
  // cancel and its new request is not dropped here.
  running_.reset();
  receivedData_ = request.responseData();
  textEncodingName_ = charsetOf(request.responseHeaders().get("Content-Type").value_or(""));
  suggestedFilename_ = fileNameOf(request.url());
  if (contentSize_ > 0) currentProgress_ = static_cast<float>(receivedData_.size()) / static_cast<float>(contentSize_);
  // Both hear of it when both are there; the callbacks go once.
  if (auto listener = delegate()) listener->ResivedData(receivedData_, tag_);
  // Moved out before the call, so the callback can store a new pair without replacing the function
  // that is running.
  auto success = std::move(success_);
  failure_ = nullptr;
  if (success) success(receivedData_);
}

void SVKECSGetRequest::failed(net::HttpRequest& request) {
  running_.reset();
  const rt::Status error = request.error();
  if (auto listener = delegate()) listener->requestWithTag(tag_, error);
  auto failure = std::move(failure_);
  success_ = nullptr;
  if (failure) failure(error);
}
