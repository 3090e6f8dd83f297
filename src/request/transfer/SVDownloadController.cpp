/*
 * Runs a batch of downloads through one queue and turns the queue's callbacks into delegate calls
 * and notifications. Starting a batch resets the queue, adds a request per item and only then sets
 * it going. A request the queue reports as finished still has its reply checked, and both kinds of
 * failure end in reportFailed.
 */
#include "request/transfer/SVDownloadController.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/transfer/TransferSupport.h"

std::shared_ptr<SVDownloadController> SVDownloadController::create() {
  return std::make_shared<SVDownloadController>();
}

void SVDownloadController::downloadFileForSequent(const rt::Json& items, Delegate delegate) {
  delegate_ = std::move(delegate);
  transfer::resetSequentialQueue(queue_, std::static_pointer_cast<SVDownloadController>(shared_from_this()));
  if (!items.is_array() || items.empty()) return;
  for (const auto& item : items) (void)requestWithDictionary(item);
  queue_->go();
}

std::shared_ptr<net::HttpRequest> SVDownloadController::requestWithDictionary(const rt::Json& item) {
  const std::string url = rt::stringValue(rt::valueForKey(item, kURLKey));
  if (url.empty()) return nullptr;
  auto request = net::HttpRequest::requestWithURL(url);
  request->setUserInfo(rt::valueForKey(item, kDataKey));
  const std::string path = rt::stringValue(rt::valueForKey(item, kFilePathKey));
  request->setDownloadDestinationPath(path);
  // Derived from the destination, so a later request for the same path finds the part already
  // fetched and can resume it.
  request->setTemporaryFileDownloadPath(path + ".temp");
  request->setAllowResumeForFileDownloads(true);
  // While queue_ is null the request is only built and returned, not queued.
  if (queue_) queue_->addOperation(request);
  return request;
}

void SVDownloadController::cancelAsynchronous() {
  if (queue_) queue_->reset();
  delegate_ = Delegate{};
}

void SVDownloadController::requestFinished(net::HttpRequestQueue&, net::HttpRequest& request) {
  // Finished means only that a reply arrived; a 404 also comes this way and must be turned into a
  // failure here.
  const rt::Status error = transfer::replyError(request);
  if (!error.ok()) {
    // An error page is never left in the file's place.
    if (rt::Files::exists(request.downloadDestinationPath())) {
      (void)rt::Files::removeItem(request.downloadDestinationPath());
    }
    reportFailed(request, error);
    return;
  }
  // Copied first: the callback may start a new batch and replace the delegate.
  if (auto call = delegate_.requestFinish) call(request, request.downloadDestinationPath());
  rt::NotificationCenter::defaultCenter().postNotificationName(kFinishItemNotification, nullptr, request.userInfo());
}

void SVDownloadController::requestFailed(net::HttpRequestQueue&, net::HttpRequest& request) {
  reportFailed(request, request.error());
}

void SVDownloadController::queueFinished(net::HttpRequestQueue&) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kFinishQueueNotification);
}

// The callback is copied before the call for the same reason as in requestFinished: it may replace
// or clear delegate_ while it runs.
void SVDownloadController::reportFailed(net::HttpRequest& request, const rt::Status& error) {
  if (auto call = delegate_.requestFailed) call(request, error);
  rt::NotificationCenter::defaultCenter().postNotificationName(kFailedItemNotification, nullptr, request.userInfo());
}
