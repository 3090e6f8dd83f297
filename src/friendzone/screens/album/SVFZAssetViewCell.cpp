/*
 * Shows one row of grid items, matching its item views to the assets given at each bind, and turns
 * an item's tick or untick into two separate calls on the grid. Views left from an earlier bind
 * are reused.
 */
#include "friendzone/screens/album/SVFZAssetViewCell.h"

void SVFZAssetViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void SVFZAssetViewCell::bind(const std::vector<AlbumAsset>& assets,
                             const std::function<bool(const AlbumAsset&)>& selectionFilter,
                             const std::function<bool(const AlbumAsset&)>& selected, double width,
                             double itemSpacing, double lineSpacing) {
  const double side = SVFZAssetView::kSide;
  const double k = static_cast<double>(assets.size());
  // For example, 4 items in a width of 320 with a spacing of 2 give (320 - 312 - 6) / 2 = 1, so
  // the items start at x 1, 81, 161 and 241.
  double x = (width - k * side - itemSpacing * (k - 1)) / 2;
  auto self = std::static_pointer_cast<SVFZAssetViewCell>(shared_from_this());
  // Surplus views leave both the screen and the list; dropping only the list entry would leave an
  // old thumbnail showing.
  while (assetViews_.size() > assets.size()) {
    assetViews_.back()->removeFromSuperview();
    assetViews_.pop_back();
  }
  for (std::size_t i = 0; i < assets.size(); ++i) {
    if (i == assetViews_.size()) {
      auto view = ui::View::make<SVFZAssetView>({0, 0, side, side});
      view->setDelegate(self);
      contentView()->addSubview(view);
      assetViews_.push_back(view);
    }
    auto& view = assetViews_[i];
    view->setFrame({x, lineSpacing - 1, side, side});
    // An empty `selected` function means that nothing is ticked.
    view->bind(assets[i], selectionFilter, selected && selected(assets[i]));
    x += side + itemSpacing;
  }
}

bool SVFZAssetViewCell::shouldSelectAsset(const AlbumAsset& asset) {
  auto delegate = delegate_.lock();
  return !delegate || delegate->shouldSelectAsset(asset);
}

void SVFZAssetViewCell::tapSelectHandle(bool selected, const AlbumAsset& asset) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (selected) delegate->didSelectAsset(asset);
  else delegate->didDeselectAsset(asset);
}
