#pragma once

// SVFZImageView: a stand-alone network image view with a disk cache of its
// own (Documents/SVFZImageCache/<KEY>.<extension>, KEY the upper-case MD5 of
// the address without one trailing "/", the extension "html" when the path
// has none), a class memory cache of fitted pictures (30), and a tap that
// zooms the picture to the full screen over a black backdrop (another tap
// zooms it back).
//
// Only a 2xx reply whose body decodes as a picture is kept on disk and shown;
// an error page is never taken for a picture. A picture is shown only while
// the view still shows the address it was loaded for.
//
// Made with View::make<SVFZImageView>(frame); main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/ImageView.h"

class ImageMemoryCache;

namespace net {
class HttpRequest;
}

class SVFZImageView : public ui::ImageView {
 public:
  static constexpr std::size_t kCacheLimit = 30;
  static ImageMemoryCache& cache();
  static std::optional<std::string> keyForURL(const std::string& url);
  // The disk cache path of the address (the folder made when missing).
  static std::string pathToCachedResponseDataForURL(const std::string& url);
  // That path when the file exists.
  static std::optional<std::string> cacheForUrl(const std::string& url);

  ~SVFZImageView() override;
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVFZImageView"; }

  void loadURLString(const std::string& url);
  const std::string& url() const { return url_; }
  const std::shared_ptr<net::HttpRequest>& conn() const { return conn_; }
  void zoomOut();
  void zoomIn();
  const std::shared_ptr<ui::ImageView>& largeView() const { return largeView_; }
  const ui::Rect& imageRect() const { return imageRect_; }

 private:
  void getLocolImage(const std::string& path, const std::string& url);
  void loadURLFromNet(const std::string& url);
  void downloaded(net::HttpRequest& request, const std::string& url);

  std::string url_;
  std::shared_ptr<net::HttpRequest> conn_;
  ui::Rect imageRect_{};
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> largeView_;
};

// SVFZResizableImageView: a box with a stretchable picture strip (30 high)
// on top of a coloured box below it. Main thread only.
class SVFZResizableImageView : public ui::View {
 public:
  std::string className() const override { return "SVFZResizableImageView"; }
  void setImage(const std::shared_ptr<ui::Image>& image);
  void setBackgroundColor(const ui::Color& color) override;
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> backgroundView_;
};
