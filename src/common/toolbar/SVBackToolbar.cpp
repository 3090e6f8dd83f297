/*
 * Builds the title, subtitle and back controls on top of the base bar and fills the texts from a
 * screen and its navigation stack. Taps go through the base's wiring, which reports the tag of the
 * tapped control to the delegate. The labels exist only after initWithFrame, so it has to run
 * before the setters. The back text is read once, when the delegate or title is set, and does not
 * follow later changes of the stack.
 */
#include "common/toolbar/SVBackToolbar.h"

#include "foundation/helpers/UIImageCSExtension.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

void SVBackToolbar::initWithFrame(const ui::Rect& frame) {
  SVToolbar::initWithFrame(frame);
  // Equal margins of 65 keep the title centred: on a 320 point bar it is 190 wide, from 65 to 255.
  titleLabel_ = ui::Label::create({{65, 11}, {frame.size.width - 130, 22}});
  titleLabel_->setFont(ui::Font::boldSystemFont(20));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setShadowColor(ui::Color::black());
  titleLabel_->setShadowOffset({0, -1});
  titleLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(titleLabel_);

  subTitleLabel_ = ui::Label::create({{65, 24}, {178, 16}});
  subTitleLabel_->setFont(ui::Font::systemFont(12));
  subTitleLabel_->setTextColor(ui::Color::whiteColor());
  subTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  subTitleLabel_->setBackgroundColor(ui::Color::clear());
  subTitleLabel_->setText("");
  addSubview(subTitleLabel_);

  leftButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  leftButton_->setFrame({{5, 11}, {11, 22}});
  leftButton_->setBackgroundImage(UIImageCSExtension::imageWithNamePNG("base_fanhui_normal@2x"),
                                  ui::ControlStateNormal);
  leftButton_->setBackgroundImage(UIImageCSExtension::imageWithNamePNG("base_fanhui_push@2x"),
                                  ui::ControlStateHighlighted);
  leftButton_->setBackgroundColor(ui::Color::clear());
  leftButton_->setTag(0);
  wireButton(leftButton_);
  addSubview(leftButton_);

  // The arrow is 11 wide, so the text starts at x = 19, 3 points after the arrow's right edge at
  // 16.
  const ui::Rect leftFrame{{leftButton_->frame().size.width + 8, 14}, {120, 16}};
  leftLabel_ = ui::Label::create(leftFrame);
  leftLabel_->setFont(ui::Font::systemFont(18));
  leftLabel_->setTextColor(ui::Color::whiteColor());
  leftLabel_->setTextAlignment(ui::TextAlignment::Left);
  leftLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(leftLabel_);

  // Covers exactly the back text and is added after it, so it lies on top; sharing tag 0 makes it
  // act like the arrow.
  leftTapArea_ = ui::View::make<ui::Control>(leftFrame);
  leftTapArea_->setBackgroundColor(ui::Color::clear());
  leftTapArea_->setTag(0);
  wireButton(leftTapArea_);
  addSubview(leftTapArea_);
}

// This overload hides the base's setDelegate, which needs its class name to be called on this bar.
// A screen that is not a toolbar delegate casts to null and so clears the delegate; a null screen
// does too, but leaves the texts alone.
void SVBackToolbar::setDelegate(const std::shared_ptr<ui::ViewController>& controller) {
  setNavtitle(controller);
  SVToolbar::setDelegate(std::dynamic_pointer_cast<SVToolbarDelegate>(controller));
}

void SVBackToolbar::setNavtitle(const std::shared_ptr<ui::ViewController>& controller) {
  if (!controller) return;
  titleLabel_->setText(controller->title());
  auto navigation = controller->navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  if (stack.empty()) return;
  // The screen is taken to be the top of its stack: with [A, B, C] the back text is B's title,
  // with [A] it is A's own. Call this after the push, as without a navigation controller only the
  // title is set.
  const auto& below = stack.size() >= 2 ? stack[stack.size() - 2] : stack.back();
  leftLabel_->setText(below->title());
}

// A later setNavtitle or setDelegate that finds a stack replaces this text.
void SVBackToolbar::setLeftName(const std::string& name) { leftLabel_->setText(name); }

void SVBackToolbar::setLeftHidden(bool hidden) {
  leftLabel_->setHidden(hidden);
  leftButton_->setHidden(hidden);
  // A hidden back text takes no taps either.
  leftTapArea_->setHidden(hidden);
}

void SVBackToolbar::setHiddenSubTitleLabel(bool hidden) {
  subTitleLabel_->setHidden(hidden);
  ui::Rect f = titleLabel_->frame();
  // Only the height changes. The bar starts with the subtitle shown but empty and the title at 22.
  f.size.height = hidden ? 40 : 22;
  titleLabel_->setFrame(f);
}
