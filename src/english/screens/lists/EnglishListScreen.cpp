/*
 * Drives a two-tab homework table that is loaded page by page. Loading, reloading and load-more
 * each obtain a page request from list_, send it through request(), and get the answer back in
 * handle(), which stores it in list_ before it touches the views. The table callbacks then read
 * the groups of the tab in status_: row 0 is the group's header, works start at row 1, and the
 * last group has one extra row for loading more. Several callbacks index the groups without a
 * check, so the table must be reloaded whenever list_ or status_ changes its rows. playingButton_
 * marks the one voice button in use, and subclasses supply the drawing and the actions of a work
 * row.
 */
#include "english/screens/lists/EnglishListScreen.h"

#include <algorithm>

#include <cmath>

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

const ui::Color kGrey = ui::Color::rgb255(236, 236, 236);
constexpr double kTabHeight = 40;

}  // namespace

std::string EnglishListScreen::deadlineText(const rt::Json& endTime, const char* pattern) {
  rt::DateFormatter formatter(pattern);
  // The division is on integers and drops the milliseconds: 1700000000999 becomes 1700000000
  // seconds.
  return formatter.stringFromDate(rt::Date(static_cast<double>(rt::longLongValue(endTime) / 1000)));
}

// Measures with a label that is never shown, 300 points wide and with no line limit, so long text
// wraps. Only the text's part is rounded up: a text height of 35.8 with an initial height of 68
// gives 104.
double EnglishListScreen::validateTheHeightWithText(const std::string& text, double fontSize, double initialHeight) {
  auto label = ui::Label::create(ui::RectMake(0, 0, 300, 0));
  label->setFont(ui::Font::systemFont(fontSize));
  label->setNumberOfLines(0);
  label->setText(text);
  return initialHeight + std::ceil(label->sizeThatFits(ui::Size{300, 0}).height);
}

void EnglishListScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<EnglishListScreen>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  view()->setBackgroundColor(kGrey);
  titleView_ = EnglishTitleBar::create(listTitle(), EnglishTitleBar::Left::Menu, screen.width);
  onTouchUpInside(titleView_->leftButton(), self, &EnglishListScreen::pressMenu);
  view()->addSubview(titleView_);
  double top = titleView_->frame().size.height;

  // The lambda captures top by reference and reads it when called, so both tabs must be made
  // before top moves down by the tab height.
  auto tab = [&](const char* title, double x) {
    auto button = ui::Button::create(ui::RectMake(x, top, screen.width / 2, kTabHeight));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(75, 146, 238), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::white(1));
    view()->addSubview(button);
    return button;
  };
  unOverTimeBtn_ = tab(kInTimeTitle, 0);
  overTimeBtn_ = tab(kOverdueTitle, screen.width / 2);
  onTouchUpInside(unOverTimeBtn_, self, &EnglishListScreen::refreshUnOverTime);
  onTouchUpInside(overTimeBtn_, self, &EnglishListScreen::refreshOverTime);
  arrowImage_ = ui::ImageView::create(ui::Image::named("KEicon_cur"));
  view()->addSubview(arrowImage_);
  // Needs both tab buttons and the arrow, so it comes after all three exist.
  placeMarker();
  top += kTabHeight;

  // The table and the notice share this frame, so either can stand in for the other without a
  // change of layout.
  const ui::Rect body = ui::RectMake(0, top, screen.width, screen.height - top);
  tableView_ = ui::TableView::create(body);
  tableView_->setBackgroundColor(kGrey);
  // These identifiers must match the ones cellForRowAtIndexPath dequeues; its casts to SVKESCell
  // rely on this registration.
  tableView_->registerClass<SVKESCell>("subCell");
  tableView_->registerClass<SVKESCell>("mainCell");
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  // setFlag may have run before the view loaded, so the table takes the current flag_ and not a
  // fixed value.
  tableView_->setUserInteractionEnabled(flag_);
  view()->addSubview(tableView_);

  tipsView_ = ui::View::make<ui::View>(body);
  tipsView_->setBackgroundColor(kGrey);

  // The side menu is also uncovered by dragging the list aside.
  pan_ = ui::GestureRecognizer::make<ui::PanGestureRecognizer>(
      this, [weak = std::weak_ptr<EnglishListScreen>(self)](ui::GestureRecognizer& recognizer) {
        if (auto alive = weak.lock()) alive->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
      });
  // The recognizer sits on the whole view, not on the table, so a drag still works while the
  // notice hides the table or the table's touches are off.
  view()->addGestureRecognizer(pan_);
  tipsLabel_ = ui::Label::create(ui::RectMake(20, 40, screen.width - 40, 80));
  tipsLabel_->setNumberOfLines(0);
  tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipsLabel_->setFont(ui::Font::systemFont(15));
  tipsView_->addSubview(tipsLabel_);
  tipsView_->setHidden(true);
  auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak = std::weak_ptr<EnglishListScreen>(self)](ui::GestureRecognizer&) {
        if (auto alive = weak.lock()) alive->refresh();
      });
  tipsView_->addGestureRecognizer(tap);
  view()->addSubview(tipsView_);

  // One cell is kept for the whole life of the view and is not dequeued, so loadNextPage and
  // handle can change its text directly without asking the table for it.
  loadMoreCell_ = ui::TableViewCell::make<SVKESCell>(ui::TableViewCellStyle::Default, "loadMore");
  loadMoreCell_->setFrame(ui::RectMake(0, 0, screen.width, 30));
  loadMoreCell_->setState(6);
  loadMoreCell_->layoutTheSubviews();
  loadMoreCell_->setBackgroundColor(kGrey);
  loadMoreCell_->titleLabel()->setText(kLoadMore);
  // The container asks the read-aloud list itself; the mock exams load with their view.
  if (kind_ == HomeworkPagedList::Kind::MockExam) loading();
}

void EnglishListScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  if (tableView_)
    if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
}

void EnglishListScreen::placeMarker() {
  // The tab methods are public and may run before viewDidLoad, when there is no arrow or button to
  // place.
  if (!arrowImage_) return;
  const auto& button = status_ == HomeworkTab::InTime ? unOverTimeBtn_ : overTimeBtn_;
  const ui::Rect f = button->frame();
  // Centres the 12 by 6 arrow on the button's bottom edge. On a width of 320 each tab is 160 wide,
  // so the arrow's x is 74 for the first tab and 234 for the second.
  arrowImage_->setFrame(ui::RectMake(f.origin.x + f.size.width / 2 - 6, f.origin.y + f.size.height - 6, 12, 6));
}

void EnglishListScreen::loading() { request(list_.firstPage(status_)); }

void EnglishListScreen::refresh() { loading(); }

void EnglishListScreen::requestAgain() {
  SVKECSXYY::shareSingleton()->status = 1;
  request(list_.everythingAgain(status_));
}

void EnglishListScreen::refreshUnOverTime() {
  // A press on the tab already shown is ignored, so it causes no second request.
  if (status_ != HomeworkTab::Overdue) return;
  // status_ must change first, because the marker, the table callbacks and the request all read
  // it. The reload then shows what list_ already holds for this tab while its first page is
  // fetched.
  status_ = HomeworkTab::InTime;
  placeMarker();
  if (tableView_) tableView_->reloadData();
  refresh();
}

void EnglishListScreen::refreshOverTime() {
  if (status_ != HomeworkTab::InTime) return;
  status_ = HomeworkTab::Overdue;
  placeMarker();
  // Without this reload the table would keep the other tab's sections and rows, and its index
  // paths would be looked up in the wrong groups.
  if (tableView_) tableView_->reloadData();
  refresh();
}

void EnglishListScreen::request(const HomeworkPageRequest& page) {
  auto manager = english::HomeworkManager::current();
  if (!manager) return;
  // The reply may come after the screen is gone, hence the weak pointer. The page is captured by
  // value so that handle knows which tab was asked for, whatever tab is shown by then.
  std::weak_ptr<EnglishListScreen> weak = this->self<EnglishListScreen>();
  manager->fetchPage(kind_, page, [weak, page](const english::HomeworkPageOutcome& outcome) {
    if (auto screen = weak.lock()) screen->handle(page, outcome);
  });
}

void EnglishListScreen::handle(const HomeworkPageRequest& page, const english::HomeworkPageOutcome& outcome) {
  using Kind = english::HomeworkPageOutcome::Kind;
  // The pupil may switch tabs while a request is under way. An in-time reply that arrives with the
  // overdue tab open still goes into list_, but the table, notice and load-more text are left
  // alone.
  const bool shown = page.tab == status_;
  if (outcome.kind == Kind::Failed) {
    // The failure is recorded before the early return, so it reaches list_ for a hidden tab too.
    list_.applyFailure(page);
    if (!shown || !tableView_) return;
    // Code 2 is a time-out and code 1 a missing connection. Other codes raise no alert and go
    // straight to the notice.
    const char* text = outcome.errorCode == 2 ? kTimeOut : outcome.errorCode == 1 ? kNoConnection : nullptr;
    if (text) {
      // One failure alert at a time.
      if (netAlert_ && netAlert_->isVisible()) return;
      netAlert_ = ui::AlertView::create("", text, std::static_pointer_cast<ui::AlertViewDelegate>(
                                                      this->self<EnglishListScreen>()),
                                        "OK");
      netAlert_->show();
    }
    // Takes back the loading text that loadNextPage may have set.
    loadMoreCell_->titleLabel()->setText(kLoadMore);
    showNotice(kFailedNotice);
    return;
  }
  if (outcome.kind == Kind::NoList) {
    if (list_.applyNoList(page) && shown && tableView_)
      showNotice(page.tab == HomeworkTab::InTime ? kNoInTime : kNoOverdue);
  } else if (list_.applyRows(page, outcome.rows) && !outcome.rows.empty()) {
    // The condition above stores the rows before it tests for emptiness. An empty page therefore
    // skips this block, but still reaches the reload below, where numberOfSectionsInTableView can
    // put up the empty-tab notice.
    if (shown) hideNotice();
    // Posted for in-time rows even when the other tab is showing, since the stored rows changed
    // either way.
    if (page.tab == HomeworkTab::InTime) rt::NotificationCenter::defaultCenter().postNotificationName("refreshCountView");
  }
  if (!shown || !tableView_) return;
  loadMoreCell_->titleLabel()->setText(list_.isFinished(status_) ? kAllLoaded : kLoadMore);
  tableView_->reloadData();
}

// Pairs with hideNotice so that the notice and the table are not visible together. Both use the
// views unchecked, so callers make sure the view has loaded.
void EnglishListScreen::showNotice(const std::string& text) {
  tipsLabel_->setText(text);
  tipsView_->setHidden(false);
  tableView_->setHidden(true);
}

void EnglishListScreen::hideNotice() {
  tipsView_->setHidden(true);
  tableView_->setHidden(false);
}

void EnglishListScreen::loadNextPage() {
  auto next = list_.nextPage(status_);
  // No next page means nothing is sent, and the row keeps its text.
  if (!next) return;
  loadMoreCell_->titleLabel()->setText(kLoadingMore);
  request(*next);
}

void EnglishListScreen::pressMenu() {
  // The delegate gets the state from before the press, so flag_ is flipped afterwards. Only the
  // table loses its touches while aside; the menu button must stay live to bring it back.
  if (auto delegate = delegate_.lock()) delegate->showMenu(flag_);
  flag_ = !flag_;
  if (tableView_) tableView_->setUserInteractionEnabled(flag_);
}

void EnglishListScreen::stopTheVideo() {
  auto session = SVKECSXYY::shareSingleton();
  auto playing = playingButton_.lock();
  // The audio session is shared, so it is stopped only if it is playing for this list's button; a
  // sound started elsewhere goes on.
  if (playing && session->playButton() == playing) session->audio_stop();
  if (playing) playing->setImage(ui::Image::named(kRestingImage), ui::ControlStateNormal);
  // Clearing this also cancels a voice still being fetched: playVoice's reply finds another
  // button, or none, and drops the bytes.
  playingButton_.reset();
}

int EnglishListScreen::numberOfSectionsInTableView(ui::TableView&) {
  const auto& groups = list_.groups(status_);
  // Counting the sections also puts up the empty-tab notice. It waits while a load is running, and
  // the isHidden test keeps a notice already shown, such as the one for a failure, from being
  // replaced.
  if (groups.empty() && tipsView_ && tipsView_->isHidden() && !list_.isLoading(status_))
    showNotice(status_ == HomeworkTab::InTime ? kNoInTime : kNoOverdue);
  return static_cast<int>(groups.size());
}

int EnglishListScreen::numberOfRowsInSection(ui::TableView&, int section) {
  const auto& groups = list_.groups(status_);
  // One header plus the works, and one more row in the last section. Groups of 3 and 2 works give
  // 4 rows each: 1 + 3, and 1 + 2 + 1.
  const int rows = 1 + static_cast<int>(groups[static_cast<std::size_t>(section)].size());
  return section + 1 == static_cast<int>(groups.size()) ? rows + 1 : rows;
}

const rt::Json& EnglishListScreen::rowOfCell(const SVKESCell& cell) const {
  // Static, because the method returns a reference and the null value has to outlive the call.
  static const rt::Json none;
  if (!tableView_) return none;
  auto path = tableView_->indexPathForCell(
      std::static_pointer_cast<ui::TableViewCell>(std::const_pointer_cast<rt::Object>(cell.shared_from_this())));
  // Row 0 is the header and has no work of its own, so table row 1 maps to index 0 of the group.
  if (!path || path->row < 1) return none;
  return list_.rowAt(status_, static_cast<std::size_t>(path->section), static_cast<std::size_t>(path->row - 1));
}

std::optional<double> EnglishListScreen::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto& groups = list_.groups(status_);
  const auto& group = groups[static_cast<std::size_t>(path.section)];
  if (path.row == 0) {
    const rt::Json& first = group[0];
    // Only a text message needs measuring. Voice and missing messages use the subclass's fixed
    // height.
    if (messageType(first) == 0) return validateTheHeightWithText(messageText(first), 15, 68);
    return plainHeaderHeight();
  }
  // In a group of 2, rows 1 and 2 are works and row 3 is the load-more row. This test must come
  // before the lookup below, which would otherwise run past the group.
  if (path.row > static_cast<int>(group.size())) return 30.0;
  const rt::Json& row = group[static_cast<std::size_t>(path.row - 1)];
  // An expanded row is 40 points taller, which makes room for its buttons.
  return list_.isShown(status_, list_.rowId(row)) ? 100.0 : 60.0;
}

std::shared_ptr<ui::TableViewCell> EnglishListScreen::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& path) {
  const auto& group = list_.groups(status_)[static_cast<std::size_t>(path.section)];
  auto self = this->self<EnglishListScreen>();
  if (path.row > static_cast<int>(group.size())) {
    loadMoreCell_->titleLabel()->setText(list_.isFinished(status_) ? kAllLoaded : kLoadMore);
    return loadMoreCell_;
  }
  if (path.row == 0) {
    auto cell = std::static_pointer_cast<SVKESCell>(tableView.dequeueReusableCellWithIdentifier("subCell"));
    cell->setState(1);
    cell->layoutTheSubviews();
    cell->setClipsToBounds(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->delegate = std::static_pointer_cast<OpenVideoDelegate>(self);
    const rt::Json& first = group[0];
    cell->timeLabel()->setText(deadlineText(rt::valueForKey(first, "endTime")) + " 截止");
    cell->tipsLabel()->setText(kTips);
    const int type = messageType(first);
    // The cell may have served another group before, so the label and the voice button are set for
    // every message type, not only when they are shown.
    cell->remarkLabel()->setHidden(type == 1);
    cell->remarkLabel()->setText(type == 0 ? messageText(first) : std::string(kNoMessage));
    cell->videoBtn()->setHidden(type != 1);
    // A reload redraws the header, so the playing picture is worked out again from playingButton_.
    const bool playing = type == 1 && playingButton_.lock() == cell->videoBtn();
    cell->videoBtn()->setImage(ui::Image::named(playing ? kPlayingImage : kRestingImage), ui::ControlStateNormal);
    return cell;
  }
  auto cell = std::static_pointer_cast<SVKESCell>(tableView.dequeueReusableCellWithIdentifier("mainCell"));
  cell->setState(2);
  cell->layoutTheSubviews();
  // The buttons below the first 60 points belong to an expanded row only;
  // drawn on a collapsed one they would cover the next row.
  cell->setClipsToBounds(true);
  cell->setBackgroundColor(ui::Color::white(1));
  cell->remarkLabel()->setHidden(true);
  cell->doHomeWorkDelegate = std::static_pointer_cast<DoHomeWorkDelegate>(self);
  const rt::Json& row = group[static_cast<std::size_t>(path.row - 1)];
  drawWorkRow(*cell, row);
  // Runs after drawWorkRow, which may show buttons of its own choice; on a collapsed row the
  // hiding has to come last.
  if (!list_.isShown(status_, list_.rowId(row)))
    for (const auto& button : {cell->doBtn(), cell->checkBtn(), cell->reDoBtn()}) button->setHidden(true);
  return cell;
}

void EnglishListScreen::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& path) {
  // Comes before any branch, so a tap on a header or the load-more row silences the voice as well.
  stopTheVideo();
  tableView.deselectRowAtIndexPath(path, true);
  const auto& groups = list_.groups(status_);
  if (static_cast<std::size_t>(path.section) >= groups.size() || path.row == 0) return;
  const auto& group = groups[static_cast<std::size_t>(path.section)];
  if (path.row > static_cast<int>(group.size())) return loadNextPage();
  // A copy, because openFromRow is the subclass's code and may change the list that a reference
  // would point into.
  const rt::Json row = group[static_cast<std::size_t>(path.row - 1)];
  if (openFromRow(row)) return;
  // Reached only if the subclass did not handle the tap. The reload makes the table ask for the
  // height again, which moves between 60 and 100.
  list_.toggleShow(status_, list_.rowId(row));
  tableView.reloadData();
}

void EnglishListScreen::openVideo(SVKESCell& cell) {
  auto button = cell.videoBtn();
  auto path = tableView_ ? tableView_->indexPathForCell(std::static_pointer_cast<ui::TableViewCell>(cell.shared_from_this()))
                        : std::nullopt;
  // The cell may no longer have a place in the table, and then there is no group to take a voice
  // from.
  if (!path) return;
  // The message is read from the group's first work, the same one the header is drawn from.
  const rt::Json& first = list_.rowAt(status_, static_cast<std::size_t>(path->section), 0);
  playVoice(button, english::HomeworkManager::validateVideoFile(messageText(first)));
}

void EnglishListScreen::playVoice(const std::shared_ptr<ui::Button>& button, const std::string& address) {
  // The button is claimed before its sound arrives, so a second press during the fetch cancels it
  // just as it stops a playing voice.
  if (playingButton_.lock() == button) return stopTheVideo();
  stopTheVideo();
  auto manager = english::HomeworkManager::current();
  if (!manager) return;
  // Set after stopTheVideo, which clears it, and before the fetch, whose reply compares against
  // it.
  playingButton_ = button;
  std::weak_ptr<EnglishListScreen> weak = this->self<EnglishListScreen>();
  std::weak_ptr<ui::Button> weakButton = button;
  manager->fetchAudio(address, [weak, weakButton](const std::optional<std::string>& bytes) {
    auto screen = weak.lock();
    auto button = weakButton.lock();
    // If A is pressed and then B before A's bytes arrive, playingButton_ is B, so A's reply is
    // dropped and cannot play over B.
    if (!screen || !button || screen->playingButton_.lock() != button) return;
    // Missing bytes and a failed start share one way out. The test for bytes stands first so that
    // an empty optional is not read.
    if (!bytes || !SVKECSXYY::shareSingleton()->audio_Play(button, ui::Image::named(kPlayingImage), *bytes)) {
      screen->playingButton_.reset();
      button->setImage(ui::Image::named(kRestingImage), ui::ControlStateNormal);
      screen->showAlert("提示", "留言地址错误", "确定");
    }
  });
}

void EnglishListScreen::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  ui::AlertView::create(title, message, std::static_pointer_cast<ui::AlertViewDelegate>(this->self<EnglishListScreen>()),
                        button)
      ->show();
}

bool EnglishListScreen::dragEndsOpen(double startX, double lastX, double x, double width) {
  // On a width of 320 a rightward drag opens from x 64; a leftward one stays open from about
  // 213.3, so 213 closes and 214 does not. Equal positions take the second rule.
  return startX < lastX ? x >= width / 5 : x >= width * 2 / 3;
}

void EnglishListScreen::handlePan(ui::PanGestureRecognizer& pan) {
  auto screenView = view();
  const auto open = menuDrag_.follow(pan, screenView, [&](double startX, double lastX, double, double x) {
    return dragEndsOpen(startX, lastX, x, screenView->frame().size.width);
  });
  // Without a result the drag has not settled, so flag_ and the table's touches stay as they are.
  if (!open) return;
  flag_ = !*open;
  if (tableView_) tableView_->setUserInteractionEnabled(flag_);
}

void EnglishListScreen::toDo(SVKESCell& cell) {
  // Copied so that the row stays valid if doRow changes the list. A null row means the cell has no
  // work at its position, and the press is ignored; toCheck and toReDo follow the same rule.
  const rt::Json row = rowOfCell(cell);
  if (!row.is_null()) doRow(row);
}

void EnglishListScreen::toCheck(SVKESCell& cell) {
  const rt::Json row = rowOfCell(cell);
  // The cell goes along with the row, so the subclass can work with the views of the row that was
  // pressed.
  if (!row.is_null()) checkRow(cell, row);
}

void EnglishListScreen::toReDo(SVKESCell& cell) {
  const rt::Json row = rowOfCell(cell);
  if (!row.is_null()) reDoRow(row);
}
