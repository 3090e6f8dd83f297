/*
 * Places an avatar beside one line of text, which stays empty until fitView joins the public
 * strings into it.
 */
#include "location/screens/messages/SVWarningTip.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<SVWarningTip> SVWarningTip::create(const ui::Rect& frame) { return ui::View::make<SVWarningTip>(frame); }

void SVWarningTip::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::whiteColor());
  leftImageview_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 5, 30, 30));
  leftImageview_->layer().setCornerRadius(3);
  leftImageview_->layer().setMasksToBounds(true);
  addSubview(leftImageview_);
  // The 60 taken off is 50 on the left for the avatar and 10 of margin on the right.
  description_ = ui::View::make<ui::Label>(ui::RectMake(50, 5, frame.size.width - 60, 30));
  description_->setFont(ui::Font::systemFont(15));
  description_->setTextColor(ui::Color::gray());
  addSubview(description_);
}

// Changing a string later shows nothing until this is called again.
void SVWarningTip::fitView() { description_->setText(name + "在" + dateString + message); }
