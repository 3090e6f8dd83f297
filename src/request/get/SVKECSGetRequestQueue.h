#pragma once

// SVKECSGetRequestQueue: fetches URLs one after another on a background
// worker and hands the bodies to a weak delegate on the main thread.
//
// List mode (queueStartLoadWithURLStringsArray) keeps every body of status
// 200 in the caches folder under the MD5 of the URL text (32 upper-case
// hexadecimal digits, no extension, written atomically without waiting for
// the disk, never expired) and serves a later request of the same URL from
// that file without a request (an empty file counts as none);
// a URL that fails becomes an empty entry and the load goes on. Keyed mode
// (setURLString + startAsyncLoading) fetches URL-key pairs without a disk
// cache and tells only the successful keys. Time-outs: 30 s per URL in list
// mode, 10 s per key in keyed mode. Nothing is retried.
//
// The notifications are members of the delegate interface chosen by the
// "selectors"; an unset selector means no notification. They are read when
// each notification is due (a part's when its URL is done: with no part
// selector or delegate then, nothing is posted) and again on the main queue,
// posted in order, the end last.
//
// Made with std::make_shared from the main thread; one load at a time per
// queue; the worker keeps the queue alive until it ends.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SVKECSGetRequestQueueDelegate {
 public:
  virtual ~SVKECSGetRequestQueueDelegate() = default;
  // One URL's body (nothing when none arrived) and its key (empty in list mode).
  virtual void loadPartFinished(const std::optional<std::string>& data, const std::string& key) {
    (void)data, (void)key;
  }
  // The whole load's results, one per URL, in URL order.
  virtual void loadQueueFinished(const std::vector<std::string>& dataArray) { (void)dataArray; }
};

class SVKECSGetRequestQueue : public std::enable_shared_from_this<SVKECSGetRequestQueue> {
 public:
  using PartSelector = void (SVKECSGetRequestQueueDelegate::*)(const std::optional<std::string>&, const std::string&);
  using QueueSelector = void (SVKECSGetRequestQueueDelegate::*)(const std::vector<std::string>&);

  static constexpr double kListTimeOutSeconds = 30;
  static constexpr double kKeyedTimeOutSeconds = 10;

  static std::shared_ptr<SVKECSGetRequestQueue> create() { return std::make_shared<SVKECSGetRequestQueue>(); }

  // List mode; an empty list does nothing.
  void queueStartLoadWithURLStringsArray(const std::vector<std::string>& urls);
  // Keyed mode: replaces the URL of a recorded key, else appends the pair.
  void setURLString(const std::string& url, const std::string& key);
  // Keyed mode; nothing unless there are URLs and as many keys.
  void startAsyncLoading();
  // Fetches one recorded key's URL again: the part notification, then the
  // callback. An unknown key does nothing; a failure reports nothing.
  // No caller: kept for re-fetching one key of a keyed load.
  void reGetDataForKey(const std::string& key, std::function<void()> completion);

  // The MD5 of the text's UTF-8 bytes in hexadecimal; 16: the middle 16 digits.
  static std::string md5(const std::string& text, std::size_t lenght, bool isUpper);
  static std::string getCachesPath();
  // Where list mode keeps a URL's body.
  static std::string cacheFileFor(const std::string& url);

  void setDelegate(std::weak_ptr<SVKECSGetRequestQueueDelegate> delegate);
  std::shared_ptr<SVKECSGetRequestQueueDelegate> delegate() const;
  void setLoadQueueFinishSelector(QueueSelector selector);
  void setLoadPartFinishSelector(PartSelector selector);
  void setCompleteBlock(std::function<void()> block) { completeBlock_ = std::move(block); }

  unsigned currentRequestIndex() const;
  unsigned totalRequestNumber() const { return totalRequestNumber_; }
  const std::vector<std::string>& URLArray() const { return URLArray_; }
  const std::vector<std::string>& pathArray() const { return pathArray_; }
  const std::string& datas() const { return datas_; }

 private:
  void runList(std::vector<std::string> urls);
  void runKeyed(std::vector<std::string> urls, std::vector<std::string> keys);
  // Whether a part would be heard now: a part selector and a delegate are set.
  bool hearsParts() const;
  void postPart(std::optional<std::string> data, std::string key);
  void postEnd(std::vector<std::string> dataArray);

  std::vector<std::string> URLArray_;
  std::vector<std::string> pathArray_;
  unsigned totalRequestNumber_ = 0;
  std::string regetKey_;
  std::string datas_;
  std::function<void()> completeBlock_;
  mutable std::mutex mutex_;  // guards delegate_, the selectors and currentRequestIndex_ (the worker reads them)
  std::weak_ptr<SVKECSGetRequestQueueDelegate> delegate_;
  QueueSelector loadQueueFinishSelector_ = nullptr;
  PartSelector loadPartFinishSelector_ = nullptr;
  unsigned currentRequestIndex_ = 0;
};
