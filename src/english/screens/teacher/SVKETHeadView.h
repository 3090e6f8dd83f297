#pragma once

// SVKETHeadView: the collapsible section header of the teacher's grouped
// lists (papers in groups of ten, classes with their groups). State 1 shows
// a title and a detail text, state 2 a title and a select-all button; both
// show the owner's accessory arrow and a 1 pt separator. A tap outside the
// button asks the owner to open or close the section (tapTheHeadView); the
// button flips `isSelectAll`, tells the owner (pressBtnForSelect) and shows
// the new state. `isSelected` is the owner's: the header never reads it. The
// delegate is held weakly (the owner keeps its headers). Made with
// ui::View::make<SVKETHeadView>(frame); main thread only.

#include <memory>

#include "platform/ui/scroll/TableViewHeaderFooterView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKETHeadView;

class TapTheHeadViewDelegate {
 public:
  virtual ~TapTheHeadViewDelegate() = default;
  virtual void tapTheHeadView(SVKETHeadView& header) = 0;
  virtual void pressBtnForSelect(SVKETHeadView& header) { (void)header; }
};

class SVKETHeadView : public ui::TableViewHeaderFooterView {
 public:
  static constexpr const char* kSelectedImage = "KEicon_sel";
  static constexpr const char* kNormalImage = "KEicon_normal";

  std::string className() const override { return "SVKETHeadView"; }
  void initWithFrame(const ui::Rect& frame) override;

  int state() const { return state_; }
  void setState(int state) { state_ = state; }
  // Places the parts of the state (1 or 2) and adds the separator.
  void layoutTheSubviews();
  // The button shows `isSelectAll`.
  void updateTheBtn();

  bool isSelectAll = false;
  bool isSelected = false;
  int section = 0;
  std::weak_ptr<TapTheHeadViewDelegate> delegate;

  const std::shared_ptr<ui::ImageView>& imageViewForSelect() const { return imageViewForSelect_; }
  const std::shared_ptr<ui::ImageView>& imageViewForAccesory() const { return imageViewForAccesory_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& buttonForSelect() const { return buttonForSelect_; }
  const std::shared_ptr<ui::Label>& line() const { return line_; }

 private:
  void pressButton();

  int state_ = 0;
  std::shared_ptr<ui::ImageView> imageViewForSelect_;
  std::shared_ptr<ui::ImageView> imageViewForAccesory_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> buttonForSelect_;
  std::shared_ptr<ui::Label> line_;
};
