/*
 * Feeds HTTP requests into one queue and moves models between a delegate and the shared model
 * cache. init creates the queue that adding a request needs, and points the cache delegate at the
 * controller itself. Each cache operation asks that delegate for a key first, so with the default
 * delegate bodies, which give no key, nothing is read, stored or cleared.
 */
#include "request/core/SVRequestController.h"

#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/SVModel.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"

SVRequestController::~SVRequestController() {
  delegate_.reset();
  cDelegate_.reset();
  if (!requestQueue_) return;
  // The last owner may let go on a worker thread (a finished job's capture);
  // the request queue belongs to the main thread, so the cancelling goes there.
  if (rt::mainQueue()->isCurrent()) {
    requestQueue_->cancelAllOperations();
  } else {
    // The closure holds the queue itself and not the controller, which is already gone by the time
    // it runs.
    rt::mainQueue()->async([queue = requestQueue_] { queue->cancelAllOperations(); });
  }
}

void SVRequestController::init() {
  requestQueue_ = net::HttpRequestQueue::create();
  requestQueue_->setMaxConcurrentOperationCount(kMaxConcurrentRequests);
  requestQueue_->setShouldCancelAllRequestsOnFailure(true);
  requestQueue_->go();
  // Needs a shared owner, so this cannot move into the constructor; the weak reference keeps the
  // controller from owning itself.
  cDelegate_ = std::static_pointer_cast<SVRequestController>(shared_from_this());
}

void SVRequestController::addRequestConnction(const std::shared_ptr<net::HttpRequest>& request) {
  rt::mainQueue()->assertCurrent("SVRequestController::addRequestConnction");
  request->setRequestHeaders(net::HttpHeaders{{"User-Agent", kUserAgent}});
  requestQueue_->addOperation(request);
}

void SVRequestController::cancelRequests() {
  if (requestQueue_) requestQueue_->cancelAllOperations();
}

std::optional<std::string> SVRequestController::keyName(std::int32_t type) {
  auto cache = cDelegate();
  if (!cache) return std::nullopt;
  auto key = cache->cachekeyName(type);
  if (!key || key->empty()) return std::nullopt;
  return key;
}

std::shared_ptr<SVModel> SVRequestController::mDatas(std::int32_t type) {
  auto cache = cDelegate();
  return cache ? std::dynamic_pointer_cast<SVModel>(cache->cacheDatas(type)) : nullptr;
}

std::shared_ptr<SVModel> SVRequestController::dataFromCached(std::int32_t type) {
  auto key = keyName(type);
  return key ? SVCachedModel::SObject()->modelCacheForKey(*key) : nullptr;
}

bool SVRequestController::isCached(std::int32_t type) { return dataFromCached(type) != nullptr; }

// With a key but no model the old entry stays; clearCached is what drops it.
void SVRequestController::saveDataToCache(std::int32_t type) {
  auto key = keyName(type);
  auto model = mDatas(type);
  if (key && model) SVCachedModel::SObject()->setModelCache(model, *key);
}

// A miss returns null and leaves the delegate uncalled, so its current data is not overwritten.
std::shared_ptr<SVModel> SVRequestController::loadDataFromCache(std::int32_t type) {
  auto model = dataFromCached(type);
  if (model) {
    if (auto cache = cDelegate()) cache->setCacheDatas(model, type);
  }
  return model;
}

void SVRequestController::clearCached(std::int32_t type) {
  if (auto key = keyName(type)) SVCachedModel::SObject()->setModelCache(nullptr, *key);
}
