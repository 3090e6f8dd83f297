/*
 * Builds the list in one pass and later turns a touch on a row back into the sub-entry behind it.
 * The link between the two is the row index, kept as the button's tag and looked up again in the
 * same shared menu at tap time, so the order of the sub-entries must not change while the view is
 * up. The delegate is also read at tap time and may be set after creation.
 */
#include "chat/screens/publicmenu/SVPublicSubMenuView.h"

#include "platform/ui/views/Label.h"

std::shared_ptr<SVPublicSubMenuView> SVPublicSubMenuView::create(
    const ui::Rect& frame, const std::shared_ptr<SVPublicMenu>& menu) {
  auto view = ui::View::make<SVPublicSubMenuView>(frame);
  view->menu_ = menu;
  view->setImage(ui::Image::named("tanchu_ico")
                     ->resizableImage({10, 10, 18, 10}, ui::ImageResizingMode::Tile));
  view->setClipsToBounds(true);
  view->setUserInteractionEnabled(true);
  const double width = frame.size.width;
  std::weak_ptr<SVPublicSubMenuView> weak = view;
  const std::size_t rows = menu && menu->sub_button ? menu->sub_button->count() : 0;
  for (std::size_t v = 0; v < rows; ++v) {
    // Row 1 covers 45.5 to 90.5 and row 2 starts at 91, so the line drawn for row 2 at 90.5
    // exactly fills the gap between them.
    const double y = kRowPitch * static_cast<double>(v);
    if (v > 0) {
      auto line = ui::View::make<ui::View>({10, y - 0.5, width - 20, 0.5});
      line->setBackgroundColor(ui::Color::rgb255(195, 195, 195));
      view->addSubview(line);
    }
    auto entry = menu->sub_button->menuAtIndex(v);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, y, width - 20, kRowHeight});
    button->setTag(static_cast<long>(v));
    button->setTitle(
        entry && entry->name && entry->name->is_string() ? entry->name->get<std::string>() : "",
        ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(15));
    button->setTitleColor(ui::Color::rgb255(74, 74, 74), ui::ControlStateNormal);
    button->addTarget(
        view.get(),
        [weak](ui::Control& control) {
          if (auto self = weak.lock())
            self->pressSubMenuBtn(static_cast<const ui::Button&>(control));
        },
        ui::ControlEventTouchUpInside);
    view->addSubview(button);
  }
  return view;
}

void SVPublicSubMenuView::pressSubMenuBtn(const ui::Button& button) {
  if (!menu_ || !menu_->sub_button) return;
  auto entry = menu_->sub_button->menuAtIndex(static_cast<size_t>(button.tag()));
  // An index that no longer yields an entry ends the tap without a call to the delegate.
  if (!entry) return;
  if (auto listener = delegate.lock()) listener->clickSub_buttonEven(entry);
}
