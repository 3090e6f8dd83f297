/*
 * Runs the load-more footer of a table and decides when scrolling asks for the next page. Two
 * flags steer it: didloadMoreDataRequest_ is true while a cycle runs, and didHaveMoreData_, when
 * true, stops paging. scrollViewDidScroll starts a cycle only when both are false;
 * loadMoreDadaFinishedWithType ends it and sets the flags and the footer's look from the code it
 * gets. viewDidLoad must have built the texts and the footer first: until then scrolling starts no
 * cycle and look changes do nothing.
 */
#include "common/base/SVRefreshAndLoadMoreViewController.h"

#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Screen.h"

void SVRefreshAndLoadMoreViewController::init() {
  SVBaseRefreshViewController::init();
  moreTextDataArray_.clear();
}

void SVRefreshAndLoadMoreViewController::viewDidLoad() {
  SVBaseRefreshViewController::viewDidLoad();
  loadBaseData();
  loadBaseview();
}

void SVRefreshAndLoadMoreViewController::loadBaseData() {
  moreTextDataArray_.push_back("正在加载...");
  moreTextDataArray_.push_back("没有更多内容");
  moreTextDataArray_.push_back("加载失败，点击重新加载");
}

void SVRefreshAndLoadMoreViewController::loadBaseview() {
  tableLoadMoreView_ = ui::View::create({{0, 0}, {320, 30}});
  tableLoadMoreView_->setBackgroundColor(ui::Color::clear());
  tableLoadMoreView_->setUserInteractionEnabled(false);
  // The footer keeps this handler and the screen keeps the footer, so the handler holds the screen
  // weakly; a strong pointer would form a cycle that keeps both alive.
  auto self = std::weak_ptr<SVRefreshAndLoadMoreViewController>(
      std::static_pointer_cast<SVRefreshAndLoadMoreViewController>(shared_from_this()));
  tableLoadMoreView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      nullptr, [self](ui::GestureRecognizer&) {
        if (auto screen = self.lock()) screen->resendMoreDataRequest();
      }));

  const double tableWidth = tableView()->frame().size.width;
  auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  // Spinner (40) and label (80) are centred as one 120-wide group: in a 320-wide table the spinner
  // starts at 100 and the label at 140.
  indicator->setFrame({{(tableWidth - 120) / 2, 0}, {40, 28}});
  indicator->setHidesWhenStopped(false);
  indicator->startAnimating();
  // indicator() and label() find these views by position with an unchecked cast, so the spinner
  // must be added before the label.
  tableLoadMoreView_->addSubview(indicator);

  auto label = ui::Label::create({{indicator->frame().origin.x + indicator->frame().size.width, 0}, {80, 28}});
  label->setFont(ui::Font::systemFont(15));
  label->setTextColor(ui::Color::gray());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setBackgroundColor(ui::Color::clear());
  label->setText("正在加载...");
  tableLoadMoreView_->addSubview(label);
}

void SVRefreshAndLoadMoreViewController::refreshRequest() {
  SVBaseRefreshViewController::refreshRequest();
  // A cycle still under way keeps didloadMoreDataRequest_ set, so paging resumes only after that
  // cycle has finished.
  didHaveMoreData_ = false;
}

void SVRefreshAndLoadMoreViewController::loadMoreDadaRequest() {
  // Set first so that further scroll events at the end of the content start no second cycle; only
  // loadMoreDadaFinishedWithType clears it.
  didloadMoreDataRequest_ = true;
  changeLoadMoreDataViewWithType(kLoadMorePage);
}

void SVRefreshAndLoadMoreViewController::loadMoreDadaFinishedWithType(int type) {
  auto table = tableView();
  if (table->frame().size.height > table->contentSize().height) {
    table->setTableFooterView(nullptr);
  } else if (!table->tableFooterView()) {
    table->setTableFooterView(tableLoadMoreView_);
  }
  didloadMoreDataRequest_ = false;
  // Any other code leaves didHaveMoreData_ as it was, though the cycle still ends.
  if (type == kLoadMoreNoMore || type == kLoadMoreFailed) {
    didHaveMoreData_ = true;
  } else if (type == kLoadMorePage) {
    didHaveMoreData_ = false;
  }
  changeLoadMoreDataViewWithType(type);
}

std::shared_ptr<ui::ActivityIndicatorView> SVRefreshAndLoadMoreViewController::indicator() const {
  return std::static_pointer_cast<ui::ActivityIndicatorView>(tableLoadMoreView_->subviews().at(0));
}

std::shared_ptr<ui::Label> SVRefreshAndLoadMoreViewController::label() const {
  return std::static_pointer_cast<ui::Label>(tableLoadMoreView_->subviews().at(1));
}

void SVRefreshAndLoadMoreViewController::showLoadingLook() {
  auto spinner = indicator();
  spinner->setHidden(false);
  spinner->startAnimating();
  // showTextLook stretches the label over the whole footer, so both frames are set again here,
  // from the table's present width.
  spinner->setFrame({{(tableView()->frame().size.width - 120) / 2, 0}, {40, 28}});
  auto text = label();
  text->setText(moreTextDataArray_.at(0));
  text->setFrame({{spinner->frame().origin.x + spinner->frame().size.width, 0}, {80, 28}});
  text->setTextAlignment(ui::TextAlignment::Left);
  tableLoadMoreView_->setUserInteractionEnabled(false);
}

void SVRefreshAndLoadMoreViewController::showTextLook(std::size_t textIndex, bool tappable) {
  auto spinner = indicator();
  spinner->stopAnimating();
  spinner->setHidden(true);
  auto text = label();
  text->setText(moreTextDataArray_.at(textIndex));
  text->setFrame(tableLoadMoreView_->bounds());
  text->setTextAlignment(ui::TextAlignment::Center);
  tableLoadMoreView_->setUserInteractionEnabled(tappable);
}

void SVRefreshAndLoadMoreViewController::changeLoadMoreDataViewWithType(int type) {
  // The looks read texts 0 to 2 with at(), which throws when an index is missing.
  if (!tableLoadMoreView_ || moreTextDataArray_.size() < 3) return;
  switch (type) {
    case kLoadMorePage:
      showLoadingLook();
      break;
    case kLoadMoreNoMore:
      showTextLook(1, false);
      break;
    case kLoadMoreFailed:
      showTextLook(2, true);
      break;
    default:
      break;
  }
}

void SVRefreshAndLoadMoreViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  SVBaseRefreshViewController::scrollViewDidScroll(scrollView);
  auto table = tableView();
  if (!table || &scrollView != table.get() || !tableLoadMoreView_) return;
  const double frameHeight = table->frame().size.height;
  if (frameHeight <= table->contentSize().height && !table->tableFooterView())
    table->setTableFooterView(tableLoadMoreView_);
  if (frameHeight > table->contentSize().height) return;
  const double screenHeight = ui::Screen::mainScreen().bounds().size.height;
  // With content 1000 high and a screen of 480, a cycle can start once the offset reaches 584,
  // since 584 + 480 - 64 = 1000.
  if (table->contentSize().height > table->contentOffset().y + screenHeight - 64) return;
  if (!didloadMoreDataRequest_ && !didHaveMoreData_) loadMoreDadaRequest();
}
