/*
 * Shows one post and its comments in a table of two sections: section 0 holds the post's row,
 * section 1 one row for each entry of comments_. viewDidLoad builds the table, the bubble and the
 * input bar and starts the first load; loadPage sends the request and onPage merges the answer
 * into comments_. Each change of comments_ is followed by a table update and then
 * layoutBackground, in that order, because the bubble is measured from the table's content.
 * Measuring the post's row also stores backgroundOffset_, which layoutBackground depends on.
 */
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"

#include <algorithm>
#include <set>

#include "common/coretext/SVFZCoreTextText.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/voice/SVFDPlayAudioView.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/screens/classcircle/SVCZCommentCell.h"
#include "friendzone/screens/classcircle/SVCZCommentMainCell.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace {

using friendzone::ClassCircleManager;

}  // namespace

// Both views are still null when viewDidLoad never ran. Clearing their delegates leaves a view
// that outlives the screen nothing to call back.
SVCZCommentViewController::~SVCZCommentViewController() {
  if (table_) table_->setSvDelegate(nullptr);
  if (inputView_) inputView_->setDelegate(nullptr);
}

void SVCZCommentViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCZCommentViewController>();
  setBarTitle("详情");
  setBarLeftTarget(self, &SVCZCommentViewController::back);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The table fills the space between the 64 points on top and the 38-point input bar: on a screen
  // 568 high it is 466 high and ends at 530, where the bar begins.
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64 - 38),
                                                 ui::TableViewStyle::Plain);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->registerClass<SVCZCommentCell>(SVCZCommentCell::kIdentifier);
  // The post's row is registered under the base cell's identifier, and cellForRowAtIndexPath must
  // dequeue it by that same one.
  table_->registerClass<SVCZCommentMainCell>(SVCZMainCell::kIdentifier);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);
  auto bubble = ui::Image::named(kBackgroundImage);
  background_ = ui::ImageView::create(bubble ? bubble->resizableImage({20, 50, 0, 0}) : nullptr);
  background_->setFrame(ui::RectMake(0, 0, table_->bounds().width(), 0));
  background_->setHidden(true);
  table_->insertSubview(background_, 0);

  inputView_ = SVFZCommentInputView::createWithBottomBarFrame(ui::RectMake(0, screen.height() - 38, 320, 38));
  inputView_->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(self));
  inputView_->setBarPlaceHolder(kPlaceholder);
  view()->addSubview(inputView_);

  // The reload comes before the background is placed, since the bubble's position and height
  // derive from the measured rows.
  table_->reloadData();
  layoutBackground();
  table_->showLoading();
  loadPage(false);
}

// With a post row of 200 the offset is 190. Without comments the content is 200 high, which leaves
// 10, so the bubble is hidden; a comment row of 52 makes it 62, above the minimum of 44, and it
// shows. The clamp to 0 keeps the frame from getting a negative height.
void SVCZCommentViewController::layoutBackground() {
  if (!background_ || !table_) return;
  const double height = table_->contentSize().height - backgroundOffset_;
  background_->setFrame(ui::RectMake(10, backgroundOffset_, table_->bounds().width() - 20, std::max(0.0, height)));
  background_->setHidden(height <= kBackgroundMinimum);
  table_->sendSubviewToBack(background_);
}

void SVCZCommentViewController::back() {
  SVFDPlayAudioView::clear();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The page number is derived from comments_ and not stored, so a failed request is simply repeated
// by the next pull. The division drops the remainder: 20 comments ask for page 3, while 13 ask for
// page 2 again.
void SVCZCommentViewController::loadPage(bool loadMore) {
  auto* manager = ClassCircleManager::current();
  // The loading display was started by the caller, so it has to be ended here too when no request
  // can be made.
  if (!manager || !talkModel) {
    table_->didEndRefresh(false);
    return;
  }
  // The page after the comments loaded; comments shown already are dropped
  // on merging, so a page that moved under a new comment loses nothing.
  const int page = loadMore ? static_cast<int>(comments_.size()) / kPageLength + 1 : 1;
  // The answer can arrive after the screen was closed. A weak reference lets the screen go
  // meanwhile, and the callback then does nothing.
  std::weak_ptr<SVCZCommentViewController> weak = self<SVCZCommentViewController>();
  manager->loadComments(talkModel, page, [weak, loadMore](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (!result.ok) {
      screen->table_->didEndRefresh(false);
      SVFDNoteView::showMsgInView(screen->view(), result.error);
      return;
    }
    screen->onPage(result.comments, loadMore);
  });
}

void SVCZCommentViewController::onPage(const std::vector<std::shared_ptr<SVCZTalkModel>>& page, bool loadMore) {
  // A page lists its newest comment first; the screen shows the oldest first.
  std::vector<std::shared_ptr<SVCZTalkModel>> reversed(page.rbegin(), page.rend());
  table_->didEndRefresh(true);
  // Fewer than ten comments mark the last page. A last page of exactly ten is not recognised as
  // such; the empty page after it is.
  if (page.size() < static_cast<std::size_t>(kPageLength)) table_->noMoreFooterView();
  if (!loadMore) {
    comments_ = std::move(reversed);
  } else {
    // insert reports whether the id was new, so one set drops both comments already shown and
    // repeats within the page. With 7, 8, 9 shown, a page holding 9 and 10 adds only 10. Entries
    // must not be null.
    std::set<long long> shown;
    for (const auto& comment : comments_) shown.insert(comment->postId());
    for (auto& comment : reversed) {
      if (shown.insert(comment->postId()).second) comments_.push_back(comment);
    }
  }
  table_->reloadData();
  layoutBackground();
}

void SVCZCommentViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  loadPage(direction != 0);
}

// The bar is hidden even when the text is empty and nothing gets sent.
void SVCZCommentViewController::sendComment(const std::string& text, const std::shared_ptr<rt::Object>&,
                                            const std::shared_ptr<rt::Object>&) {
  inputView_->hide();
  auto* manager = ClassCircleManager::current();
  if (text.empty() || !manager || !talkModel) return;
  std::weak_ptr<SVCZCommentViewController> weak = self<SVCZCommentViewController>();
  manager->comment(talkModel, text, [weak](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    // A success that brings no post counts as a failure, because there would be no comment to
    // append.
    if (!result.ok || !result.post) {
      SVFDNoteView::showMsgInView(screen->view(), kCommentFailed);
      return;
    }
    SVFDNoteView::showMsgInView(screen->view(), kCommented);
    // The comment must be in comments_ before the row is inserted: the table's row count comes
    // from that vector and has to include the new row. The fourth comment goes to row 3 of section
    // 1.
    screen->comments_.push_back(result.post);
    screen->isCommented_ = true;
    screen->table_->insertRowsAtIndexPaths(
        {ui::IndexPath::indexPathForRow(static_cast<int>(screen->comments_.size()) - 1, 1)},
        ui::TableViewRowAnimation::Top);
    screen->layoutBackground();
  });
}

// Runs that are not text or not links are skipped, and the first link ends the loop, so one tap
// opens at most one page. The run's own text serves as the address.
void SVCZCommentViewController::didTap(const SVFZCoreTextBase::RunArray& runs, int, const std::vector<ui::Rect>&) {
  for (const auto& run : runs) {
    auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run);
    if (!text || !text->touchLink()) continue;
    auto page = ui::ViewController::make<SVHomeworkShowViewController>();
    page->urlString = text->text();
    page->topViewTitle = "";
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
    return;
  }
}

int SVCZCommentViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int SVCZCommentViewController::numberOfRowsInSection(ui::TableView&, int section) {
  if (section == 0) return talkModel ? 1 : 0;
  return static_cast<int>(comments_.size());
}

std::shared_ptr<ui::TableViewCell> SVCZCommentViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<SVCZCommentMainCell>(
        tableView.dequeueReusableCellWithIdentifier(SVCZMainCell::kIdentifier, indexPath));
    // A cell of an unexpected type is replaced by a blank one, so the table still gets a cell for
    // the row.
    if (!cell) return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
    cell->setModel(talkModel);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<SVCZCommentCell>(
      tableView.dequeueReusableCellWithIdentifier(SVCZCommentCell::kIdentifier, indexPath));
  if (!cell) return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
  cell->setDelegate(std::static_pointer_cast<SVCZCommentCellDelegate>(self<SVCZCommentViewController>()));
  cell->setModel(comments_.at(static_cast<std::size_t>(indexPath.row)));
  return cell;
}

// The offset is stored as a side effect of measuring the post's row. The height must come from the
// comment cell's own getHeight, as that cell is shorter than the feed's.
std::optional<double> SVCZCommentViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    if (!talkModel) return 0;
    const double height = SVCZCommentMainCell::getHeight(*talkModel);
    backgroundOffset_ = height - 10;
    return height;
  }
  return SVCZCommentCell::getHeight(*comments_.at(static_cast<std::size_t>(indexPath.row)));
}
