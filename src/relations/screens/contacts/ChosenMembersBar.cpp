/*
 * Lays out the bottom bar from the main screen's size and returns its three views in a struct,
 * with the strip and the button already subviews of the bar. The bar itself gets no parent here,
 * so the caller must add it to a view to show it.
 */
#include "relations/screens/contacts/ChosenMembersBar.h"

#include <utility>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Layer.h"
#include "platform/ui/views/Screen.h"

ChosenMembersBar ChosenMembersBar::make(const std::shared_ptr<SelectScrollViewDelegate>& delegate,
                                        const std::string& title, void* owner, std::function<void()> onCommit) {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  ChosenMembersBar bar;
  // The bar is 48 high but starts 45 above the bottom edge: on a 568-point screen it spans 523 to
  // 571, so its last 3 points fall off screen.
  bar.view = ui::View::make<ui::View>({0, screen.height - 45, screen.width, 48});
  bar.view->setBackgroundColor(ui::Color::white(1));
  bar.view->layer().setBorderWidth(0.5);
  bar.view->layer().setBorderColor(ui::Color::lightGray());
  bar.strip = ui::View::make<SVSelectUserScrollView>({0, 0, screen.width - 95, 48});
  bar.strip->setBackgroundColor(ui::Color::clear());
  bar.strip->setSDelegate(delegate);
  bar.view->addSubview(bar.strip);
  bar.commit = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // At width 320 the strip ends at 225 and the button spans 240 to 301; its top of 11 centres it
  // in the bar.
  bar.commit->setFrame({screen.width - 80, (48 - 26) / 2.0, 61, 26});
  bar.commit->setBackgroundImage(ui::Image::named("taolunzu"), ui::ControlStateNormal);
  bar.commit->setBackgroundImage(ui::Image::named("taolunzu2"), ui::ControlStateHighlighted);
  bar.commit->titleLabel()->setFont(ui::Font::systemFont(14));
  bar.commit->setTitleColor(ui::Color::rgb255(0, 121, 255), ui::ControlStateNormal);
  bar.commit->setTitleColor(ui::Color::white(1), ui::ControlStateHighlighted);
  bar.commit->setTitle(title, ui::ControlStateNormal);
  bar.commit->addTarget(
      owner, [onCommit = std::move(onCommit)](ui::Control&) { onCommit(); }, ui::ControlEventTouchUpInside);
  bar.view->addSubview(bar.commit);
  return bar;
}
