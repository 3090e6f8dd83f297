/*
 * Shows a competition's header, a button that starts its quiz, and three tabs over a content area.
 * init makes the data controller; viewDidLoad fills the header from the opener's inputs, asks for
 * the period only when it wasn't given, and selects the detail tab. Each appearance then refreshes
 * the best score, the class rank and the attempts left, which also covers the return from a quiz.
 * The tag of switchBackgroundView_ records the chosen tab, and switchAction both reads and updates
 * it.
 */
#include "apps/screens/competition/SVCompetitionDetailViewController.h"

#include <cstdio>

#include "apps/competition/CompMembersModel.h"
#include "apps/competition/CompetitionRecords.h"
#include "apps/competition/SVCompetitionItem.h"
#include "apps/screens/competition/CompetitionQuizPage.h"
#include "common/base/ControlActions.h"
#include "common/photo/AvatarImage.h"
#include "foundation/helpers/SVCommonServe.h"
#include "friendzone/classcircle/ClassCircleTopicInputs.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Screen.h"

namespace {

const ui::Color kDetailBlue = ui::Color::rgb255(21, 126, 251);
const ui::Color kTabGrey = ui::Color::white(109.0 / 255);

std::shared_ptr<ui::Label> detailPageLabel(const ui::Rect& frame, double size, const ui::Color& color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

// A reply that arrives late must not reach a page being destroyed, so the delegate is cleared
// before the requests are cancelled.
SVCompetitionDetailViewController::~SVCompetitionDetailViewController() {
  if (dataController_) {
    dataController_->setDelegate({});
    dataController_->cancelRequests();
  }
}

void SVCompetitionDetailViewController::init() {
  SVUIViewController::init();
  // Made before the view loads, since viewDidLoad may already send the period request through it.
  dataController_ = SVRequestController::make<SVCoDataController>();
  dataController_->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(self<SVCompetitionDetailViewController>()));
}

// The days come in milliseconds and are cut to whole seconds before formatting: 1400000000999
// becomes 1400000000. The hours are inserted as given, so the result reads like "活动时间:14年05月01日 至
// 14年05月31日 每天08:00-20:00".
std::string SVCompetitionDetailViewController::competitionActivityTimeFormatWithBeginDay(long long beginDay,
                                                                                       long long endDay,
                                                                                       const std::string& beginTime,
                                                                                       const std::string& endTime) {
  const std::string begin = SVCommonServe::getTimeStringWith(static_cast<double>(beginDay / 1000), "yy年MM月dd日");
  const std::string end = SVCommonServe::getTimeStringWith(static_cast<double>(endDay / 1000), "yy年MM月dd日");
  return "活动时间:" + begin + " 至 " + end + " 每天" + beginTime + "-" + endTime;
}

void SVCompetitionDetailViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCompetitionDetailViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVCompetitionDetailViewController::backNav);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double width = screen.width();

  avatarImageView_ = ui::ImageView::create(nullptr);
  avatarImageView_->setFrame(ui::RectMake(10, 74, 60, 60));
  avatarImageView_->layer().setCornerRadius(8);
  avatarImageView_->setClipsToBounds(true);
  view()->addSubview(avatarImageView_);
  titleLabel_ = detailPageLabel(ui::RectMake(80, 72, width - 90, 22), 16, ui::Color::rgb255(51, 51, 51));
  view()->addSubview(titleLabel_);
  activityTimeLabel_ = detailPageLabel(ui::RectMake(80, 94, width - 90, 32), 11, ui::Color::gray());
  activityTimeLabel_->setNumberOfLines(2);
  view()->addSubview(activityTimeLabel_);
  presentAmountLabel_ = detailPageLabel(ui::RectMake(80, 124, width - 90, 16), 11, ui::Color::gray());
  view()->addSubview(presentAmountLabel_);

  beginCompetitionButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  beginCompetitionButton_->setFrame(ui::RectMake(40, 146, width - 80, 32));
  beginCompetitionButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  beginCompetitionButton_->setTitleColor(kDetailBlue, ui::ControlStateNormal);
  beginCompetitionButton_->layer().setCornerRadius(12);
  beginCompetitionButton_->layer().setBorderWidth(1);
  beginCompetitionButton_->layer().setBorderColor(kDetailBlue);
  onTouchUpInside(beginCompetitionButton_, self, &SVCompetitionDetailViewController::beginCompetitionAction);
  view()->addSubview(beginCompetitionButton_);

  switchBackgroundView_ = ui::View::make(ui::RectMake(10, 186, width - 20, 30));
  switchBackgroundView_->layer().setCornerRadius(3);
  switchBackgroundView_->layer().setBorderWidth(1);
  switchBackgroundView_->layer().setBorderColor(kTabGrey);
  switchBackgroundView_->setClipsToBounds(true);
  const char* const tabs[] = {"竞赛详情", "排行榜", "参赛感言"};
  // The strip is inset by 10 points on each side, and the three tabs share what remains: 355
  // points on a 375-point screen, about 118 each.
  const double tabWidth = (width - 20) / 3;
  for (int i = 0; i < 3; ++i) {
    auto tab = ui::Button::buttonWithType(ui::ButtonType::Custom);
    tab->setFrame(ui::RectMake(tabWidth * i, 0, tabWidth, 30));
    tab->setTitle(tabs[i], ui::ControlStateNormal);
    tab->titleLabel()->setFont(ui::Font::systemFont(14));
    tab->setTitleColor(ui::Color::white(117.0 / 255), ui::ControlStateNormal);
    tab->layer().setBorderWidth(0.5);
    tab->layer().setBorderColor(kTabGrey);
    // Tags start at 1, which keeps every tab apart from 0, the usual tag of an untagged view.
    // switchAction ignores a tag equal to the strip's own, so a tab tagged 0 could fail to be
    // selected the first time.
    tab->setTag(i + 1);
    // The page owns this button through its view, so the action holds the page weakly to avoid a
    // cycle.
    tab->addTarget(tab.get(), [weak = std::weak_ptr<SVCompetitionDetailViewController>(self), tag = i + 1](ui::Control&) {
      if (auto page = weak.lock()) page->switchAction(tag);
    }, ui::ControlEventTouchUpInside);
    switchBackgroundView_->addSubview(tab);
  }
  view()->addSubview(switchBackgroundView_);

  // The tab strip ends at 186 + 30 = 216, and 6 points of space follow. On a 568-point screen the
  // content area is 346 high.
  const double top = 222;
  contentBackgroundView_ = ui::View::make(ui::RectMake(0, top, width, screen.height() - top));
  view()->addSubview(contentBackgroundView_);

  // The header from the opener's inputs.
  if (activityTime) activityTimeLabel_->setText(*activityTime);
  char amount[64];
  std::snprintf(amount, sizeof amount, "有%d人参赛", presentAmount);
  presentAmountLabel_->setText(amount);
  titleLabel_->setText(competitionTitle);
  // The record, its avatar field and the field's type are tested in turn; if one fails, the
  // address is empty and goes in with the default icon's name.
  const std::string avatar = item && item->avatar && item->avatar->is_string() ? item->avatar->get<std::string>() : "";
  AvatarImage::load(avatarImageView_, avatar, "appCenter_defaultIcon.png");

  const ui::Rect body = ui::RectMake(0, 0, width, screen.height() - top);
  detailView_ = SVCompetitionDetailView::create(body, static_cast<int>(competitionID));
  rankView_ = SVCompetitionRankView::create(body, static_cast<int>(competitionID));
  showAttemptsLeft();
  // The answer comes to finishRequestDatas, which fills the period label left empty above.
  if (!activityTime) dataController_->sendGetCompetionInfoWithCompetitionID(competitionID);
  // Comes last because it attaches detailView_ and recolours the tabs, so both body views and the
  // strip must exist.
  selectSwitch(kDetailTab);
}

void SVCompetitionDetailViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // detailView_ is made near the end of viewDidLoad, after the begin button and just before
  // rankView_. This one test therefore covers a call made before the views are built.
  if (!detailView_) return;
  detailView_->requestOfMyBestScore();
  rankView_->refreshCurrentClassRank();
  showAttemptsLeft();
}

// Reads the count afresh on each call, so coming back from a quiz updates the title. The button
// must exist by then.
void SVCompetitionDetailViewController::showAttemptsLeft() {
  char title[96];
  std::snprintf(title, sizeof title, "开始竞赛（还剩%d次机会）", CompetitionRecords::attemptsLeft(competitionID));
  beginCompetitionButton_->setTitle(title, ui::ControlStateNormal);
}

void SVCompetitionDetailViewController::switchAction(int tag) {
  // A tap on the tab already shown changes nothing.
  if (tag == switchBackgroundView_->tag()) return;
  if (tag == kTopicTab) {
    // The testimonials are a class-circle topic: its page is pushed, the
    // chosen tab stays.
    auto topic = ui::makeScreen(ClassCircleTopicInputs::kScreen,
                                [](ClassCircleTopicInputs& in) { in.topicName = kTestimonialsTopic; });
    if (auto navigation = navigationController(); topic && navigation) navigation->pushViewController(topic, true);
    return;
  }
  // Turns away unknown tags here, because showContentWithTag treats whatever isn't the detail tab
  // as the rank tab.
  if (tag != kDetailTab && tag != kRankTab) return;
  showContentWithTag(tag);
  for (const auto& sub : switchBackgroundView_->subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(sub);
    if (!button) continue;
    const bool chosen = button->tag() == tag;
    button->setBackgroundColor(chosen ? kTabGrey : ui::Color::clear());
    button->setTitleColor(chosen ? ui::Color::whiteColor() : ui::Color::white(117.0 / 255), ui::ControlStateNormal);
  }
  // The topic branch returns before this line, so the strip keeps the earlier tab and a second tap
  // on the topic tab opens its page again.
  switchBackgroundView_->setTag(tag);
}

void SVCompetitionDetailViewController::selectSwitch(int tag) { switchAction(tag); }

// Keeps one of the two body views attached at a time. Both live on in their members while
// detached, so switching back shows the same view without building it again. The superview tests
// make a repeated call harmless.
void SVCompetitionDetailViewController::showContentWithTag(int tag) {
  auto shown = tag == kDetailTab ? std::static_pointer_cast<ui::View>(detailView_) : std::static_pointer_cast<ui::View>(rankView_);
  auto other = tag == kDetailTab ? std::static_pointer_cast<ui::View>(rankView_) : std::static_pointer_cast<ui::View>(detailView_);
  if (other->superview() == contentBackgroundView_) other->removeFromSuperview();
  if (shown->superview() != contentBackgroundView_) contentBackgroundView_->addSubview(shown);
}

void SVCompetitionDetailViewController::beginCompetitionAction() {
  // Asks the records again instead of trusting the button's title, which may date from the last
  // appearance.
  if (CompetitionRecords::attemptsLeft(competitionID) < 1) {
    ui::AlertView::create("提示", "参赛次数用尽", nullptr, "确定")->show();
    return;
  }
  showAttemptsLeft();
  SVCompetitionItem competition;
  if (item) {
    competition = SVCompetitionItem::fromMember(*item);
  } else {
    // Without the hall's record, only the id and title from the opener's inputs are filled in.
    competition.compId = static_cast<int>(competitionID);
    competition.name = competitionTitle;
  }
  CompetitionQuizPage::open(navigationController(), competition);
}

void SVCompetitionDetailViewController::backNav() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVCompetitionDetailViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&,
                                                           const rt::Json&, const RequestResult& result) {
  const rt::Json& reply = result.dictionary();
  // A reply without data leaves the header as the opener's inputs set it, and activityTime stays
  // unset.
  if (!reply.is_object() || !reply.contains("data")) return;
  SVCompetitionItem info;
  info.getDataFromJsonDictionary(reply["data"]);
  activityTime = competitionActivityTimeFormatWithBeginDay(info.startDate, info.endDate, info.startTime.value_or(""),
                                                           info.endTime.value_or(""));
  activityTimeLabel_->setText(*activityTime);
  // Replaces the picture that viewDidLoad took from the opener's record.
  AvatarImage::load(avatarImageView_, info.avatar.value_or(""), "appCenter_defaultIcon.png");
}
