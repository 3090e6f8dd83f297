/*
 * Runs the timeline: cached and unsent posts are shown first, then the newest page from the server
 * replaces the cached ones and older pages are appended as the user pulls. Posts live in
 * contentModelManager_, with those still being sent ahead of the loaded ones, and one row index
 * runs over both. Row layouts are measured on demand and kept in cellPramCache_, so a change to a
 * post must go through forget before its row is reloaded. minSeq_ tracks how far down the feed has
 * been read. Background-send notifications move a post from sending to sent or failed.
 */
#include "friendzone/screens/timeline/SVFZMainViewController.h"

#include <algorithm>

#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/FriendZoneComposerInputs.h"
#include "common/photo/SVFZIconLoader.h"
#include "common/photo/SVPhotoView.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/notice/NoticeListInputs.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ImageResources.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "request/tasks/SVBackGroundTaskManger.h"

namespace {

// Names the stored feed, together with the user id, and is also the table's dateIdentifier.
constexpr const char* kTimelineKeyClass = "SVFZMainViewController";
// Posts sit in section 1; section 0 has no rows and carries the cover header.
constexpr int kTimelineSection = 1;
// Rows out of sight take this height: a post is measured (its texts shaped,
// its comments laid out) only when it comes into view.
constexpr double kEstimatedPostHeight = 300;
// No post's row is shorter (its author's line and the action bar alone), so
// a table of height h shows at most h / 50 + 1 posts.
constexpr double kShortestPostHeight = 50;
constexpr const char* kCoverImage = "svfz_corver_2";
// The avatar's frame: a picture as large as the cover, drawn into 73 points.
constexpr const char* kAvatarFrameImage = "svfz_heaer_background";
// Shown where the cover goes until its picture is decoded: the mean of the
// cover's gradient, so the header does not flash when the picture arrives.
ui::Color coverBand() { return ui::Color::rgb255(80, 154, 235); }

// Turns the textual seq into a number that can be compared. A post without one counts as 0.
long long seqOf(const SVFZContentModel& post) { return rt::longLongValue(rt::Json(post.seq.value_or("0"))); }

// Picks the posts out of a page, keeping their order and dropping objects of other types.
std::vector<std::shared_ptr<SVFZContentModel>> postsOf(const SVFZContentModels& page) {
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  for (const auto& object : page)
    if (auto post = std::dynamic_pointer_cast<SVFZContentModel>(object)) posts.push_back(post);
  return posts;
}

// The user's posts still held by the background sender, newest first.
std::vector<std::shared_ptr<SVFZContentModel>> pendingPosts() {
  std::vector<std::shared_ptr<SVFZContentModel>> pending;
  auto runner = SVBackGroundTaskManger::getInstance();
  for (const auto& task : runner->getTask(SVFZBackGroundTask::kTaskType)) {
    // Finished tasks are left out, since their posts are no longer waiting to be sent.
    if (!task || task->state() == SVBackGroundTask::kStateFinished) continue;
    auto post = std::dynamic_pointer_cast<SVFZContentModel>(task->getResult(nullptr));
    if (!post) continue;
    // The send state comes from the task, so a post that failed earlier shows as failed and the
    // others show as sending.
    post->State = task->state() == SVBackGroundTask::kStateFailed ? SVFZContentModel::kStateFailed
                                                                   : SVFZContentModel::kStateSending;
    pending.push_back(post);
  }
  return pending;
}

// Gives an empty string for a null value, so ids can be compared without a separate null test.
std::string jsonText(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  return value.is_null() ? std::string() : rt::stringValue(value);
}

}  // namespace

// Unhooks the table before it goes, so it cannot call back into a screen being destroyed. The null
// checks cover a screen whose view was not loaded. The feed is saved, and the shared notice
// callback, icon loader and user info cache are reset.
SVFZMainViewController::~SVFZMainViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    table_->setSvDelegate(nullptr);
    table_->removeFromSuperview();
  }
  if (contentModelManager_) contentModelManager_->save();
  SVFDNewMsgNotify::getInstance()->setFzMsgNotify(nullptr);
  SVFZIconLoader::getInstance()->clear();
  SVFZParseController::clearUserInfoCache();
}

void SVFZMainViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The first picture cell asks for its placeholder by name; decoded
  // meanwhile off the main thread, it is then found ready.
  ui::ImageResources::shared().imageNamedInBackground(SVPhotoView::kPlaceholderName);
  // The user id is part of the key, so accounts keep separate feeds: user 42 gets
  // SVFZMainViewController_42.
  const std::string user = CurrentUser::currentUserId().value_or("");
  contentModelManager_ = std::make_unique<SVFZContentModelManager>(std::string(kTimelineKeyClass) + "_" + user);
  // The order matters: the table asks contentModelManager_ for its row count, and initData needs
  // the table's bounds and the notice bar that initView makes.
  initNavi();
  initView();
  initData();
  initNotify();
}

// Does work only when needReload_ was set. The layouts are dropped first, so the reload measures
// the posts again in their present state.
void SVFZMainViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (!needReload_) return;
  needReload_ = false;
  cellPramCache_.clear();
  table_->reloadData();
}

void SVFZMainViewController::initNavi() {
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVFZMainViewController>(), &SVFZMainViewController::back);
  // The write button: a new, empty post composer.
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  // The handler is kept by the screen's own navigation item, so it holds the screen weakly.
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    auto screen = weak.lock();
    auto navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation) return;
    if (auto composer = ui::makeScreen(FriendZoneShareInputs::kScreen)) navigation->pushViewController(composer, true);
  }, "svczsend_nor@2x", "svczsend_push@2x");
}

void SVFZMainViewController::initView() {
  auto self = this->self<SVFZMainViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  const double width = view()->bounds().width();
  // The table starts below the top 64 points: a view 568 high leaves it 504.
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, width, view()->bounds().height() - 64),
                                                 ui::TableViewStyle::Plain);
  table_->dateIdentifier = kTimelineKeyClass;
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setEstimatedRowHeight(kEstimatedPostHeight);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);
  // The notice bar must exist before the first reload, because the header takes it in as a
  // subview.
  initNewMsgNotifyView();
}

void SVFZMainViewController::initData() {
  // The posts a first screen can show are made now, the rest of the cached
  // feed off the main thread; the table counts them all from the start.
  const auto firstPosts = static_cast<std::size_t>(table_->bounds().height() / kShortestPostHeight) + 1;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  // The unsent posts are passed in with the load, so they are part of the row count from the first
  // reload. The callback may come after the screen is gone, hence the weak pointer.
  contentModelManager_->load(pendingPosts(), firstPosts, [weak] {
    if (auto screen = weak.lock()) screen->table_->reloadData();
  });
  if (contentModelManager_->getCount() > 0) {
    table_->reloadData();
  } else {
    // An empty cache does not mean an empty feed. With the tip switched off, setIsEmpty has no
    // effect until the server's answer switches it on.
    shouldTip_ = false;
  }
  table_->showLoading();
  // The value 2 stands for the first load; onNewestPage treats it like a pull at the top, which is
  // 0.
  aRefreshPos_ = 2;
  if (auto manager = friendzone::FriendZoneManager::current()) {
    manager->loadNewestPosts([weak](const friendzone::FriendZoneManager::Result& result) {
      auto screen = weak.lock();
      if (!screen) return;
      if (result.ok) {
        screen->onNewestPage(result.posts);
      } else {
        screen->table_->didEndRefresh(false);
      }
    });
  }
  reloadIndexpaths_.clear();
  auto notices = SVFDNewMsgNotify::getInstance();
  // Builds the same array the notice callback delivers, the count first and then the avatar if
  // there is one, so setNewMsgCount handles both. Three unread without an avatar gives [3].
  rt::Json initial = rt::Json::array({notices->unReadCount()});
  if (auto avatar = notices->avatarNew()) initial.push_back(*avatar);
  setNewMsgCount(initial);
  // The callback sits in a shared object, so the destructor has to clear it.
  notices->setFzMsgNotify([weak](const rt::Json& countAndAvatar) {
    if (auto screen = weak.lock()) screen->setNewMsgCount(countAndAvatar);
  });
}

// Connects the screen to background sending and to refresh requests. The handlers hold the screen
// weakly, and the destructor removes the observers.
void SVFZMainViewController::initNotify() {
  auto& center = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  center.addObserver(this, SVFZBackGroundTask::kAddedNotification, nullptr, [weak](const rt::Notification& note) {
    if (auto screen = weak.lock()) screen->onRequestNotification(note.userInfo);
  });
  center.addObserver(this, SVFZBackGroundTask::kFinishNotification, nullptr, [weak](const rt::Notification& note) {
    if (auto screen = weak.lock()) screen->onRequestFinishNotification(note.userInfo);
  });
  center.addObserver(this, SVFZBackGroundTask::kFailedNotification, nullptr, [weak](const rt::Notification& note) {
    // The user info is copied into the closure because the notification passed by reference may be
    // gone when the main queue gets to it.
    rt::mainQueue()->async([weak, info = note.userInfo] {
      if (auto screen = weak.lock()) screen->onRequestFailedNotification(info);
    });
  });
  center.addObserver(this, "SVCZSendMsgFaild", nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->showMessage(kClassCircleFailed);
  });
  center.addObserver(this, kRefreshViewNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->refreshView();
  });
}

// --- Pages ---

void SVFZMainViewController::refreshView() {
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  manager->loadNewestPosts([weak](const friendzone::FriendZoneManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (result.ok) {
      screen->onNewestPage(result.posts);
    } else {
      screen->table_->didEndRefresh(false);
    }
  });
}

// Direction 0 is the pull at the top and reloads the newest page; other directions ask for older
// posts. Without a manager the table is released from loading at once.
void SVFZMainViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) {
  aRefreshPos_ = direction;
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager) {
    table.didEndRefresh(false);
    return;
  }
  if (direction == 0) {
    refreshView();
    return;
  }
  // With a lowest seq of 1 or 0 no positive seq lies below it, so the footer says there is no more
  // and no request is made.
  if (minSeq_ < 2) {
    table.noMoreFooterView();
    return;
  }
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  // The manager asks for posts strictly below the seq it is given, so the
  // lowest seq shown is passed as it is: one less would skip a post.
  manager->loadOlderPosts(std::to_string(minSeq_), [weak](const friendzone::FriendZoneManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (result.ok) {
      screen->onOlderPage(result.posts);
    } else {
      screen->showMessage(kMoreFailed);
      // The footer leaves its loading state, so that a later pull asks again.
      screen->table_->didEndRefresh(false);
    }
  });
}

// Takes in the answer to a newest-page request. A null or empty page shows the empty state and
// ends the refresh there.
void SVFZMainViewController::onNewestPage(const std::shared_ptr<SVFZContentModels>& page) {
  if (!page || page->count() == 0) {
    // setIsEmpty ignores calls while shouldTip_ is false, so the flag is raised first.
    shouldTip_ = true;
    setIsEmpty(true);
    table_->didEndRefresh(true);
    return;
  }
  shouldTip_ = false;
  const auto posts = postsOf(*page);
  long long highest = 0;
  // The search starts from the first post's seq, since starting from 0 would win over any positive
  // one. Seqs 40, 38 and 35 give minSeq_ 35 and highest 40.
  minSeq_ = posts.empty() ? 0 : seqOf(*posts.front());
  for (const auto& post : posts) {
    minSeq_ = std::min(minSeq_, seqOf(*post));
    highest = std::max(highest, seqOf(*post));
  }
  getMoreComment(*page);
  // The list is replaced after the first load or a pull at the top; after a pull in another
  // direction it stays.
  if (aRefreshPos_ == 0 || aRefreshPos_ == 2) {
    contentModelManager_->setModels(page);
    rt::UserDefaults::standard().setInteger(friendzone::FriendZoneManager::kMaxSeqKey, highest);
    // The replaced posts are other objects, so their layouts are of no further use, and clearing
    // also releases the posts the entries hold.
    cellPramCache_.clear();
    // A page with posts also ends an empty state shown before.
    if (isEmpty_) {
      // shouldTip_ is raised just for this one call and lowered again.
      shouldTip_ = true;
      setIsEmpty(false);
      shouldTip_ = false;
    }
    table_->reloadData();
  }
  table_->didEndRefresh(true);
  // A list longer than the limit is not saved at this point.
  if (contentModelManager_->models()->count() <= kCachedPostsLimit) contentModelManager_->save();
}

// Takes in an older page. Posts are added at the end, so the rows above keep their indexes and
// their measured layouts.
void SVFZMainViewController::onOlderPage(const std::shared_ptr<SVFZContentModels>& page) {
  if (!page || page->count() == 0) {
    // An empty page may be a gap in the seqs, so the mark moves down by 10 and a later pull looks
    // further: 40 becomes 30. Below 12 the feed counts as finished, as a step from 11 would reach
    // 1, which the trigger refuses; 12 still gives 2.
    if (minSeq_ < 12) {
      table_->noMoreFooterView();
    } else {
      minSeq_ -= 10;
    }
    table_->didEndRefresh(true);
    return;
  }
  const auto posts = postsOf(*page);
  for (const auto& post : posts) minSeq_ = std::min(minSeq_, seqOf(*post));
  getMoreComment(*page);
  contentModelManager_->appendModels(*page);
  table_->reloadData();
  table_->didEndRefresh(true);
}

// Asks for the remaining praises and comments of posts whose known children are fewer than their
// counts. Answers are merged post by post in mergeChildren.
void SVFZMainViewController::getMoreComment(const SVFZContentModels& page) {
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  for (const auto& post : postsOf(page)) {
    const auto known = static_cast<long long>(post->dicModels.size());
    if (known >= post->praiseCount.value_or(0) + post->commentCount.value_or(0)) continue;
    // Only a post that brought a child of its own is completed.
    const auto lastOf = [&](const std::vector<std::string>& ids) -> std::shared_ptr<SVFZContentModel> {
      return ids.empty() ? nullptr : post->dicModels.find(ids.back());
    };
    auto praise = lastOf(post->praiseIDs);
    auto comment = lastOf(post->commentIDs);
    auto reference = praise;
    // The request continues from the later of the last praise and the last comment. A praise at
    // time 100 and a comment at 120 give the comment, and with no praise the comment is used, if
    // there is one.
    if (!reference || (comment && comment->time.value_or(0) > praise->time.value_or(0))) reference = comment;
    // Without a child, or with one that has no id, there is no point to continue from and the post
    // is skipped.
    if (!reference || !reference->messageID) continue;
    std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
    // The post is held strongly, so the reply can be merged even if the list was replaced
    // meanwhile; the screen is held weakly.
    manager->loadPostChildren(post, reference->messageID, 500, [weak, post](const friendzone::FriendZoneManager::Result& result) {
      auto screen = weak.lock();
      if (screen && result.ok && result.item) screen->mergeChildren(post, *result.item);
    });
  }
}

void SVFZMainViewController::mergeChildren(const std::shared_ptr<SVFZContentModel>& post,
                                           const SVFZContentModel& reply) {
  // Every child already known is skipped, wherever it stands in the reply.
  const auto append = [&](const std::vector<std::string>& from, std::vector<std::string>& into) {
    long long added = 0;
    for (const auto& id : from) {
      // The second test catches ids already listed without a model, and ids the reply repeats.
      if (post->dicModels.contains(id) || std::find(into.begin(), into.end(), id) != into.end()) continue;
      into.push_back(id);
      ++added;
    }
    return added;
  };
  // praiseCount holds the praises not listed: those just listed leave it, so
  // that listed plus unlisted stays the post's number of praisers.
  const long long praisesAdded = append(reply.praiseIDs, post->praiseIDs);
  // With 5 unlisted and 3 newly listed, 2 remain. The floor of 0 covers a reply that lists more
  // than were counted.
  post->praiseCount = std::max(0LL, post->praiseCount.value_or(0) - praisesAdded);
  append(reply.commentIDs, post->commentIDs);
  // Must come after both appends: once the models are merged, the new ids would count as known and
  // would not be listed.
  post->dicModels.putAll(reply.dicModels);
  if (reply.praiseID) post->praiseID = reply.praiseID;
  // More comments change the row's height, so the old layout must go.
  forget(post);
  auto row = rowOf(post);
  if (!row) return;
  // The row is queued and not reloaded at once; scrollViewDidScroll takes the queue. A row already
  // waiting is not queued twice.
  if (std::find(reloadIndexpaths_.begin(), reloadIndexpaths_.end(), *row) == reloadIndexpaths_.end())
    reloadIndexpaths_.push_back(*row);
}

// --- Background posts ---

void SVFZMainViewController::onRequestNotification(const rt::Json& userInfo) {
  if (rt::intValue(rt::valueForKey(userInfo, "u_type")) != SVFZRequestHandle::kSendMsg) return;
  auto post = SVFZContentModel::createWithDictionary(rt::valueForKey(userInfo, "u_req_model"));
  if (!post) return;
  post->State = SVFZContentModel::kStateSending;
  auto& pending = contentModelManager_->bgTaskArray();
  // The new post goes to the front, which makes it row 0 ahead of the loaded posts.
  pending.insert(pending.begin(), post);
  // The empty state hides the table, so it is ended before the row is inserted.
  if (isEmpty_) {
    shouldTip_ = true;
    setIsEmpty(false);
  }
  // The array is changed first because the table compares its row count before and after an
  // insertion, and they must differ by one.
  table_->insertRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, kTimelineSection)},
                                 ui::TableViewRowAnimation::Automatic);
}

// Swaps an unsent post for the one the server returned. Results of other request types go to
// onDetailChange.
void SVFZMainViewController::onRequestFinishNotification(const rt::Json& userInfo) {
  const int type = rt::intValue(rt::valueForKey(userInfo, "u_type"));
  if (type != SVFZRequestHandle::kSendMsg) {
    onDetailChange(userInfo);
    return;
  }
  auto sent = SVFZContentModel::createWithDictionary(rt::valueForKey(userInfo, "u_res_model"));
  // The waiting post is found by the id it had in the request, not by the id in the answer. If
  // none matches, nothing changes.
  const std::string pendingId = jsonText(rt::valueForKey(userInfo, "u_req_model"), "messageID");
  if (!sent || !sent->messageID) return;
  auto& pending = contentModelManager_->bgTaskArray();
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if ((*it)->messageID.value_or("") != pendingId) continue;
    // The layout is dropped before the erase, which makes the iterator invalid. For the same
    // reason the loop ends with break after the work is done.
    forget(*it);
    pending.erase(it);
    sent->State = SVFZContentModel::kStateSent;
    auto models = contentModelManager_->models();
    // The sent post is put at the top of a new list, with the loaded posts after it in their old
    // order.
    auto rebuilt = std::make_shared<SVFZContentModels>();
    rebuilt->addObject(sent);
    for (const auto& object : *models) rebuilt->addObject(object);
    contentModelManager_->setModels(rebuilt);
    // The stored highest seq moves on to that of the user's own post, unless the answer has no
    // seq.
    if (sent->seq) rt::UserDefaults::standard().setInteger(friendzone::FriendZoneManager::kMaxSeqKey, seqOf(*sent));
    contentModelManager_->save();
    shouldTip_ = true;
    setIsEmpty(false);
    table_->reloadData();
    break;
  }
}

// A failed post stays among the unsent ones and changes its state. Its index there is also its
// table row, because unsent posts come first.
void SVFZMainViewController::onRequestFailedNotification(const rt::Json& userInfo) {
  const std::string pendingId = jsonText(rt::valueForKey(userInfo, "u_req_model"), "messageID");
  auto& pending = contentModelManager_->bgTaskArray();
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i]->messageID.value_or("") != pendingId) continue;
    pending[i]->State = SVFZContentModel::kStateFailed;
    // The layout measured for the sending state is dropped, so the reload measures the row as
    // failed.
    forget(pending[i]);
    table_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(i), kTimelineSection)},
                                   ui::TableViewRowAnimation::None);
    break;
  }
}

// --- Header and notice bar ---

void SVFZMainViewController::initNewMsgNotifyView() {
  // The bar sits just below the cover, in the extra height the header gets while there are unread
  // notices.
  msgNoteView_ = ui::View::make<ui::Button>(ui::RectMake(90, kHeaderHeight, 151, 35));
  msgNoteView_->setBackgroundImage(ui::Image::named("SVFZxiaoxi_normal"), ui::ControlStateNormal);
  msgNoteView_->setHidden(true);
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  msgNoteView_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->onTouchMore();
  }, ui::ControlEventTouchUpInside);
  labelMsgCount_ = ui::Label::create(ui::RectMake(30, 10, 100, 15));
  labelMsgCount_->setFont(ui::Font::systemFont(15));
  labelMsgCount_->setTextColor(ui::Color::whiteColor());
  labelMsgCount_->setBackgroundColor(ui::Color::clear());
  labelMsgCount_->setTextAlignment(ui::TextAlignment::Center);
  msgNoteView_->addSubview(labelMsgCount_);
  btnAvatar_ = ui::View::make<SVFDButton>(ui::RectMake(13, 5, 25, 25));
  btnAvatar_->setImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  // The small avatar lets touches through, so a tap on it counts as a tap on the bar.
  btnAvatar_->setUserInteractionEnabled(false);
  msgNoteView_->addSubview(btnAvatar_);
}

// Takes [count, avatar]. A value that is not an array, or an empty one, counts as 0, and a missing
// avatar leaves the present picture. The count is stored at once, while the views change later on
// the main queue.
void SVFZMainViewController::setNewMsgCount(const rt::Json& countAndAvatar) {
  const int count = countAndAvatar.is_array() && !countAndAvatar.empty() ? rt::intValue(countAndAvatar[0]) : 0;
  unReadCountNotify_ = count;
  const std::string avatar =
      countAndAvatar.is_array() && countAndAvatar.size() > 1 ? rt::stringValue(countAndAvatar[1]) : std::string();
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  rt::mainQueue()->async([weak, count, avatar] {
    auto screen = weak.lock();
    if (!screen || !screen->msgNoteView_) return;
    if (count != 0) screen->labelMsgCount_->setText(std::to_string(count) + "条新消息");
    if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, screen->btnAvatar_);
    // A hidden bar means the header may still have its lower height, so the reload makes the table
    // ask for height and view again. viewForHeaderInSection then sets the bar's visibility from
    // the count.
    if (screen->msgNoteView_->isHidden()) {
      screen->msgNoteView_->setHidden(false);
      screen->table_->reloadData();
    }
  });
}

// Opens the notice list and marks the notices as seen. The count is zeroed before the reload, so
// the header shrinks back to its plain height.
void SVFZMainViewController::onTouchMore() {
  unReadCountNotify_ = 0;
  msgNoteView_->setHidden(true);
  table_->reloadData();
  rt::NotificationCenter::defaultCenter().postNotificationName(SVFDNewMsgNotify::kNewCommentNotification, nullptr);
  SVFDNewMsgNotify::getInstance()->setUnReadCount(0);
  auto list = ui::makeScreen(NoticeListInputs::kScreen);
  if (auto navigation = navigationController(); list && navigation) navigation->pushViewController(list, true);
}

// Builds the cover, avatar and name on the first call and returns the same view afterwards, so the
// profile is read once per screen.
std::shared_ptr<ui::View> SVFZMainViewController::headerView() {
  if (headerView_) return headerView_;
  const double width = view()->bounds().width();
  headerView_ = ui::View::create(ui::RectMake(0, 0, width, kHeaderHeight));
  // The cover's picture is decoded off the main thread and shown when it
  // arrives; the first screen does not wait for it.
  auto cover = ui::View::make<ui::ImageView>(ui::RectMake(0, 0, width, 255));
  cover->setBackgroundColor(coverBand());
  headerView_->addSubview(cover);
  // The table or screen may be gone when the picture arrives, so the image view is held weakly
  // here.
  std::weak_ptr<ui::ImageView> weakCover = cover;
  ui::ImageResources::shared().imageNamedInBackground(kCoverImage, [weakCover](std::shared_ptr<ui::Image> image) {
    auto shown = weakCover.lock();
    if (shown) shown->setImage(image ? image : ui::Image::named(kCoverImage));
  });

  const long long me = SVFZParseController::currentUserId();
  const auto profile = SVFZParseController::getUserInfoByUserId(me);
  auto avatarButton = ui::View::make<ui::Button>(ui::RectMake(219, 200, 73, 73));
  // Its frame arrives like the cover: the avatar covers all but its rim.
  std::weak_ptr<ui::Button> weakButton = avatarButton;
  ui::ImageResources::shared().imageNamedInBackground(kAvatarFrameImage, [weakButton](std::shared_ptr<ui::Image> image) {
    if (auto button = weakButton.lock())
      button->setBackgroundImage(image ? image : ui::Image::named(kAvatarFrameImage), ui::ControlStateNormal);
  });
  avatarButton->setTag(static_cast<long>(me));
  auto avatar = ui::ImageView::create(ui::Image::named("svfz_icon_header"));
  // A picture of 70 in a button of 73 leaves a rim of 1.5 points on each side.
  avatar->setFrame(ui::RectMake(1.5, 1.5, 70, 70));
  avatar->setUserInteractionEnabled(false);
  avatarButton->addSubview(avatar);
  if (profile.avatar && !profile.avatar->empty()) SVFZIconLoader::getInstance()->loadIconUrl(*profile.avatar, avatar);
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  avatarButton->addTarget(this, [weak, me](ui::Control&) {
    if (auto screen = weak.lock()) screen->onAvatarTouch(me);
  }, ui::ControlEventTouchUpInside);
  headerView_->addSubview(avatarButton);

  auto name = ui::Label::create(ui::RectMake(80, 226, 130, 20));
  name->setBackgroundColor(ui::Color::clear());
  name->setTextColor(ui::Color::whiteColor());
  name->setFont(ui::Font::boldSystemFont(18));
  name->setTextAlignment(ui::TextAlignment::Right);
  name->setAdjustsFontSizeToFitWidth(true);
  name->setShadowColor(ui::Color::black().withAlpha(0.5));
  name->setShadowOffset({1, 1});
  const std::string realName = profile.realName.value_or("");
  // A user without a real name is shown by id.
  name->setText(realName.empty() ? std::to_string(me) : realName);
  headerView_->addSubview(name);
  return headerView_;
}

// Switches between the feed and the empty picture. It does nothing while shouldTip_ is false, not
// even storing the value, so callers raise that flag first.
void SVFZMainViewController::setIsEmpty(bool empty) {
  if (!shouldTip_) return;
  isEmpty_ = empty;
  if (empty) {
    if (!table_->isHidden()) table_->setHidden(true);
    // The tag tells whether the picture is already there, so repeated calls do not stack copies.
    if (!view()->viewWithTag(kEmptyTag)) {
      view()->setBackgroundColor(ui::Color::whiteColor());
      auto picture = ui::ImageView::create(ui::Image::named("fz_empty"));
      picture->setFrame(ui::RectMake(0, 0, 252, 174));
      picture->setCenter(view()->center());
      picture->setTag(kEmptyTag);
      view()->addSubview(picture);
    }
  } else {
    if (table_->isHidden()) table_->setHidden(false);
    if (auto picture = view()->viewWithTag(kEmptyTag)) picture->removeFromSuperview();
    // Brings back the background set in initView, which the empty state had turned white.
    view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  }
}

void SVFZMainViewController::showMessage(const std::string& text) { SVFDNoteView::showMsgInView(view(), text); }

// --- Table ---

int SVFZMainViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// The count covers unsent and loaded posts alike.
int SVFZMainViewController::numberOfRowsInSection(ui::TableView&, int section) {
  return section == kTimelineSection ? contentModelManager_->getCount() : 0;
}

bool SVFZMainViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }

// Must use the same test as viewForHeaderInSection, or the header's frame and the space kept for
// it would differ.
std::optional<double> SVFZMainViewController::heightForHeaderInSection(ui::TableView&, int section) {
  if (section != 0) return 0;
  return unReadCountNotify_ == 0 ? kHeaderHeight : kHeaderWithNoticeHeight;
}

std::shared_ptr<ui::View> SVFZMainViewController::viewForHeaderInSection(ui::TableView&, int section) {
  if (section != 0) return nullptr;
  auto header = headerView();
  ui::Rect frame = header->frame();
  frame.size.height = unReadCountNotify_ == 0 ? kHeaderHeight : kHeaderWithNoticeHeight;
  header->setFrame(frame);
  // The bar is placed in the header here, since headerView does not include it.
  header->addSubview(msgNoteView_);
  msgNoteView_->setHidden(unReadCountNotify_ == 0);
  return header;
}

// Returns a post's layout, measuring it on the first request. Row height and cell contents both
// come from this one result, so they agree.
std::shared_ptr<SVFZTableViewBaseCellParm> SVFZMainViewController::parmFor(
    const std::shared_ptr<SVFZContentModel>& post) {
  if (!post) return nullptr;
  // A new entry starts empty, and an empty layout means not measured yet. The key is the post's
  // address; the entry also holds the post, so that address cannot pass to another post while the
  // entry exists.
  auto& entry = cellPramCache_[post.get()];
  if (!entry.second) {
    // One cell, kept outside the table, does the measuring for the whole screen.
    if (!measuringCell_)
      measuringCell_ = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default,
                                                                  SVFZTableViewCell::kReuseIdentifier);
    entry = {post, measuringCell_->sizeOfDic(post)};
  }
  return entry.second;
}

std::optional<double> SVFZMainViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto parm = parmFor(contentModelManager_->getModelByIndex(indexPath.row));
  return parm ? parm->size.height : 0;
}

std::shared_ptr<ui::TableViewCell> SVFZMainViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVFZTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(SVFZTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default,
                                                      SVFZTableViewCell::kReuseIdentifier);
  }
  cell->setDelegate(std::static_pointer_cast<SVFZTableViewBaseCellDelegate>(self<SVFZMainViewController>()));
  auto post = contentModelManager_->getModelByIndex(indexPath.row);
  // The layout is handed over before the post, so it is in place when setTalkModel fills the cell.
  cell->setCellParm(parmFor(post));
  cell->setTalkModel(post);
  return cell;
}

// Narrows the table's visible cells to post cells, which understand setIsScroll.
std::vector<std::shared_ptr<SVFZTableViewCell>> SVFZMainViewController::visiblePostCells() {
  std::vector<std::shared_ptr<SVFZTableViewCell>> cells;
  for (const auto& cell : table_->visibleCells())
    if (auto post = std::dynamic_pointer_cast<SVFZTableViewCell>(cell)) cells.push_back(post);
  return cells;
}

// Puts the visible posts into their scrolling state. Open function views are closed in a later
// turn of the main queue, outside this callback.
void SVFZMainViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  rt::mainQueue()->async([weak] {
    if (auto screen = weak.lock()) screen->hideOthersFuncViewWithCell(nullptr);
  });
  for (const auto& cell : visiblePostCells()) cell->setIsScroll(true);
}

void SVFZMainViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // When the list keeps gliding, the cells stay in the scrolling state until
  // scrollViewDidEndDecelerating.
  if (willDecelerate) return;
  for (const auto& cell : visiblePostCells()) cell->setIsScroll(false);
}

void SVFZMainViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  for (const auto& cell : visiblePostCells()) cell->setIsScroll(false);
}

void SVFZMainViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Rows that gained comments wait until the list has moved off its top position.
  if (scrollView.contentOffset().y <= 0 || reloadIndexpaths_.empty()) return;
  // The queue is emptied before the reload, so a scroll callback caused by the reload itself finds
  // nothing to do.
  auto rows = std::exchange(reloadIndexpaths_, {});
  table_->reloadRowsAtIndexPaths(rows, ui::TableViewRowAnimation::None);
}

// Turns the manager's index into a table row. An index outside the present count gives no row, so
// callers can skip posts that are not listed.
std::optional<ui::IndexPath> SVFZMainViewController::rowOf(const std::shared_ptr<SVFZContentModel>& post) const {
  const int index = contentModelManager_->getModelIndex(post);
  if (index < 0 || index >= contentModelManager_->getCount()) return std::nullopt;
  return ui::IndexPath::indexPathForRow(index, kTimelineSection);
}

// The layout is dropped first because the reload asks parmFor for the height. A post that is not
// listed just loses its stored layout.
void SVFZMainViewController::reloadPost(const std::shared_ptr<SVFZContentModel>& post) {
  forget(post);
  if (auto row = rowOf(post)) table_->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::None);
}
