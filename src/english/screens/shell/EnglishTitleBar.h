#pragma once

// EnglishTitleBar: the title bar the module's pages draw themselves (the
// application's navigation bar is hidden inside the module): the blue bar
// picture, a centred white title and an optional menu or back button at the left. On
// system version 7 and later it is 20 points taller, its pictures stretched
// and its other pieces moved down, to make room for the status bar.
// Made with create(); main thread only.

#include <memory>
#include <string>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar : public ui::View {
 public:
  static constexpr double kHeight = 44;
  enum class Left { None, Menu, Back };
  // Menu: the text button "菜单" over "KEmenu-bg"; Back: the "KEicon_back_normal" arrow.
  static std::shared_ptr<EnglishTitleBar> create(const std::string& title, Left left, double width = 320);
  std::string className() const override { return "EnglishTitleBar"; }

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  // Null when made without one.
  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }

 private:
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> leftButton_;
};

// Grows a title bar by the status-bar shift: pictures stretch, the rest moves down.
void englishAdjustTitleBar(const std::shared_ptr<ui::View>& titleView);
