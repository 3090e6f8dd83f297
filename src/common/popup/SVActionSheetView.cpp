/*
 * Builds the cancel button and the item grid once from the item list, then only reacts to taps. An
 * item's position in the list becomes its button's tag, and that tag is what the delegate
 * receives. Cancel does not involve the delegate; it just animates the frame.
 */
#include "common/popup/SVActionSheetView.h"

#include "foundation/helpers/UIImageCSExtension.h"
#include "platform/ui/views/Screen.h"

std::shared_ptr<SVActionSheetView> SVActionSheetView::create(const ui::Rect& frame, const std::vector<Item>& items) {
  auto sheet = std::make_shared<SVActionSheetView>();
  // Runs after make_shared because the setup calls shared_from_this(), which needs an owner.
  sheet->initWithFrame(frame, items);
  return sheet;
}

void SVActionSheetView::initWithFrame(const ui::Rect& frame, const std::vector<Item>& items) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::whiteColor());
  conArray_ = items;
  auto self = std::weak_ptr<SVActionSheetView>(std::static_pointer_cast<SVActionSheetView>(shared_from_this()));
  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
  cancelButton_->setTitle("取  消", ui::ControlStateNormal);
  // Measured from the bottom: a sheet 400 high puts the button at y 300 to 340, leaving 60 points
  // below it.
  cancelButton_->setFrame({{50, frame.size.height - 100}, {220, 40}});
  cancelButton_->setBackgroundImage(UIImageCSExtension::imageWithName("userInfoBtn_normal"), ui::ControlStateNormal);
  cancelButton_->setBackgroundImage(UIImageCSExtension::imageWithName("userInfoBtn_push"),
                                    ui::ControlStateHighlighted);
  cancelButton_->addTarget(this, [self](ui::Control&) {
    if (auto sheet = self.lock()) sheet->btnClicl();
  }, ui::ControlEventTouchUpInside);
  addSubview(cancelButton_);
  creatSudoku();
}

void SVActionSheetView::creatSudoku() {
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  // Three icons of 60 and two gaps of 30 make 240 points, centred on the screen's width, not the
  // frame's. A width of 320 gives left = 40 and columns at 40, 130 and 220.
  const double left = (screenWidth - 180 - 60) / 2;
  auto self = std::weak_ptr<SVActionSheetView>(std::static_pointer_cast<SVActionSheetView>(shared_from_this()));
  for (std::size_t i = 0; i < conArray_.size(); ++i) {
    const double x = left + static_cast<double>(i % 3) * 90;
    // Items fill row by row: on that screen item 4 is in column 1 of row 1, at x 130, y 120.
    const double y = static_cast<double>(i / 3) * 90 + 30;
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setBackgroundColor(ui::Color::clear());
    button->setBackgroundImage(ui::Image::named(conArray_[i].first), ui::ControlStateNormal);
    button->setTag(static_cast<long>(i));
    button->setFrame({{x, y}, {60, 60}});
    // The sheet owns its buttons, so their handlers hold it weakly to avoid a cycle.
    button->addTarget(this, [self](ui::Control& sender) {
      if (auto sheet = self.lock()) sheet->btnCliclofTag(static_cast<ui::Button&>(sender));
    }, ui::ControlEventTouchUpInside);
    addSubview(button);
    itemButtons_.push_back(button);

    // 10 points wider than the icon on either side, so both share a centre; it ends at y + 90,
    // where the next row starts.
    auto caption = ui::Label::create({{x - 10, y + 70}, {80, 20}});
    caption->setBackgroundColor(ui::Color::clear());
    caption->setFont(ui::Font::systemFont(12));
    caption->setText(conArray_[i].second);
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setNumberOfLines(0);
    addSubview(caption);
    captions_.push_back(caption);
  }
}

void SVActionSheetView::btnCliclofTag(ui::Button& button) {
  // With the delegate gone, a tap does nothing.
  if (auto owner = delegate()) owner->sendbuttonClick(static_cast<int>(button.tag()));
}

void SVActionSheetView::btnClicl() {
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  auto self = std::static_pointer_cast<SVActionSheetView>(shared_from_this());
  // The block holds the sheet strongly, so it outlives the call even if its owner lets go.
  ui::View::animateWithDuration(0.2, [self, screen] {
    self->setFrame({{0, screen.height}, {screen.width, screen.height - 64}});
  });
}
