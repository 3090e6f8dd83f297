/*
 * Shows one album as rows of thumbnails with a closing count row, and tracks the ticks made in it.
 * The first appearance fixes the column count and only then loads the assets, because the row
 * arithmetic divides by that count. Taps come up from the item views through the row cell:
 * shouldSelectAsset is the question, and the select and deselect calls change selected_, copy it
 * to the picker and refresh the titles. The finish button reports that list to the picker's
 * callback.
 */
#include "friendzone/screens/album/SVFZAssetViewController.h"

#include <algorithm>
#include <cmath>

#include "common/base/ControlActions.h"
#include "friendzone/screens/album/AssetPickerBarButton.h"
#include "friendzone/screens/album/AssetPickerImages.h"
#include "friendzone/screens/album/SVFZAssetPickerController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Kept apart from the item rows' identifier, so that a dequeued footer is not mistaken for a row
// of thumbnails.
constexpr const char* kAssetFooterIdentifier = "SVFZAssetFooter";
constexpr long kAssetFooterLabelTag = 1;

}  // namespace

std::shared_ptr<SVFZAssetPickerController> SVFZAssetViewController::picker() const {
  return std::dynamic_pointer_cast<SVFZAssetPickerController>(navigationController());
}

void SVFZAssetViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVFZAssetViewController>(shared_from_this());
  // Laid out below the navigation bar.
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  navigationItem()->setHidesBackButton(true);
  navigationItem()->setRightBarButtonItem(
      assetPickerBarButton("取消", [weak = std::weak_ptr<SVFZAssetViewController>(me)] {
        if (auto alive = weak.lock()) alive->dismissViewController();
      }));
  const ui::Rect bounds = view()->bounds();
  tableView_ = ui::TableView::create({0, 0, bounds.size.width, bounds.size.height - kBottomHeight});
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Ticking is done by the overlays of the single items, so the rows themselves are not
  // selectable.
  tableView_->setAllowsSelection(false);
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);
}

void SVFZAssetViewController::viewDidLayoutSubviews() {
  SVUIViewController::viewDidLayoutSubviews();
  // The navigation controller sizes the view after it loaded.
  const ui::Rect bounds = view()->bounds();
  tableView_->setFrame({0, 0, bounds.size.width, bounds.size.height - kBottomHeight});
  // The bar is made at the first appearance, and a layout pass may come before that.
  if (bottomView_) bottomView_->setFrame({0, bounds.size.height - kBottomHeight, bounds.size.width, kBottomHeight});
}

void SVFZAssetViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Loads once only. Another appearance would otherwise read the album again and scroll the user
  // back to the end.
  if (appeared_) return;
  appeared_ = true;
  // Worked out here rather than at load, when the view may not have its final width. With a
  // spacing of 2, a width of 320 gives 320 / 80 = 4 columns, and 375 gives 4.69, rounded down to
  // 4. The minimum of 1 keeps itemRows from dividing by zero in a very narrow view.
  columns_ = std::max(1, static_cast<int>(std::floor(view()->bounds().size.width /
                                                     (minimumInteritemSpacing_ + SVFZAssetView::kSide))));
  setupAssets();
}

void SVFZAssetViewController::setupAssets() {
  setBarTitle(assetsGroup_.name);
  numberOfPhotos_ = numberOfVideos_ = 0;
  assets_.clear();
  auto owner = picker();
  const auto filter = owner ? owner->assetsFilter : camera::AssetsFilter::AllAssets;
  for (const auto& item : assetsGroup_.items(filter)) {
    assets_.push_back({item.file, item.isVideo, item.duration});
    // The conditional picks the counter itself, so each asset raises exactly one of the two; the
    // footer text relies on this.
    ++(item.isVideo ? numberOfVideos_ : numberOfPhotos_);
  }
  // Item rows run from 0 to itemRows() - 1, so the row scrolled to is the footer, the last one in
  // the table. An empty album skips the scroll.
  if (!assets_.empty()) {
    tableView_->reloadData();
    // The newest items are at the end.
    tableView_->scrollToRowAtIndexPath({0, itemRows()}, ui::TableViewScrollPosition::Top, true);
  }
  // On the first load the button does not exist yet, so this sets only the bar title. The count
  // comes from the picker, not from selected_, so it may already be above zero in a new grid.
  setTitleWithSelectedIndexPaths(owner ? owner->count : 0);
  // Has to come before the button's title is set below, since it creates the button.
  addBottom();
  // The button reads "完成" until the first tick or untick.
  btnComplete_->setTitle("完成", ui::ControlStateNormal);
}

void SVFZAssetViewController::addBottom() {
  if (bottomView_) return;
  const ui::Rect bounds = view()->bounds();
  bottomView_ = ui::ImageView::create(AssetPickerImages::bottomBar());
  bottomView_->setFrame({0, bounds.size.height - kBottomHeight, bounds.size.width, kBottomHeight});
  // Image views ignore touches by default, and a view that ignores them blocks its subviews too,
  // so the button would not react without this.
  bottomView_->setUserInteractionEnabled(true);
  view()->addSubview(bottomView_);
  btnComplete_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  btnComplete_->setFrame({230, 7, 80, 30});
  btnComplete_->titleLabel()->setFont(ui::Font::systemFont(14));
  btnComplete_->setBackgroundImage(AssetPickerImages::doneButton(), ui::ControlStateNormal);
  btnComplete_->setTitle("完成", ui::ControlStateNormal);
  onTouchUpInside<SVFZAssetViewController>(btnComplete_,
                                           std::static_pointer_cast<SVFZAssetViewController>(shared_from_this()),
                                           &SVFZAssetViewController::finishPickingAssets);
  bottomView_->addSubview(btnComplete_);
}

// A count of 3 gives the button "完成(3)" and puts the count in the bar title. At 0 the bar title
// returns to the album's name, while the button reads "完成(0)".
void SVFZAssetViewController::setTitleWithSelectedIndexPaths(int count) {
  if (btnComplete_) btnComplete_->setTitle("完成(" + std::to_string(count) + ")", ui::ControlStateNormal);
  setBarTitle(count != 0 ? "已选择（" + std::to_string(count) + "/9）张照片" : assetsGroup_.name);
}

std::string SVFZAssetViewController::footerText() const {
  // Also covers an empty album, which reads "0 张照片". The mixed form is reached only when both
  // counts are above zero.
  if (numberOfVideos_ == 0) return std::to_string(numberOfPhotos_) + " 张照片";
  if (numberOfPhotos_ == 0) return std::to_string(numberOfVideos_) + " 部视频";
  return std::to_string(numberOfPhotos_) + " 张照片, " + std::to_string(numberOfVideos_) + " 部视频";
}

int SVFZAssetViewController::itemRows() const {
  // Division rounded up: with 4 columns, 8 items give 11 / 4 = 2 rows, 9 items give 12 / 4 = 3,
  // and none give 0.
  return static_cast<int>((assets_.size() + static_cast<std::size_t>(columns_) - 1) / static_cast<std::size_t>(columns_));
}

// The extra row is the footer, so an empty album still has one row.
int SVFZAssetViewController::numberOfRowsInSection(ui::TableView&, int) { return itemRows() + 1; }

std::optional<double> SVFZAssetViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.row < itemRows() ? SVFZAssetView::kSide + minimumLineSpacing_ : kFooterHeight;
}

std::shared_ptr<ui::TableViewCell> SVFZAssetViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  // The footer's label is made once per cell and found again by its tag, while its text is set on
  // each pass because a reused cell may hold old counts.
  if (indexPath.row >= itemRows()) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kAssetFooterIdentifier);
    if (!cell) {
      cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kAssetFooterIdentifier);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      auto label = ui::Label::create({0, 0, tableView.bounds().size.width, kFooterHeight});
      label->setFont(ui::Font::systemFont(18));
      label->setTextColor(ui::Color::black());
      label->setTextAlignment(ui::TextAlignment::Center);
      label->setTag(kAssetFooterLabelTag);
      cell->contentView()->addSubview(label);
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kAssetFooterLabelTag)))
      label->setText(footerText());
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVFZAssetViewCell>(
      tableView.dequeueReusableCellWithIdentifier(SVFZAssetViewCell::kIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVFZAssetViewCell>(ui::TableViewCellStyle::Default, SVFZAssetViewCell::kIdentifier);
    cell->setDelegate(std::static_pointer_cast<SVFZAssetViewController>(shared_from_this()));
  }
  // The last row may be short: row 2 of 9 items in 4 columns runs from 8 to min(9, 12) = 9 and so
  // holds one item. As the row is below itemRows(), `first` stays inside the list.
  const std::size_t first = static_cast<std::size_t>(indexPath.row) * static_cast<std::size_t>(columns_);
  const std::size_t last = std::min(assets_.size(), first + static_cast<std::size_t>(columns_));
  std::vector<AlbumAsset> row(assets_.begin() + static_cast<long>(first), assets_.begin() + static_cast<long>(last));
  auto owner = picker();
  // Capturing a bare `this` is enough here, because the cell calls the function during bind and
  // does not keep it.
  cell->bind(row, owner ? owner->selectionFilter : nullptr, [this](const AlbumAsset& a) { return isTicked(a); },
             tableView.bounds().size.width, minimumInteritemSpacing_, minimumLineSpacing_);
  return cell;
}

bool SVFZAssetViewController::isTicked(const AlbumAsset& asset) const {
  // Compared by file, since selected_ holds copies of the assets and not the entries of assets_
  // themselves.
  return std::any_of(selected_.begin(), selected_.end(), [&](const AlbumAsset& a) { return a.file == asset.file; });
}

bool SVFZAssetViewController::shouldSelectAsset(const AlbumAsset& asset) {
  auto owner = picker();
  if (!owner) return true;
  if (owner->count > owner->maximumNumberOfSelection && owner->assetPickerControllerDidMaximum)
    owner->assetPickerControllerDidMaximum();
  // An asset must pass the filter, if there is one, and the count must still be below the maximum:
  // with a maximum of 9, a count of 8 allows one more and 9 does not.
  return (!owner->selectionFilter || owner->selectionFilter(asset)) && owner->count < owner->maximumNumberOfSelection;
}

void SVFZAssetViewController::didSelectAsset(const AlbumAsset& asset) {
  // Appending keeps the order in which the items were ticked, and finishPickingAssets reports them
  // in that order. The tick is recorded even without a picker.
  selected_.push_back(asset);
  auto owner = picker();
  if (!owner) return;
  owner->indexPathsForSelectedItems = selected_;
  // The callback runs after the picker's list is updated but before its count is, so it sees the
  // new list with the old count. didDeselectAsset keeps the same order.
  if (owner->didSelectAsset) owner->didSelectAsset(asset);
  ++owner->count;
  setTitleWithSelectedIndexPaths(owner->count);
}

void SVFZAssetViewController::didDeselectAsset(const AlbumAsset& asset) {
  // Removes by file, as isTicked compares, so an asset that is not in the list leaves it
  // unchanged.
  selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                 [&](const AlbumAsset& a) { return a.file == asset.file; }),
                  selected_.end());
  auto owner = picker();
  if (!owner) return;
  owner->indexPathsForSelectedItems = selected_;
  if (owner->didDeselectAsset) owner->didDeselectAsset(asset);
  // Mirrors the increment in didSelectAsset; both titles are then written from the new value.
  --owner->count;
  setTitleWithSelectedIndexPaths(owner->count);
}

void SVFZAssetViewController::finishPickingAssets() {
  auto owner = picker();
  if (!owner) return;
  if (static_cast<int>(selected_.size()) < owner->minimumNumberOfSelection && owner->assetPickerControllerDidMinimum)
    owner->assetPickerControllerDidMinimum();
  // The report may replace the caller's state; take what it needs first.
  auto report = owner->didFinishPickingAssets;
  const auto chosen = selected_;
  // An empty selection is reported too, as an empty list. The local `owner` keeps the picker alive
  // if the callback closes or releases it.
  if (report) report(chosen);
  // The flag is read after the report, so the callback can still change it. When it is false the
  // picker stays open here.
  if (owner->isFinishDismissViewController) owner->dismissPicker();
}

void SVFZAssetViewController::dismissViewController() {
  if (auto owner = picker()) owner->dismissPicker();
}
