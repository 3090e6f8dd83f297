/*
 * Downloads URLs into local files and tells the objects waiting for them. loadUrl answers from
 * disk when it can; otherwise it enters the waiter in loadingUrls_ and queues a request that
 * carries the caller's URL in its user info. When the queue reports back, that URL finds the
 * waiter list, which is taken out of the map before its waiters are called.
 */
#include "request/transfer/SVFDHttpDownLoader.h"

#include "foundation/support/SharedInstance.h"
#include "im/core/OAuthQuery.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"
#include "request/session/SVUserController.h"
#include "request/transfer/TransferSupport.h"

namespace {

constexpr const char* kDownloaderURLKey = "url";

// The last "/"-separated component of the URL's path, without query or fragment.
std::string lastComponent(const std::string& url) {
  // The query goes first because it may hold a slash itself: "a/b.amr?p=c/d" gives "b.amr", not
  // "d".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<SVFDHttpDownLoader> SVFDHttpDownLoader::getInstance() {
  return SharedInstance<SVFDHttpDownLoader>::get([] {
    auto loader = std::make_shared<SVFDHttpDownLoader>();
    // init() uses shared_from_this(), which needs a shared_ptr that already owns the object, so
    // this cannot move into the constructor.
    loader->init();
    return loader;
  });
}

void SVFDHttpDownLoader::init() {
  transfer::resetSequentialQueue(queue_, std::static_pointer_cast<SVFDHttpDownLoader>(shared_from_this()));
  queue_->go();
}

bool SVFDHttpDownLoader::loadUrl(const std::string& url, const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate) {
  if (url.empty() || url.find("http://") == std::string::npos) return false;
  auto path = getPath(url);
  if (!path) return false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (rt::Files::exists(*path)) return true;
    auto found = loadingUrls_.find(url);
    const bool hasList = found != loadingUrls_.end();
    // Without a delegate, only the first call for a URL queues a request; the empty list it leaves
    // makes later ones stop here.
    if (!delegate && hasList) return false;
    DelegateList& list = loadingUrls_[url];
    if (delegate) {
      // A waiter already listed queues nothing more, while a different one joins and queues a
      // further request.
      if (containsObject(list, delegate) != kNotFound) return false;
      list.push_back(delegate);
    }
  }
  auto request = net::HttpRequest::requestWithURL(requestURL(url));
  // Keeps the caller's URL, since the requested one may have a query added and would not match the
  // key in loadingUrls_.
  request->setUserInfo(rt::Json{{kDownloaderURLKey, url}});
  request->setDownloadDestinationPath(*path);
  queue_->addOperation(request);
  return false;
}

void SVFDHttpDownLoader::cancelDelegate(const std::string& url,
                                        const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = loadingUrls_.find(url);
  if (found == loadingUrls_.end()) return;
  if (found->second.size() < 2) {
    loadingUrls_.erase(found);
    return;
  }
  const int index = containsObject(found->second, delegate);
  if (index != kNotFound) found->second.erase(found->second.begin() + index);
}

std::optional<std::string> SVFDHttpDownLoader::getResource(const std::string& url) const {
  auto path = getPath(url);
  if (!path || !rt::Files::exists(*path)) return std::nullopt;
  return path;
}

std::optional<std::string> SVFDHttpDownLoader::getPath(const std::string& url) const {
  if (url.empty()) return std::nullopt;
  auto folder = SVUserController::SObject()->userAudiosDic();
  if (!folder) return std::nullopt;
  // The hash covers the whole URL, so "x/1.amr?v=1" and "x/1.amr?v=2" share the ending "_1.amr"
  // but not the file. It is taken from the caller's URL, before any signing, so the name does not
  // change with the session.
  return *folder + "/" + rt::md5Hex(url) + "_" + lastComponent(url);
}

int SVFDHttpDownLoader::containsObject(const DelegateList& list,
                                       const std::shared_ptr<SVFDHttpDownLoaderDelegate>& delegate) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // An entry whose waiter is gone locks to null and so never equals a living delegate.
    if (list[i].lock() == delegate) return static_cast<int>(i);
  }
  return kNotFound;
}

std::string SVFDHttpDownLoader::requestURL(const std::string& url) {
  // The address may come from a message: RequestSession signs only the client's own hosts.
  using F = OAuthQuery::Field;
  return RequestSession::signedURL(url, {F::kClientID, F::kAccessToken, F::kScope, F::kOAuthVersion, F::kOpenID});
}

SVFDHttpDownLoader::DelegateList SVFDHttpDownLoader::takeWaiters(const std::string& url) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = loadingUrls_.find(url);
  if (found == loadingUrls_.end()) return {};
  // List and entry go under one lock, so when two requests for a URL finish, the second does not
  // call the same waiters again.
  DelegateList waiters = std::move(found->second);
  loadingUrls_.erase(found);
  return waiters;
}

void SVFDHttpDownLoader::downloadFileForSequentFinish(net::HttpRequest& request) {
  const std::string url = rt::stringValue(rt::valueForKey(request.userInfo(), kDownloaderURLKey));
  // Taken before the status check so that an error reply also clears the entry; if it stayed, the
  // same waiter's next loadUrl would be turned away as a duplicate.
  auto waiters = takeWaiters(url);
  if (!transfer::isSuccessStatus(request.responseStatusCode())) return;
  for (const auto& weak : waiters) {
    // lock() skips waiters destroyed meanwhile and keeps this one alive during the call. mutex_ is
    // free by now, so the waiter may call loadUrl or cancelDelegate from here.
    if (auto waiter = weak.lock()) waiter->onDownloadComplete(url);
  }
}

void SVFDHttpDownLoader::downloadFileForSequentFailed(net::HttpRequest& request) {
  (void)takeWaiters(rt::stringValue(rt::valueForKey(request.userInfo(), kDownloaderURLKey)));
}

void SVFDHttpDownLoader::requestFinished(net::HttpRequestQueue&, net::HttpRequest& request) {
  downloadFileForSequentFinish(request);
}

void SVFDHttpDownLoader::requestFailed(net::HttpRequestQueue&, net::HttpRequest& request) {
  downloadFileForSequentFailed(request);
}
