/*
 * Shows the picture of an address from the memory cache, else from the disk cache, else from the
 * network, and enlarges it over the key window on a tap. loadURLString stores the address in url_,
 * and results that arrive later are compared with it before they reach the view. Disk files are
 * decoded and scaled on the global queue, then handed to the main queue. A download writes its raw
 * body to disk, so the file keeps the full size that zoomOut shows later. largeView_ and bgView_
 * are set by zoomOut and cleared by zoomIn, which makes them the record of whether the picture is
 * enlarged.
 */
#include "common/photo/SVFZImageView.h"

#include <filesystem>

#include "common/photo/ImageMemoryCache.h"
#include "common/photo/PendingPictures.h"
#include "common/photo/SVFZPhotoView.h"
#include "foundation/support/SharedInstance.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

struct FZImageViewCache {
  ImageMemoryCache cache{SVFZImageView::kCacheLimit};
};

// The extension of the address's path, or "html".
std::string fzPathExtension(const std::string& url) {
  // The query and fragment go first, because a "/" or "." inside them would be mistaken for one of
  // the path: "/a/b.jpg?v=1.2" must give "jpg", not "2".
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto scheme = path.find("://");
  // The host is dropped as well, so an address without any path gives "html" and not the last part
  // of its host name.
  if (scheme != std::string::npos) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  const std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const auto dot = last.rfind('.');
  if (dot == std::string::npos || dot + 1 == last.size()) return "html";
  return last.substr(dot + 1);
}

}  // namespace

ImageMemoryCache& SVFZImageView::cache() { return SharedInstance<FZImageViewCache>::get()->cache; }

std::optional<std::string> SVFZImageView::keyForURL(const std::string& url) {
  if (url.empty()) return std::nullopt;
  std::string text = url;
  // Addresses that differ only by one trailing "/" get the same key and so share a file.
  if (text.back() == '/') text.pop_back();
  return rt::md5Hex(text, true);
}

std::string SVFZImageView::pathToCachedResponseDataForURL(const std::string& url) {
  const auto folder = rt::Home::shared().root() / "Documents" / "SVFZImageCache";
  static_cast<void>(rt::Files::createDirectories(folder));
  // The extension is read without the trailing "/" too; with it the last path part of "/b.jpg/"
  // would be empty and the extension would turn into "html".
  std::string trimmed = url;
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  return (folder / (keyForURL(url).value_or("") + "." + fzPathExtension(trimmed))).string();
}

std::optional<std::string> SVFZImageView::cacheForUrl(const std::string& url) {
  const std::string path = pathToCachedResponseDataForURL(url);
  std::error_code error;
  // With the error code overload a failing check does not throw; it counts as a missing file, and
  // loadURLString then downloads.
  if (std::filesystem::exists(path, error)) return path;
  return std::nullopt;
}

// The window holds the enlarged picture and its backdrop as subviews, so they would stay on the
// screen after this view is gone unless removed here.
SVFZImageView::~SVFZImageView() {
  if (conn_) conn_->clearDelegatesAndCancel();
  if (bgView_) bgView_->removeFromSuperview();
  if (largeView_) largeView_->removeFromSuperview();
}

void SVFZImageView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setUserInteractionEnabled(true);
  // The handler holds the view weakly, as the view keeps the recogniser and a strong pointer would
  // keep both alive. shared_from_this needs an owner, which is why this happens here and not in a
  // constructor.
  std::weak_ptr<SVFZImageView> weak = std::static_pointer_cast<SVFZImageView>(shared_from_this());
  addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->zoomOut();
  }));
}

void SVFZImageView::loadURLString(const std::string& url) {
  url_ = url;
  // A download for an earlier address is not cancelled on a memory or disk hit. It may still
  // finish and store its file, but the address check in downloaded keeps it off the view.
  if (auto hit = cache().objectForKey(url)) {
    setImage(hit);
    return;
  }
  if (auto path = cacheForUrl(url)) {
    getLocolImage(*path, url);
    return;
  }
  setImage(nullptr);
  loadURLFromNet(url);
}

void SVFZImageView::getLocolImage(const std::string& path, const std::string& url) {
  const ui::Size size = frame().size;
  // Without an area there is nothing to fit the picture to, so the call ends and the view keeps
  // what it shows.
  if (size.width <= 0 || size.height <= 0) return;
  std::weak_ptr<SVFZImageView> weak = std::static_pointer_cast<SVFZImageView>(shared_from_this());
  // The size is read before the job starts, so the background work does not touch the view. The
  // pending token is copied into the main queue job as well and lasts until both jobs are done.
  rt::globalQueue()->async([weak, path, url, size, pending = PendingPictures::hold()] {
    auto image = ui::Image::imageWithContentsOfFile(path);
    if (!image.ok()) return;
    const ui::Size fitted = SVFZPhotoView::fittedSize(image.value()->size(), size);
    auto picture = fitted == image.value()->size() ? image.value() : image.value()->scaledToSize(fitted);
    // Stored before the address is checked, so the decoding work is kept for the next request even
    // if this view is gone or has moved on.
    cache().setObject(url, picture);
    rt::mainQueue()->async([weak, url, picture, pending] {
      if (auto self = weak.lock(); self && self->url_ == url) self->setImage(picture);
    });
  });
}

void SVFZImageView::loadURLFromNet(const std::string& url) {
  // One request at a time: the former one is cut off from its blocks before conn_ is replaced, so
  // its failure block cannot reset the new one.
  if (conn_) conn_->clearDelegatesAndCancel();
  conn_ = net::HttpRequest::requestWithURL(url);
  std::weak_ptr<SVFZImageView> weak = std::static_pointer_cast<SVFZImageView>(shared_from_this());
  conn_->setCompletionBlock([weak, url](net::HttpRequest& request) {
    if (auto self = weak.lock()) self->downloaded(request, url);
  });
  conn_->setFailedBlock([weak](net::HttpRequest&) {
    if (auto self = weak.lock()) self->conn_.reset();
  });
  conn_->startAsynchronous();
}

void SVFZImageView::downloaded(net::HttpRequest& request, const std::string& url) {
  conn_.reset();
  const int code = request.responseStatusCode();
  if (code < 200 || code >= 300) return;
  auto image = ui::Image::imageWithData(request.responseData());
  if (!image.ok()) return;
  (void)rt::Files::writeCacheFile(pathToCachedResponseDataForURL(url), request.responseData());
  // The picture is shown unscaled and does not enter the memory cache; a fitted copy gets there
  // when loadURLString next finds the file on disk.
  if (url_ == url) setImage(image.value());
}

void SVFZImageView::zoomOut() {
  auto window = ui::Window::keyWindow();
  // A set largeView_ means the picture is already enlarged, so a second tap adds no second pair of
  // views.
  if (!window || largeView_) return;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  bgView_ = ui::View::create(screen);
  bgView_->setBackgroundColor(ui::Color::black());
  bgView_->setAlpha(0);
  window->addSubview(bgView_);
  // The rectangle to shrink back to is kept apart from the one the zoom starts at, and only the
  // former is moved down to y 20. A view at y -50 grows from -50 but shrinks back to 20.
  imageRect_ = convertRectToView(bounds(), nullptr);
  if (imageRect_.origin.y < 20) imageRect_.origin.y = 20;
  largeView_ = ui::View::make<ui::ImageView>(convertRectToView(bounds(), nullptr));
  largeView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  largeView_->setImage(image());
  largeView_->setUserInteractionEnabled(true);
  std::weak_ptr<SVFZImageView> weak = std::static_pointer_cast<SVFZImageView>(shared_from_this());
  largeView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto alive = weak.lock()) alive->zoomIn();
  }));
  window->addSubview(largeView_);
  auto large = largeView_;
  auto backdrop = bgView_;
  ui::View::animateWithDuration(
      0.3,
      [large, backdrop, screen] {
        large->setFrame(screen);
        backdrop->setAlpha(1);
      },
      [weak](bool) {
        auto self = weak.lock();
        // A tap during the 0.3 s may already have run zoomIn, in which case there is no enlarged
        // view left to fill.
        if (!self || !self->largeView_) return;
        if (auto path = cacheForUrl(self->url_)) {
          if (auto full = ui::Image::imageWithContentsOfFile(*path); full.ok()) {
            self->largeView_->setImage(full.value());
            return;
          }
        }
        self->setImage(nullptr);
        self->loadURLFromNet(self->url_);
      });
}

void SVFZImageView::zoomIn() {
  if (!largeView_) return;
  auto large = largeView_;
  auto backdrop = bgView_;
  const ui::Rect back = imageRect_;
  // The members are cleared before the animation: a further tap on the shrinking picture does
  // nothing, and zoomOut can start afresh. The blocks hold the old views until they are removed.
  largeView_.reset();
  bgView_.reset();
  ui::View::animateWithDuration(
      0.3,
      [large, backdrop, back] {
        large->setFrame(back);
        backdrop->setAlpha(0);
      },
      [large, backdrop](bool) {
        large->removeFromSuperview();
        backdrop->removeFromSuperview();
      });
}

void SVFZResizableImageView::setImage(const std::shared_ptr<ui::Image>& image) {
  // The two parts are built at the first call, even for a null picture, from the bounds of that
  // moment. A height of 100 leaves 70 for the lower box, a height of 20 leaves 0.
  if (!imageView_) {
    const ui::Size size = bounds().size;
    imageView_ = ui::View::make<ui::ImageView>({0, 0, size.width, 30});
    backgroundView_ = ui::View::create({0, 30, size.width, std::max(0.0, size.height - 30)});
    backgroundView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight | ui::ViewAutoresizingFlexibleBottomMargin);
    addSubview(imageView_);
    addSubview(backgroundView_);
  }
  imageView_->setImage(image ? image->resizableImage({20, 50, 0, 0}) : nullptr);
}

void SVFZResizableImageView::setBackgroundColor(const ui::Color& color) {
  // The colour goes to the lower box alone, which exists only after the first setImage, so that
  // call has to come first.
  if (backgroundView_) backgroundView_->setBackgroundColor(color);
}
