/*
 * Turns a list of dictionaries into multipart requests on a one-at-a-time queue and relays the
 * queue's callbacks outward. uploadFileForSequent resets the queue, builds and queues the requests
 * through requestWithDictionary, and starts the queue last. Control then comes back through
 * requestFinished, requestFailed and queueFinished, which end in the report functions. The
 * delegate and the queue are the shared state, and cancelAsynchronous drops both.
 */
#include "request/transfer/SVUploadController.h"

#include "platform/net/http/HttpError.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/transfer/TransferSupport.h"

std::shared_ptr<SVUploadController> SVUploadController::create() { return std::make_shared<SVUploadController>(); }

void SVUploadController::uploadFileForSequent(const rt::Json& items, Delegate delegate) {
  delegate_ = std::move(delegate);
  // Leaves the queue empty and suspended, so requests added in the loop wait for go() below.
  transfer::resetSequentialQueue(queue_, std::static_pointer_cast<SVUploadController>(shared_from_this()));
  if (!items.is_array() || items.empty()) return;

  bool reported = false;
  for (const auto& item : items) {
    if (requestWithDictionary(item)) continue;
    // No request means either no URL, which is silent, or a missing file, already reported failed.
    // Only the second sets the flag: a lone item without a URL ends with no batch report, while a
    // lone item with a missing file gets its failure and then the batch end.
    reported = reported || !rt::stringValue(rt::valueForKey(item, kURLKey)).empty();
  }
  if (queue_->requestsCount() == 0) {
    // Every item was reported already; the batch ends here.
    if (reported) reportBatchEnd(*queue_);
    return;
  }
  queue_->go();
}

std::shared_ptr<net::FormDataRequest> SVUploadController::requestWithDictionary(const rt::Json& item) {
  const std::string url = rt::stringValue(rt::valueForKey(item, kURLKey));
  if (url.empty()) return nullptr;
  auto request = net::FormDataRequest::requestWithURL(url);
  request->setPostFormat(net::FormDataRequest::PostFormat::Multipart);
  // Set before the file check, because a missing file reports this user info.
  request->setUserInfo(rt::valueForKey(item, kDataKey));
  const rt::Json& params = rt::valueForKey(item, kParamsKey);
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) request->addPostValue(key, rt::stringValue(value));
  }
  const std::string path = rt::stringValue(rt::valueForKey(item, kFilePathKey));
  if (path.empty() || !rt::Files::exists(path)) {
    reportFailed(*request, net::httpError(net::HttpErrorKind::MissingFile, "No file exists at " + path));
    return nullptr;
  }
  request->addFile(path, rt::stringValue(rt::valueForKey(item, kFileNameKey)));
  // Without a queue, as after cancelAsynchronous, the request is returned but not queued.
  if (queue_) queue_->addOperation(request);
  return request;
}

void SVUploadController::cancelAsynchronous() {
  if (queue_) queue_->reset();
  delegate_ = Delegate{};
  // With no queue left, the next batch creates a new one.
  queue_.reset();
}

void SVUploadController::requestFinished(net::HttpRequestQueue&, net::HttpRequest& request) {
  // A completed transfer can still fail its item: a 404 reply arriving here becomes an error with
  // code 404.
  const rt::Status error = transfer::replyError(request);
  if (error.ok()) {
    reportFinished(request);
  } else {
    reportFailed(request, error);
  }
}

void SVUploadController::requestFailed(net::HttpRequestQueue&, net::HttpRequest& request) {
  reportFailed(request, request.error());
}

void SVUploadController::queueFinished(net::HttpRequestQueue& queue) { reportBatchEnd(queue); }

void SVUploadController::reportFinished(net::HttpRequest& request) {
  // Copied first: the callback may start a new batch and replace the delegate.
  if (auto call = delegate_.requestFinish) call(request, request.userInfo());
  rt::NotificationCenter::defaultCenter().postNotificationName(kFinishItemNotification, nullptr, request.userInfo());
}

void SVUploadController::reportFailed(net::HttpRequest& request, const rt::Status& error) {
  if (auto call = delegate_.requestFailed) call(request, error);
  rt::NotificationCenter::defaultCenter().postNotificationName(kFailedItemNotification, nullptr, request.userInfo());
}

void SVUploadController::reportBatchEnd(net::HttpRequestQueue& queue) {
  if (auto call = delegate_.queueFinish) call(queue);
  rt::NotificationCenter::defaultCenter().postNotificationName(kFinishQueueNotification);
}
