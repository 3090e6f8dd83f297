/*
 * Lays out the whole bar once from the account's menu and passes each tap on to the delegate. The
 * delegate gets the pressed button itself, not the menu entry: a listener finds the entry by
 * taking kFirstEntryTag off the button's tag and using the rest as an index into menus(). Nothing
 * here rebuilds the strip, so a changed menu needs a new bar.
 */
#include "chat/screens/publicmenu/SVPulicNumberTextView.h"

#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVPulicNumberTextView> SVPulicNumberTextView::create(
    const ui::Rect& frame, int chatType, const std::shared_ptr<SVModelPublic>& account) {
  (void)chatType;  // accepted, not used
  // Building is a separate step because build calls shared_from_this, which works only once a
  // shared_ptr owns the bar.
  auto bar = ui::View::make<SVPulicNumberTextView>(frame);
  bar->build(account);
  return bar;
}

ui::Size SVPulicNumberTextView::getSizeWithText(const std::string& text, const ui::Font& font,
                                                ui::Size maxSize) {
  return ui::TextMetrics::sizeOfText(text, font, maxSize);
}

void SVPulicNumberTextView::build(const std::shared_ptr<SVModelPublic>& account) {
  // The buttons belong to the bar and keep these handlers, so a strong pointer captured here would
  // keep the bar alive through its own children.
  std::weak_ptr<SVPulicNumberTextView> weak =
      std::static_pointer_cast<SVPulicNumberTextView>(shared_from_this());
  ChangeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  ChangeButton->setFrame({0, 0, kSwitchWidth, kBarHeight});
  ChangeButton->setImage(ui::Image::named("jianpan.png"), ui::ControlStateNormal);
  ChangeButton->addTarget(
      this,
      [weak](ui::Control& control) {
        if (auto bar = weak.lock()) bar->clickChangeButton(static_cast<ui::Button&>(control));
      },
      ui::ControlEventTouchUpInside);
  addSubview(ChangeButton);

  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  auto strip = ui::View::make<ui::ImageView>({kSwitchWidth, 0, screenWidth, kBarHeight});
  strip->setBackgroundColor(ui::Color::clear());
  strip->setUserInteractionEnabled(true);
  addSubview(strip);
  pulicNumberView = strip;
  publicModel = account;

  // A missing account or menu list is read as an empty array, which leaves the bar with its switch
  // button and an empty strip.
  menus_ = SVPublicMenus::createWithArray(account && account->menus ? *account->menus
                                                                    : rt::Json::array());
  const std::size_t n = menus_->count();
  if (n == 0) return;
  // With a 320-point screen and three entries each button is (320 - 43) / 3, about 92.3 points
  // wide. The return above keeps n from being zero here.
  const double w = (screenWidth - kSwitchWidth) / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto entry = menus_->menuAtIndex(i);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({w * static_cast<double>(i), 0, w, kBarHeight});
    button->setTag(kFirstEntryTag + static_cast<long>(i));
    button->setBackgroundColor(ui::Color::clear());
    button->addTarget(
        this,
        [weak](ui::Control& control) {
          if (auto bar = weak.lock()) bar->clickMoreOptionButton(static_cast<ui::Button&>(control));
        },
        ui::ControlEventTouchUpInside);
    strip->addSubview(button);

    // A name that is missing or not a JSON string gives an empty label, but the button is still
    // made, so tags stay in step with menu indexes.
    const std::string name =
        entry && entry->name && entry->name->is_string() ? entry->name->get<std::string>() : "";
    const ui::Font font = ui::Font::systemFont(15);
    // Capping the text at w - 20 leaves at least 10 points on each side, which is the room the
    // indicator needs. With w = 92 and a full 72-point name, the label starts at 10 and the
    // indicator at 0; with a 30-point name they start at 31 and 21.
    const double tw = getSizeWithText(name, font, {w - 20, kBarHeight}).width;
    auto label = ui::View::make<ui::Label>({(w - tw) / 2, 0, tw, kBarHeight});
    label->setFont(font);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgb255(74, 74, 74));
    label->setText(name);
    // The label lies on top of the button, so it must let touches through for the button to get
    // them.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);

    auto indicator = ui::View::make<ui::ImageView>({0, 19, 9, 9});
    indicator->setImage(ui::Image::named("zidingyi_ico.png"));
    indicator->setHidden(true);
    if (entry && entry->sub_button && entry->sub_button->count() > 0) {
      indicator->setFrame({label->frame().origin.x - 10, 19, 9, 9});
      indicator->setHidden(false);
    }
    button->addSubview(indicator);

    auto line = ui::View::make<ui::View>({0, 0, 0.5, kBarHeight});
    line->setBackgroundColor(ui::Color::rgb255(193, 193, 193));
    button->addSubview(line);
  }
}

void SVPulicNumberTextView::clickChangeButton(ui::Button& button) {
  if (auto listener = delegate.lock())
    listener->PulicNumberTextViewDelegateclickChangeButton(button);
}

void SVPulicNumberTextView::clickMoreOptionButton(ui::Button& button) {
  if (auto listener = delegate.lock()) listener->PulicNumberTextViewDelegateClickMoreButton(button);
}
