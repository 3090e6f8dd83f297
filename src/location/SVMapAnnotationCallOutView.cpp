/*
 * Builds the call-out from an image view with labels, a line and a button as subviews, so nothing
 * is drawn by hand. initWithFrame() creates the children, and setTitle() is the one place that
 * sizes them and the view. The labels also store the texts: pushDetailView() reads them back and
 * adds the position from loc, which the owner must have set before a tap.
 */
#include "location/SVMapAnnotationCallOutView.h"

#include <algorithm>

#include "location/SVCallOutView.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

std::shared_ptr<SVMapAnnotationCallOutView> SVMapAnnotationCallOutView::create() {
  return ui::View::make<SVMapAnnotationCallOutView>({{0, 0}, {kMinLabelWidth + 40, kHeight}});
}

void SVMapAnnotationCallOutView::initWithFrame(const ui::Rect& frame) {
  ui::ImageView::initWithFrame(frame);
  setImage(ui::Image::named("亲子定位_地址框")->resizableImage({9, 50, 29, 9}));
  // The button lies inside this image view, so touches have to be enabled here for taps to reach
  // it.
  setUserInteractionEnabled(true);
  leftLabel_ = ui::Label::create({{10, 4}, {kMinLabelWidth, 30}});
  leftLabel_->setFont(ui::Font::systemFont(12));
  leftLabel_->setNumberOfLines(0);
  line_ = ui::View::create({{10, 34}, {kMinLabelWidth, 0.5}});
  line_->setBackgroundColor(ui::Color::lightGray());
  downLabel_ = ui::Label::create({{10, 35}, {kMinLabelWidth, 16}});
  downLabel_->setFont(ui::Font::systemFont(10));
  rightButton_ = ui::Button::create();
  rightButton_->addTarget(
      this,
      [](ui::Control& sender) {
        if (auto callOut = std::dynamic_pointer_cast<SVMapAnnotationCallOutView>(sender.superview()))
          callOut->pushDetailView();
      },
      ui::ControlEventTouchUpInside);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{leftLabel_, line_, downLabel_, rightButton_})
    addSubview(view);
  // These calls give the button its first frame and image. They come last because both setters use
  // the children made above.
  setTitle({});
  setType(0);
}

void SVMapAnnotationCallOutView::setTitle(const std::string& title) {
  leftLabel_->setText(title);
  const auto measured =
      ui::TextMetrics::sizeOfText(title, ui::Font::systemFont(12), ui::Size{kMaxLabelWidth, 30});
  // A title measuring 150 pt gives a 190 pt view with the button from x 165 to 185; a shorter one
  // than 120 pt gives a 160 pt view.
  const double width = std::clamp(measured.width, kMinLabelWidth, kMaxLabelWidth);
  leftLabel_->setFrame({{10, 4}, {width, 30}});
  line_->setFrame({{10, 34}, {width, 0.5}});
  downLabel_->setFrame({{10, 35}, {width, 16}});
  // Starting from the current frame keeps the origin, so a new title changes only the size.
  ui::Rect bounds = frame();
  bounds.size = {width + 40, kHeight};
  setFrame(bounds);
  rightButton_->setFrame({{width + 40 - 25, (kHeight - 20) / 2 - 5}, {20, 20}});
}

void SVMapAnnotationCallOutView::setSubtitle(const std::string& subtitle) { downLabel_->setText(subtitle); }

void SVMapAnnotationCallOutView::setType(int type) {
  type_ = type;
  rightButton_->setImage(ui::Image::named(type != 0 ? "skip@2x" : "亲子定位_刷新"), ui::ControlStateNormal);
}

void SVMapAnnotationCallOutView::pushDetailView() const {
  // Uses the same notification and keys as SVCallOutView, but the two text keys are present even
  // when the labels are empty.
  const rt::Json place = {{"name", leftLabel_->text()},
                          {"description", downLabel_->text()},
                          {"latitude", loc.x},
                          {"longitude", loc.y}};
  rt::NotificationCenter::defaultCenter().postNotificationName(SVCallOutView::kNavigationNotification, nullptr, place);
}
