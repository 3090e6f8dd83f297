#pragma once

// SVMapFooterView: the child-location home's footer bar: three buttons side
// by side ("足迹" tag 200, "安全范围" 201, "设置" 202; 90, 120 and 90 wide),
// each with its icon and title, parted by thin grey rules. A tap hands the
// button to the click callback, when one is set. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"

class SVMapFooterView : public ui::View {
 public:
  static constexpr long kFootMarkTag = 200;
  static constexpr long kMapRegionTag = 201;
  static constexpr long kSettingTag = 202;
  using ClickBlock = std::function<void(ui::Button& button)>;

  static std::shared_ptr<SVMapFooterView> create(const ui::Rect& frame) { return make<SVMapFooterView>(frame); }
  std::string className() const override { return "SVMapFooterView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setClickBlock(ClickBlock block) { clickBlock_ = std::move(block); }
  void buttonClick(ui::Button& button);
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

 private:
  ClickBlock clickBlock_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
};
