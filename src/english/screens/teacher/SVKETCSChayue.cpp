/*
 * Shows a teacher the homework to review, in two modes (reading and mock exam) that share one
 * table. The rows live in list_, which fetches pages and posts marks for a mode and answers
 * through listReplied(); from there applyPage() or recount() brings the table, footer and bottom
 * count in line. mode_ picks which pages the table methods read, so a page that arrives for the
 * other mode is only stored. Two toggles hold the rest of the state: flag_ is true while this
 * screen covers the side menu, and selectState_ is true while the mode drop-down is closed.
 */
#include "english/screens/teacher/SVKETCSChayue.h"

#include <algorithm>
#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/help/SVKEHelpAndSettingVC.h"
#include "english/screens/shell/EnglishContainerSupport.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCSChayueHeaderCell.h"
#include "english/screens/teacher/SVKETCSKPCell.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

namespace chayue_detail {
namespace {

const ui::Color kBlue = ui::Color::rgb(0.1, 0.4, 1.0);
const ui::Color kLightGrey = ui::Color::rgb(0.8, 0.8, 0.8);
const ui::Color kGrey = ui::Color::rgb(0.4, 0.4, 0.4);
const ui::Color kBackground = ui::Color::rgb255(236, 236, 236);
// Horizontal positions are worked out from this fixed 320, not from the screen: a 30-point spinner
// gets x 320 / 2 - 15 = 145.
constexpr double kWidth = 320;
constexpr double kOverlaySeconds = 3.0;

int integerOf(const rt::Json& row, const char* key) {
  return static_cast<int>(rt::longLongValue(rt::valueForKey(row, key)));
}
std::string textOf(const rt::Json& row, const char* key) {
  return rt::stringValue(rt::valueForKey(row, key));
}

}  // namespace
}  // namespace chayue_detail

void SVKETCSChayue::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETCSChayue>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double s = englishStatusShift();
  view()->setFrame(ui::RectMake(0, 0, bounds.size.width, bounds.size.height));
  view()->setBackgroundColor(chayue_detail::kBackground);

  auto bar = EnglishTitleBar::create("", EnglishTitleBar::Left::Menu, bounds.size.width);
  menuButton_ = bar->leftButton();
  onTouchUpInside(menuButton_, self, &SVKETCSChayue::pressMenuBtn);
  const double top = bar->frame().size.height;
  center_ = ui::Button::create(ui::RectMake(chayue_detail::kWidth / 2 - 50, top - 44, 100, 44));
  center_->setTitle("同步跟读", ui::ControlStateNormal);
  center_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  center_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
  center_->setBackgroundColor(ui::Color::clear());
  onTouchUpInside(center_, self, &SVKETCSChayue::changeMode);
  bar->addSubview(center_);
  auto arrow = ui::Button::create(ui::RectMake(chayue_detail::kWidth / 2 + 50, top - 32, 20, 20));
  arrow->setImage(ui::Image::named("KEicon-arrow"), ui::ControlStateNormal);
  onTouchUpInside(arrow, self, &SVKETCSChayue::changeMode);
  bar->addSubview(arrow);
  litter_ = ui::ImageView::create(ui::Image::named("KEnotice"));
  litter_->setFrame(ui::RectMake(chayue_detail::kWidth / 2 - 60, top - 27, 10, 10));
  litter_->setHidden(SVKECSXYY::shareSingleton()->speakingNotMarkCount == 0);
  bar->addSubview(litter_);
  view()->addSubview(bar);

  mainTable_ = ui::TableView::create(ui::RectMake(10, top, 300, bounds.size.height - 40 - s));
  mainTable_->setBackgroundColor(chayue_detail::kBackground);
  mainTable_->setSeparatorColor(chayue_detail::kBackground);
  if (s > 0) mainTable_->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
  // Stays hidden until listReplied() reports something, so no empty table shows behind the first
  // spinner.
  mainTable_->setHidden(true);
  mainTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  mainTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  lab_ = ui::Label::create(ui::RectMake(0, 0, 300, 40));
  lab_->setBackgroundColor(chayue_detail::kBackground);
  lab_->setTextColor(ui::Color::gray());
  lab_->setFont(ui::Font::systemFont(14));
  lab_->setTextAlignment(ui::TextAlignment::Center);
  mainTable_->setTableFooterView(lab_);
  // Placed 40 points above the first row, inside the table, so it comes into sight only when the
  // table is pulled down.
  xiala_ = ui::Label::create(ui::RectMake(0, -40, chayue_detail::kWidth, 40));
  xiala_->setBackgroundColor(chayue_detail::kBackground);
  xiala_->setFont(ui::Font::systemFont(14));
  xiala_->setTextAlignment(ui::TextAlignment::Center);
  xiala_->setText(kPullText);
  mainTable_->addSubview(xiala_);
  view()->addSubview(mainTable_);

  // The spinner of the first load only: the first page or failure removes and releases it, and
  // later loads use ac_.
  wang_ = MyIndicatorView::create(
      ui::RectMake(chayue_detail::kWidth / 2 - 15, bounds.size.height / 2 - 15, 30, 30), nullptr);
  view()->addSubview(wang_);
  wang_->startAnimating();

  piyueBtn_ =
      ui::Button::create(ui::RectMake(0, bounds.size.height - (67 - s), chayue_detail::kWidth, 47));
  piyueBtn_->setBackgroundImage(ui::Image::named("KEbtn-bottom-bg.png"), ui::ControlStateNormal);
  piyueBtn_->setTitle("全部批阅", ui::ControlStateNormal);
  piyueBtn_->setTitleColor(chayue_detail::kBlue, ui::ControlStateNormal);
  piyueBtn_->setAlpha(0.9);
  onTouchUpInside(piyueBtn_, self, &SVKETCSChayue::piyue);
  view()->addSubview(piyueBtn_);
  tipslabel_ =
      ui::Label::create(ui::RectMake(0, bounds.size.height - (40 - s), chayue_detail::kWidth, 25));
  tipslabel_->setFont(ui::Font::systemFont(12));
  tipslabel_->setBackgroundColor(ui::Color::clear());
  tipslabel_->setTextAlignment(ui::TextAlignment::Center);
  tipslabel_->setTextColor(chayue_detail::kBlue);
  tipslabel_->setText(ReviewListPages::countText(0));
  view()->addSubview(tipslabel_);

  std::weak_ptr<SVKETCSChayue> weak = self;
  pan_ = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock())
          alive->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
      });
  view()->addGestureRecognizer(pan_);
  // Created after the views because its replies use them. Until this line list_ is null and the
  // table's data source methods dereference it, so no earlier step may reload the table.
  list_ = TeacherReviewList::create(
      [weak](ReviewMode mode, TeacherReviewList::Event event, const std::string& error) {
        if (auto screen = weak.lock()) screen->listReplied(mode, event, error);
      });
  list_->loadFirst(ReviewMode::Reading);
}

void SVKETCSChayue::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (!mainTable_) return;
  mainTable_->reloadData();
  if (auto selected = mainTable_->indexPathForSelectedRow())
    mainTable_->deselectRowAtIndexPath(*selected, true);
  if (auto player = SVKECSXYY::shareSingleton()->myPlayer()) player->stop();
}

// Uses flag_ before flipping it. From true, the table stops taking touches, showMenu(true) slides
// this screen aside and flag_ becomes false; the next press runs the other way with
// showMenu(false). The drop-down closes in both cases.
void SVKETCSChayue::pressMenuBtn() {
  mainTable_->setUserInteractionEnabled(!flag_);
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
  closeDropDown();
}

void SVKETCSChayue::handlePan(ui::PanGestureRecognizer& pan) {
  const auto open = menuDrag_.follow(pan, view(), [](double startX, double lastX, double velocityX, double x) {
    return SVKEHelpAndSettingVC::dragEndsOpen(startX, lastX, velocityX, x,
                                              ui::Screen::mainScreen().bounds().size.width);
  });
  // No value means the drag has settled nothing yet. Once there is one, flag_ and the table's
  // touches are set as pressMenuBtn() would leave them, so after a drag that ends open the next
  // button press closes the menu.
  if (!open) return;
  flag_ = !*open;
  mainTable_->setUserInteractionEnabled(!*open);
}

// Registers this screen as the receiver before asking, so the counts have somewhere to go when
// they come. Without a menu nothing is asked.
void SVKETCSChayue::updateTheCount() {
  if (auto source = menu.lock()) {
    source->updateDelegate =
        std::static_pointer_cast<UpdateCountDelegate>(this->self<SVKETCSChayue>());
    source->loadNotMarkedCount();
  }
}

void SVKETCSChayue::updateTheCount(int reading, int mockExam) {
  reading_ = reading;
  mockExam_ = mockExam;
  if (label1_) {
    label1_->updateTheMessageCount(reading);
    label1_->setHidden(reading == 0);
  }
  if (label2_) {
    label2_->updateTheMessageCount(mockExam);
    label2_->setHidden(mockExam == 0);
  }
}

void SVKETCSChayue::listReplied(ReviewMode mode, TeacherReviewList::Event event,
                                const std::string& error) {
  // A reply of whatever kind brings the table back, failures included, since chooseMode() hides it
  // before its load.
  mainTable_->setHidden(false);
  using Event = TeacherReviewList::Event;
  if (event == Event::Page) {
    applyPage(mode);
    return;
  }
  if (event == Event::MarkedAll) {
    // tishi_ stays held after its overlay has been removed, so a reply later than 3 seconds just
    // writes to a label that is off the screen.
    if (tishi_) tishi_->setText(kMarkedAllText);
    updateTheCount();
    // The teacher may have switched modes while the marks were being posted; the bottom count then
    // belongs to the other mode and is left alone.
    if (mode == mode_) recount();
    mainTable_->reloadData();
    return;
  }
  if (event == Event::PageIgnored) return;
  if (wang_) {
    wang_->removeFromSuperview();
    wang_.reset();
  }
  alert(error);
}

void SVKETCSChayue::applyPage(ReviewMode mode) {
  if (wang_) {
    wang_->removeFromSuperview();
    wang_.reset();
  }
  const auto& pages = list_->pages(mode);
  const int n = list_->lastPageCount(mode);
  std::string tips = kLoadMoreText;
  ui::Size footer = lab_->frame().size;
  // A full page keeps the load-more text, and a shorter one ends the list. No rows at all, with no
  // groups held from earlier pages, gives the nothing-published text in a 360-point footer; an
  // empty page after earlier ones still gives the no-more text.
  if (n < ReviewListPages::kPageSize) {
    tips = kNoMoreText;
    footer = ui::Size(chayue_detail::kWidth, 40);
    if (n == 0 && pages.groups().empty()) {
      tips = kNothingPublishedText;
      footer = ui::Size(chayue_detail::kWidth, 360);
    }
  }
  // Saved before the mode check, because chooseMode() shows the saved text as soon as the mode is
  // picked.
  tipsOf(mode) = tips;
  // A reply for the other mode is kept for it and shown when it is chosen.
  if (mode != mode_) return;
  lab_->setFrame(ui::RectMake(0, 0, footer.width, footer.height));
  lab_->setText(tips);
  mainTable_->setTableFooterView(lab_);
  recount();
  stopLoadIndicator();
  xiala_->setText(kPullText);
  mainTable_->reloadData();
  // Scrolled after the reload, so the table never lays out rows the new page dropped.
  if (pages.pageindex() == 1) mainTable_->setContentOffset(ui::Point(0, 0));
  // Drops the 80-point top inset that a pull to refresh set, and leaves 50 points under the last
  // row, where the bottom button overlaps the table.
  mainTable_->setContentInset(ui::EdgeInsets{0, 0, 50, 0});
}

// Colours the button and its count by the shown mode's waiting works. At 0 the button only looks
// inactive; piyue() still takes the press and can answer that there is nothing to mark.
void SVKETCSChayue::recount() {
  const int count = list_->pages(mode_).waitingCount();
  const ui::Color colour = count > 0 ? chayue_detail::kBlue : chayue_detail::kLightGrey;
  tipslabel_->setTextColor(colour);
  piyueBtn_->setTitleColor(colour, ui::ControlStateNormal);
  tipslabel_->setText(ReviewListPages::countText(count));
}

// The spinner is made on first use and then moved: callers pass 90 for a pull, the screen height -
// 60 for a next page and half the view's height for a mode change.
void SVKETCSChayue::startLoadIndicator(double centreY) {
  if (!ac_) ac_ = MyIndicatorView::create(ui::RectMake(0, 0, 30, 30), nullptr);
  ac_->setFrame(ui::RectMake(chayue_detail::kWidth / 2 - 15, centreY - 15, 30, 30));
  view()->addSubview(ac_);
  ac_->startAnimating();
}

void SVKETCSChayue::stopLoadIndicator() {
  if (ac_) ac_->stopAnimating();
}

void SVKETCSChayue::alert(const std::string& message) {
  ui::AlertView::create("提示", message, nullptr, "确定")->show();
}

// A toggle: with selectState_ true it shows the drop-down, otherwise it removes it. The panel is
// built once and kept with its badges and tick, so later openings only add it to the view again.
void SVKETCSChayue::changeMode() {
  if (selectState_) {
    const double s = englishStatusShift();
    if (!selectv_) {
      auto self = this->self<SVKETCSChayue>();
      selectv_ = ui::View::create(ui::RectMake(70, 40 + s, 180, 80));
      selectv_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.8));
      selectv_->layer().setCornerRadius(4);
      readingEntry_ = ui::Button::create(ui::RectMake(40, 0, 100, 40));
      readingEntry_->setTitle("同步跟读", ui::ControlStateNormal);
      onTouchUpInside(readingEntry_, self, &SVKETCSChayue::tongbugendu);
      selectv_->addSubview(readingEntry_);
      mockExamEntry_ = ui::Button::create(ui::RectMake(40, 40, 100, 40));
      mockExamEntry_->setTitle("听说模考", ui::ControlStateNormal);
      onTouchUpInside(mockExamEntry_, self, &SVKETCSChayue::tingshuomoni);
      selectv_->addSubview(mockExamEntry_);
      auto session = SVKECSXYY::shareSingleton();
      label1_ = SVKESCountView::create(ui::RectMake(140, 10, 20, 20), 0);
      label2_ = SVKESCountView::create(ui::RectMake(140, 50, 20, 20), 0);
      selectv_->addSubview(label1_);
      selectv_->addSubview(label2_);
      updateTheCount(session->speakingNotMarkCount, session->simulationgNotMarkCount);
      checkImage_ = ui::ImageView::create(ui::Image::named("KEicon-right"));
      // Each entry is 40 points high, so the tick's y is 12 in the first and 40 + 12 = 52 in the
      // second.
      checkImage_->setFrame(ui::RectMake(20, mode_ == ReviewMode::Reading ? 12 : 52, 20, 20));
      selectv_->addSubview(checkImage_);
    }
    view()->addSubview(selectv_);
  } else if (selectv_) {
    selectv_->removeFromSuperview();
  }
  selectState_ = !selectState_;
}

// Sets the state instead of flipping it, so it can be called on a closed drop-down too;
// pressMenuBtn() depends on that.
void SVKETCSChayue::closeDropDown() {
  if (selectv_) selectv_->removeFromSuperview();
  selectState_ = true;
}

void SVKETCSChayue::chooseMode(ReviewMode mode) {
  if (list_->loading()) return;
  lab_->setText(tipsOf(mode));
  // Flipped, not set, so this method expects to be called from the open drop-down, where
  // selectState_ is false.
  selectState_ = !selectState_;
  auto session = SVKECSXYY::shareSingleton();
  const int waiting = mode == ReviewMode::Reading ? session->speakingNotMarkCount
                                                  : session->simulationgNotMarkCount;
  if (waiting == 0) litter_->setHidden(true);
  if (checkImage_)
    checkImage_->setFrame(ui::RectMake(20, mode == ReviewMode::Reading ? 12 : 52, 20, 20));
  // Must change before reload(): applyPage() compares a reply's mode with mode_, and the table
  // methods read their rows through it.
  mode_ = mode;
  if (selectv_) selectv_->removeFromSuperview();
  center_->setTitle(mode == ReviewMode::Reading ? "同步跟读" : "听说模考", ui::ControlStateNormal);
  mainTable_->setHidden(true);
  startLoadIndicator(view()->frame().size.height / 2);
  list_->reload(mode);
  recount();
}

void SVKETCSChayue::piyue() {
  if (list_->posting()) return;
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double s = englishStatusShift();
  // The cover lies over the list and buttons, so they get no taps while the message is up. It
  // leaves on the timer, after 3.0 * 1000 = 3000 ms, whether or not the reply has come.
  auto cover = ui::View::create(ui::RectMake(0, 0, chayue_detail::kWidth, bounds.size.height));
  auto box = ui::View::create(ui::RectMake(110, (bounds.size.height - s) / 2 - 50, 100, 100));
  box->setBackgroundColor(ui::Color::white(0.2));
  box->layer().setCornerRadius(10);
  auto face = ui::ImageView::create(nullptr);
  face->setFrame(ui::RectMake(20, 10, 60, 60));
  box->addSubview(face);
  tishi_ = ui::Label::create(ui::RectMake(0, 70, 100, 30));
  tishi_->setTextAlignment(ui::TextAlignment::Center);
  tishi_->setTextColor(ui::Color::white(1));
  tishi_->setFont(ui::Font::systemFont(12));
  tishi_->setBackgroundColor(ui::Color::clear());
  tishi_->setNumberOfLines(0);
  box->addSubview(tishi_);
  cover->addSubview(box);
  view()->addSubview(cover);
  overlay_ = cover;
  std::weak_ptr<ui::View> weakCover = cover;
  rt::performAfterDelay(
      cover, std::chrono::milliseconds(static_cast<int>(chayue_detail::kOverlaySeconds * 1000)),
      [weakCover] {
        if (auto alive = weakCover.lock()) alive->removeFromSuperview();
      });
  if (list_->markAll(mode_) == TeacherReviewList::MarkStart::Sent) {
    face->setImage(ui::Image::named("KEicon-face-01.png"));
    tishi_->setText(TeacherMarking::kMarking);
  } else {
    face->setImage(ui::Image::named("KEicon-face-02.png"));
    tishi_->setText(TeacherMarking::kNothingToMark);
  }
}

// The detail screen's onMarked leads here with the path that was tapped. Row 0 is the group's
// header, so row 3 in section 2 stands for group 2, entry 2.
void SVKETCSChayue::updateTheTable(ReviewMode mode, const ui::IndexPath& indexPath) {
  if (indexPath.row < 1) return;
  list_->markedOne(mode, static_cast<size_t>(indexPath.section),
                   static_cast<size_t>(indexPath.row - 1));
  mainTable_->reloadData();
  recount();
}

int SVKETCSChayue::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(list_->pages(mode_).groups().size());
}

int SVKETCSChayue::numberOfRowsInSection(ui::TableView&, int section) {
  const auto& groups = list_->pages(mode_).groups();
  if (section < 0 || static_cast<size_t>(section) >= groups.size()) return 0;
  return static_cast<int>(groups[static_cast<size_t>(section)].size()) + 1;
}

std::shared_ptr<ui::TableViewCell> SVKETCSChayue::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto& group = list_->pages(mode_).groups().at(static_cast<size_t>(indexPath.section));
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<SVKETCSChayueHeaderCell>(
        tableView.dequeueReusableCellWithIdentifier(SVKETCSChayueHeaderCell::kReuseIdentifier));
    if (!cell)
      cell = ui::TableViewCell::make<SVKETCSChayueHeaderCell>(
          ui::TableViewCellStyle::Default, SVKETCSChayueHeaderCell::kReuseIdentifier);
    // The header speaks for the whole group through its first work, so a group must not be empty
    // and its works should share endTime and className.
    const rt::Json& first = group.front();
    cell->upLabel()->setText(ReviewListPages::deadlineText(rt::valueForKey(first, "endTime")));
    cell->downLabel()->setText("  " + chayue_detail::textOf(first, "className"));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVKETCSKPCell>(
      tableView.dequeueReusableCellWithIdentifier(SVKETCSKPCell::kReuseIdentifier));
  if (!cell)
    cell = ui::TableViewCell::make<SVKETCSKPCell>(ui::TableViewCellStyle::Default,
                                                  SVKETCSKPCell::kReuseIdentifier);
  cell->setBackgroundColor(ui::Color::white(1));
  const rt::Json& row = group.at(static_cast<size_t>(indexPath.row - 1));
  // The two modes' rows use different keys: reading has workName, completeCount and stuCount,
  // while mock exams have bookName, chapterName, completeNumber and publishNumber. With 12 of 40
  // complete, the right label reads "12/40".
  const bool reading = mode_ == ReviewMode::Reading;
  cell->leftLabel()->setText(reading ? chayue_detail::textOf(row, "workName")
                                     : chayue_detail::textOf(row, "bookName") + "\n" +
                                           chayue_detail::textOf(row, "chapterName"));
  cell->rightLabel()->setText(
      std::to_string(chayue_detail::integerOf(row, reading ? "completeCount" : "completeNumber")) +
      "/" + std::to_string(chayue_detail::integerOf(row, reading ? "stuCount" : "publishNumber")));
  const ui::Color colour =
      chayue_detail::integerOf(row, "status") != 0 ? chayue_detail::kGrey : ui::Color::black();
  // Set for both states, because a reused cell keeps the colour of the row it showed before.
  cell->leftLabel()->setTextColor(colour);
  cell->rightLabel()->setTextColor(colour);
  return cell;
}

std::optional<double> SVKETCSChayue::heightForRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& indexPath) {
  return indexPath.row == 0 ? SVKETCSChayueHeaderCell::kHeight : SVKETCSKPCell::kHeight;
}

void SVKETCSChayue::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // With the drop-down open, a tap only closes it and opens no work.
  if (!selectState_) {
    if (selectv_) selectv_->removeFromSuperview();
    selectState_ = !selectState_;
    return;
  }
  if (indexPath.row < 1) return;
  const auto& groups = list_->pages(mode_).groups();
  if (static_cast<size_t>(indexPath.section) >= groups.size()) return;
  const rt::Json& row =
      groups[static_cast<size_t>(indexPath.section)].at(static_cast<size_t>(indexPath.row - 1));
  std::weak_ptr<SVKETCSChayue> weak = this->self<SVKETCSChayue>();
  const ReviewMode mode = mode_;
  auto detail =
      ui::makeScreen(TeacherReviewDetailInputs::kDetail, [&](TeacherReviewDetailInputs& inputs) {
        inputs.detail = row;
        inputs.currentPage = mode == ReviewMode::Listening;
        inputs.indexPath = indexPath;
        if (mode == ReviewMode::Reading) inputs.nType = chayue_detail::integerOf(row, "ntype");
        // The detail reports a mark later, when the list may be gone or in the other mode, so the
        // list is held weakly and the mode comes from the detail's own argument.
        inputs.onMarked = [weak](bool mockExam, const ui::IndexPath& path) {
          if (auto list = weak.lock())
            list->updateTheTable(mockExam ? ReviewMode::Listening : ReviewMode::Reading, path);
        };
      });
  if (!detail) return;
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void SVKETCSChayue::scrollViewDidScroll(ui::ScrollView&) {
  if (!selectState_) closeDropDown();
}

void SVKETCSChayue::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (list_->loading()) return;
  const double y = scrollView.contentOffset().y;
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  if (y < -kPullDistance) {
    xiala_->setText(kRefreshingText);
    startLoadIndicator(90);
    // Holds the list 80 points down so that the spinner has room; applyPage() takes this inset
    // away again.
    mainTable_->setContentInset(ui::EdgeInsets{80, 0, 0, 0});
    updateTheCount();
    list_->reload(mode_);
    return;
  }
  const auto& pages = list_->pages(mode_);
  // The offset that counts as the end is estimated from 67 points per group and 1200 per page, not
  // measured. With 3 groups, page 1 and a 500-point table it is 201 + 1200 - 500 + 50 = 951, and a
  // drag released at 951 or beyond asks for the next page.
  const double end = std::floor(67.0 * static_cast<double>(pages.groups().size()) +
                                1200.0 * pages.pageindex() - mainTable_->frame().size.height + 50);
  if (y >= end) {
    mainTable_->setContentInset(ui::EdgeInsets{0, 0, 50, 0});
    mainTable_->setHidden(false);
    updateTheCount();
    startLoadIndicator(bounds.size.height - 60);
    list_->loadNext(mode_);
  }
}
