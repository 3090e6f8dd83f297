#pragma once

// SVPhotoLoader: the one downloader of network pictures. A job (SVNSURL) is
// downloaded over HTTP straight into the signed-in user's image store
// (SVPhotosManager::imagePathForName(fileName), through "<path>.temp" with
// resume), registered in the store's index when the reply is 2xx, and
// announced on the default notification centre, with the loader as object,
// under "SVPhotoLoaderDidStart_<keyName>", "SVPhotoLoaderFinished-<keyName>"
// and "SVPhotoLoaderFailed-<keyName>".
//
// At most kMaxRunning downloads run at once (one failure cancels nothing).
// Jobs waiting for a slot are bounded: past kMaxWaiting the job that has
// waited longest without being asked for again is dropped and announced as
// failed with status 0, so its listeners may ask again. Pushing an address
// that is already waiting or running makes no second request (a waiting one
// counts as asked for again).
//
// Process-wide (SObject), reset between tests. Main thread only; pushes from
// another thread are handed to the main queue. Failures are announcements
// (Failed, the job's status 2 when the server answered, else 0).

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVNSURL.h"
#include "common/photo/SVPhotoLoaderObserver.h"
#include "foundation/helpers/SVShare.h"
#include "platform/net/http/HttpRequestQueueDelegate.h"

namespace net {
class HttpRequest;
class HttpRequestQueue;
}  // namespace net

class SVPhotoLoader : public ShareOf<SVPhotoLoader>, public net::HttpRequestQueueDelegate {
 public:
  static constexpr int kMaxRunning = 4;
  static constexpr std::size_t kMaxWaiting = 64;
  static constexpr int kVeryHighPriority = 8;

  SVPhotoLoader() = default;
  ~SVPhotoLoader() override;
  void init();
  std::string className() const override { return "SVPhotoLoader"; }

  static std::string kPhotoLoaderNotificationDidStartForURL(const std::shared_ptr<SVNSURL>& url);
  static std::string kPhotoLoaderNotificationFinishedForURL(const std::shared_ptr<SVNSURL>& url);
  static std::string kPhotoLoaderNotificationFailedForURL(const std::shared_ptr<SVNSURL>& url);

  const std::shared_ptr<net::HttpRequestQueue>& networkQueue() const { return networkQueue_; }

  void pushRequestWithURL(const std::shared_ptr<SVNSURL>& url);
  void setRequestURL(const std::vector<std::shared_ptr<rt::Object>>& urls);
  // A new download request for the job, not queued; nullptr for no job or
  // when nobody is signed in (no image folder).
  std::shared_ptr<net::HttpRequest> createRequestWithURL(const std::shared_ptr<SVNSURL>& url);
  // The last request, waiting or running, for exactly this address.
  std::shared_ptr<net::HttpRequest> requestForURL(const std::string& absoluteString) const;
  // Moves a waiting request for the address ahead of the others; true always.
  bool setPriorityWithURL(const std::string& absoluteString);
  void cancelAllRequest();
  int requstStatusForURL(const std::string& /*url*/) const { return 0; }
  // Requests running now.
  int runningCount() const;
  // Requests waiting for a slot.
  std::size_t waitingCount() const { return waiting_.size(); }

  // The job a request was made for; nullptr for a request of nobody's.
  std::shared_ptr<SVNSURL> jobForRequest(const net::HttpRequest& request) const;

  void addObserver(const std::shared_ptr<SVPhotoLoaderObserver>& observer, const std::shared_ptr<SVNSURL>& url);
  void removeObserver(const SVPhotoLoaderObserver* observer, const std::shared_ptr<SVNSURL>& url);
  void removeObserver(const SVPhotoLoaderObserver* observer);

  // Queue callbacks.
  void requestStarted(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;

 private:
  struct Pending {
    std::shared_ptr<net::HttpRequest> request;
    std::shared_ptr<SVNSURL> job;
  };

  void enqueue(const std::shared_ptr<SVNSURL>& url);
  void startWaiting();
  void downloadFailed(net::HttpRequest& request, bool answered);
  void postNotificationWithName(const std::string& name, const SVNSURL& job, const net::HttpRequest* request);
  std::shared_ptr<SVNSURL> takeJob(const net::HttpRequest& request);

  std::shared_ptr<net::HttpRequestQueue> networkQueue_;
  std::deque<Pending> waiting_;  // oldest first
  std::vector<Pending> running_;  // in start order
};
