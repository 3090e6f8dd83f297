#pragma once

// SVFZShareMenuView: the slide-up share menu of the link viewer, laid over
// the key window: a dimming control, a panel with four items (tags 100, 200,
// 300, 400: send to chats, share to the friend zone, the public account,
// copy) and "取消". The public-account item shows only with a publicId;
// without it the other three are spaced evenly. An item dismisses the menu,
// then tells the delegate its action number (0 to 3); the dimming control and
// "取消" only dismiss.
//
// Made with menuView(); owned by the window while shown; the delegate is held
// weakly. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Control.h"

class SVFZShareMenuViewDelegate {
 public:
  virtual ~SVFZShareMenuViewDelegate() = default;
  virtual void onBtnTouch(int action) = 0;
};

class SVFZShareMenuView : public ui::Control {
 public:
  static constexpr double kSlideSeconds = 0.3;
  static constexpr double kPanelHeight = 190;
  static constexpr double kItemWidth = 60;
  static constexpr double kDimmedAlpha = 0.5;

  // A menu over the main screen's bounds, not shown yet.
  static std::shared_ptr<SVFZShareMenuView> menuView();
  std::string className() const override { return "SVFZShareMenuView"; }
  void initWithFrame(const ui::Rect& frame) override;

  void setDelegate(const std::shared_ptr<SVFZShareMenuViewDelegate>& delegate) { delegate_ = delegate; }
  std::optional<std::string> publicId;

  // Adds the menu to the key window and slides the panel up.
  void show();
  // Slides the panel down, then leaves the window.
  void dismiss();
  void onCancel();
  // The item of that tag was touched.
  void onItemTouch(long tag);

  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::Control>& backGround() const { return backGround_; }
  const std::shared_ptr<ui::Button>& btnCancel() const { return btnCancel_; }
  // The item views, in tag order (100 to 400); each holds its button.
  const std::array<std::shared_ptr<ui::View>, 4>& items() const { return items_; }
  // The button of the item with that tag.
  std::shared_ptr<ui::Button> itemButton(long tag) const;

 private:
  std::weak_ptr<SVFZShareMenuViewDelegate> delegate_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::Control> backGround_;
  std::shared_ptr<ui::Button> btnCancel_;
  std::array<std::shared_ptr<ui::View>, 4> items_;
  std::array<std::shared_ptr<ui::Button>, 4> buttons_;
};
