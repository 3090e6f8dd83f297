/*
 * Lays out the pictures of a class-circle post, fills them from a shared memory cache or by
 * download, and opens the photo browser on a tap. Measuring and showing both go through
 * heightForModel, which for a single picture depends on what the cache holds at that moment, so
 * the same post can measure differently once its picture is cached. doSVAddShowView rebuilds the
 * picture views from scratch for each post and keeps the model, from which tapImage later builds
 * the browser's photos.
 */
#include "friendzone/screens/classcircle/SVCZAddView.h"

#include <cmath>
#include <map>
#include <utility>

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
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

// Gives this cache a type of its own, by which SharedInstance finds it.
struct ClassCirclePictures {
  ImageMemoryCache pictures{SVCZAddView::kCacheLimit};
};

// The placeholder drawn at a picture's size once and shared (a feed shows a
// handful of sizes; main thread only).
std::shared_ptr<ui::Image> scaledPlaceholder(const ui::Size& size) {
  static std::map<std::pair<double, double>, std::shared_ptr<ui::Image>> scaled;
  auto& image = scaled[{size.width, size.height}];
  if (!image) image = SVFDUtil::scaleImage(ui::Image::named(SVPhotoView::kPlaceholderName), size);
  if (scaled.size() > 64) {
    // The reference points into the map, so the image is copied out before clear() destroys the
    // entry. The 65th size empties the whole map, and later sizes are scaled afresh.
    auto kept = image;
    scaled.clear();
    return kept;
  }
  return image;
}

}  // namespace

ImageMemoryCache& SVCZAddView::cache() { return SharedInstance<ClassCirclePictures>::get()->pictures; }

SVCZAddView::~SVCZAddView() {
  // A picture view can be held elsewhere longer than this view, so it must not keep a delegate
  // that is going away.
  for (auto& view : pictureViews_) view->setDelegate(nullptr);
}

ui::Size SVCZAddView::boxForSize(double w, double h) {
  ui::Size box;
  // A picture under 150 on both sides keeps its size; otherwise the longer side becomes 150. So
  // 300 × 200 gives 150 × 100, and 100 × 300 gives 50 × 150.
  if (w < kBoxSide && h < kBoxSide) {
    box = {w, h};
  } else if (w / h > 1) {
    box = {kBoxSide, kBoxSide * h / w};
  } else {
    box = {kBoxSide * w / h, kBoxSide};
  }
  // Catches the unknown size: 0 × 0 passes through the first branch without any division and comes
  // out as 113 × 150.
  if (box.width <= 0 || box.height <= 0) return {113, kBoxSide};
  return box;
}

ui::Size SVCZAddView::cachedSize(const std::string& url) {
  if (auto image = cache().objectForKey(url)) return image->size();
  // Zero stands for "not in the cache"; boxForSize and heightForModel both rely on it.
  return {0, 0};
}

double SVCZAddView::heightForModel(const SVCZTalkModel& post) {
  const auto urls = post.pictureURLs();
  if (urls.empty()) return 0;
  if (urls.size() == 1) {
    const ui::Size size = cachedSize(urls[0]);
    // Small pictures and uncached ones (0 × 0) take the full 150 points here, even though a small
    // picture's box is lower.
    if (size.width < kBoxSide && size.height < kBoxSide) return kBoxSide;
    return boxForSize(size.width, size.height).height;
  }
  // The cast keeps the division from dropping the remainder: five pictures make 2 rows, 2 × 101 +
  // 5 = 207. Four pictures also give 2, which fits their two-column layout.
  return std::ceil(static_cast<double>(urls.size()) / 3) * kPitch + 5;
}

void SVCZAddView::doSVAddShowView(const std::shared_ptr<SVCZTalkModel>& post) {
  model_ = post;
  // Cut off before the old views are dropped, so a download still running for the previous post
  // cannot report to this view.
  for (auto& view : pictureViews_) view->setDelegate(nullptr);
  pictureViews_.clear();
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  const auto urls = post ? post->pictureURLs() : std::vector<std::string>{};
  const bool picture = post && post->Picture && !rt::stringValue(*post->Picture).empty();
  // A null post leaves here, since both conditions then hold; the code below dereferences the post
  // without another check.
  if (urls.empty() && !picture) {
    setFrame({frame().origin.x, frame().origin.y, frame().size.width, 0});
    return;
  }
  // This also moves the view to (0, 0), so a caller that wants it elsewhere must set the origin
  // after this call.
  setFrame({0, 0, frame().size.width, heightForModel(*post)});
  std::vector<ui::Rect> frames;
  if (urls.size() == 1) {
    const ui::Size size = cachedSize(urls[0]);
    const ui::Size box = boxForSize(size.width, size.height);
    frames.push_back({0, 3, box.width, box.height});
  } else {
    const std::size_t columns = urls.size() == 4 ? 2 : 3;
    for (std::size_t i = 0; i < urls.size(); ++i) {
      // Column and row come from the index: the last of four pictures (i = 3, two columns) lands
      // at (101, 101), as does the last of five (i = 4, three columns).
      frames.push_back({static_cast<double>(i % columns) * kPitch, std::floor(static_cast<double>(i / columns)) * kPitch,
                        kSquare, kSquare});
    }
  }
  std::shared_ptr<ui::Image> placeholder;
  auto self = std::static_pointer_cast<SVCZAddView>(shared_from_this());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto view = ui::View::make<SVPhotoView>(frames[i]);
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(true);
    view->setTag(static_cast<long>(i));
    view->setDelegate(self);
    std::weak_ptr<SVCZAddView> weak = self;
    const long tag = static_cast<long>(i);
    view->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
        this, [weak, tag](ui::GestureRecognizer&) {
          if (auto alive = weak.lock()) alive->tapImage(tag);
        }));
    // One scaled placeholder serves all the views, because the frames of one post share one size.
    if (!placeholder) placeholder = scaledPlaceholder(frames[i].size);
    view->setImage(placeholder, false);
    addSubview(view);
    pictureViews_.push_back(view);
    const std::string& url = urls[i];
    if (auto cached = cache().objectForKey(url)) {
      cache().setObject(url, cached);
      view->setImage(cached, true);
    } else if (url.find("http") != std::string::npos) {
      view->setImageURLForURL(url);
    }
  }
}

void SVCZAddView::tapImage(long tag) {
  if (!model_) return;
  // The addresses are read from the model again, in the order used for the layout, so the tag
  // given to a view there is also its index in the browser.
  const auto urls = model_->pictureURLs();
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    auto photo = std::make_shared<SVIMGPhoto>();
    photo->index = static_cast<int>(i);
    photo->url = rt::percentEscape(urls[i], rt::kUrlLegalCharacters);
    if (auto job = SVNSURL::URLWithString(urls[i])) photo->thumbnail = job->fileName();
    // Guards against the model having gained pictures since the views were built; such a photo
    // gets no source view.
    if (i < pictureViews_.size()) photo->setSrcImageView(pictureViews_[i]->imageView());
    photos.push_back(photo);
  }
  auto browser = ui::ViewController::make<SVFZImgPhotoBrowserViewController>();
  browser->setCurrentPhotoIndex(static_cast<unsigned>(tag));
  browser->setPhotos(photos);
  browser->show(3);
}
