/*
 * Lays out a best-score row above a table that holds the member's classes and the study links.
 * create makes the view and builds it; the score is asked for separately through
 * requestOfMyBestScore, and its reply fills the badge and unlocks sharing. The share button leads
 * to an action sheet, whose choice opens the class circle's composer or the contacts picker with
 * the score text. Buttons in the table call back with an index into the classes or the study
 * titles, and each push looks up its navigation at that moment.
 */
#include "apps/screens/competition/SVCompetitionDetailView.h"

#include <algorithm>
#include <cstdio>

#include "apps/competition/CompetitionRecords.h"
#include "apps/competition/SVCompetitionScore.h"
#include "apps/screens/competition/CompetitionScoreShare.h"
#include "common/base/ControlActions.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/photo/AvatarImage.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/helpers/SVCommonServe.h"
#include "friendzone/classcircle/ClassCircleComposerInputs.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/SVModelClassInfo.h"

namespace {

const ui::Color kShareOrange = ui::Color::rgb255(241, 74, 0);
constexpr const char* kDetailDefaultAvatar = "svfz_icon_header";

// An absent field and one that holds something other than a string both give an empty text.
std::string detailText(const SVField& field) { return field && field->is_string() ? field->get<std::string>() : ""; }

// The view keeps no reference to its page, so the lookup runs afresh each time. The result is null
// when no page is found or the page is in no navigation, and callers must test it.
std::shared_ptr<ui::NavigationController> detailNavigation(const std::shared_ptr<ui::View>& view) {
  auto screen = SVCommonServe::getViewControllerWithView(view);
  return screen ? screen->navigationController() : nullptr;
}

}  // namespace

// build calls shared_from_this, which works only once a shared_ptr owns the view, so it runs here
// and not in a constructor.
std::shared_ptr<SVCompetitionDetailView> SVCompetitionDetailView::create(const ui::Rect& frame, int competitionID) {
  auto view = ui::View::make<SVCompetitionDetailView>(frame);
  view->build(competitionID);
  return view;
}

SVCompetitionDetailView::~SVCompetitionDetailView() {
  if (dataController_) {
    // The delegate goes first, so nothing that cancelling sets off can reach a view being
    // destroyed.
    dataController_->setDelegate({});
    dataController_->cancelRequests();
  }
}

std::string SVCompetitionDetailView::shareText(int score) {
  // The size counts bytes, and each Chinese character or full-width mark takes three in UTF-8.
  // With the longest int the text comes to about 110 bytes, well inside the 256.
  char text[256];
  std::snprintf(text, sizeof text, "安全知识竞赛中我考试得了%d分，继续加油！大家快来超越我吧！ 参加竞赛>>", score);
  return text;
}

std::string SVCompetitionDetailView::circleText(int score) {
  char text[256];
  std::snprintf(text, sizeof text, "#安全知识竞赛#我考试得了%d分，继续加油！大家快来超越我吧！ 快来参加>>", score);
  return text;
}

void SVCompetitionDetailView::build(int competitionID) {
  competitionID_ = competitionID;
  auto self = std::static_pointer_cast<SVCompetitionDetailView>(shared_from_this());
  const double width = bounds().width();
  // Read once here; the class row and the taps on it both index into this same list.
  classes_ = relations::RelationReads::classes();

  auto caption = ui::Label::create(ui::RectMake(10, 10, 100, 30));
  caption->setText("你当前最好成绩");
  caption->setFont(ui::Font::systemFont(13));
  caption->setTextColor(ui::Color::white(0.33));
  caption->setBackgroundColor(ui::Color::clear());
  addSubview(caption);

  scoreBadge_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  scoreBadge_->setFrame(ui::RectMake(110, 5, 40, 40));
  scoreBadge_->setBackgroundImage(ui::Image::named("SVCompetition_fenshu"), ui::ControlStateNormal);
  scoreBadge_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  scoreBadge_->titleLabel()->setFont(ui::Font::systemFont(14));
  // The badge is a button only for its background picture and title, so it takes no taps.
  scoreBadge_->setUserInteractionEnabled(false);
  scoreBadge_->setHidden(true);
  addSubview(scoreBadge_);

  shareButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  shareButton_->setFrame(ui::RectMake(250, 12, 60, 24));
  shareButton_->setTitle("分享成绩", ui::ControlStateNormal);
  shareButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  shareButton_->setTitleColor(kShareOrange, ui::ControlStateNormal);
  shareButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
  shareButton_->setTitleColor(ui::Color::lightGray(), ui::ControlStateDisabled);
  // The insets keep 20 points at the left and right and 9 at the top and bottom unstretched; only
  // the middle grows to fill the 60 by 24 button.
  shareButton_->setBackgroundImage(
      ui::Image::named("SVCompetition_sharebtn_selected")->resizableImage(ui::EdgeInsets{9, 20, 9, 20}),
      ui::ControlStateHighlighted);
  shareButton_->layer().setCornerRadius(12);
  shareButton_->layer().setBorderWidth(1);
  shareButton_->layer().setBorderColor(kShareOrange);
  shareButton_->setClipsToBounds(true);
  shareButton_->setEnabled(false);
  onTouchUpInside(shareButton_, self, &SVCompetitionDetailView::sharFriendQuanButtonClick);
  addSubview(shareButton_);

  // The table takes what is left under the 50-point score row: a view 346 high gives it 296, and
  // one lower than 50 gives it 0 instead of a negative height.
  tableView_ = ui::TableView::make<ui::TableView>(ui::RectMake(0, 50, width, std::max(0.0, bounds().height() - 50)),
                                                  ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  addSubview(tableView_);
}

void SVCompetitionDetailView::requestOfMyBestScore() {
  // Made on the first request and reused afterwards, so the page can ask again each time it
  // appears without stacking up controllers.
  if (!dataController_) {
    dataController_ = SVRequestController::make<SVCoDataController>();
    dataController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(
        std::static_pointer_cast<SVCompetitionDetailView>(shared_from_this())));
  }
  dataController_->sendGetMyHighScoreAndMedal(competitionID_);
}

void SVCompetitionDetailView::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                                 const RequestResult& result) {
  const rt::Json& reply = result.dictionary();
  SVCompetitionScore score;
  if (reply.is_object() && reply.contains("data")) score.getDataFromJsonDictionary(reply["data"]);
  // The score and its flag are stored before the button is enabled, so a tap that gets through
  // finds both set.
  bestScore_ = score.myScore;
  hasBestScore_ = true;
  scoreBadge_->setTitle(std::to_string(score.myScore) + "分", ui::ControlStateNormal);
  scoreBadge_->setHidden(false);
  shareButton_->setEnabled(true);
}

void SVCompetitionDetailView::sharFriendQuanButtonClick() {
  // The method is public, so it checks the flag itself and doesn't rely on the button being
  // disabled.
  if (!hasBestScore_) return;
  showBottomSheetMenus();
}

void SVCompetitionDetailView::showBottomSheetMenus() {
  // The click callback tells the two choices apart by position, 0 for friends and 1 for the class
  // circle, so the order of these titles must stay in step with it.
  auto sheet = ui::ActionSheet::create("", std::static_pointer_cast<ui::ActionSheetDelegate>(
                                               std::static_pointer_cast<SVCompetitionDetailView>(shared_from_this())),
                                       "取消", "", {kShareToFriends, kShareToCircle});
  sheet->showInView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void SVCompetitionDetailView::actionSheetClickedButtonAtIndex(ui::ActionSheet&, long buttonIndex) {
  auto navigation = detailNavigation(std::static_pointer_cast<ui::View>(shared_from_this()));
  if (!navigation) return;
  if (buttonIndex == 1) {
    // The member edits and publishes in the class circle's composer, which
    // offers no copy to the friend zone here.
    const std::string text = circleText(bestScore_);
    auto composer = ui::makeScreen(ClassCircleComposerInputs::kScreen, [&](ClassCircleComposerInputs& in) {
      in.text = text;
      in.hiddenBtnSelect = true;
    });
    if (composer) navigation->pushViewController(composer, true);
    return;
  }
  // Any index other than the two choices, such as a cancel, ends here without opening a screen.
  if (buttonIndex != 0) return;
  // Held weakly because the picker's block outlives this call and mustn't keep the page alive. The
  // text is built now and copied into the block, so a score refreshed later doesn't change what is
  // sent.
  std::weak_ptr<ui::ViewController> page = SVCommonServe::getViewControllerWithView(
      std::static_pointer_cast<ui::View>(shared_from_this()));
  const std::string text = shareText(bestScore_);
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen, [&](ContactPickerInputs& in) {
    in.type = ContactPickerInputs::kChooseReceivers;
    in.resendBlock = [text, page, weakNavigation = std::weak_ptr<ui::NavigationController>(navigation)](
                         int kind, const std::vector<std::string>& ids) {
      // With another kind the block returns before the pop as well, so it leaves the screens as
      // they are.
      if (kind != CompetitionScoreShare::kPeople && kind != CompetitionScoreShare::kClass) return;
      CompetitionScoreShare::send(text, kind, ids);
      auto nav = weakNavigation.lock();
      auto back = page.lock();
      // Popping to the page itself, not one step back, also closes whatever was pushed above the
      // picker. If the page or its navigation has gone, the messages have still been sent and only
      // the pop is skipped.
      if (nav && back) nav->popToViewController(back, true);
    };
  });
  if (picker) navigation->pushViewController(picker, true);
}

void SVCompetitionDetailView::quictChat(int index) {
  // With three classes, 0 to 2 pass while -1 and 3 return. The negative test must come before the
  // cast, which would turn -1 into a huge unsigned number.
  if (!classes_ || index < 0 || static_cast<size_t>(index) >= classes_->count()) return;
  auto info = classes_->objectAtIndexAs<SVModelClassInfo>(static_cast<size_t>(index));
  auto navigation = detailNavigation(std::static_pointer_cast<ui::View>(shared_from_this()));
  if (!info || !navigation) return;
  auto chat = ui::makeScreen(ConversationScreenInputs::kScreen, [&](ConversationScreenInputs& in) {
    in.chatType = ConversationKind::Class;
    in.toClassInfo = info;
  });
  if (chat) navigation->pushViewController(chat, true);
}

// tag is 0, 1 or 2, in the order of the links in configureView: 1 takes the title "练习" and the
// study address for 1. Without an address or a navigation no page is made.
void SVCompetitionDetailView::externFunctionClick(int tag) {
  static const char* const titles[] = {"学习", "练习", "闯关"};
  const auto address = CompetitionRecords::studyAddress(tag);
  auto navigation = detailNavigation(std::static_pointer_cast<ui::View>(shared_from_this()));
  if (!address || !navigation) return;
  auto page = ui::ViewController::make<SVHomeworkShowViewController>();
  page->topViewTitle = titles[tag];
  page->urlString = *address;
  page->hiddenSafairButton = true;
  navigation->pushViewController(page, true);
}

int SVCompetitionDetailView::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// One row per section is enough, because the items lie side by side in a scroll view inside the
// row.
int SVCompetitionDetailView::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> SVCompetitionDetailView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

// Must agree with the height of the view that viewForHeaderInSection builds.
std::optional<double> SVCompetitionDetailView::heightForHeaderInSection(ui::TableView&, int) { return 24; }

std::shared_ptr<ui::View> SVCompetitionDetailView::viewForHeaderInSection(ui::TableView&, int section) {
  auto header = ui::View::make(ui::RectMake(0, 0, bounds().width(), 24));
  header->setBackgroundColor(ui::Color::white(242.0 / 255));
  auto label = ui::Label::create(ui::RectMake(10, 0, bounds().width() - 20, 24));
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::gray());
  label->setBackgroundColor(ui::Color::clear());
  label->setText(section == 0 ? "我的班群（快速发起讨论）" : "赛前知识学习");
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> SVCompetitionDetailView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  // Both sections share one identifier, so a reused cell may still hold the other section's items;
  // configureView removes them before it adds new ones.
  auto cell = tableView.dequeueReusableCellWithIdentifier("detailCell");
  if (!cell) cell = ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "detailCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  configureView(cell->contentView(), indexPath.row, indexPath.section);
  return cell;
}

std::shared_ptr<ui::Button> SVCompetitionDetailView::makeItem(double width, int index, const std::string& title) {
  auto item = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Items are placed by index alone: with a width of 125, index 2 starts at 250. The label below
  // runs from 69 to 96, which is the space between the bottom of a 60-point icon placed at 9 and
  // the end of the row.
  item->setFrame(ui::RectMake(width * index, 0, width, kRowHeight));
  item->setTag(index);
  auto label = ui::Label::create(ui::RectMake(0, 69, width, 27));
  label->setFont(ui::Font::systemFont(12));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setText(title);
  item->addSubview(label);
  return item;
}

// Rebuilds the row from nothing: the old scroll view is found by its tag and taken out with its
// buttons, then a new one is filled for the section. The row number plays no part.
void SVCompetitionDetailView::configureView(const std::shared_ptr<ui::View>& content, int, int section) {
  if (auto old = content->viewWithTag(kScrollTag)) old->removeFromSuperview();
  // A third of the view, so three items fit across: 125 points each on a view 375 wide.
  const double width = bounds().width() / 3;
  auto scroll = ui::View::make<ui::ScrollView>(ui::RectMake(0, 0, bounds().width(), kRowHeight));
  scroll->setTag(kScrollTag);
  scroll->setShowsHorizontalScrollIndicator(false);
  // The buttons sit inside this view's own tree, so a strong capture in their actions would form a
  // cycle and the view would never be freed.
  auto weak = std::weak_ptr<SVCompetitionDetailView>(std::static_pointer_cast<SVCompetitionDetailView>(shared_from_this()));
  if (section == 0) {
    const size_t count = classes_ ? classes_->count() : 0;
    for (size_t i = 0; i < count; ++i) {
      auto info = classes_->objectAtIndexAs<SVModelClassInfo>(i);
      // A skipped entry leaves its slot empty; place and tap index both come from i, so the items
      // after it still open the right class.
      if (!info) continue;
      auto item = makeItem(width, static_cast<int>(i), detailText(info->className_));
      auto icon = ui::ImageView::create(nullptr);
      icon->setFrame(ui::RectMake((width - 60) / 2, 9, 60, 60));
      icon->layer().setCornerRadius(14);
      icon->setClipsToBounds(true);
      AvatarImage::load(icon, detailText(info->classAvatar), kDetailDefaultAvatar);
      item->addSubview(icon);
      item->addTarget(item.get(), [weak, index = static_cast<int>(i)](ui::Control&) {
        if (auto view = weak.lock()) view->quictChat(index);
      }, ui::ControlEventTouchUpInside);
      scroll->addSubview(item);
    }
    // Never narrower than the view: at 375 points, two classes need 250 and get 375, while five
    // get 625 and scroll sideways.
    scroll->setContentSize({std::max(bounds().width(), width * static_cast<double>(count)), kRowHeight});
  } else {
    // The position in this list is the tag given to externFunctionClick, so a change of order here
    // has to be made in its titles and in the study addresses too.
    static const std::pair<const char*, const char*> links[] = {
        {"学习", "competition_study.png"}, {"练习", "competition_exercise.png"}, {"闯关", "competition_change.png"}};
    for (int i = 0; i < 3; ++i) {
      auto item = makeItem(width, i, links[i].first);
      auto icon = ui::ImageView::create(ui::Image::named(links[i].second));
      icon->setFrame(ui::RectMake((width - 60) / 2, 9, 60, 60));
      item->addSubview(icon);
      item->addTarget(item.get(), [weak, i](ui::Control&) {
        if (auto view = weak.lock()) view->externFunctionClick(i);
      }, ui::ControlEventTouchUpInside);
      scroll->addSubview(item);
    }
    scroll->setContentSize({bounds().width(), kRowHeight});
  }
  content->addSubview(scroll);
}
