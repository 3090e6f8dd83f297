#pragma once

// SVFZAssetViewController: the grid of one album's items in the photo
// picker. At its first appearance it lists the album (under the picker's
// filter, oldest first), lays the items out in rows of `columns` 78-point
// squares (centred rows, a footer row with the counts), scrolls to the
// footer and adds the bottom bar with "完成". Ticking goes through the
// picker: an item is admitted while the selection filter accepts it and the
// running `count` is below the maximum (above it, the picker's
// assetPickerControllerDidMaximum is told first); each tick or untick
// updates the picker's count and indexPathsForSelectedItems and the titles
// ("完成(n)", "已选择（n/9）张照片" or the album name at 0). "完成" hands the
// ticked items over in ticking order; "取消" closes the picker unreported.
//
// Pushed by the album list inside an SVFZAssetPickerController, a new one
// per album. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "friendzone/screens/album/SVFZAssetViewCell.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class SVFZAssetPickerController;

class SVFZAssetViewController : public SVUIViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public SVFZAssetViewCellDelegate {
 public:
  static constexpr double kFooterHeight = 44;
  static constexpr double kBottomHeight = 44;

  std::string className() const override { return "SVFZAssetViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void setAssetsGroup(const camera::AssetsGroup& group) { assetsGroup_ = group; }
  const camera::AssetsGroup& assetsGroup() const { return assetsGroup_; }
  const std::vector<AlbumAsset>& assets() const { return assets_; }
  const std::vector<AlbumAsset>& indexPathsForSelectedItems() const { return selected_; }
  int numberOfPhotos() const { return numberOfPhotos_; }
  int numberOfVideos() const { return numberOfVideos_; }
  int columns() const { return columns_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Button>& btnComplete() const { return btnComplete_; }
  // The footer's text ("5 张照片", ...).
  std::string footerText() const;

  void setTitleWithSelectedIndexPaths(int count);
  void finishPickingAssets();
  void dismissViewController();

  // ui::TableViewDataSource / ui::TableViewDelegate
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // SVFZAssetViewCellDelegate
  bool shouldSelectAsset(const AlbumAsset& asset) override;
  void didSelectAsset(const AlbumAsset& asset) override;
  void didDeselectAsset(const AlbumAsset& asset) override;

 private:
  std::shared_ptr<SVFZAssetPickerController> picker() const;
  void setupAssets();
  void addBottom();
  int itemRows() const;
  bool isTicked(const AlbumAsset& asset) const;

  camera::AssetsGroup assetsGroup_;
  std::vector<AlbumAsset> assets_;
  std::vector<AlbumAsset> selected_;
  int numberOfPhotos_ = 0;
  int numberOfVideos_ = 0;
  int columns_ = 4;
  double minimumInteritemSpacing_ = 2;
  double minimumLineSpacing_ = 2;
  bool appeared_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> bottomView_;
  std::shared_ptr<ui::Button> btnComplete_;
};
