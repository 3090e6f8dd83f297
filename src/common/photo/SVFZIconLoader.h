#pragma once

// SVFZIconLoader: puts small network pictures (icons, thumbnails) into the
// image views and buttons of long lists. Each address is downloaded once
// however many views wait for it (at most kMaxRunning downloads at once), the
// picture is fitted to each waiting view (filled, centred, the overflow cut
// off) and the last kCacheLimit fitted pictures are kept in memory, least
// recently used out first. A view waits for one address at a time: binding it
// to another drops it from the first one's waiting set. Views are held weakly
// and the table of waiting views holds only views that still wait, so a view
// that goes away is never kept alive by the loader. No disk cache and no
// placeholder: a waiting view keeps what it showed.
//
// Only a 2xx reply whose body decodes as a picture is shown and cached; any
// other end lets the next bind of that address download it again.
//
// Process-wide (getInstance), reset between tests. Main thread only (the
// downloads report there). Failures are silent: the views keep their content.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http/HttpRequestQueueDelegate.h"

namespace net {
class HttpRequest;
class HttpRequestQueue;
}  // namespace net

namespace ui {
class Image;
class View;
}  // namespace ui

class SVFZIconLoader : public net::HttpRequestQueueDelegate, public std::enable_shared_from_this<SVFZIconLoader> {
 public:
  static constexpr int kMaxRunning = 2;
  static constexpr std::size_t kCacheLimit = 20;

  static std::shared_ptr<SVFZIconLoader> getInstance();
  void init();
  ~SVFZIconLoader() override;

  // Binds the view to the address; false for an empty address or no view.
  bool loadIconUrl(const std::string& url, const std::shared_ptr<ui::View>& view);
  // A button's normal-state image or an image view's image; other views stay.
  static void setImage(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Image>& image);
  // Cancels every download and forgets every waiting view and cached picture.
  void clear();

  // What the loader holds (for the screens' own checks and tests).
  std::size_t downloadCount() const { return downloadTask_.size(); }
  std::size_t waitingViewCount() const { return viewMap_.size(); }
  std::size_t cachedCount() const { return cache_.size(); }
  const std::shared_ptr<net::HttpRequestQueue>& queue() const { return queue_; }

  void requestFinished(net::HttpRequestQueue& queue, net::HttpRequest& request) override;
  void requestFailed(net::HttpRequestQueue& queue, net::HttpRequest& request) override;

 private:
  using Waiting = std::vector<std::weak_ptr<ui::View>>;
  struct Cached {
    std::string url;
    std::shared_ptr<ui::Image> image;
  };

  void downloadFinish(net::HttpRequest& request);
  void downloadFailed(net::HttpRequest& request);
  // Drops the waiting views of the address from the view table.
  void endDownload(const std::string& url);
  std::shared_ptr<ui::Image> cached(const std::string& url);
  void remember(const std::string& url, std::shared_ptr<ui::Image> image);

  std::shared_ptr<net::HttpRequestQueue> queue_;
  std::map<std::string, Waiting> downloadTask_;
  // The view -> the address it waits for; only views that still wait.
  std::map<const ui::View*, std::pair<std::weak_ptr<ui::View>, std::string>> viewMap_;
  std::list<Cached> cache_;  // most recently used first
};
