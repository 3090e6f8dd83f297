#pragma once

// SVUploadController: posts a batch of files one at a time, each as a
// multipart form, and reports every item and the end of the batch to its
// delegate callbacks and through notifications (object nothing, user info the
// item's "UPLOAD_DATA"; nothing for the batch end).
//
// An item is a dictionary: "UPLOAD_URL" (the form's target; an item without
// it is skipped), "UPLOAD_DATA" (the caller's data, carried as the request's
// user info and handed back with every report), "UPLOAD_FILEPATH" (the file),
// "UPLOAD_FILENAEM" (its form field name), "UPLOAD_PARAMS" (form values).
// An item succeeds only when the server answers 2xx; another status, a
// transport failure or a missing file fails it. An item whose file is missing
// is reported failed at once, before the batch starts, and is not sent. A
// failed item never stops the batch; the batch end follows the last item.
//
// The delegate and the three operations it names are three callbacks; a
// caller that may go away first binds them with rt::weakCallback. On each
// report the callback runs first, then the notification is posted.
//
// Made by create() and shared (its queue holds it weakly). Main queue only;
// starting a second batch cancels what remains of the first without a report.

#include <functional>
#include <memory>

#include "platform/net/http/FormDataRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/net/http/HttpRequestQueueDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/core/Status.h"

class SVUploadController : public rt::Object, public net::HttpRequestQueueDelegate {
 public:
  static constexpr const char* kURLKey = "UPLOAD_URL";
  static constexpr const char* kDataKey = "UPLOAD_DATA";
  static constexpr const char* kFilePathKey = "UPLOAD_FILEPATH";
  static constexpr const char* kFileNameKey = "UPLOAD_FILENAEM";
  static constexpr const char* kParamsKey = "UPLOAD_PARAMS";
  static constexpr const char* kFinishItemNotification = "UPLOAD_EVENT_FINISH_ITEM";
  static constexpr const char* kFailedItemNotification = "UPLOAD_EVENT_FAILED_ITEM";
  static constexpr const char* kFinishQueueNotification = "UPLOAD_EVENT_FINISH_QUEUE";

  struct Delegate {
    // An item was uploaded: the request and the item's "UPLOAD_DATA".
    std::function<void(net::HttpRequest& request, const rt::Json& data)> requestFinish;
    // An item failed: the request and why.
    std::function<void(net::HttpRequest& request, const rt::Status& error)> requestFailed;
    // The batch is done.
    std::function<void(net::HttpRequestQueue& queue)> queueFinish;
  };

  static std::shared_ptr<SVUploadController> create();
  std::string className() const override { return "SVUploadController"; }

  // Keeps the delegate, cancels what the queue still runs, and sends every
  // item one at a time. An empty or missing array only resets.
  // No caller: kept because screens may send a list of files one at a time.
  void uploadFileForSequent(const rt::Json& items, Delegate delegate);
  // The request of one item (already queued), or nothing: for an item without
  // a URL, and for one whose file is missing (reported failed at once).
  std::shared_ptr<net::FormDataRequest> requestWithDictionary(const rt::Json& item);
  // Cancels the queue without a report, forgets the delegate and drops the queue.
  void cancelAsynchronous();

  // The queue's reports.
  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void queueFinished(net::HttpRequestQueue& queue) override;

 private:
  void reportFinished(net::HttpRequest& request);
  void reportFailed(net::HttpRequest& request, const rt::Status& error);
  void reportBatchEnd(net::HttpRequestQueue& queue);

  Delegate delegate_;
  std::shared_ptr<net::HttpRequestQueue> queue_;
};
