#pragma once

// SVDownloadController: fetches a batch of files one at a time, each to its
// own path with a resumable download ("<path>.temp" holds the part fetched so
// far), and reports every item to its delegate callbacks and through
// notifications (object nothing, user info the item's "DOWNLOAD_DATA"); the
// end of the batch only through "DOWNLOAD_EVENT_FINISH_QUEUE".
//
// An item is a dictionary: "DOWNLOAD_URL" (what to fetch; an item without it
// is skipped), "DOWNLOAD_DATA" (the caller's data, carried as the request's
// user info), "DOWNLOAD_FILEPATH" (where the finished file goes). An item
// succeeds only with a 2xx reply (200, or 206 for a resumed download); any
// other status deletes the destination file and fails the item, and so does
// a transport failure (the partial file stays for a later resume).
//
// The delegate and the two operations it names are two callbacks (bind them
// with rt::weakCallback when the caller may go first); each runs before the
// item's notification. Made by create() and shared; main queue only; a
// second batch cancels what remains of the first without a report.

#include <functional>
#include <memory>
#include <string>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/net/http/HttpRequestQueueDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/core/Status.h"

class SVDownloadController : public rt::Object, public net::HttpRequestQueueDelegate {
 public:
  static constexpr const char* kURLKey = "DOWNLOAD_URL";
  static constexpr const char* kDataKey = "DOWNLOAD_DATA";
  static constexpr const char* kFilePathKey = "DOWNLOAD_FILEPATH";
  static constexpr const char* kFinishItemNotification = "DOWNLOAD_EVENT_FINISH_ITEM";
  static constexpr const char* kFailedItemNotification = "DOWNLOAD_EVENT_FAILED_ITEM";
  static constexpr const char* kFinishQueueNotification = "DOWNLOAD_EVENT_FINISH_QUEUE";

  struct Delegate {
    // An item was fetched: the request and the destination path.
    std::function<void(net::HttpRequest& request, const std::string& path)> requestFinish;
    // An item failed: the request and why.
    std::function<void(net::HttpRequest& request, const rt::Status& error)> requestFailed;
  };

  static std::shared_ptr<SVDownloadController> create();
  std::string className() const override { return "SVDownloadController"; }

  // Keeps the delegate, cancels what the queue still runs, and fetches every
  // item one at a time. An empty or missing array only resets.
  // No caller: kept because screens may fetch a list of files one at a time.
  void downloadFileForSequent(const rt::Json& items, Delegate delegate);
  // The request of one item (already queued), or nothing without a URL.
  std::shared_ptr<net::HttpRequest> requestWithDictionary(const rt::Json& item);
  // Cancels the queue without a report and forgets the delegate.
  void cancelAsynchronous();

  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void queueFinished(net::HttpRequestQueue& queue) override;

 private:
  void reportFailed(net::HttpRequest& request, const rt::Status& error);

  Delegate delegate_;
  std::shared_ptr<net::HttpRequestQueue> queue_;
};
