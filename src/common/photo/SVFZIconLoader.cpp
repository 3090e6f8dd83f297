/*
 * Binds views to picture addresses and shares one download among the views that want the same one.
 * loadIconUrl first releases the view from its former address, then answers from the cache, joins
 * a running download or queues a new request. downloadTask_ lists the waiting views per address
 * and viewMap_ gives the address per view, so the two have to be changed together. Both ends of a
 * request go through endDownload, which clears the address from both tables.
 */
#include "common/photo/SVFZIconLoader.h"

#include <algorithm>
#include <cmath>

#include "foundation/support/SharedInstance.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

namespace {

// The picture filled into the size, centred, the overflow cut off; the
// picture itself when the proportions already match or the size is empty.
std::shared_ptr<ui::Image> iconFittedTo(const std::shared_ptr<ui::Image>& image, ui::Size size) {
  if (size.height <= 0 || size.width <= 0) return image;
  const ui::Size own = image->size();
  // A picture without height has no proportion to compare, and the division below needs a height
  // above zero.
  if (own.height <= 0) return image;
  if (std::abs(own.width / own.height - size.width / size.height) < 1e-9) return image;
  return image->aspectFillToSize(size);
}

}  // namespace

std::shared_ptr<SVFZIconLoader> SVFZIconLoader::getInstance() {
  return SharedInstance<SVFZIconLoader>::get([] {
    auto loader = std::make_shared<SVFZIconLoader>();
    loader->init();
    return loader;
  });
}

// Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
// loader. The queue gets it as a weak pointer, so loader and queue do not keep each other alive.
void SVFZIconLoader::init() {
  queue_ = net::HttpRequestQueue::create();
  queue_->setMaxConcurrentOperationCount(kMaxRunning);
  // Requests are independent: one broken address must not stop the others.
  queue_->setShouldCancelAllRequestsOnFailure(false);
  queue_->setDelegate(std::weak_ptr<net::HttpRequestQueueDelegate>(shared_from_this()));
  queue_->go();
}

SVFZIconLoader::~SVFZIconLoader() {
  if (queue_) queue_->reset();
}

bool SVFZIconLoader::loadIconUrl(const std::string& url, const std::shared_ptr<ui::View>& view) {
  if (url.empty() || !view) return false;
  // A view waits for one address: leave the set of the one it waited for,
  // also when the new one is cached (its download would end on top of it).
  if (auto it = viewMap_.find(view.get()); it != viewMap_.end()) {
    // Only the view is taken out, not the task. A download that nobody waits for any more still
    // runs to its end and can fill the cache.
    if (auto task = downloadTask_.find(it->second.second); task != downloadTask_.end()) {
      std::erase_if(task->second, [&](const std::weak_ptr<ui::View>& w) {
        auto alive = w.lock();
        return !alive || alive == view;
      });
    }
    viewMap_.erase(it);
  }
  // Views that went away while waiting are forgotten here too.
  std::erase_if(viewMap_, [](const auto& entry) { return entry.second.first.expired(); });
  if (auto image = cached(url)) {
    setImage(view, image);
    return true;
  }

  // The raw pointer is only a key; the weak pointer beside it tells whether the view still lives.
  viewMap_[view.get()] = {view, url};
  // A download is already under way, so the view just joins it: three views binding one address in
  // turn cause one request.
  if (auto task = downloadTask_.find(url); task != downloadTask_.end()) {
    task->second.push_back(view);
    return true;
  }
  downloadTask_[url] = {view};
  auto request = net::HttpRequest::requestWithURL(rt::percentEscape(url, rt::kUrlLegalCharacters));
  // The request itself carries the escaped address, while downloadTask_ is keyed by the one given.
  // The original goes along so that the end of the download finds its task.
  request->setUserInfo(rt::Json{{"url", url}});
  queue_->addOperation(request);
  return true;
}

void SVFZIconLoader::setImage(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Image>& image) {
  if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
    button->setImage(image, ui::ControlStateNormal);
  } else if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(view)) {
    imageView->setImage(image);
  }
}

// A report that still arrives for a cancelled request finds no task and changes nothing.
void SVFZIconLoader::clear() {
  queue_->cancelAllOperations();
  downloadTask_.clear();
  viewMap_.clear();
  cache_.clear();
}

void SVFZIconLoader::requestFinished(net::HttpRequestQueue& /*queue*/, net::HttpRequest& request) {
  downloadFinish(request);
}

void SVFZIconLoader::requestFailed(net::HttpRequestQueue& /*queue*/, net::HttpRequest& request) {
  downloadFailed(request);
}

void SVFZIconLoader::downloadFinish(net::HttpRequest& request) {
  const auto& info = request.userInfo();
  if (!info.is_object() || !info.contains("url")) return;
  const std::string url = info["url"].get<std::string>();
  const int code = request.responseStatusCode();
  auto task = downloadTask_.find(url);
  if (task != downloadTask_.end() && code >= 200 && code < 300 && !request.responseData().empty()) {
    auto decoded = ui::Image::imageWithData(request.responseData());
    if (decoded.ok()) {
      std::shared_ptr<ui::Image> fitted;
      for (const auto& weak : task->second) {
        auto view = weak.lock();
        if (!view) continue;
        fitted = iconFittedTo(decoded.value(), view->frame().size);
        if (fitted) setImage(view, fitted);
      }
      // One picture is kept per address: the one fitted for the last living view in the list, or
      // the decoded one when no view is left. A later cache hit shows it as stored.
      remember(url, fitted ? fitted : decoded.value());
    }
  }
  endDownload(url);
}

void SVFZIconLoader::downloadFailed(net::HttpRequest& request) {
  const auto& info = request.userInfo();
  if (!info.is_object() || !info.contains("url")) return;
  endDownload(info["url"].get<std::string>());
}

// Has to run after the waiting views were served, since it erases their list. The address is
// compared before a view is forgotten, so an entry for another address stays.
void SVFZIconLoader::endDownload(const std::string& url) {
  auto task = downloadTask_.find(url);
  if (task == downloadTask_.end()) return;
  for (const auto& weak : task->second) {
    if (auto view = weak.lock()) {
      auto it = viewMap_.find(view.get());
      if (it != viewMap_.end() && it->second.second == url) viewMap_.erase(it);
    }
  }
  downloadTask_.erase(task);
  std::erase_if(viewMap_, [](const auto& entry) { return entry.second.first.expired(); });
}

std::shared_ptr<ui::Image> SVFZIconLoader::cached(const std::string& url) {
  auto it = std::find_if(cache_.begin(), cache_.end(), [&](const Cached& c) { return c.url == url; });
  if (it == cache_.end()) return nullptr;
  // splice moves the node to the front without copying it, which keeps the list in order of use.
  cache_.splice(cache_.begin(), cache_, it);
  return cache_.front().image;
}

void SVFZIconLoader::remember(const std::string& url, std::shared_ptr<ui::Image> image) {
  // Removing an older entry first keeps each address in the list once; a new 21st address then
  // pushes out the one at the back.
  std::erase_if(cache_, [&](const Cached& c) { return c.url == url; });
  cache_.push_front({url, std::move(image)});
  while (cache_.size() > kCacheLimit) cache_.pop_back();
}
