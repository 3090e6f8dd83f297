#pragma once

// SVPublicSubMenuView: the pop-up list of a public-account menu entry's
// sub-entries: one 45-point row per sub-entry every 45.5 points, separated by
// 0.5-point lines, on the stretched "tanchu_ico" background. A tapped row is
// reported to the delegate with its sub-entry. Its creator gives it its frame.
//
// Made with create(frame, menu); owned by its superview; main thread only.
// The delegate is weak.

#include <memory>
#include <string>

#include "chat/publicmenu/SVPublicMenu.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVPublicSubMenuViewDelegate {
 public:
  virtual ~SVPublicSubMenuViewDelegate() = default;
  virtual void clickSub_buttonEven(const std::shared_ptr<SVPublicMenu>& menu) = 0;
};

class SVPublicSubMenuView : public ui::ImageView {
 public:
  static constexpr double kRowPitch = 45.5;
  static constexpr double kRowHeight = 45;

  static std::shared_ptr<SVPublicSubMenuView> create(const ui::Rect& frame,
                                                     const std::shared_ptr<SVPublicMenu>& menu);
  std::string className() const override { return "SVPublicSubMenuView"; }

  std::weak_ptr<SVPublicSubMenuViewDelegate> delegate;
  void pressSubMenuBtn(const ui::Button& button);

 private:
  std::shared_ptr<SVPublicMenu> menu_;
};
