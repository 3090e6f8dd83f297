#pragma once

// SVFZAssetViewCell: one row of the picker's grid, an SVFZAssetView per
// item, centred as a block: with k items the first sits at
// (width - k * 78 - spacing * (k - 1)) / 2 and each next 78 + spacing
// further, all at y = line spacing - 1. It keeps one item view per column,
// making and removing views as a row needs. It passes the items' questions
// and ticks to the grid.
//
// Made and reused by the grid's table; the delegate is held weakly. Main
// thread only.

#include <functional>
#include <memory>
#include <vector>

#include "friendzone/screens/album/SVFZAssetView.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVFZAssetViewCellDelegate {
 public:
  virtual ~SVFZAssetViewCellDelegate() = default;
  virtual bool shouldSelectAsset(const AlbumAsset& /*asset*/) { return true; }
  virtual void didSelectAsset(const AlbumAsset& asset) = 0;
  virtual void didDeselectAsset(const AlbumAsset& asset) = 0;
};

class SVFZAssetViewCell : public ui::TableViewCell, public SVFZAssetViewDelegate {
 public:
  static constexpr const char* kIdentifier = "SVFZAssetViewCell";

  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
  std::string className() const override { return "SVFZAssetViewCell"; }

  // `selected` tells which of `assets` are ticked.
  void bind(const std::vector<AlbumAsset>& assets, const std::function<bool(const AlbumAsset&)>& selectionFilter,
            const std::function<bool(const AlbumAsset&)>& selected, double width, double itemSpacing,
            double lineSpacing);
  void setDelegate(const std::shared_ptr<SVFZAssetViewCellDelegate>& delegate) { delegate_ = delegate; }
  const std::vector<std::shared_ptr<SVFZAssetView>>& assetViews() const { return assetViews_; }

  // SVFZAssetViewDelegate
  bool shouldSelectAsset(const AlbumAsset& asset) override;
  void tapSelectHandle(bool selected, const AlbumAsset& asset) override;

 private:
  std::weak_ptr<SVFZAssetViewCellDelegate> delegate_;
  std::vector<std::shared_ptr<SVFZAssetView>> assetViews_;
};
