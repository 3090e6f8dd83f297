/*
 * Carries each picture job from a push to its announcement. A push hops to the main queue, where
 * enqueue builds a request and puts it in waiting_; startWaiting moves entries from there to
 * running_ and hands them to the network queue. The queue's callbacks find the job again by its
 * request, take it out of running_, set its status, post the notification and call startWaiting to
 * fill the freed slot. The status has to be set before posting, because the notification carries a
 * copy of it.
 */
#include "common/photo/SVPhotoLoader.h"

#include <algorithm>
#include <filesystem>

#include "foundation/files/SVPhotosManager.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

// A negative keyName gives a double hyphen after the prefixes that end in one: -5 is announced as
// finished under "SVPhotoLoaderFinished--5".
std::string photoLoaderName(const char* prefix, const std::shared_ptr<SVNSURL>& url) {
  if (!url) return {};
  return prefix + url->keyName();
}

}  // namespace

SVPhotoLoader::~SVPhotoLoader() {
  if (networkQueue_) networkQueue_->reset();
  // Waiting requests were not yet handed to the network queue, so resetting the queue does not
  // reach them and they are cancelled one by one.
  for (auto& pending : waiting_) pending.request->clearDelegatesAndCancel();
}

void SVPhotoLoader::init() {
  networkQueue_ = net::HttpRequestQueue::create();
  networkQueue_->setMaxConcurrentOperationCount(kMaxRunning);
  networkQueue_->setShouldCancelAllRequestsOnFailure(false);
  // shared_from_this() needs an owning shared_ptr, so this setup cannot move into the constructor.
  std::weak_ptr<net::HttpRequestQueueDelegate> self =
      std::static_pointer_cast<SVPhotoLoader>(shared_from_this());
  networkQueue_->setDelegate(self);
  networkQueue_->go();
}

std::string SVPhotoLoader::kPhotoLoaderNotificationDidStartForURL(const std::shared_ptr<SVNSURL>& url) {
  return photoLoaderName("SVPhotoLoaderDidStart_", url);
}

std::string SVPhotoLoader::kPhotoLoaderNotificationFinishedForURL(const std::shared_ptr<SVNSURL>& url) {
  return photoLoaderName("SVPhotoLoaderFinished-", url);
}

std::string SVPhotoLoader::kPhotoLoaderNotificationFailedForURL(const std::shared_ptr<SVNSURL>& url) {
  return photoLoaderName("SVPhotoLoaderFailed-", url);
}

void SVPhotoLoader::pushRequestWithURL(const std::shared_ptr<SVNSURL>& url) {
  if (!url) return;
  url->status = SVNSURL::kIdle;
  std::weak_ptr<SVPhotoLoader> weak = std::static_pointer_cast<SVPhotoLoader>(shared_from_this());
  // The job reaches waiting_ only when this block runs, so requestForURL may not find it right
  // after a push. The weak pointer lets a queued push lapse when the loader is gone.
  rt::mainQueue()->async([weak, url] {
    if (auto self = weak.lock()) self->enqueue(url);
  });
}

void SVPhotoLoader::setRequestURL(const std::vector<std::shared_ptr<rt::Object>>& urls) {
  for (const auto& object : urls)
    if (auto url = std::dynamic_pointer_cast<SVNSURL>(object)) pushRequestWithURL(url);
}

std::shared_ptr<net::HttpRequest> SVPhotoLoader::createRequestWithURL(const std::shared_ptr<SVNSURL>& url) {
  if (!url) return nullptr;
  auto path = SVPhotosManager::SObject()->imagePathForName(url->fileName());
  if (!path) return nullptr;
  // The download uses the full address with its query, while the file paths come from fileName,
  // which ignores the query. A partial ".temp" file is therefore found again even if only the
  // query has changed.
  auto request = net::HttpRequest::requestWithURL(url->absoluteString());
  request->setDownloadDestinationPath(*path);
  request->setTemporaryFileDownloadPath(*path + ".temp");
  request->setAllowResumeForFileDownloads(true);
  request->setUserInfo(rt::Json{{"keyName", url->keyName()}, {"fileName", url->fileName()}});
  return request;
}

// Compares whole addresses, query included. The waiting list is scanned last, so a match there
// wins over a running one.
std::shared_ptr<net::HttpRequest> SVPhotoLoader::requestForURL(const std::string& absoluteString) const {
  std::shared_ptr<net::HttpRequest> found;
  for (const auto& pending : running_)
    if (pending.request->url() == absoluteString) found = pending.request;
  for (const auto& pending : waiting_)
    if (pending.request->url() == absoluteString) found = pending.request;
  return found;
}

// Changes the order only for a request that is still waiting; for a running or unknown address
// nothing happens. startWaiting goes by position in the deque, so it is the move to the front that
// makes the request next, not the priority number.
bool SVPhotoLoader::setPriorityWithURL(const std::string& absoluteString) {
  auto it = std::find_if(waiting_.rbegin(), waiting_.rend(),
                         [&](const Pending& p) { return p.request->url() == absoluteString; });
  if (it != waiting_.rend()) {
    Pending moved = *it;
    it->job->priority = kVeryHighPriority;
    // A reverse iterator's base() points one element further on, so std::next(it).base() is the
    // forward iterator to the entry itself. The entry was copied beforehand because erasing
    // destroys it.
    waiting_.erase(std::next(it).base());
    waiting_.push_front(std::move(moved));
  }
  return true;
}

void SVPhotoLoader::cancelAllRequest() {
  // The list is emptied before anything is announced or cancelled, so a startWaiting set off by a
  // cancelled download finds none of these jobs to start. The clear() is there because a
  // moved-from deque has no guaranteed content.
  auto dropped = std::move(waiting_);
  waiting_.clear();
  for (auto& pending : dropped) {
    pending.job->status = SVNSURL::kIdle;
    postNotificationWithName(kPhotoLoaderNotificationFailedForURL(pending.job), *pending.job, pending.request.get());
  }
  networkQueue_->cancelAllOperations();
}

// Counts the requests that are really executing, which can be fewer than running_ holds, since
// entries join running_ before the network queue starts them.
int SVPhotoLoader::runningCount() const {
  return static_cast<int>(std::count_if(running_.begin(), running_.end(),
                                        [](const Pending& p) { return p.request->isExecuting(); }));
}

std::shared_ptr<SVNSURL> SVPhotoLoader::jobForRequest(const net::HttpRequest& request) const {
  // Matches the request object itself, not its address.
  for (const auto& pending : running_)
    if (pending.request.get() == &request) return pending.job;
  for (const auto& pending : waiting_)
    if (pending.request.get() == &request) return pending.job;
  return nullptr;
}

// Joins an existing request for the same address or makes a new one. Of the existing ones, a
// running request is left as it is, and a waiting one goes to the back of the deque, away from the
// front where the overflow loop drops jobs.
void SVPhotoLoader::enqueue(const std::shared_ptr<SVNSURL>& url) {
  if (requestForURL(url->absoluteString())) {
    // Asked for again: a waiting request becomes the most recently asked for.
    auto it = std::find_if(waiting_.begin(), waiting_.end(),
                           [&](const Pending& p) { return p.request->url() == url->absoluteString(); });
    if (it != waiting_.end()) {
      Pending again = *it;
      waiting_.erase(it);
      waiting_.push_back(std::move(again));
    }
    return;
  }
  auto request = createRequestWithURL(url);
  // No image folder means no request; the job is announced as failed at once, with its status
  // still idle.
  if (!request) {
    postNotificationWithName(kPhotoLoaderNotificationFailedForURL(url), *url, nullptr);
    return;
  }
  waiting_.push_back({request, url});
  // With 4 running and 64 waiting, a new job makes 65, so the front one is dropped and 64 remain.
  // The entry leaves the deque before its failure is posted, so listeners no longer find it
  // through requestForURL.
  while (waiting_.size() > kMaxWaiting) {
    Pending dropped = std::move(waiting_.front());
    waiting_.pop_front();
    dropped.job->status = SVNSURL::kIdle;
    postNotificationWithName(kPhotoLoaderNotificationFailedForURL(dropped.job), *dropped.job, dropped.request.get());
  }
  startWaiting();
}

// Slots are counted by running_, which shrinks only in takeJob, so whatever takes a job out must
// call this again or the waiting jobs stall.
void SVPhotoLoader::startWaiting() {
  while (!waiting_.empty() && static_cast<int>(running_.size()) < kMaxRunning) {
    Pending next = std::move(waiting_.front());
    waiting_.pop_front();
    // The entry is recorded before the queue gets the request, so that the queue's callbacks can
    // find its job.
    running_.push_back(next);
    networkQueue_->addOperation(next.request);
  }
}

// Frees the request's slot and hands its job to the caller. A request that is not in running_
// gives nullptr, so a second report about the same request ends there without a second
// announcement.
std::shared_ptr<SVNSURL> SVPhotoLoader::takeJob(const net::HttpRequest& request) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [&](const Pending& p) { return p.request.get() == &request; });
  if (it == running_.end()) return nullptr;
  auto job = it->job;
  running_.erase(it);
  return job;
}

void SVPhotoLoader::requestStarted(net::HttpRequestQueue& /*queue*/, net::HttpRequest& request) {
  auto job = jobForRequest(request);
  if (!job) return;
  job->status = SVNSURL::kStarted;
  postNotificationWithName(kPhotoLoaderNotificationDidStartForURL(job), *job, &request);
}

void SVPhotoLoader::requestFinished(net::HttpRequestQueue& /*queue*/, net::HttpRequest& request) {
  const int code = request.responseStatusCode();
  const auto& path = request.downloadDestinationPath();
  std::error_code error;
  // Needs both a 2xx code and the file on disk. A 404, or a 200 that left no file, falls through
  // to the removal below and is announced as failed with status 2. The error_code overload of
  // exists() reports trouble as false instead of throwing.
  if (code >= 200 && code < 300 && std::filesystem::exists(path, error)) {
    auto job = takeJob(request);
    if (!job) return;
    // The index is updated before the announcement because listeners such as SVPhotoView react to
    // it by asking the store for this very file.
    SVPhotosManager::SObject()->addIndexWithName(job->fileName());
    job->status = SVNSURL::kDone;
    postNotificationWithName(kPhotoLoaderNotificationFinishedForURL(job), *job, &request);
    startWaiting();
    return;
  }
  // An error page is never kept as a picture.
  rt::globalQueue()->async([path] {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  });
  downloadFailed(request, true);
}

void SVPhotoLoader::requestFailed(net::HttpRequestQueue& /*queue*/, net::HttpRequest& request) {
  // A status code of 0 means no reply arrived, and the job goes back to idle; any other code
  // counts as an answer.
  downloadFailed(request, request.responseStatusCode() != 0);
}

void SVPhotoLoader::downloadFailed(net::HttpRequest& request, bool answered) {
  auto job = takeJob(request);
  if (!job) return;
  job->status = answered ? SVNSURL::kFailedWithAnswer : SVNSURL::kIdle;
  postNotificationWithName(kPhotoLoaderNotificationFailedForURL(job), *job, &request);
  startWaiting();
}

void SVPhotoLoader::postNotificationWithName(const std::string& name, const SVNSURL& job,
                                             const net::HttpRequest* request) {
  // The listeners get plain values, not the job, so later changes to the job do not show in a
  // notification already posted. Without a request the response code is 0.
  rt::Json info{{"url", job.absoluteString()},
                {"keyName", job.keyName()},
                {"fileName", job.fileName()},
                {"status", job.status},
                {"responseStatusCode", request ? request->responseStatusCode() : 0}};
  rt::NotificationCenter::defaultCenter().postNotificationName(name, shared_from_this(),
                                                               rt::Json{{"request", std::move(info)}});
}

void SVPhotoLoader::addObserver(const std::shared_ptr<SVPhotoLoaderObserver>& observer,
                                const std::shared_ptr<SVNSURL>& url) {
  if (!observer || !url) return;
  auto& center = rt::NotificationCenter::defaultCenter();
  // The raw pointer only identifies the listener for removal, while the callbacks hold it weakly,
  // so registering does not keep a listener alive.
  std::weak_ptr<SVPhotoLoaderObserver> weak = observer;
  const rt::Object* self = this;
  center.addObserver(observer.get(), kPhotoLoaderNotificationDidStartForURL(url), self,
                     [weak](const rt::Notification& n) {
                       if (auto o = weak.lock()) o->SVPhotoLoaderDidStart(n);
                     });
  center.addObserver(observer.get(), kPhotoLoaderNotificationFinishedForURL(url), self,
                     [weak](const rt::Notification& n) {
                       if (auto o = weak.lock()) o->SVPhotoLoaderDidFinished(n);
                     });
  center.addObserver(observer.get(), kPhotoLoaderNotificationFailedForURL(url), self,
                     [weak](const rt::Notification& n) {
                       if (auto o = weak.lock()) o->SVPhotoLoaderDidFailed(n);
                     });
}

// The names depend only on keyName, so any job with the same oriURL removes the same three
// registrations; it need not be the object used for adding.
void SVPhotoLoader::removeObserver(const SVPhotoLoaderObserver* observer, const std::shared_ptr<SVNSURL>& url) {
  if (!observer || !url) return;
  auto& center = rt::NotificationCenter::defaultCenter();
  for (const auto& name : {kPhotoLoaderNotificationDidStartForURL(url), kPhotoLoaderNotificationFinishedForURL(url),
                           kPhotoLoaderNotificationFailedForURL(url)})
    center.removeObserver(observer, name, this);
}

void SVPhotoLoader::removeObserver(const SVPhotoLoaderObserver* observer) {
  rt::NotificationCenter::defaultCenter().removeObserver(observer, "", this);
}
