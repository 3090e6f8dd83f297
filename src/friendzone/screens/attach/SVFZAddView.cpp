/*
 * Shows a resource list as a grid of thumbnails and opens the photo browser on a tap.
 * doSVAddShowView drops the old pictures, works out the frames and makes one placeholder view per
 * item; getImage then looks in memory, and only on a miss does setImage turn to a file or the
 * network. Both image caches are shared between instances and keyed by address or path: one holds
 * pictures fitted to their cell, the other full-size ones. An item's position in the list is also
 * its view's tag and its place in pictureViews_, which tapImage relies on.
 */
#include "friendzone/screens/attach/SVFZAddView.h"

#include <map>
#include <utility>

#include "common/helpers/SVFDUserCenter.h"
#include "common/helpers/SVFDUtil.h"
#include "common/photo/ImageMemoryCache.h"
#include "common/photo/SVFZImgPhotoBrowserViewController.h"
#include "common/photo/SVIMGPhoto.h"
#include "common/photo/SVNSURL.h"
#include "foundation/files/SVPhotosManager.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

struct AddViewCaches {
  ImageMemoryCache thumbnails{SVFZAddView::kCacheLimit};
  ImageMemoryCache fullImages{SVFZAddView::kCacheLimit};
  // The placeholder drawn once per picture size (a timeline shows a handful
  // of sizes); main thread only.
  std::map<std::pair<double, double>, std::shared_ptr<ui::Image>> placeholders;
};

std::shared_ptr<AddViewCaches> addViewCaches() { return SharedInstance<AddViewCaches>::get(); }

std::shared_ptr<ui::Image> scaledPlaceholder(const ui::Size& size) {
  constexpr std::size_t kSizesKept = 64;
  auto caches = addViewCaches();
  auto& placeholders = caches->placeholders;
  // Bounds the map by emptying it whole; views already showing a placeholder hold their own
  // reference. This has to come before the lookup below, whose reference into the map clear()
  // would invalidate.
  if (placeholders.size() >= kSizesKept) placeholders.clear();
  auto& image = placeholders[{size.width, size.height}];
  // The placeholder (640 x 400 pixels) goes into a cell of some 75 points:
  // the default filter for so large a reduction costs about as much as the
  // rest of a first screen's cells.
  if (!image)
    image = SVFDUtil::scaleImage(ui::Image::named(SVPhotoView::kPlaceholderName), size, ui::InterpolationQuality::Medium);
  return image;
}

// A missing address counts as not web; setImage treats whatever is not web as a local file path.
bool addViewIsWeb(const std::optional<std::string>& address) {
  return address && address->find("http") != std::string::npos;
}

}  // namespace

ImageMemoryCache& SVFZAddView::thumbnailCache() { return addViewCaches()->thumbnails; }
ImageMemoryCache& SVFZAddView::fullImageCache() { return addViewCaches()->fullImages; }

SVFZAddView::~SVFZAddView() {
  // A picture view can outlive this one if something else still holds it, so it is detached first.
  for (auto& view : pictureViews_) view->setDelegate(nullptr);
}

// Several items take full rows of three, rounded up: 4 items give (4 + 2) / 3 = 2 rows, and an
// empty or null list gives 0.
double SVFZAddView::heightForModel(const std::shared_ptr<SVFZResourceModels>& list) {
  const std::size_t n = list ? list->count() : 0;
  if (n != 1) return static_cast<double>((n + 2) / 3) * kPitch;
  auto item = list->objectAtIndexAs<SVFZResourceModel>(0);
  const int w = item ? item->width : 0;
  const int h = item ? item->height : 0;
  // A single picture of unknown size, or one taller than 150, gets the standard thumbnail height.
  if (w == 0 || h == 0 || h > 150) return kThumbSide;
  // Width is capped at 500 in proportion before halving: 1000 x 120 becomes H = 60 and a height of
  // 30. Both steps drop fractions.
  const int H = w > 500 ? static_cast<int>(500.0 / w * h) : h;
  return H / 2;
}

double SVFZAddView::singleWidthForModel(const std::shared_ptr<SVFZResourceModels>& list) {
  auto item = list && list->count() > 0 ? list->objectAtIndexAs<SVFZResourceModel>(0) : nullptr;
  if (!item || item->width == 0 || item->height == 0) return 112;
  // Keeps the picture's proportions at the height chosen above: for 1000 x 120 that is 30 * 1000 /
  // 120 = 250.
  return static_cast<int>(heightForModel(list) * item->width / item->height);
}

// Can be called again with another list: nothing of the previous one is kept but the default
// placeholder image.
void SVFZAddView::doSVAddShowView(const std::shared_ptr<SVFZResourceModels>& list) {
  msgmodel_ = list;
  for (auto& view : pictureViews_) view->setDelegate(nullptr);
  pictureViews_.clear();
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  setFrame({0, 0, kGridWidth, heightForModel(list)});
  const std::size_t n = list ? list->count() : 0;
  if (n == 0) return;
  std::vector<ui::Rect> frames;
  if (n == 1) {
    if (fromFZNewMsgNotifyView_)
      frames.push_back({0, 0, kNoticeSide, kNoticeSide});
    else
      frames.push_back({0, 0, singleWidthForModel(list), heightForModel(list)});
  } else {
    // Four pictures form a 2 x 2 square, which still takes the two rows heightForModel counted.
    // With 5 items, item 4 lands in column 1 of row 1.
    const std::size_t columns = n == 4 ? 2 : 3;
    for (std::size_t i = 0; i < n; ++i)
      frames.push_back({static_cast<double>(i % columns) * kPitch, static_cast<double>(i / columns) * kPitch,
                        kThumbSide, kThumbSide});
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto view = makePictureView(frames[i], static_cast<long>(i));
    auto item = list->objectAtIndexAs<SVFZResourceModel>(i);
    // An entry that is not a resource model keeps its placeholder view, so the later views stay
    // aligned with their list positions.
    if (item && !getImage(item, view)) setImage(item, view);
  }
}

std::shared_ptr<SVPhotoView> SVFZAddView::makePictureView(const ui::Rect& frame, long tag) {
  auto view = ui::View::make<SVPhotoView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  view->setDelegate(std::static_pointer_cast<SVFZAddView>(shared_from_this()));
  view->setClipsToBounds(true);
  view->setUserInteractionEnabled(true);
  view->setTag(tag);
  // The recogniser belongs to a subview of this view, so a strong capture would form a cycle and
  // neither would be freed.
  std::weak_ptr<SVFZAddView> weak = std::static_pointer_cast<SVFZAddView>(shared_from_this());
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak, tag](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->tapImage(tag);
  });
  view->addGestureRecognizer(tap);
  if (!defaultImage_) defaultImage_ = scaledPlaceholder(frame.size);
  view->setImage(defaultImage_, false);
  addSubview(view);
  pictureViews_.push_back(view);
  return view;
}

bool SVFZAddView::getImage(const std::shared_ptr<SVFZResourceModel>& item, const std::shared_ptr<SVPhotoView>& view) {
  const auto thumbnail = item->thumbnail();
  if (thumbnail) {
    if (auto image = thumbnailCache().objectForKey(*thumbnail)) {
      view->setImage(image, true);
      return true;
    }
  }
  // setImage caches local files under their path, so an item that now has a web thumbnail may
  // still have its picture in memory under localThumbnail. Using it avoids loading the same
  // picture again.
  if (addViewIsWeb(thumbnail) && item->localThumbnail) {
    if (auto image = thumbnailCache().objectForKey(*item->localThumbnail)) {
      view->imageView()->setImage(image);
      return true;
    }
  }
  return false;
}

// Runs after getImage has missed. A web thumbnail is first sought as a file already on disk and
// otherwise loaded by the view itself; an empty address leaves the placeholder.
void SVFZAddView::setImage(const std::shared_ptr<SVFZResourceModel>& item, const std::shared_ptr<SVPhotoView>& view) {
  const auto thumbnail = item->thumbnail();
  if (!thumbnail || thumbnail->empty()) return;
  const ui::Size size = view->frame().size;
  std::weak_ptr<SVPhotoView> weakView = view;
  if (addViewIsWeb(thumbnail)) {
    auto job = SVNSURL::URLWithString(*thumbnail);
    auto path = job ? SVPhotosManager::SObject()->imagePathForName(job->fileName()) : std::nullopt;
    std::shared_ptr<ui::Image> full;
    if (path && rt::Files::exists(*path)) {
      auto read = ui::Image::imageWithContentsOfFile(*path);
      if (read.ok()) full = *read;
    }
    if (full) {
      // The unscaled picture is kept for tapImage, which passes it to the browser as the photo's
      // thumbnail image.
      fullImageCache().setObject(*thumbnail, full);
      auto fitted = SVFDUtil::imageZoomNarrow(full, size);
      const std::string key = *thumbnail;
      // The view is held weakly because the list may be replaced before this block runs. The
      // fitted picture is cached even then, so the next getImage for this address finds it.
      rt::mainQueue()->async([weakView, fitted, key] {
        thumbnailCache().setObject(key, fitted);
        if (auto alive = weakView.lock()) alive->setImage(fitted, true);
      });
    } else {
      view->setImageURLForURL(SVFDUserCenter::getHttpProxyUrl(*thumbnail));
    }
    return;
  }
  auto local = ui::Image::imageWithContentsOfFile(*thumbnail);
  // A file that can't be read leaves the placeholder in place and caches nothing.
  if (!local.ok()) return;
  auto fitted = SVFDUtil::scaleImage(*local, size);
  thumbnailCache().setObject(*thumbnail, fitted);
  rt::mainQueue()->async([weakView, fitted] {
    if (auto alive = weakView.lock()) alive->setImage(fitted, false);
  });
}

void SVFZAddView::tapImage(long tag) {
  if (!msgmodel_) return;
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  // Each entry yields a photo, even one that is not a resource model, so that `tag` picks the
  // right one in the browser.
  for (std::size_t i = 0; i < msgmodel_->count(); ++i) {
    auto item = msgmodel_->objectAtIndexAs<SVFZResourceModel>(i);
    auto photo = std::make_shared<SVIMGPhoto>();
    photo->index = static_cast<int>(i);
    const auto thumbnail = item ? item->thumbnail() : std::nullopt;
    if (addViewIsWeb(thumbnail)) {
      photo->url = rt::percentEscape(SVFDUserCenter::getHttpProxyUrl(item->url.value_or("")), rt::kUrlLegalCharacters);
      if (auto job = SVNSURL::URLWithString(*thumbnail)) photo->thumbnail = job->fileName();
      // Filled only if setImage found the picture on disk and it is still cached; a picture the
      // view loaded by URL is not put there by this class.
      photo->thumbnailImage = fullImageCache().objectForKey(*thumbnail);
    } else if (item) {
      photo->localImg = item->url.value_or("");
    }
    // The list is shared with the caller and may have grown since the views were made, hence the
    // bounds check.
    if (i < pictureViews_.size()) photo->setSrcImageView(pictureViews_[i]->imageView());
    photos.push_back(photo);
  }
  auto browser = ui::ViewController::make<SVFZImgPhotoBrowserViewController>();
  browser->setCurrentPhotoIndex(static_cast<unsigned>(tag));
  browser->setPhotos(photos);
  browser->show(3);
}
