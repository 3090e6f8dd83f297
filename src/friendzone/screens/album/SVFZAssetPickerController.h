#pragma once

// SVFZAssetPickerController: picks several items of the phone's album at
// once. A grid of square thumbnails, four to a row; a tap picks an item (a
// tick on it) or, when picked, drops it again. An item is admitted only while
// the caller's selection filter accepts it and the photos already chosen
// (`count`) plus those picked here stay below maximumNumberOfSelection.
// "完成" reports the picked items in picking order and dismisses the picker;
// "取消" dismisses it without a report. An album the application may not use
// shows no items.
//
// Made by class name (AssetPickerInputs::kClassName) or with
// ui::ViewController::make; presented inside a navigation controller by the
// caller. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"

class SVFZAssetPickerController : public SVUIViewController, public AssetPickerInputs {
 public:
  static constexpr double kCellSide = 75;
  static constexpr double kCellGap = 4;

  std::string className() const override { return "SVFZAssetPickerController"; }
  void viewDidLoad() override;

  const std::vector<AlbumAsset>& assets() const { return assets_; }
  // One button per item, in album order; selected while picked.
  const std::vector<std::shared_ptr<ui::Button>>& cells() const { return cells_; }
  // Indices into assets(), in picking order.
  const std::vector<std::size_t>& picked() const { return picked_; }

  void toggle(std::size_t index);
  void finish();
  void cancel();

 private:
  std::shared_ptr<ui::ScrollView> grid_;
  std::vector<AlbumAsset> assets_;
  std::vector<std::shared_ptr<ui::Button>> cells_;
  std::vector<std::size_t> picked_;
};
