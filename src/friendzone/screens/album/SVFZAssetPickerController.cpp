#include "friendzone/screens/album/SVFZAssetPickerController.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

void SVFZAssetPickerController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVFZAssetPickerController>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  setBarTitle("相机胶卷");
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto cancelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton->setFrame({0, 0, 50, 30});
  cancelButton->setTitle("取消", ui::ControlStateNormal);
  onTouchUpInside<SVFZAssetPickerController>(cancelButton, me, &SVFZAssetPickerController::cancel);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(cancelButton));
  auto done = ui::Button::buttonWithType(ui::ButtonType::Custom);
  done->setFrame({0, 0, 50, 30});
  done->setTitle("完成", ui::ControlStateNormal);
  onTouchUpInside<SVFZAssetPickerController>(done, me, &SVFZAssetPickerController::finish);
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::create(done));

  grid_ = ui::View::make<ui::ScrollView>({0, 64, screen.width, screen.height - 64});
  grid_->setAlwaysBounceVertical(true);
  view()->addSubview(grid_);
  assets_ = AlbumAsset::allAssets();
  for (std::size_t i = 0; i < assets_.size(); ++i) {
    auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cell->setFrame({kCellGap + (kCellSide + kCellGap) * static_cast<double>(i % 4),
                    kCellGap + (kCellSide + kCellGap) * static_cast<double>(i / 4), kCellSide, kCellSide});
    cell->setBackgroundImage(assets_[i].thumbnail(), ui::ControlStateNormal);
    cell->setImage(ui::Image::named("AssetsPickerChecked"), ui::ControlStateSelected);
    cell->setTag(static_cast<long>(i));
    std::weak_ptr<SVFZAssetPickerController> weak = me;
    cell->addTarget(this, [weak](ui::Control& control) {
      if (auto picker = weak.lock()) picker->toggle(static_cast<std::size_t>(control.tag()));
    }, ui::ControlEventTouchUpInside);
    grid_->addSubview(cell);
    cells_.push_back(cell);
  }
  const std::size_t rows = (assets_.size() + 3) / 4;
  grid_->setContentSize({screen.width, kCellGap + (kCellSide + kCellGap) * static_cast<double>(rows)});
}

void SVFZAssetPickerController::toggle(std::size_t index) {
  if (index >= assets_.size()) return;
  auto at = std::find(picked_.begin(), picked_.end(), index);
  if (at != picked_.end()) {
    picked_.erase(at);
    cells_[index]->setSelected(false);
    return;
  }
  if (selectionFilter && !selectionFilter(assets_[index])) return;
  if (count + static_cast<int>(picked_.size()) >= maximumNumberOfSelection) return;
  picked_.push_back(index);
  cells_[index]->setSelected(true);
}

void SVFZAssetPickerController::finish() {
  std::vector<AlbumAsset> chosen;
  for (std::size_t index : picked_) chosen.push_back(assets_[index]);
  // The report may replace the caller's state; take it out first.
  auto report = didFinishPickingAssets;
  if (report) report(chosen);
  dismissViewControllerAnimated(true);
}

void SVFZAssetPickerController::cancel() { dismissViewControllerAnimated(true); }
