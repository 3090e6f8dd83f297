#pragma once

// SVFZPhotoView: a photo view for list cells. Each loaded picture is fitted
// to the view's frame off the main thread (never enlarged) and kept, fitted,
// in the class's memory cache (30 pictures, least recently used out); a
// cached address is shown at once without loading. A fitted picture is shown
// only while the view still shows the address it was loaded for.
//
// SVFZUserImageView: a photo view for post thumbnails. The address without
// its percent escapes is the key: the class cache first, then the picture
// store's file of the key, then a download; each picture is cropped to fill
// the frame.
//
// Both: made with View::make<T>(frame), main thread only.

#include <memory>
#include <string>

#include "common/photo/SVPhotoView.h"

class ImageMemoryCache;

class SVFZPhotoView : public SVPhotoView {
 public:
  static constexpr std::size_t kCacheLimit = 30;
  static ImageMemoryCache& cache();
  // The picture's size fitted into the frame's (never enlarged).
  static ui::Size fittedSize(ui::Size picture, ui::Size frame);

  std::string className() const override { return "SVFZPhotoView"; }
  void setImageURLForURL(const std::string& url) override;
  void setImageURLForURL(const std::string& url, const std::string& imgname) override;
  void setImage(const std::shared_ptr<ui::Image>& image, bool animation) override;
  void scaleImageAndDisplayImage(const std::shared_ptr<ui::Image>& image, bool animation, const std::string& url);

 private:
  std::string currentURL() const;
};

class SVFZUserImageView : public SVPhotoView {
 public:
  static constexpr std::size_t kCacheLimit = 30;
  static ImageMemoryCache& cache();

  std::string className() const override { return "SVFZUserImageView"; }
  void setImageURLForURL(const std::string& url) override;
  void setImage(const std::shared_ptr<ui::Image>& image, bool animation) override;
};
