/*
 * Builds the category grid from kGroupCategories and turns a tap into the index of that category.
 * The position in the table is the only link: it sets the cell in the grid, goes into the button's
 * tag, and comes back out in clickTypeButton for the form pushed next. Reordering the table
 * therefore moves buttons and changes the indexes together.
 */
#include "relations/screens/groups/SVURCreateGroupViewController.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/groups/GroupCategories.h"
#include "relations/screens/groups/SVURNewGroupViewController.h"

void SVURCreateGroupViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURCreateGroupViewController>(), &SVURCreateGroupViewController::pressLeftBtn);
  const ui::Color background = ui::Color::rgb255(239, 239, 244);
  view()->setBackgroundColor(background);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  // Emptied first, so that a second run would not list the titles twice.
  typeInfoArray_.clear();
  for (const auto& category : kGroupCategories) typeInfoArray_.emplace_back(category.title);

  promptLabel_ = ui::Label::create(ui::RectMake(0, 64, screen.width(), 24));
  promptLabel_->setText(kPrompt);
  promptLabel_->setTextColor(ui::Color::gray());
  promptLabel_->setFont(ui::Font::systemFont(14));
  promptLabel_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  view()->addSubview(promptLabel_);

  scrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 88, screen.width(), screen.height() - 88));
  scrollView_->setBackgroundColor(background);
  view()->addSubview(scrollView_);

  // Three columns share the width left by 10-point margins. On a 320-point screen side is 100, so
  // index 4 lands in column 1, row 1, at (110, 120).
  const double side = (screen.width() - 20) / 3;
  // The controller owns the buttons through its views; a strong pointer in their handlers would
  // keep it alive in a cycle.
  std::weak_ptr<SVURCreateGroupViewController> weak = self<SVURCreateGroupViewController>();
  for (std::size_t i = 0; i < typeInfoArray_.size(); ++i) {
    auto button = ui::Button::create(
        ui::RectMake(10 + side * static_cast<double>(i % 3), 20 + side * static_cast<double>(i / 3), side, side));
    button->setTitle(typeInfoArray_[i], ui::ControlStateNormal);
    button->setTag(kFirstTypeTag + static_cast<long>(i));
    button->setBackgroundColor(i % 2 == 0 ? ui::Color::rgb255(138, 203, 240) : ui::Color::rgb255(109, 190, 236));
    button->addTarget(this, [weak](ui::Control& control) {
      if (auto screen = weak.lock()) screen->clickTypeButton(static_cast<ui::Button&>(control));
    }, ui::ControlEventTouchUpInside);
    scrollView_->addSubview(button);
  }
  const auto rows = static_cast<double>((typeInfoArray_.size() + 2) / 3);
  scrollView_->setContentSize({screen.width(), side * rows});
}

void SVURCreateGroupViewController::clickTypeButton(ui::Button& button) {
  auto form = ui::ViewController::make<SVURNewGroupViewController>();
  // Set before the push, because the form reads the index in viewDidLoad. Tag 304 gives index 4.
  form->setGroupTypeIndex(static_cast<int>(button.tag() - kFirstTypeTag));
  if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

void SVURCreateGroupViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
