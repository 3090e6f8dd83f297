/*
 * Shows one post in a two-section table (the post, then one praise row and the comments) with an
 * input bar below it. Loads go through loadResponses and mergeResponses, which change talkModel
 * and reload the whole table. Praise, comment and delete requests go to FriendZoneManager, and
 * their results reach praiseChanged, commentAdded or commentRemoved, which compare the post with
 * shownPraiseRow_ and shownCommentIDs_ to edit single rows. Measured layouts are cached by row
 * position, so they must be dropped when rows move. layoutBubble runs after each such change to
 * fit the background behind the comments. Request callbacks hold the screen weakly, as it can
 * close before the reply.
 */
#include "friendzone/screens/detail/SVFZCommentViewController.h"

#include <algorithm>

#include "common/alerts/SVFZActionView.h"
#include "common/navigation/LinkPageInputs.h"
#include "common/navigation/UserPostsInputs.h"
#include "common/photo/SVFZImageView.h"
#include "foundation/helpers/NSStringExtension.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/cell/SVFZTableViewWithFuncCell.h"
#include "friendzone/screens/rows/SVFZCommentPariseCell.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kDetailPostCell = "SVFZCellHead";

// Cache key for a row's layout. It names a position, not a message, so an entry goes stale as soon
// as another comment takes that row.
std::pair<int, int> detailKey(const ui::IndexPath& path) { return {path.row, path.section}; }

}  // namespace

// The table exists once viewDidLoad has run, hence the null check. Clearing its three back
// references leaves a table that something else still holds with no destroyed screen to call.
SVFZCommentViewController::~SVFZCommentViewController() {
  if (svTableView_) {
    svTableView_->setSvDelegate(nullptr);
    svTableView_->setDataSource(nullptr);
    svTableView_->setDelegate(nullptr);
    svTableView_->removeFromSuperview();
  }
}

// Builds the table, the input bar and the hidden bubble. The first load waits for viewWillAppear.
void SVFZCommentViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVFZCommentViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  view()->setBackgroundColor(ui::Color::rgb255(248, 249, 249));

  // The 102 points are the 64 above the table plus the 38 of the input bar. On a screen 480 high
  // the table is 378 high and ends at 442, where the bar begins.
  svTableView_ = ui::TableView::make<SVFZEGOTableView>(
      ui::RectMake(0, 64, view()->bounds().width(), screen.height() - 102), ui::TableViewStyle::Plain);
  svTableView_->dateIdentifier = "SVFZCommentViewController";
  svTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  svTableView_->setBackgroundColor(ui::Color::clear());
  svTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  svTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  svTableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(svTableView_);

  const std::string title = NSStringExtension::_tr(kTitle);
  setTitle(title);
  setBarTitle(title);
  auto navigation = navigationController();
  // True without a navigation controller, with an empty stack, or when this is the bottom screen.
  // The left button then gets its own title, in line with back(), which dismisses a lone screen
  // instead of popping it.
  const bool root = !navigation || navigation->viewControllers().empty() ||
                    navigation->viewControllers().front().get() == this;
  setBarLeftTarget(self, &SVFZCommentViewController::back,
                   root ? std::optional<std::string>(kRootBackTitle) : std::nullopt);

  inputView_ = SVFZCommentInputView::createWithBottomBarFrame(ui::RectMake(0, screen.height() - 38, 320, 38));
  inputView_->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(self));
  inputView_->setBarPlaceHolder(kPlaceholder);
  // The bar starts out addressed to the post itself; answer() redirects it to a comment and
  // inputViewDidHidden() brings it back.
  inputView_->setUserInfo(talkModel);
  inputView_->setLeftString(kCommentPrompt);
  view()->addSubview(inputView_);

  // Made taller than its 30-point strip, so that its box below grows with it.
  bgView_ = ui::View::make<SVFZResizableImageView>(ui::RectMake(10, 0, svTableView_->bounds().width() - 20, 100));
  bgView_->setImage(ui::Image::named("SVFZTalk"));
  bgView_->setBackgroundColor(ui::Color::rgb255(240, 241, 242));
  bgView_->setHidden(true);
  // The bubble is a subview of the table, so it scrolls with the rows. It has to stay behind the
  // cells, which is why several methods send it to the back again.
  svTableView_->insertSubview(bgView_, 0);
  resetShownRows();
}

void SVFZCommentViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (bgView_) svTableView_->sendSubviewToBack(bgView_);
  svTableView_->showLoading();
  loadResponses(std::nullopt);
}

void SVFZCommentViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  if (bgView_) svTableView_->sendSubviewToBack(bgView_);
}

// The bottom screen of a stack has nothing beneath it to pop to, so the whole navigation
// controller is dismissed; with two or more screens this one is popped.
void SVFZCommentViewController::back() {
  auto navigation = navigationController();
  if (!navigation) return;
  if (navigation->viewControllers().size() <= 1) {
    navigation->dismissViewControllerAnimated(true, [] {});
  } else {
    navigation->popViewControllerAnimated(true);
  }
}

// --- Loading ---

void SVFZCommentViewController::loadResponses(const std::optional<std::string>& lastMsgId) {
  auto* manager = friendzone::FriendZoneManager::current();
  if (!manager || !talkModel) return;
  std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
  // Copied when the request starts, so a refresh in the other direction cannot change how this
  // reply is merged when it arrives.
  const int position = aRefreshPos_;
  manager->loadPostChildren(talkModel, lastMsgId, kPageLength,
                            [weak, position](const friendzone::FriendZoneManager::Result& result) {
                              auto screen = weak.lock();
                              if (!screen) return;
                              // Ends the refresh state on failure too; the post itself is left as
                              // it was unless the reply is ok and carries an item.
                              screen->svTableView_->didEndRefresh(result.ok);
                              if (result.ok && result.item) screen->mergeResponses(result.item, position);
                            });
}

// The id after which the next page is requested: the later of the last praise and the last
// comment. With times 100 and 120 the comment's id is returned; equal times give the praise. An
// entry missing from dicModels is passed over for the other one, and nullopt is returned when
// neither is found. The caller must make sure talkModel is set.
std::optional<std::string> SVFZCommentViewController::lastResponseId() const {
  std::shared_ptr<SVFZContentModel> praise =
      talkModel->praiseIDs.empty() ? nullptr : child(talkModel->praiseIDs.back());
  std::shared_ptr<SVFZContentModel> comment =
      talkModel->commentIDs.empty() ? nullptr : child(talkModel->commentIDs.back());
  if (praise && comment) {
    return comment->time.value_or(0) > praise->time.value_or(0) ? comment->messageID : praise->messageID;
  }
  if (praise) return praise->messageID;
  if (comment) return comment->messageID;
  return std::nullopt;
}

// Direction 0 asks for the first page, any other direction for the page after the last known
// response. aRefreshPos_ must be set before loadResponses, which copies it for the reply.
void SVFZCommentViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  if (!talkModel) return;
  if (direction == 0) {
    aRefreshPos_ = 0;
    loadResponses(std::nullopt);
  } else {
    aRefreshPos_ = 1;
    loadResponses(lastResponseId());
  }
}

// Position 0 replaces the post's responses with the reply; otherwise the reply is appended. The
// page is taken as the last one when it holds fewer than kPageLength entries, praises and comments
// counted together through dicModels.
void SVFZCommentViewController::mergeResponses(const std::shared_ptr<SVFZContentModel>& reply, int position) {
  auto& post = *talkModel;
  const std::size_t entries = reply->dicModels.size();
  if (position == 0) {
    post.praiseIDs = reply->praiseIDs;
    post.commentIDs = reply->commentIDs;
    post.dicModels = reply->dicModels;
    // Copied even when empty, so a first page without a praiseID clears the one held. The append
    // branch below keeps the held one in that case.
    post.praiseID = reply->praiseID;
  } else {
    // Skips ids the post already holds, as pages may overlap. With a and b held, a reply of b and
    // c adds c alone.
    auto known = [&post](const std::string& id) { return post.dicModels.contains(id); };
    for (const auto& id : reply->praiseIDs)
      if (!known(id)) post.praiseIDs.push_back(id);
    for (const auto& id : reply->commentIDs)
      if (!known(id)) post.commentIDs.push_back(id);
    // Must follow both loops: once the reply's entries are in dicModels, known() would be true for
    // them and their ids would not be added.
    post.dicModels.putAll(reply->dicModels);
    if (reply->praiseID) post.praiseID = reply->praiseID;
  }
  resetShownRows();
  svTableView_->reloadData();
  layoutBubble();
  if (entries < static_cast<std::size_t>(kPageLength)) svTableView_->noMoreFooterView();
  if (position == 0) scrollToSelectedComment();
}

// Brings the comment chosen beforehand into view after a first-page load. Its row is its index
// plus the praise row: index 4 below a praise row is row 5. The id is cleared once found, so later
// refreshes do not jump back; when not found it stays for the next first-page load.
void SVFZCommentViewController::scrollToSelectedComment() {
  if (commentId_Select.empty()) return;
  const auto& ids = talkModel->commentIDs;
  const auto found = std::find(ids.begin(), ids.end(), commentId_Select);
  if (found == ids.end()) return;
  const int row = static_cast<int>(found - ids.begin()) + praiseRows();
  svTableView_->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 1), ui::TableViewScrollPosition::Bottom, false);
  commentId_Select.clear();
}

// --- Rows ---

int SVFZCommentViewController::praiseRows() const { return talkModel && !talkModel->praiseIDs.empty() ? 1 : 0; }

std::shared_ptr<SVFZContentModel> SVFZCommentViewController::child(const std::string& id) const {
  return talkModel ? talkModel->dicModels.copyOf(id) : nullptr;
}

// Null for the praise row, for a row past the last comment and without a post. With a praise row,
// row 3 is comment index 2.
std::shared_ptr<SVFZContentModel> SVFZCommentViewController::commentAtRow(int row) const {
  const int index = row - praiseRows();
  if (!talkModel || index < 0 || index >= static_cast<int>(talkModel->commentIDs.size())) return nullptr;
  auto comment = child(talkModel->commentIDs[static_cast<std::size_t>(index)]);
  if (!comment) {
    // A comment whose dictionary is missing still takes its row.
    comment = std::make_shared<SVFZContentModel>();
    comment->init();
    comment->messageID = talkModel->commentIDs[static_cast<std::size_t>(index)];
  }
  return comment;
}

int SVFZCommentViewController::numberOfSectionsInTableView(ui::TableView&) { return talkModel ? 2 : 0; }

int SVFZCommentViewController::numberOfRowsInSection(ui::TableView&, int section) {
  if (!talkModel) return 0;
  if (section == 0) return 1;
  return praiseRows() + static_cast<int>(talkModel->commentIDs.size());
}

// Measures a row once and keeps the layout for cellForRowAtIndexPath. The post row also sets
// offsetBgView_, so layoutBubble depends on this having run for section 0.
std::optional<double> SVFZCommentViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto& parm = postParms_[detailKey(indexPath)];
    if (!parm) {
      auto measuring = std::dynamic_pointer_cast<SVFZTableViewWithFuncCell>(
          tableView.dequeueReusableCellWithIdentifier(kDetailPostCell));
      if (!measuring) {
        measuring = ui::TableViewCell::make<SVFZTableViewWithFuncCell>(ui::TableViewCellStyle::Default,
                                                                       kDetailPostCell);
      }
      // The cell takes the table's width before it is asked for the size of the post.
      measuring->setFrame({0, 0, tableView.bounds().width(), measuring->frame().height()});
      parm = measuring->sizeOfDic(talkModel);
    }
    const double height = parm ? parm->size.height : 0;
    // The bubble starts 10 points above the end of the post row: a measured height of 200 gives a
    // row of 205 and a bubble top at 195.
    offsetBgView_ = height - 5;
    return height + 5;
  }
  if (indexPath.row < praiseRows()) return kPraiseRowHeight;
  auto& parm = tableCellParmDic_[detailKey(indexPath)];
  if (!parm) parm = SVFZCommentCommentCell::parmForModel(commentAtRow(indexPath.row), talkModel);
  return parm->height;
}

std::shared_ptr<ui::TableViewCell> SVFZCommentViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  auto self = this->self<SVFZCommentViewController>();
  std::shared_ptr<ui::TableViewCell> result;
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<SVFZTableViewWithFuncCell>(
        tableView.dequeueReusableCellWithIdentifier(kDetailPostCell));
    if (!cell) {
      cell = ui::TableViewCell::make<SVFZTableViewWithFuncCell>(ui::TableViewCellStyle::Default, kDetailPostCell);
      cell->setAutoresizesSubviews(false);
      cell->line()->setHidden(true);
      cell->setBackgroundColor(ui::Color::clear());
    }
    auto& parm = postParms_[detailKey(indexPath)];
    // The lookup above has already made an empty slot under this key. heightForRowAtIndexPath
    // fills that same slot, so the reference parm then holds the layout.
    if (!parm) (void)heightForRowAtIndexPath(tableView, indexPath);
    cell->setCellParm(parm);
    cell->setTalkModel(talkModel);
    cell->delBtn()->setHidden(true);
    cell->setDelegate(std::static_pointer_cast<SVFZTableViewBaseCellDelegate>(self));
    result = cell;
  } else if (indexPath.row < praiseRows()) {
    auto cell = std::dynamic_pointer_cast<SVFZCommentPariseCell>(
        tableView.dequeueReusableCellWithIdentifier(SVFZCommentPariseCell::kReuseIdentifier));
    if (!cell) {
      cell = ui::TableViewCell::make<SVFZCommentPariseCell>(ui::TableViewCellStyle::Default,
                                                            SVFZCommentPariseCell::kReuseIdentifier);
      cell->setBackgroundColor(ui::Color::clear());
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setFrame({0, 0, tableView.bounds().width(), kPraiseRowHeight});
    cell->setModel(talkModel);
    result = cell;
  } else {
    auto cell = std::dynamic_pointer_cast<SVFZCommentCommentCell>(
        tableView.dequeueReusableCellWithIdentifier(SVFZCommentCommentCell::kReuseIdentifier));
    if (!cell) {
      cell = ui::TableViewCell::make<SVFZCommentCommentCell>(ui::TableViewCellStyle::Default,
                                                             SVFZCommentCommentCell::kReuseIdentifier);
      cell->setBackgroundColor(ui::Color::clear());
      cell->setSelectedBackgroundView(ui::ImageView::create(ui::Image::named("SVFZhightline")));
    }
    cell->setDelegate(std::static_pointer_cast<SVFZCommentCommentCellDelegate>(self));
    // Set on each pass, since a reused cell may have stood elsewhere. The first comment is at row
    // 0 without a praise row and at row 1 with one.
    cell->setIsFirstCell(indexPath.row == praiseRows());
    auto& parm = tableCellParmDic_[detailKey(indexPath)];
    auto comment = commentAtRow(indexPath.row);
    if (!parm) parm = SVFZCommentCommentCell::parmForModel(comment, talkModel);
    cell->setFrame({0, 0, tableView.bounds().width(), parm->height});
    cell->setParm(parm);
    cell->setModel(comment, talkModel);
    result = cell;
  }
  if (bgView_) svTableView_->sendSubviewToBack(bgView_);
  return result;
}

void SVFZCommentViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section != 1 || indexPath.row < praiseRows()) return;
  if (auto comment = commentAtRow(indexPath.row)) didTapComment(comment, talkModel);
}

// Drops the cached layouts and records which rows the table is about to show. It belongs with
// reloadData: a record that differs from the table's real rows would make the next single-row
// insert or delete wrong.
void SVFZCommentViewController::resetShownRows() {
  postParms_.clear();
  tableCellParmDic_.clear();
  shownPraiseRow_ = praiseRows() == 1;
  shownCommentIDs_ = talkModel ? talkModel->commentIDs : std::vector<std::string>{};
}

// --- Bringing the rows in line with the post ---

void SVFZCommentViewController::praiseChanged() {
  const bool now = praiseRows() == 1;
  // Layouts are kept by row: rows that move are measured again.
  tableCellParmDic_.clear();
  if (shownPraiseRow_ && now) {
    svTableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 1)}, ui::TableViewRowAnimation::None);
  } else if (!shownPraiseRow_ && now) {
    svTableView_->insertRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 1)}, ui::TableViewRowAnimation::None);
  } else if (shownPraiseRow_ && !now) {
    svTableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 1)}, ui::TableViewRowAnimation::None);
  }
  shownPraiseRow_ = now;
  layoutBubble();
}

// Inserts a single row when the post has exactly one comment more than the table shows, taking the
// new one to be the last. With a praise row and three comments after the change, that is row 1 + 3
// - 1 = 3. Any other difference in count, such as a load that finished in between, reloads
// everything.
void SVFZCommentViewController::commentAdded() {
  if (shownCommentIDs_.size() + 1 != talkModel->commentIDs.size()) {
    resetShownRows();
    svTableView_->reloadData();
  } else {
    shownCommentIDs_ = talkModel->commentIDs;
    const int row = praiseRows() + static_cast<int>(shownCommentIDs_.size()) - 1;
    svTableView_->insertRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 1)}, ui::TableViewRowAnimation::Fade);
  }
  layoutBubble();
}

// An id that is not on display is ignored, so a second call for the same comment does nothing.
// After taking it out of the shown list, that list must equal the post's; if not, the table is
// reloaded instead of edited.
void SVFZCommentViewController::commentRemoved(const std::string& id) {
  const auto found = std::find(shownCommentIDs_.begin(), shownCommentIDs_.end(), id);
  if (found == shownCommentIDs_.end()) return;
  const int index = static_cast<int>(found - shownCommentIDs_.begin());
  shownCommentIDs_.erase(found);
  if (shownCommentIDs_ != talkModel->commentIDs) {
    resetShownRows();
    svTableView_->reloadData();
    layoutBubble();
    return;
  }
  const int p = praiseRows();
  // The comments below the deleted one move up a row, so layouts stored under their old positions
  // no longer fit.
  tableCellParmDic_.clear();
  svTableView_->beginUpdates();
  svTableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(index + p, 1)}, ui::TableViewRowAnimation::None);
  // The next comment becomes the first and takes the first-row mark.
  if (index == 0 && !shownCommentIDs_.empty()) {
    // Rows here are counted as before the deletion. With a praise row and comments A and B in rows
    // 1 and 2, removing A deletes row 1 and reloads row 2, which is B.
    svTableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(p + 1, 1)}, ui::TableViewRowAnimation::None);
  }
  svTableView_->endUpdates();
  layoutBubble();
}

// --- The post row ---

void SVFZCommentViewController::PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post,
                                               SVFZTableViewBaseCell& cell) {
  auto* manager = friendzone::FriendZoneManager::current();
  if (manager && post) {
    std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
    auto done = [weak](const friendzone::FriendZoneManager::Result& result) {
      auto screen = weak.lock();
      if (!screen) return;
      screen->svTableView_->didEndRefresh(result.ok);
      if (result.ok) screen->praiseChanged();
    };
    if (post->praiseID) {
      manager->withdrawPraise(post, done);
    } else {
      manager->praise(post, done);
    }
  }
  cell.hiddenFuncView();
}

void SVFZCommentViewController::LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>&,
                                                     SVFZTableViewBaseCell& cell) {
  cell.hiddenFuncView();
  inputView_->show();
}

void SVFZCommentViewController::ForwardBtnClick(const std::shared_ptr<SVFZContentModel>&,
                                                SVFZTableViewBaseCell& cell) {
  cell.hiddenFuncView();
}

void SVFZCommentViewController::expandClick(const std::shared_ptr<SVFZContentModel>&, SVFZTableViewBaseCell& cell) {
  auto path = svTableView_->indexPathForCell(cell.sharedAs<ui::TableViewCell>());
  if (!path) return;
  // Without this the reload would use the height measured before the text was expanded or folded.
  postParms_.erase(detailKey(*path));
  svTableView_->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::Automatic);
  layoutBubble();
}

// Passing null closes the strip on every visible post cell, as no cell then matches the exception.
void SVFZCommentViewController::hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) {
  for (const auto& visible : svTableView_->visibleCells()) {
    auto post = std::dynamic_pointer_cast<SVFZTableViewBaseCell>(visible);
    if (post && post.get() != cell) post->hiddenFuncView();
  }
}

void SVFZCommentViewController::onAvatarTouch(long long userId) { openUser(userId); }

void SVFZCommentViewController::onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) {
  if (!link) return;
  auto page = ui::makeScreen(LinkPageInputs::kScreen, [&](LinkPageInputs& in) {
    in.titile = link->titile.value_or("");
    in.type = link->type;
    if (link->urlList) {
      for (std::size_t i = 0; i < link->urlList->count(); ++i) {
        // Entries that are not SVFZResourceModel objects are skipped, and missing strings are
        // passed on as empty ones.
        if (auto item = link->urlList->objectAtIndexAs<SVFZResourceModel>(i)) {
          in.urlList.push_back({item->url.value_or(""), item->thumbnail().value_or(""),
                                item->localThumbnail.value_or("")});
        }
      }
    }
  });
  if (auto navigation = navigationController(); page && navigation) navigation->pushViewController(page, true);
}

void SVFZCommentViewController::openUser(long long userId) {
  auto page = ui::makeScreen(UserPostsInputs::kScreen, [&](UserPostsInputs& in) { in.userID = userId; });
  if (auto navigation = navigationController(); page && navigation) navigation->pushViewController(page, true);
}

// --- Comment rows and the bar ---

bool SVFZCommentViewController::isOwn(const SVFZContentModel& item) const {
  return item.userID && *item.userID == SVFZParseController::currentUserId();
}

void SVFZCommentViewController::didTapUserId(long long userId) { openUser(userId); }

// A tap on one's own comment offers to delete it, and choice 0 carries that out; a tap on
// another's starts an answer.
void SVFZCommentViewController::didTapComment(const std::shared_ptr<SVFZContentModel>& model,
                                              const std::shared_ptr<SVFZContentModel>& parentModel) {
  if (!model) return;
  if (isOwn(*model)) {
    std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
    auto sheet = SVFZActionView::showWithTitle("", view(), [weak, model](long index) {
      if (index != 0) return;
      if (auto screen = weak.lock()) screen->deleteComment(model);
    }, "取消", kDeleteComment);
    sheet->setObj(model);
    return;
  }
  // The model's id is checked for presence first, since two missing ids would compare equal and a
  // comment would pass for the post.
  answer(model, parentModel && model->messageID && model->messageID == parentModel->messageID);
}

// Points the bar at a comment, or at the post when isPost is set. The comment must not be null, as
// its account is read for the prompt; a missing account leaves the name out.
void SVFZCommentViewController::answer(const std::shared_ptr<SVFZContentModel>& comment, bool isPost) {
  inputView_->setUserInfo(talkModel);
  inputView_->setSecondUserInfo(comment);
  inputView_->setLeftString(isPost ? std::string(kCommentPrompt) : "回复" + comment->account.value_or("") + ":");
  inputView_->show();
}

// Undoes answer(). Otherwise LeaveMessageBtnClick, which just shows the bar, would still address
// the comment answered before.
void SVFZCommentViewController::inputViewDidHidden() {
  inputView_->setUserInfo(talkModel);
  inputView_->setSecondUserInfo(nullptr);
  inputView_->setLeftString(kCommentPrompt);
}

void SVFZCommentViewController::delComment(const std::shared_ptr<SVFZContentModel>& model) { deleteComment(model); }

void SVFZCommentViewController::deleteComment(const std::shared_ptr<SVFZContentModel>& comment) {
  auto* manager = friendzone::FriendZoneManager::current();
  if (!manager || !comment || !talkModel) return;
  std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
  // The row is later found by this id. A comment without one can still be sent for deletion, but
  // no row is removed for it.
  const std::string id = comment->messageID.value_or("");
  manager->deleteItem(talkModel, comment, [weak, id](const friendzone::FriendZoneManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->svTableView_->didEndRefresh(result.ok);
    if (result.ok && !id.empty()) screen->commentRemoved(id);
  });
}

void SVFZCommentViewController::sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                                            const std::shared_ptr<rt::Object>& secondUserInfo) {
  auto* manager = friendzone::FriendZoneManager::current();
  auto post = std::dynamic_pointer_cast<SVFZContentModel>(userInfo);
  // Falls back to the screen's post when the bar hands over no post of its own.
  if (!post) post = talkModel;
  if (!manager || !post) return;
  auto answered = std::dynamic_pointer_cast<SVFZContentModel>(secondUserInfo);
  std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
  manager->comment(post, text, answered, [weak, post](const friendzone::FriendZoneManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->svTableView_->didEndRefresh(result.ok);
    // A row is added only if the comment came back with an id and the answered post is still the
    // one on screen; commentAdded reads talkModel and would otherwise compare the wrong list.
    if (result.ok && result.item && result.item->messageID && post == screen->talkModel) screen->commentAdded();
  });
}

// --- Scrolling and the bubble ---

void SVFZCommentViewController::setAllScrolling(bool scrolling) {
  for (const auto& visible : svTableView_->visibleCells()) {
    if (auto comment = std::dynamic_pointer_cast<SVFZCommentCommentCell>(visible)) comment->setIsScroll(scrolling);
    if (auto praise = std::dynamic_pointer_cast<SVFZCommentPariseCell>(visible)) praise->setIsScroll(scrolling);
    if (auto post = std::dynamic_pointer_cast<SVFZTableViewBaseCell>(visible)) post->setIsScroll(scrolling);
  }
}

void SVFZCommentViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  std::weak_ptr<SVFZCommentViewController> weak = self<SVFZCommentViewController>();
  // Closing the open strips is put off to a later turn of the main queue, while the cells learn of
  // the scrolling at once.
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->hideOthersFuncViewWithCell(nullptr);
  });
  setAllScrolling(true);
}

void SVFZCommentViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // If the table keeps gliding after the finger lifts, the cells stay in scrolling state until
  // scrollViewDidEndDecelerating.
  if (!willDecelerate) setAllScrolling(false);
}

void SVFZCommentViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { setAllScrolling(false); }

void SVFZCommentViewController::layoutBubble() {
  if (!bgView_ || !svTableView_) return;
  // Lets pending row changes take effect first, so that offsetBgView_ and the section's rectangle
  // below are current.
  svTableView_->layoutIfNeeded();
  // The bubble reaches the end of the last row (the content size also holds
  // the load-more footer).
  const double end = talkModel ? svTableView_->rectForSection(1).maxY() : svTableView_->contentSize().height;
  // With the bubble's top at 195 and the last row ending at 285 the height is 90. Without praises
  // or comments section 1 ends at 205 and 10 points remain. Heights up to kBubbleMinimum hide the
  // bubble, and the frame's height is kept from going negative.
  const double height = end - offsetBgView_;
  bgView_->setFrame(ui::RectMake(10, offsetBgView_, svTableView_->bounds().width() - 20, std::max(0.0, height)));
  bgView_->setHidden(height <= kBubbleMinimum);
  svTableView_->sendSubviewToBack(bgView_);
}
