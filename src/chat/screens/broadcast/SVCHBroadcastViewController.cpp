/*
 * Lays out one broadcast as a vertical stack inside a scroll view. viewDidLoad first creates the
 * parts at provisional places, then fills them from top to bottom while a running y tracks where
 * the next part starts. Each text is measured before the part below it is placed, so the filling
 * order is also the order on screen. Without exactly one usable sub-message the page stops after
 * the first step and stays blank under its bar title.
 */
#include "chat/screens/broadcast/SVCHBroadcastViewController.h"

#include <limits>

#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Localized.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

namespace {

// Sets the label's text and gives it the height the text needs at `width`.
double stackLabel(ui::Label& label, const std::string& text, double width, double y) {
  label.setText(text);
  // The height is left unbounded so that wrapped text is measured in full. Only x is kept from the
  // old frame; the returned height lets the caller move y on.
  const double height =
      SVCommonServe::getSizeWithText(text, label.font(), {width, std::numeric_limits<double>::max()}).height;
  label.setFrame({label.frame().origin.x, y, width, height});
  return height;
}

}  // namespace

void SVCHBroadcastViewController::clickLeftButton() {
  // Does nothing when the screen is not inside a navigation controller.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVCHBroadcastViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // shared_from_this needs the controller to be owned by a shared_ptr already, which is why it is
  // created through ui::ViewController::make.
  auto me = std::static_pointer_cast<SVCHBroadcastViewController>(shared_from_this());
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  const double W = screen.width - 20;
  view()->setBackgroundColor(ui::Color::whiteColor());
  setBarTitle(rt::tr(message ? message->userName : std::string()));
  setBarLeftTarget(me, &SVCHBroadcastViewController::clickLeftButton);

  // The page and its parts, before they are filled.
  backgroundScrollView_ = ui::View::make<ui::ScrollView>({0, 64, screen.width, screen.height - 64});
  view()->addSubview(backgroundScrollView_);
  // The provisional tops follow the same stacking rule with one-line texts of 21 and a picture of
  // 120: 10 + 21 + 10 = 41, 41 + 21 + 10 = 72, 72 + 120 + 10 = 202 and 202 + 21 + 10 = 233.
  contentTitle_ = ui::View::make<ui::Label>({10, 10, W, 21});
  contentTitle_->setFont(ui::Font::boldSystemFont(17));
  contentTitle_->setNumberOfLines(0);
  sendUserName_ = ui::View::make<ui::Label>({10, 41, W, 21});
  sendUserName_->setFont(ui::Font::systemFont(15));
  sendUserName_->setTextColor(ui::Color::gray());
  contentImageView_ = ui::View::make<ui::ImageView>({10, 72, 120, 120});
  content_ = ui::View::make<ui::Label>({10, 202, W, 21});
  content_->setFont(ui::Font::systemFont(15));
  content_->setNumberOfLines(0);
  receiveLabel_ = ui::View::make<ui::Label>({10, 233, W, 21});
  receiveLabel_->setFont(ui::Font::systemFont(14));
  receiveLabel_->setNumberOfLines(0);
  receiveLabel_->setHidden(true);
  for (const auto& part : {std::static_pointer_cast<ui::View>(contentTitle_), std::static_pointer_cast<ui::View>(sendUserName_),
                           std::static_pointer_cast<ui::View>(contentImageView_), std::static_pointer_cast<ui::View>(content_),
                           std::static_pointer_cast<ui::View>(receiveLabel_)})
    backgroundScrollView_->addSubview(part);

  // Returning here leaves the labels empty and the receiver line hidden, and the scroll view's
  // content size is not set.
  if (!message || !message->subMessage || message->subMessage->size() != 1) return;
  mediaMessage = message->subMessage->front();
  if (!mediaMessage) return;

  // y is the top of the next part. A title 40 high moves it from 10 to 10 + 40 + 10 = 60, where
  // the time line then starts.
  double y = contentTitle_->frame().origin.y;
  y += stackLabel(*contentTitle_, mediaMessage->title, W, y) + 10;
  // The time the broadcast was written.
  y += stackLabel(*sendUserName_,
                  SVCommonServe::getTimeStringWith(static_cast<double>(message->creatTime), kTimeFormat), W, y) +
       10;

  contentImageView_->setUserInteractionEnabled(true);
  // The handler holds the screen weakly, because the screen owns the picture view the recognizer
  // is attached to; a strong pointer would keep the screen alive through its own view.
  contentImageView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr<SVCHBroadcastViewController>(me)](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->clickImageView();
      }));
  const ui::Rect picture = contentImageView_->frame();
  contentImageView_->setFrame({picture.origin.x, y, picture.size.width, picture.size.height});
  contentImageView_->setImage(ui::Image::named(kPlaceholderImage)->stretchableImage(5, 5));
  // photoUrl only decides whether the picture keeps its place; the image set above is the
  // placeholder either way. Without an address the view leaves the page and y stays put, so the
  // body moves up into the gap.
  if (!mediaMessage->photoUrl.empty())
    y += picture.size.height + 10;
  else
    contentImageView_->removeFromSuperview();

  y += stackLabel(*content_, mediaMessage->content, W, y) + 10;

  // Without a signed-in user the comparison is with an empty text, which no number's text equals,
  // so the receivers stay hidden.
  if (std::to_string(message->userId) == CurrentUser::currentUserId().value_or("")) {
    const std::string names = message->receiveName.value_or("");
    // Without "||" find returns npos and substr keeps the whole text; "A,B||7" gives "A,B".
    y += stackLabel(*receiveLabel_, "接收者: " + names.substr(0, names.find("||")), W, y) + 10;
    receiveLabel_->setHidden(false);
  } else {
    receiveLabel_->setHidden(true);
  }
  // y already includes the 10 points after the last part, which become the bottom margin of the
  // page.
  backgroundScrollView_->setContentSize({screen.width, y});
}
