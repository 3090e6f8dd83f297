#pragma once

// NavBarButtonItem: the maker of the buttons that screens put in their
// navigation bars. Only its button (leftBtn) goes into the bar, as a bar
// button item's custom view; the item view itself is never shown. Types:
//   0 right text button   (260, 0), 60 x 24, right-aligned, title shrinks to fit
//   1 back button         (0, 0), 70 x 26, "back_normal" / "back_push", left-aligned;
//                         the arrow alone when the title does not fit beside it
//   2 right image button  (0, 0), the image's size, left-aligned
//   3 right title button  (260, 0), 60 x 60
// The title is RGB(76, 76, 76), system font 15.
//
// Made with the factories or make<NavBarButtonItem>() then initWithType; the
// action is called on touch-up inside and must not hold its screen strongly
// (the factories taking a screen bind it weakly). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"

namespace ui {
class ViewController;
}

class NavBarButtonItem : public ui::View {
 public:
  static constexpr int kTypeRightText = 0;
  static constexpr int kTypeBack = 1;
  static constexpr int kTypeRightImage = 2;
  static constexpr int kTypeRightTitle = 3;

  using Action = std::function<void()>;

  // Type 1 with `title`; without one, the title of the screen below `target`
  // in its navigation stack (its own title when the stack is shorter than two).
  static std::shared_ptr<NavBarButtonItem> leftItemWithTarget(const std::shared_ptr<ui::ViewController>& target,
                                                              Action action,
                                                              const std::optional<std::string>& title);
  static std::shared_ptr<NavBarButtonItem> rightItemWithTarget(Action action, const std::string& title);
  static std::shared_ptr<NavBarButtonItem> rightItemtitleWithTarget(Action action, const std::string& title);
  static std::shared_ptr<NavBarButtonItem> rightCustomItemWithTarget(Action action, const std::string& imgNormal,
                                                                     const std::string& imgPush);

  std::string className() const override { return "NavBarButtonItem"; }
  // Makes leftBtn; the type given is not used (setItemType decides).
  void initWithType(int type);

  void setTargetWithAction(Action action);
  int itemType() const { return itemType_; }
  void setItemType(int type);
  // The title given; a back button shows it only when it fits.
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  void setImagenormal(const std::string& name) { imagenormal_ = name; }
  void setImagepush(const std::string& name) { imagepush_ = name; }
  // The frame, alignment and insets of the current type.
  void setOffsetWithType();

  const std::shared_ptr<ui::Button>& leftBtn() const { return leftBtn_; }

 private:
  // The title on the button; a back button's only when it fits beside the
  // arrow, never cut.
  void showTitleIfItFits();

  std::shared_ptr<ui::Button> leftBtn_;
  std::string title_;
  int itemType_ = -1;
  std::string imagenormal_;
  std::string imagepush_;
};
