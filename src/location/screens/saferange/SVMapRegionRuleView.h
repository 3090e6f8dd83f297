#pragma once

// SVMapRegionRuleView: the panel over the safe-range map: the child's head,
// the place field with its search button (the return key searches too) and
// the radius row: four presets (200, 500, 1000, 2000 m) and "自定义", which
// opens a number field in place of the row; its confirm hands over the typed
// whole metres (0 when empty), its cancel only closes it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "location/screens/saferange/MapRegionValueChange.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/views/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVMapRegionRuleView : public ui::View, public ui::TextFieldDelegate {
 public:
  static constexpr double kHeight = 110;
  static constexpr int kPresets[] = {200, 500, 1000, 2000};
  static constexpr int kStopCount = 5;

  static std::shared_ptr<SVMapRegionRuleView> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVMapRegionRuleView"; }

  void setDelegate(std::weak_ptr<MapRegionValueChange> delegate) { delegate_ = std::move(delegate); }
  // Shows the child's avatar and name.
  void setChild(const std::string& userId);

  // A tap on stop 0..4.
  void clickStop(int stop);
  void clickSearch();
  void confirmCustom();
  void cancelCustom();

  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

  const std::shared_ptr<ui::ImageView>& headerImage() const { return headerImage_; }
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::Label>& selfDefineLabel() const { return selfDefineLabel_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
  const std::vector<std::shared_ptr<ui::Button>>& stops() const { return stops_; }
  const std::shared_ptr<ui::ImageView>& selectionMark() const { return mark_; }
  // The custom panel, made at its first use.
  const std::shared_ptr<ui::View>& customPanel() const { return customPanel_; }
  const std::shared_ptr<ui::TextField>& customField() const { return customField_; }
  const std::shared_ptr<ui::View>& radiusRow() const { return row_; }

 private:
  void buildCustomPanel();
  void closeCustom();

  std::weak_ptr<MapRegionValueChange> delegate_;
  std::shared_ptr<ui::ImageView> headerImage_, mark_;
  std::shared_ptr<ui::TextField> textField_, customField_;
  std::shared_ptr<ui::Label> selfDefineLabel_;
  std::shared_ptr<ui::Button> searchButton_;
  std::shared_ptr<ui::View> row_, customPanel_;
  std::vector<std::shared_ptr<ui::Button>> stops_;
};
