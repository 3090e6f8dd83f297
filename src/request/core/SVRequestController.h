#pragma once

// SVRequestController: the base of every HTTP controller. It owns a request
// queue of the HTTP client (at most 4 running; when one request fails at
// transport level or is cancelled, every other request of the queue is
// cancelled and reported as a cancellation), started at init; it gives every
// request the app's one User-Agent header and no other header of its own; and
// it keeps a small model cache keyed by request type, asking its cache
// delegate (itself unless told otherwise) for keys and models.
//
// Made by make<T>() (construct, then init) and shared; its requests' blocks
// keep it alive while they are in flight. Going away, it forgets its
// delegates and cancels what its queue still holds. Main queue only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/core/Object.h"
#include "request/core/SVRequestControllerDelegate.h"
#include "request/core/WRequestCachedDelegate.h"

namespace net {
class HttpRequest;
class HttpRequestQueue;
}  // namespace net
class SVModel;

class SVRequestController : public rt::Object, public WRequestCachedDelegate {
 public:
  static constexpr const char* kUserAgent =
      "Mozilla/5.0(iphone:CPU iphone OS 6_1_3 like Mac OS X)AppleWebKit/536.26(KHTML,like GEcko)Version/6.0 "
      "Mobile/10B329 Safari/8536.25";
  static constexpr int kMaxConcurrentRequests = 4;

  // A new controller of class T after its init.
  template <typename T>
  static std::shared_ptr<T> make() {
    auto controller = std::make_shared<T>();
    controller->init();
    return controller;
  }
  static std::shared_ptr<SVRequestController> create() { return make<SVRequestController>(); }

  ~SVRequestController() override;
  std::string className() const override { return "SVRequestController"; }

  // Creates and starts the request queue; the controller becomes its own cache delegate.
  virtual void init();

  // Replaces the request's headers by the single User-Agent and queues it.
  void addRequestConnction(const std::shared_ptr<net::HttpRequest>& request);
  // Cancels every request of the queue; each unfinished one reports a cancellation.
  void cancelRequests();

  // The cache delegate's key, when it gives a non-empty one.
  std::optional<std::string> keyName(std::int32_t type);
  // The cache delegate's object, when it is a model.
  std::shared_ptr<SVModel> mDatas(std::int32_t type);
  // The model the model cache holds under keyName.
  std::shared_ptr<SVModel> dataFromCached(std::int32_t type);
  // No caller: kept because the cache operations below are offered to each request controller.
  bool isCached(std::int32_t type);
  // Stores mDatas under keyName when both exist.
  void saveDataToCache(std::int32_t type);
  // dataFromCached, handed first to the cache delegate's setCacheDatas.
  std::shared_ptr<SVModel> loadDataFromCache(std::int32_t type);
  // Removes the entry of keyName.
  void clearCached(std::int32_t type);

  std::shared_ptr<SVRequestControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVRequestControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WRequestCachedDelegate> cDelegate() const { return cDelegate_.lock(); }
  void setCDelegate(std::weak_ptr<WRequestCachedDelegate> delegate) { cDelegate_ = std::move(delegate); }
  // No caller: kept because the controller's request queue may be read by its owner.
  const std::shared_ptr<net::HttpRequestQueue>& requestQueue() const { return requestQueue_; }
  void setRequestQueue(std::shared_ptr<net::HttpRequestQueue> queue) { requestQueue_ = std::move(queue); }

 private:
  std::weak_ptr<SVRequestControllerDelegate> delegate_;
  std::weak_ptr<WRequestCachedDelegate> cDelegate_;
  std::shared_ptr<net::HttpRequestQueue> requestQueue_;
};
