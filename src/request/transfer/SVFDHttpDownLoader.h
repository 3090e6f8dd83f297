#pragma once

// SVFDHttpDownLoader: fetches resources such as the voice notes of posts once
// and keeps them in the signed-in user's audio folder, so that the next view
// plays them at once. A waiter asks for a URL, is told when its file is there,
// and can withdraw. Requests carry the OAuth query of the current IM session.
//
// Each URL has its own file: Documents/<uid>.db/audios/<MD5 of the URL>_<last
// path component>, so URLs that end alike never share one. Only a 2xx reply
// becomes the file; an error reply, like a transport failure, leaves no file
// and ends the wait of that URL without a call (asking again fetches anew).
//
// Every waiter that joins a URL's list queues one request for it; the first
// to finish tells every waiter in the list, in order, and ends the list. The
// queue runs one download at a time and never cancels the others.
//
// One per process (getInstance), made on first use, reset with the
// singletons. Main queue only (the HTTP queue is bound to it); the map of
// waiting lists is also guarded by a lock, and no waiter is called with it
// held. Failures are values: NO, nothing.

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http/HttpRequestQueue.h"
#include "platform/net/http/HttpRequestQueueDelegate.h"
#include "platform/runtime/core/Object.h"
#include "request/transfer/SVFDHttpDownLoaderDelegate.h"

class SVFDHttpDownLoader : public rt::Object, public net::HttpRequestQueueDelegate {
 public:
  using DelegateList = std::vector<std::weak_ptr<SVFDHttpDownLoaderDelegate>>;
  static constexpr int kNotFound = INT_MAX;

  static std::shared_ptr<SVFDHttpDownLoader> getInstance();
  std::string className() const override { return "SVFDHttpDownLoader"; }

  // YES when the URL's file is there already (no call follows). NO otherwise:
  // for a URL without "http://" nothing more happens; else the waiter joins
  // the URL's list (once) and a request is queued.
  bool loadUrl(const std::string& url, const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate);
  // Withdraws the waiter; a list of fewer than two waiters is dropped whole.
  // The download itself goes on.
  void cancelDelegate(const std::string& url, const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate);
  // The URL's local path when a file or folder is there.
  // No caller: kept because screens may ask for a URL's local file.
  std::optional<std::string> getResource(const std::string& url) const;
  // The URL's local path; nothing for an empty URL or with nobody signed in.
  std::optional<std::string> getPath(const std::string& url) const;
  // The waiter's position in the list; kNotFound when it is not there.
  static int containsObject(const DelegateList& list, const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate);

  // The queue's reports.
  void downloadFileForSequentFinish(net::HttpRequest& request);
  void downloadFileForSequentFailed(net::HttpRequest& request);
  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;

 private:
  void init();
  // The caller's URL, with the session's OAuth query when it points at one of
  // the client's own hosts.
  static std::string requestURL(const std::string& url);
  // The waiters of the URL, taken out of the map.
  DelegateList takeWaiters(const std::string& url);

  std::shared_ptr<net::HttpRequestQueue> queue_;
  mutable std::mutex mutex_;  // guards loadingUrls_
  std::map<std::string, DelegateList> loadingUrls_;
};
