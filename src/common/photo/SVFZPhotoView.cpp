/*
 * Puts a memory cache in front of the base photo view's loading, in two ways. In SVFZPhotoView a
 * cache hit goes straight to the image view, while a picture arriving through setImage passes
 * scaleImageAndDisplayImage, which scales on the global queue, stores the result and returns to
 * the main queue to show it. SVFZUserImageView caches the uncropped picture read from disk and
 * crops on every setImage.
 */
#include "common/photo/SVFZPhotoView.h"

#include <filesystem>

#include "common/photo/ImageMemoryCache.h"
#include "common/photo/PendingPictures.h"
#include "foundation/files/SVPhotosManager.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

// The two wrapper types differ so that SharedInstance, which is chosen by type, keeps a separate
// cache for each view class.
struct FZPhotoViewCache {
  ImageMemoryCache cache{SVFZPhotoView::kCacheLimit};
};
struct FZUserImageViewCache {
  ImageMemoryCache cache{SVFZUserImageView::kCacheLimit};
};

}  // namespace

ImageMemoryCache& SVFZPhotoView::cache() { return SharedInstance<FZPhotoViewCache>::get()->cache; }
ImageMemoryCache& SVFZUserImageView::cache() { return SharedInstance<FZUserImageViewCache>::get()->cache; }

// Keeps the proportions and lets the tighter side decide: 400x200 in a 100x100 frame has ratio 2
// against 1 and gives 100x50, while 200x400 gives 50x100. A 50x50 picture is returned as it is.
ui::Size SVFZPhotoView::fittedSize(ui::Size picture, ui::Size frame) {
  if (picture.width < frame.width && picture.height < frame.height) return picture;
  if (picture.height <= 0 || frame.height <= 0) return picture;
  const double ratio = picture.width / picture.height;
  if (ratio > frame.width / frame.height) return {frame.width, frame.width / ratio};
  return {frame.height * ratio, frame.height};
}

std::string SVFZPhotoView::currentURL() const { return imageURL() ? imageURL()->absoluteString() : std::string(); }

void SVFZPhotoView::setImageURLForURL(const std::string& url) {
  if (auto hit = cache().objectForKey(url)) {
    // Cached pictures are already fitted, so this bypasses setImage, which would start the fitting
    // again.
    imageView()->setImage(hit);
    return;
  }
  SVPhotoView::setImageURLForURL(url);
}

void SVFZPhotoView::setImageURLForURL(const std::string& url, const std::string& imgname) {
  if (auto hit = cache().objectForKey(url)) {
    imageView()->setImage(hit);
    return;
  }
  SVPhotoView::setImageURLForURL(url, imgname);
}

void SVFZPhotoView::setImage(const std::shared_ptr<ui::Image>& image, bool animation) {
  scaleImageAndDisplayImage(image, animation, currentURL());
}

void SVFZPhotoView::scaleImageAndDisplayImage(const std::shared_ptr<ui::Image>& image, bool animation,
                                              const std::string& url) {
  if (!image) {
    SVPhotoView::setImage(nullptr, animation);
    return;
  }
  const ui::Size frameSize = frame().size;
  if (image->size() == frameSize) {
    cache().setObject(url, image);
    if (!url.empty() && currentURL() == url) SVPhotoView::setImage(image, animation);
    return;
  }
  std::weak_ptr<SVFZPhotoView> weak = std::static_pointer_cast<SVFZPhotoView>(shared_from_this());
  // The frame size was copied beforehand, so the view is not touched off the main thread. Both
  // closures carry the hold, which therefore lasts until the main-queue step has run.
  rt::globalQueue()->async([weak, image, animation, url, frameSize, pending = PendingPictures::hold()] {
    const ui::Size size = fittedSize(image->size(), frameSize);
    auto fitted = size == image->size() ? image : image->scaledToSize(size);
    // Stored even when the view has gone or moved on, so the next request for this address can be
    // a hit.
    if (fitted) cache().setObject(url, fitted);
    rt::mainQueue()->async([weak, fitted, animation, url, pending] {
      auto self = weak.lock();
      if (self && !url.empty() && self->currentURL() == url) self->SVPhotoView::setImage(fitted, animation);
    });
  });
}

void SVFZUserImageView::setImageURLForURL(const std::string& url) {
  if (url.empty()) return;
  const std::string key = rt::percentUnescape(url).value_or(url);
  if (auto hit = cache().objectForKey(key)) {
    setImage(hit, false);
    return;
  }
  std::weak_ptr<SVFZUserImageView> weak = std::static_pointer_cast<SVFZUserImageView>(shared_from_this());
  // The file name drops the query but the cache key keeps it: p.jpg?w=2 and p.jpg share one stored
  // file and have separate cache entries.
  const std::string fileName = rt::md5Hex(key.substr(0, key.find('?')), true);
  auto path = SVPhotosManager::SObject()->imagePathForName(fileName);
  rt::globalQueue()->async([weak, key, url, path, pending = PendingPictures::hold()] {
    std::shared_ptr<ui::Image> stored;
    if (path) {
      auto image = ui::Image::imageWithContentsOfFile(*path);
      if (image.ok()) stored = image.value();
    }
    rt::mainQueue()->async([weak, key, url, stored, pending] {
      auto self = weak.lock();
      if (!self) return;
      if (stored) {
        cache().setObject(key, stored);
        self->setImage(stored, false);
        return;
      }
      // A key that is no address (a blank in it) is fetched by the address as given.
      self->SVPhotoView::setImageURLForURL(SVNSURL::URLWithString(key) ? key : url);
    });
  });
}

void SVFZUserImageView::setImage(const std::shared_ptr<ui::Image>& image, bool animation) {
  const ui::Size size = frame().size;
  // Cropping needs a picture and a frame with area; otherwise the base class gets the argument
  // unchanged, null included.
  if (!image || size.width <= 0 || size.height <= 0) {
    SVPhotoView::setImage(image, animation);
    return;
  }
  SVPhotoView::setImage(image->aspectFillToSize(size), animation);
}
