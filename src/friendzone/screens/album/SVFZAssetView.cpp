/*
 * Stacks a thumbnail, a video strip and a tick overlay in one fixed square, and links the overlay
 * to the row. bind refills these same views for each new asset, while taps travel the other way,
 * from the overlay through touchSelect to the delegate.
 */
#include "friendzone/screens/album/SVFZAssetView.h"

#include "foundation/helpers/NSDateTimeInterval.h"
#include "friendzone/screens/album/SVFZVideoTitleView.h"
#include "platform/ui/views/ImageView.h"

void SVFZAssetView::initWithFrame(const ui::Rect& frame) {
  // Only the origin of the given frame is used; the size is fixed at 78 by 78.
  ui::View::initWithFrame({frame.origin, {kSide, kSide}});
  imageView_ = ui::ImageView::create(nullptr);
  imageView_->setFrame({0, 0, kSide, kSide});
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);
  videoTitle_ = ui::View::make<SVFZVideoTitleView>({0, kSide - SVFZVideoTitleView::kHeight, kSide,
                                                    SVFZVideoTitleView::kHeight});
  videoTitle_->setHidden(true);
  addSubview(videoTitle_);
  tapAssetView_ = ui::View::make<SVFZTapAssetView>({0, 0, kSide, kSide});
  // Added last so that it lies over the thumbnail and the strip.
  addSubview(tapAssetView_);
}

void SVFZAssetView::bind(const AlbumAsset& asset, const std::function<bool(const AlbumAsset&)>& selectionFilter,
                         bool isSeleced) {
  asset_ = asset;
  imageView_->setImage(asset.thumbnail());
  videoTitle_->setHidden(!asset.isVideo);
  if (asset.isVideo) videoTitle_->setTitle(NSDateTimeInterval::timeDescriptionOfTimeInterval(asset.duration));
  tapAssetView_->setDelegate(std::static_pointer_cast<SVFZAssetView>(shared_from_this()));
  // Without a filter no item is disabled.
  tapAssetView_->setDisabled(selectionFilter && !selectionFilter(asset));
  tapAssetView_->setSelected(isSeleced);
}

void SVFZAssetView::touchSelect(bool selected) {
  if (auto delegate = delegate_.lock()) delegate->tapSelectHandle(selected, asset_);
}

bool SVFZAssetView::shouldTap() {
  auto delegate = delegate_.lock();
  // With no delegate the tap is allowed, though touchSelect then has nobody to tell.
  return !delegate || delegate->shouldSelectAsset(asset_);
}
