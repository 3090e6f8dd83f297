/*
 * Lays the join panel out from the top down, each frame measured from the one above it, and runs
 * the two ways out of it. create makes a view as large as the screen, and initWithData fills it
 * and starts the slide-in, before the caller has set a delegate or added the view to a window. A
 * tap on the start button hands the member to the delegate and removes the view without animation,
 * while a touch that ends outside the panel moves it out to the left and removes it afterwards.
 * The attempts left are read twice, for the button's title and again at the tap.
 */
#include "apps/screens/competition/SVContestHallJoinCompetitionWindow.h"

#include <algorithm>
#include <cstdio>

#include "apps/competition/CompetitionRecords.h"
#include "common/base/ControlActions.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Screen.h"

namespace {

const ui::Color kJoinBlue = ui::Color::rgb255(51, 129, 227);

// The label starts with an empty frame, since its height is known only once its text has been
// measured; the caller sets both. Zero lines means no limit, so a long title wraps instead of
// being cut to one line.
std::shared_ptr<ui::Label> joinWindowLabel(const ui::Font& font, const ui::Color& color) {
  auto label = ui::Label::create(ui::Rect{});
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// Measures the text in a box of the given width and 200 points high. The width must be the one the
// label gets in its frame, or the text wraps at other places than measured.
double fittedHeight(const std::string& text, const ui::Font& font, double width) {
  return SVCommonServe::getSizeWithText(text, font, {width, 200}).height;
}

}  // namespace

// The contents are built after make, not in a constructor, because initWithData calls
// shared_from_this, which needs an object already owned by a shared_ptr.
std::shared_ptr<SVContestHallJoinCompetitionWindow> SVContestHallJoinCompetitionWindow::create(
    std::shared_ptr<CompMembersModel> member) {
  auto window = ui::View::make<SVContestHallJoinCompetitionWindow>(ui::Screen::mainScreen().bounds());
  window->initWithData(std::move(member));
  return window;
}

// The integer division drops the milliseconds before the time is formatted: 1500 ms counts as
// second 1.
std::string SVContestHallJoinCompetitionWindow::periodText(long long startMs, long long endMs) {
  return "竞赛时间:" + SVCommonServe::getTimeStringWith(static_cast<double>(startMs / 1000), kDateFormat) + " - " +
         SVCommonServe::getTimeStringWith(static_cast<double>(endMs / 1000), kDateFormat);
}

void SVContestHallJoinCompetitionWindow::initWithData(std::shared_ptr<CompMembersModel> member) {
  // A null member is replaced by a model of an empty object, so the reads of model_ below and in
  // joinButtonClicked need no null check.
  model_ = member ? std::move(member) : CompMembersModel::createWithDictionary(rt::Json::object());
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  setBackgroundColor(ui::Color::clear());
  const double P = kPanelWidth;

  backGroundImageView_ = ui::ImageView::create(ui::Image::named("contestHall_joinBackground.png")->stretchableImage(10, 10));
  backGroundImageView_->setBackgroundColor(ui::Color::whiteColor());
  backGroundImageView_->layer().setCornerRadius(8);
  backGroundImageView_->setClipsToBounds(true);
  backGroundImageView_->setUserInteractionEnabled(true);
  addSubview(backGroundImageView_);

  const ui::Font titleFont = ui::Font::boldSystemFont(17);
  titleLabel_ = joinWindowLabel(titleFont, ui::Color::black());
  const std::string title = model_->nameText();
  titleLabel_->setText(title);
  titleLabel_->setFrame(ui::RectMake(10, 25, P - 20, fittedHeight(title, titleFont, P - 20)));
  backGroundImageView_->addSubview(titleLabel_);

  const ui::Font timeFont = ui::Font::systemFont(13);
  timeLabel_ = joinWindowLabel(timeFont, ui::Color::gray());
  // A missing date counts as 0 and so shows as the start of 1970 in the device's zone.
  const std::string period = periodText(model_->startDate ? rt::longLongValue(*model_->startDate) : 0,
                                        model_->endDate ? rt::longLongValue(*model_->endDate) : 0);
  timeLabel_->setText(period);
  timeLabel_->setFrame(ui::RectMake(10, titleLabel_->frame().maxY() + 10, P - 20, fittedHeight(period, timeFont, P - 20)));
  backGroundImageView_->addSubview(timeLabel_);

  const int left = CompetitionRecords::attemptsLeft(model_->compIdValue());
  char text[96];
  std::snprintf(text, sizeof text, "开始竞赛 (剩余%d次)", left);
  const std::string buttonTitle = left != 0 ? text : "参赛机会已用完";
  const ui::Font buttonFont = ui::Font::systemFont(15);
  // The button is as wide as its title plus 15 points, at most 260 (280 - 20). A title 100 points
  // wide gives a button of 115 at x = (280 - 115) / 2 = 82.5.
  const double buttonWidth =
      std::min(P - 20, SVCommonServe::getSizeWithText(buttonTitle, buttonFont, {P - 30, 40}).width + 15);
  joinButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  joinButton_->setFrame(ui::RectMake((P - buttonWidth) / 2, timeLabel_->frame().maxY() + 20, buttonWidth, 40));
  joinButton_->setTitle(buttonTitle, ui::ControlStateNormal);
  joinButton_->titleLabel()->setFont(buttonFont);
  joinButton_->setTitleColor(kJoinBlue, ui::ControlStateNormal);
  joinButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  joinButton_->setBackgroundImage(ui::Image::named("contestHall_joinCompetition_push.png")->stretchableImage(10, 10),
                                  ui::ControlStateHighlighted);
  joinButton_->layer().setBorderWidth(1);
  joinButton_->layer().setBorderColor(ui::Color::rgb255(21, 126, 251));
  joinButton_->layer().setCornerRadius(6);
  joinButton_->setClipsToBounds(true);
  onTouchUpInside(joinButton_, std::static_pointer_cast<SVContestHallJoinCompetitionWindow>(shared_from_this()),
                  &SVContestHallJoinCompetitionWindow::joinButtonClicked);
  backGroundImageView_->addSubview(joinButton_);

  // The panel's height follows from its contents, so its frame can only be set now. With a title
  // 20 high and a period 16 high, the title ends at 45, the period at 71 and the button at 131,
  // which makes the panel 151 high.
  const double height = joinButton_->frame().maxY() + 20;
  // The panel slides in from the right, to the centre of the screen.
  backGroundImageView_->setFrame(ui::RectMake(320, screen.height() / 2 - height / 2, P, height));
  // The block holds the window weakly, so a running animation does not keep it alive; if it is
  // gone, the block does nothing.
  auto weak = std::weak_ptr<SVContestHallJoinCompetitionWindow>(std::static_pointer_cast<SVContestHallJoinCompetitionWindow>(shared_from_this()));
  ui::View::animateWithDuration(kAnimationSeconds, [weak, screen, P] {
    auto window = weak.lock();
    if (!window) return;
    window->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.5));
    auto frame = window->backGroundImageView_->frame();
    // Only x changes, as the panel was already centred vertically. On a screen 320 wide it ends at
    // 160 - 140 = 20.
    frame.origin.x = screen.width() / 2 - P / 2;
    window->backGroundImageView_->setFrame(frame);
  });
}

void SVContestHallJoinCompetitionWindow::joinButtonClicked() {
  // The count is read anew, because it may have changed since the title was made.
  if (CompetitionRecords::attemptsLeft(model_->compIdValue()) == 0) return;
  // Keeps the window alive to the end of the method: removing it from its superview may drop the
  // last other owner, and the delegate is given a reference to model_, a field of this object.
  auto keep = std::static_pointer_cast<SVContestHallJoinCompetitionWindow>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->clickJoinButtonWithData(model_);
  removeFromSuperview();
}

void SVContestHallJoinCompetitionWindow::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>&) {
  if (touches.empty()) return;
  // The point is taken in the window's own coordinates, the same ones the panel's frame is in, as
  // the panel is its direct subview.
  const ui::Point at = touches.front()->locationInView(std::static_pointer_cast<SVContestHallJoinCompetitionWindow>(shared_from_this()));
  if (backGroundImageView_->frame().containsPoint(at)) return;
  auto weak = std::weak_ptr<SVContestHallJoinCompetitionWindow>(std::static_pointer_cast<SVContestHallJoinCompetitionWindow>(shared_from_this()));
  ui::View::animateWithDuration(
      kAnimationSeconds,
      [weak] {
        auto window = weak.lock();
        if (!window) return;
        window->setBackgroundColor(ui::Color::clear());
        window->backGroundImageView_->setBackgroundColor(ui::Color::clear());
        auto frame = window->backGroundImageView_->frame();
        // At -320 the panel, 280 wide, has its right edge at -40, wholly off the screen.
        frame.origin.x = -320;
        window->backGroundImageView_->setFrame(frame);
      },
      [weak](bool) {
        // Removal waits for the end of the animation, or the slide-out would not be seen. The flag
        // is ignored, so the window closes even if the animation was cut short.
        if (auto window = weak.lock()) window->removeFromSuperview();
      });
}
