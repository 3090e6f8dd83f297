/*
 * Lays out a contest row and leads from its button to the quiz. Binding fills the labels and
 * remembers the member weakly; a tap on the button puts a join window over the key window with
 * this cell as its delegate. clickJoinButtonWithData then finds the screen that holds the cell and
 * opens the quiz page on its navigation controller.
 */
#include "apps/screens/competition/SVContestCell.h"

#include "apps/competition/SVCompetitionItem.h"
#include "apps/screens/competition/CompetitionQuizPage.h"
#include "common/base/ControlActions.h"
#include "common/photo/AvatarImage.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Window.h"

namespace {

std::shared_ptr<ui::Label> contestCellLabel(const ui::Rect& frame, double size, const ui::Color& color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// An absent field reads as "0", so a member without figures shows "0人参赛" and "成绩最高: 0分" instead of
// a gap.
std::string contestCellNumber(const SVField& field) { return field ? rt::stringValue(*field) : "0"; }

}  // namespace

// The cell must already be owned by a shared_ptr, as the button's action is registered through
// shared_from_this. Texts end at x 260 (65 + 195) and the button starts at 265, so long names do
// not run under it.
void SVContestCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  ui::TableViewCell::initWithStyle(style, reuseIdentifier);
  HeadImageView_ = ui::ImageView::create(nullptr);
  HeadImageView_->setFrame(ui::RectMake(10, 8, 44, 44));
  HeadImageView_->layer().setCornerRadius(6);
  HeadImageView_->setClipsToBounds(true);
  contentView()->addSubview(HeadImageView_);
  contestName_ = contestCellLabel(ui::RectMake(65, 6, 195, 20), 15, ui::Color::rgb255(51, 51, 51));
  contentView()->addSubview(contestName_);
  contestPeopleCount_ = contestCellLabel(ui::RectMake(65, 28, 195, 14), 11, ui::Color::rgb255(128, 128, 128));
  contentView()->addSubview(contestPeopleCount_);
  contestHightScore_ = contestCellLabel(ui::RectMake(65, 42, 195, 14), 11, ui::Color::rgb255(128, 128, 128));
  contentView()->addSubview(contestHightScore_);

  joinButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  joinButton_->setFrame(ui::RectMake(265, 16, 45, 28));
  joinButton_->setTitle("参赛", ui::ControlStateNormal);
  joinButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  joinButton_->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  joinButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  // The caps of 5 keep the image's edges unscaled while its middle stretches to the button's size.
  joinButton_->setBackgroundImage(ui::Image::named("finish_push.png")->stretchableImage(5, 5), ui::ControlStateHighlighted);
  joinButton_->layer().setBorderWidth(1);
  joinButton_->layer().setBorderColor(ui::Color::rgb255(21, 126, 251));
  joinButton_->layer().setCornerRadius(2);
  joinButton_->setClipsToBounds(true);
  onTouchUpInside(joinButton_, std::static_pointer_cast<SVContestCell>(shared_from_this()), &SVContestCell::clickButton);
  contentView()->addSubview(joinButton_);
}

std::string SVContestCell::peopleText(const CompMembersModel& member) {
  return contestCellNumber(member.number) + "人参赛";
}

std::string SVContestCell::highScoreText(const CompMembersModel& member) {
  return "成绩最高: " + contestCellNumber(member.highScore) + "分";
}

// The member is stored before the null check, so binding null to a reused cell also drops the
// previous member, and a tap then does nothing.
void SVContestCell::bindCellWithData(const std::shared_ptr<CompMembersModel>& member) {
  member_ = member;
  if (!member) return;
  // The avatar is a JSON value that may be absent or of another type; calling get on a non-string
  // would throw, so anything else becomes an empty address.
  const std::string avatar = member->avatar && member->avatar->is_string() ? member->avatar->get<std::string>() : "";
  AvatarImage::load(HeadImageView_, avatar, kPlaceholder);
  contestName_->setText(member->nameText());
  contestPeopleCount_->setText(peopleText(*member));
  contestHightScore_->setText(highScoreText(*member));
}

void SVContestCell::clickButton() {
  auto member = member_.lock();
  auto window = ui::Window::keyWindow();
  // The member is held weakly, so it may have been released since binding; the window then has
  // nothing to show.
  if (!member || !window) return;
  auto join = SVContestHallJoinCompetitionWindow::create(member);
  join->setDelegate(std::static_pointer_cast<SVContestCell>(shared_from_this()));
  window->addSubview(join);
}

// Works with the member handed in, not with member_, so rebinding the cell while the join window
// is open does not change which contest is opened.
void SVContestCell::clickJoinButtonWithData(const std::shared_ptr<CompMembersModel>& member) {
  if (!member) return;
  auto screen = SVCommonServe::getViewControllerWithView(std::static_pointer_cast<ui::View>(shared_from_this()));
  // A cell that no longer belongs to a screen has no navigation controller to open the quiz on.
  if (!screen) return;
  CompetitionQuizPage::open(screen->navigationController(), SVCompetitionItem::fromMember(*member));
}
