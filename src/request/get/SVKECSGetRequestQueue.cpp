/*
 * Loads a series of URLs one by one on a background worker and hands the bodies to a delegate on
 * the main queue. Both modes copy their URLs into the worker's task, so later changes to the
 * arrays do not reach a running load. For each URL the worker gets a body, posts a part if someone
 * listens, adds one entry to the results and records the index; the end is posted after the loop.
 * The mutex covers what the worker shares with the setters, and delegate methods are called with
 * it released.
 */
#include "request/get/SVKECSGetRequestQueue.h"

#include <filesystem>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "request/get/BlockingHttpGet.h"

std::string SVKECSGetRequestQueue::md5(const std::string& text, std::size_t lenght, bool isUpper) {
  // For 16, the digest loses 8 digits at each end, leaving digits 9 to 24 of 32. Any other length
  // gives the whole digest.
  const std::string digest = rt::md5Hex(text, isUpper);
  return lenght == 16 ? digest.substr(8, 16) : digest;
}

std::string SVKECSGetRequestQueue::getCachesPath() { return rt::Home::shared().caches().string(); }

std::string SVKECSGetRequestQueue::cacheFileFor(const std::string& url) {
  // The file name depends on the exact URL text and on these md5 arguments; changing either makes
  // bodies already on disk unreachable.
  return (std::filesystem::path(getCachesPath()) / md5(url, 32, true)).string();
}

void SVKECSGetRequestQueue::setDelegate(std::weak_ptr<SVKECSGetRequestQueueDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<SVKECSGetRequestQueueDelegate> SVKECSGetRequestQueue::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void SVKECSGetRequestQueue::setLoadQueueFinishSelector(QueueSelector selector) {
  std::lock_guard lock(mutex_);
  loadQueueFinishSelector_ = selector;
}

void SVKECSGetRequestQueue::setLoadPartFinishSelector(PartSelector selector) {
  std::lock_guard lock(mutex_);
  loadPartFinishSelector_ = selector;
}

unsigned SVKECSGetRequestQueue::currentRequestIndex() const {
  std::lock_guard lock(mutex_);
  return currentRequestIndex_;
}

void SVKECSGetRequestQueue::queueStartLoadWithURLStringsArray(const std::vector<std::string>& urls) {
  if (urls.empty()) return;
  totalRequestNumber_ = static_cast<unsigned>(urls.size());
  rt::globalQueue()->async([self = shared_from_this(), urls] { self->runList(urls); });
}

void SVKECSGetRequestQueue::setURLString(const std::string& url, const std::string& key) {
  // The two arrays are paired by index: a known key keeps its place and only its URL changes,
  // while a new pair is appended to both, so their sizes stay equal.
  for (std::size_t i = 0; i < pathArray_.size(); ++i) {
    if (pathArray_[i] == key) {
      URLArray_[i] = url;
      return;
    }
  }
  URLArray_.push_back(url);
  pathArray_.push_back(key);
}

void SVKECSGetRequestQueue::startAsyncLoading() {
  if (URLArray_.empty() || URLArray_.size() != pathArray_.size()) return;
  rt::globalQueue()->async(
      [self = shared_from_this(), urls = URLArray_, keys = pathArray_] { self->runKeyed(urls, keys); });
}

void SVKECSGetRequestQueue::runList(std::vector<std::string> urls) {
  std::vector<std::string> dataArray;
  dataArray.reserve(urls.size());
  BlockingHttpGet http;  // one connection for the whole list
  for (std::size_t i = 0; i < urls.size(); ++i) {
    const std::filesystem::path file = cacheFileFor(urls[i]);
    std::optional<std::string> body;
    // With an error code, a failed file check counts as no cache file instead of throwing on the
    // worker.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      // A cache file that cannot be read, or an empty one (only a good body
      // is kept; a power loss may leave a file empty), is fetched again.
      if (auto cached = rt::Files::readAll(file); cached.ok() && !cached.value().empty()) {
        body = std::move(cached.value());
      }
    }
    if (!body) {
      BlockingHttpReply reply = http.fetch(urls[i], kListTimeOutSeconds);
      // Cache files never expire, so an error page or an empty body must not get into one: it
      // would be served in place of the real body on later loads.
      if (reply.arrived && reply.status == 200 && !reply.body.empty()) {
        // A cache file can be fetched again: it is not worth a wait for the disk.
        (void)rt::Files::writeCacheFile(file, reply.body);
        body = std::move(reply.body);
      }
    }
    // List mode records no keys: the key handed on is empty.
    if (hearsParts()) postPart(body, {});
    // A failed URL still takes a slot, so entry i belongs to URL i: with three URLs of which the
    // second fails, the results are first body, empty, third body.
    dataArray.push_back(body ? std::move(*body) : std::string());
    // Held only to the end of this pass. It must come after hearsParts, which locks the same
    // non-recursive mutex and would deadlock under it.
    std::lock_guard lock(mutex_);
    currentRequestIndex_ = static_cast<unsigned>(i);
  }
  postEnd(std::move(dataArray));
}

void SVKECSGetRequestQueue::runKeyed(std::vector<std::string> urls, std::vector<std::string> keys) {
  std::vector<std::string> dataArray;
  dataArray.reserve(urls.size());
  BlockingHttpGet http;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    BlockingHttpReply reply = http.fetch(urls[i], kKeyedTimeOutSeconds);
    if (reply.arrived && reply.status == 200 && !reply.body.empty()) {
      // The part gets a copy of the body, so this must come before the move into the results. A
      // failed key posts no part, whereas list mode posts one without data.
      if (hearsParts()) postPart(reply.body, keys[i]);
      dataArray.push_back(std::move(reply.body));
    } else {
      dataArray.emplace_back();
    }
    std::lock_guard lock(mutex_);
    currentRequestIndex_ = static_cast<unsigned>(i);
  }
  postEnd(std::move(dataArray));
}

bool SVKECSGetRequestQueue::hearsParts() const {
  // Asked on the worker before posting, which spares copying a body of up to 32 MiB that nobody
  // would receive.
  std::lock_guard lock(mutex_);
  return loadPartFinishSelector_ && !delegate_.expired();
}

void SVKECSGetRequestQueue::postPart(std::optional<std::string> data, std::string key) {
  rt::mainQueue()->async([self = shared_from_this(), data = std::move(data), key = std::move(key)] {
    PartSelector selector;
    std::shared_ptr<SVKECSGetRequestQueueDelegate> target;
    {
      // Selector and delegate are copied under the lock and called after it, so the delegate may
      // call setDelegate or currentRequestIndex from its method. The strong pointer keeps the
      // delegate alive during the call.
      std::lock_guard lock(self->mutex_);
      selector = self->loadPartFinishSelector_;
      target = self->delegate_.lock();
    }
    if (selector && target) ((*target).*selector)(data, key);
  });
}

void SVKECSGetRequestQueue::postEnd(std::vector<std::string> dataArray) {
  // Runs after the parts posted earlier by the same worker, as the main queue keeps their order.
  // The selector is read here, so one set during the load still counts.
  rt::mainQueue()->async([self = shared_from_this(), dataArray = std::move(dataArray)] {
    QueueSelector selector;
    std::shared_ptr<SVKECSGetRequestQueueDelegate> target;
    {
      std::lock_guard lock(self->mutex_);
      selector = self->loadQueueFinishSelector_;
      target = self->delegate_.lock();
    }
    if (selector && target) ((*target).*selector)(dataArray);
  });
}

void SVKECSGetRequestQueue::reGetDataForKey(const std::string& key, std::function<void()> completion) {
  std::size_t index = 0;
  while (index < pathArray_.size() && pathArray_[index] != key) ++index;
  if (index == pathArray_.size()) return;
  regetKey_ = key;
  // Without a completion, the block set earlier through setCompleteBlock stays in place and is the
  // one called.
  if (completion) completeBlock_ = std::move(completion);
  auto request = net::HttpRequest::requestWithURL(URLArray_[index]);
  auto self = shared_from_this();
  request->setCompletionBlock([self](net::HttpRequest& r) {
    self->datas_ = r.responseData();
    self->postPart(self->datas_, self->regetKey_);
    // Posted rather than called directly, so that it runs after the part notification queued just
    // above. The block is checked again because it may have been cleared in between.
    if (self->completeBlock_) rt::mainQueue()->async([self] { if (self->completeBlock_) self->completeBlock_(); });
  });
  request->startAsynchronous();
}
