#pragma once

// SVFZAssetView: one item of the picker's grid: its 78-point thumbnail, the
// video strip with its length (videos only) and the tick overlay. It passes
// the overlay's questions and ticks, with its asset, to its row.
//
// Owned by its row (SVFZAssetViewCell); the delegate is held weakly. Main
// thread only.

#include <functional>
#include <memory>

#include "common/navigation/AlbumPickerInputs.h"
#include "friendzone/screens/album/SVFZTapAssetView.h"
#include "platform/ui/views/View.h"

namespace ui {
class ImageView;
}
class SVFZVideoTitleView;

class SVFZAssetViewDelegate {
 public:
  virtual ~SVFZAssetViewDelegate() = default;
  virtual bool shouldSelectAsset(const AlbumAsset& /*asset*/) { return true; }
  virtual void tapSelectHandle(bool selected, const AlbumAsset& asset) = 0;
};

class SVFZAssetView : public ui::View, public SVFZTapAssetViewDelegate {
 public:
  static constexpr double kSide = 78;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVFZAssetView"; }

  // Shows the asset: disabled when the filter rejects it, then ticked as told.
  void bind(const AlbumAsset& asset, const std::function<bool(const AlbumAsset&)>& selectionFilter,
            bool isSeleced);
  void setDelegate(const std::shared_ptr<SVFZAssetViewDelegate>& delegate) { delegate_ = delegate; }

  const AlbumAsset& asset() const { return asset_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<SVFZVideoTitleView>& videoTitle() const { return videoTitle_; }
  const std::shared_ptr<SVFZTapAssetView>& tapAssetView() const { return tapAssetView_; }

  // SVFZTapAssetViewDelegate
  void touchSelect(bool selected) override;
  bool shouldTap() override;

 private:
  std::weak_ptr<SVFZAssetViewDelegate> delegate_;
  AlbumAsset asset_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<SVFZVideoTitleView> videoTitle_;
  std::shared_ptr<SVFZTapAssetView> tapAssetView_;
};
