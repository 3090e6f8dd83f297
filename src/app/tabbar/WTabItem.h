#pragma once

// WTabItem: one item of the application's tab bar: a 25-point tab image
// centred 5 points above the middle, an optional 48 x 27 icon, a bold
// 11-point title along y 30 and a transparent control over the whole item
// (tag 2) that takes the tap. A tap asks the delegate whether the item may be
// selected; on yes the item selects itself. Selected: the selected images and
// a title of RGB(49, 112, 211); otherwise the normal ones and RGB(99, 109, 126).
//
// Made with make<WTabItem>(frame); owned by its bar; the delegate is held
// weakly. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

class WTabItem;

class WTabItemDelegate {
 public:
  virtual ~WTabItemDelegate() = default;
  virtual bool WTabItem_willSelecteIndex(WTabItem& /*item*/, int /*index*/) { return false; }
};

class WTabItem : public ui::View {
 public:
  static constexpr long kControlTag = 2;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "WTabItem"; }

  std::shared_ptr<WTabItemDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WTabItemDelegate>& delegate) { delegate_ = delegate; }

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  void setBimage(std::shared_ptr<ui::Image> image) { bimage_ = std::move(image); }
  void setBHeightImage(std::shared_ptr<ui::Image> image) { bHeightImage_ = std::move(image); }
  void setImage(std::shared_ptr<ui::Image> image) { image_ = std::move(image); }
  void setHeightImage(std::shared_ptr<ui::Image> image) { heightImage_ = std::move(image); }
  const std::any& userData() const { return userData_; }
  void setUserData(std::any data) { userData_ = std::move(data); }

  // The tap on itemControl.
  void clickButton();

  const std::shared_ptr<ui::ImageView>& bImageView() const { return bImageView_; }
  const std::shared_ptr<ui::ImageView>& buttonIcon() const { return buttonIcon_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Control>& itemControl() const { return itemControl_; }

 private:
  std::weak_ptr<WTabItemDelegate> delegate_;
  bool selected_ = false;
  std::string title_;
  std::shared_ptr<ui::Image> bimage_;
  std::shared_ptr<ui::Image> bHeightImage_;
  std::shared_ptr<ui::Image> image_;
  std::shared_ptr<ui::Image> heightImage_;
  std::shared_ptr<ui::ImageView> bImageView_;
  std::shared_ptr<ui::ImageView> buttonIcon_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Control> itemControl_;
  std::any userData_;
};
