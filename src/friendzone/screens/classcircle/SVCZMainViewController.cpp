/*
 * Runs the post feed for the whole class circle or for one user, depending on whether userID is
 * set. viewDidLoad builds the table and header, shows cached posts if it has them and asks for the
 * newest page; replies reach onPage, which replaces or extends list_. Section 0 of the table only
 * carries the header and the posts are the rows of section 1, so row updates name section 1. list_
 * is changed before the matching table call, because the table reads its rows from it. The like
 * and delete replies look the post's row up again, since the list may have changed while they were
 * under way.
 */
#include "friendzone/screens/classcircle/SVCZMainViewController.h"

#include "common/alerts/SVFZAlertView.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/helpers/SVFDUserCenter.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/InformationScreenInputs.h"
#include "common/photo/SVFZIconLoader.h"
#include "common/voice/SVFDPlayAudioView.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/screens/classcircle/ClassCircleComposer.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/model/SVFriendModel.h"

namespace {

using friendzone::ClassCircleManager;
// Serves as both the header view's height and the height the table gives section 0, so the two
// stay equal.
constexpr double kFeedHeaderHeight = 80;
// Rows out of sight take this height: a post's texts are measured only when
// it comes into view.
constexpr double kEstimatedPostHeight = 200;

}  // namespace

// The observers are registered under this object's plain address, so they have to go before it is
// freed. The table is shared with the view that holds it and may outlive the screen, so its
// delegate is cleared too; table_ is null if viewDidLoad never ran.
SVCZMainViewController::~SVCZMainViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (table_) table_->setSvDelegate(nullptr);
}

void SVCZMainViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCZMainViewController>();
  // An opener may leave type empty, and userID then picks it. isClassCircle looks at userID alone,
  // so type only shapes the request made by load.
  if (type.empty()) type = userID ? ClassCircleManager::kUserFeed : ClassCircleManager::kClassFeed;
  setTitle(ClassCircleInputs::title.empty() ? std::string(kTitle) : ClassCircleInputs::title);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVCZMainViewController::back);
  if (!userID) setWriteButton(true);

  const double width = view()->bounds().width();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The 64 points left free at the top are taken off the height, so the table ends at the view's
  // bottom edge: a view 568 high gives a table of 504 starting at 64.
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, width, view()->bounds().height() - 64),
                                                 ui::TableViewStyle::Plain);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setEstimatedRowHeight(kEstimatedPostHeight);
  table_->registerClass<SVCZMainCell>(SVCZMainCell::kIdentifier);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);

  // The header: whose posts these are.
  headerView_ = ui::View::create(ui::RectMake(0, 0, width, kFeedHeaderHeight));
  // At a width of 320 the avatar spans 250 to 299.5 and the name label 15 to 235, which leaves 15
  // points between them.
  btnAvatar_ = ui::Button::create(ui::RectMake(width - 70, 15, 49.5, 49.5));
  btnAvatar_->setImage(ui::Image::named("svfz_icon_header"), ui::ControlStateNormal);
  btnAvatar_->setClipsToBounds(true);
  // Weak, because the screen owns the button and the button keeps the handler; a strong pointer
  // would close a cycle and the screen would never be freed.
  std::weak_ptr<SVCZMainViewController> weak = self;
  btnAvatar_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->onAvatarTouch();
  }, ui::ControlEventTouchUpInside);
  headerView_->addSubview(btnAvatar_);
  labelName_ = ui::Label::create(ui::RectMake(15, 30, width - 100, 20));
  labelName_->setFont(ui::Font::boldSystemFont(16));
  headerView_->addSubview(labelName_);
  std::string name;
  std::string avatar;
  // Either value may be missing: the name is then blank, and the icon set above stays because no
  // load is started for an empty address.
  if (userID) {
    const auto known = SVFZParseController::getUserInfoByUserId(*userID);
    name = known.realName.value_or("");
    avatar = known.avatar.value_or("");
  } else if (auto info = SVFDUserCenter::getCurrentUserInfo()) {
    name = rt::stringValue(info->realName.value_or(""));
    avatar = rt::stringValue(info->avatar.value_or(""));
  }
  labelName_->setText(name);
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, btnAvatar_);

  auto* manager = ClassCircleManager::current();
  // With no cached posts the class circle starts in its empty state. A user's feed leaves list_
  // null until its first page arrives, which is why the table methods check it.
  if (isClassCircle()) {
    list_ = manager ? manager->cachedClassCircle() : nullptr;
    if (!list_ || list_->count() == 0) setIsEmpty(true);
    if (!list_) list_ = SVModel::make<SVCZTalkModels>();
  }
  table_->reloadData();
  table_->showLoading();
  aRefreshPos_ = 0;
  load(std::nullopt);

  rt::NotificationCenter::defaultCenter().addObserver(
      this, ClassCircleManager::kFinishNotification, nullptr, [weak](const rt::Notification& note) {
        // Notes with another u_type, or whose object is not a post, are passed over before the
        // list is touched.
        if (rt::intValue(rt::valueForKey(note.userInfo, "u_type")) != 502) return;
        auto post = std::dynamic_pointer_cast<SVCZTalkModel>(note.object);
        if (auto screen = weak.lock(); screen && post) screen->onPublished(post);
      });
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ClassCircleManager::kForwardedNotification, nullptr, [weak](const rt::Notification& note) {
        if (auto screen = weak.lock()) screen->onForwarded(rt::longLongValue(rt::valueForKey(note.userInfo, "Id")));
      });
}

// Reloads after a post's detail only if that detail reports a comment. openDetail_ keeps the
// detail alive once it is popped so that it can still be asked; one left without a comment is held
// until the next detail replaces it.
void SVCZMainViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  if (openDetail_ && openDetail_->isCommented()) {
    table_->reloadData();
    openDetail_.reset();
  }
}

// Hands the list as it now stands, with merged, published and deleted posts, to the manager before
// the screen goes. A single user's feed is held back, as it is not the class circle.
void SVCZMainViewController::back() {
  SVFDPlayAudioView::clear();
  if (auto* manager = ClassCircleManager::current(); manager && isClassCircle()) manager->keepClassCircle(list_, true);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Showing the button uses shared_from_this, so a shared pointer must already own the screen; this
// cannot run from a constructor.
void SVCZMainViewController::setWriteButton(bool shown) {
  writeShown_ = shown;
  if (!shown) {
    navigationItem()->setRightBarButtonItem(nullptr);
    return;
  }
  // The write button: a new class-circle composer.
  std::weak_ptr<SVCZMainViewController> weak = std::static_pointer_cast<SVCZMainViewController>(shared_from_this());
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) pushClassCircleComposer(screen->navigationController());
  }, "svczsend_nor@2x", "svczsend_push@2x");
  // The button is reached through the bar item's custom view. With no composer installed it stays
  // visible but disabled.
  if (auto item = navigationItem()->rightBarButtonItem()) {
    if (auto button = std::dynamic_pointer_cast<ui::Control>(item->customView())) {
      button->setEnabled(classCircleComposerInstalled());
    }
  }
}

// Swaps the table and write button for the empty picture, or back. The picture is looked up by
// kEmptyTag, so a second call with true adds no second picture.
void SVCZMainViewController::setIsEmpty(bool empty) {
  isEmpty_ = empty;
  if (empty) {
    setWriteButton(false);
    if (table_) table_->setHidden(true);
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!view()->viewWithTag(kEmptyTag)) {
      auto picture = ui::ImageView::create(ui::Image::named("class_empty"));
      picture->setFrame(ui::RectMake(0, 0, 252, 174));
      picture->setCenter(view()->center());
      picture->setTag(kEmptyTag);
      view()->addSubview(picture);
    }
  } else {
    setWriteButton(true);
    if (table_) table_->setHidden(false);
    if (auto picture = view()->viewWithTag(kEmptyTag)) picture->removeFromSuperview();
  }
}

// olderThan is the createTime of the last post held, or nothing for the newest page. loadMore is
// fixed before the request goes out, so the reply is merged or swapped in according to what was
// asked.
void SVCZMainViewController::load(const std::optional<std::string>& olderThan) {
  auto* manager = ClassCircleManager::current();
  if (!manager) return;
  std::weak_ptr<SVCZMainViewController> weak = self<SVCZMainViewController>();
  const bool loadMore = olderThan.has_value();
  manager->loadPosts(type, userID, olderThan, [weak, loadMore](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    // A failure ends the loading and leaves list_ alone, so the posts already on show remain.
    if (!result.ok) {
      screen->table_->didEndRefresh(false);
      return;
    }
    screen->onPage(result.posts, loadMore);
  });
}

// Direction 0 asks for the newest page, any other value for older posts. An empty list has no last
// createTime to continue from, so it also gets the newest page; this check keeps count() - 1 from
// wrapping round below zero.
void SVCZMainViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  aRefreshPos_ = direction;
  if (direction == 0 || !list_ || list_->count() == 0) {
    load(std::nullopt);
    return;
  }
  load(list_->postAt(list_->count() - 1)->createTime());
}

void SVCZMainViewController::onPage(const std::shared_ptr<SVCZTalkModels>& page, bool loadMore) {
  // An empty page changes neither list_ nor the empty state: posts on show stay, and an empty
  // class circle keeps its picture.
  if (!page || page->count() == 0) {
    table_->didEndRefresh(true);
    table_->noMoreFooterView();
    return;
  }
  setIsEmpty(false);
  if (loadMore && list_) {
    // Only what comes after the list's last post.
    const long long last = list_->count() ? list_->postAt(list_->count() - 1)->postId() : 0;
    // last is read before the loop and stays the old tail while posts are added: a list ending in
    // 40 that receives 40, 39, 38 gains 39 and 38. Only this one id is compared, so a longer
    // overlap would show posts twice.
    for (std::size_t i = 0; i < page->count(); ++i) {
      auto post = page->postAt(i);
      if (post && post->postId() != last) list_->items().push_back(post);
    }
  } else {
    list_ = page;
  }
  table_->reloadData();
  table_->didEndRefresh(true);
  if (isClassCircle()) {
    if (auto* manager = ClassCircleManager::current()) manager->keepClassCircle(list_, false);
  }
  // Counts the page as received, before the repeated post is dropped: a page of one may hold
  // nothing but the old tail, so it ends the feed just as an empty one does.
  if (page->count() <= 1) table_->noMoreFooterView();
}

// list_ may still be null in a user's feed. The post goes into the list and the table is shown
// again before the row is inserted, so the row the table then asks for at index 0 is the new post.
void SVCZMainViewController::onPublished(const std::shared_ptr<SVCZTalkModel>& post) {
  if (!list_) list_ = SVModel::make<SVCZTalkModels>();
  list_->items().insert(list_->items().begin(), post);
  if (isEmpty_) setIsEmpty(false);
  table_->insertRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 1)}, ui::TableViewRowAnimation::Automatic);
}

// Raises the count on the first post with this id, for example from 4 to 5. No row is reloaded
// here, and an id that is not in the list is ignored.
void SVCZMainViewController::onForwarded(long long id) {
  if (!list_) return;
  for (const auto& item : *list_) {
    auto post = std::dynamic_pointer_cast<SVCZTalkModel>(item);
    if (post && post->postId() == id) {
      post->Count = post->forwardCount() + 1;
      return;
    }
  }
}

// Compares addresses, not ids. If a refresh has replaced list_ with new objects, a post from the
// old list has no row and the caller skips its table update.
std::optional<int> SVCZMainViewController::rowOf(const SVCZTalkModel& post) const {
  if (!list_) return std::nullopt;
  for (std::size_t i = 0; i < list_->count(); ++i) {
    if (list_->objectAtIndex(i).get() == &post) return static_cast<int>(i);
  }
  return std::nullopt;
}

// --- Table ---

int SVCZMainViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int SVCZMainViewController::numberOfRowsInSection(ui::TableView&, int section) {
  return section == 1 && list_ ? static_cast<int>(list_->count()) : 0;
}

std::shared_ptr<ui::TableViewCell> SVCZMainViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVCZMainCell>(
      tableView.dequeueReusableCellWithIdentifier(SVCZMainCell::kIdentifier, indexPath));
  if (!cell) return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
  // Set on each use, because a dequeued cell may have served another row before.
  cell->setDelegate(self<SVCZMainViewController>());
  cell->setModel(list_->postAt(static_cast<std::size_t>(indexPath.row)));
  return cell;
}

// Measures from the post alone, without a cell. The section is not checked because only section 1
// has rows.
std::optional<double> SVCZMainViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto post = list_ ? list_->postAt(static_cast<std::size_t>(indexPath.row)) : nullptr;
  return post ? SVCZMainCell::getHeight(*post) : 0;
}

std::optional<double> SVCZMainViewController::heightForHeaderInSection(ui::TableView&, int section) {
  return section == 0 ? kFeedHeaderHeight : 0;
}

std::shared_ptr<ui::View> SVCZMainViewController::viewForHeaderInSection(ui::TableView&, int section) {
  return section == 0 ? headerView_ : nullptr;
}

// --- Cells ---

void SVCZMainViewController::onBtnTouch(const std::shared_ptr<SVCZTalkModel>& post, int action) {
  // Handles a cell's buttons. Without a manager no action runs, not even those that only open a
  // screen; without a navigation controller like and delete still work.
  auto* manager = ClassCircleManager::current();
  auto navigation = navigationController();
  if (!post || !manager) return;
  std::weak_ptr<SVCZMainViewController> weak = self<SVCZMainViewController>();
  switch (action) {
    case kLike:
      // The reply holds the post strongly, so it is still there to be looked up, but the screen
      // weakly, so a pending request does not keep a closed screen alive.
      manager->like(post, [weak, post](const ClassCircleManager::Result& result) {
        auto screen = weak.lock();
        if (!screen) return;
        if (!result.ok) {
          SVFDNoteView::showMsgInView(screen->view(), kLikeFailed);
          return;
        }
        if (auto row = screen->rowOf(*post)) {
          screen->table_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(*row, 1)},
                                                 ui::TableViewRowAnimation::None);
        }
      });
      break;
    case kComment: {
      SVFDPlayAudioView::clear();
      auto detail = ui::ViewController::make<SVCZCommentViewController>();
      detail->talkModel = post;
      openDetail_ = detail;
      if (navigation) navigation->pushViewController(detail, true);
      break;
    }
    case kForward:
      pushClassCircleForward(navigation, post);
      break;
    case kDelete:
      // Index 0 is the first button, the confirming one. Screen and manager are fetched afresh,
      // since either may have gone while the question was open.
      SVFZAlertView::showWithTitle("", kDeleteQuestion, [weak, post](long index) {
        auto screen = weak.lock();
        auto* current = ClassCircleManager::current();
        if (index != 0 || !screen || !current) return;
        current->deletePost(post, [weak, post](const ClassCircleManager::Result& result) {
          auto alive = weak.lock();
          if (!alive) return;
          if (!result.ok) {
            SVFDNoteView::showMsgInView(alive->view(), kDeleteFailed);
            return;
          }
          // The row is found only now, after the server's success, because posts may have been
          // added or removed meanwhile. The list loses the post before the table loses the row, so
          // their counts agree.
          if (auto row = alive->rowOf(*post)) {
            alive->list_->items().erase(alive->list_->items().begin() + *row);
            alive->table_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(*row, 1)},
                                                  ui::TableViewRowAnimation::Fade);
          }
        });
      }, "", {"确定", "取消"});
      break;
    case kAuthor:
      // From the class circle the author leads to that user's feed. Inside a user's feed this
      // would open the same feed again, so the person page opens instead.
      if (isClassCircle()) {
        auto feed = ui::makeScreen(ClassCircleInputs::kScreen, [&](ClassCircleInputs& in) {
          in.type = ClassCircleManager::kUserFeed;
          in.userID = post->authorId();
        });
        if (feed && navigation) navigation->pushViewController(feed, true);
      } else {
        openAuthor(post->authorId());
      }
      break;
    default:
      break;
  }
}

// The record carries nothing but the id, passed as text; the person page gets no name or avatar
// from here.
void SVCZMainViewController::openAuthor(long long userId) {
  auto record = SVFriendModel::createWithDictionary({{"userId", std::to_string(userId)}});
  InformationScreenInputs::push(navigationController(), [record](InformationScreenInputs& in) {
    in.type = InformationScreenInputs::kPersonPage;
    in.model = record;
  });
}

// In a user's feed the avatar opens that person's page; in the class circle it opens the current
// user's own feed.
void SVCZMainViewController::onAvatarTouch() {
  if (userID) {
    openAuthor(*userID);
    return;
  }
  auto feed = ui::makeScreen(ClassCircleInputs::kScreen, [](ClassCircleInputs& in) {
    in.type = ClassCircleManager::kUserFeed;
    in.userID = SVFZParseController::currentUserId();
  });
  if (auto navigation = navigationController(); feed && navigation) navigation->pushViewController(feed, true);
}

// Kind 1 is a topic, whose '#' marks setTname strips; kinds 2 and 3 are links and share one web
// page. Other kinds do nothing.
void SVCZMainViewController::onLabelTouch(const std::string& text, int kind) {
  auto navigation = navigationController();
  if (!navigation) return;
  if (kind == 1) {
    auto topic = ui::ViewController::make<SVHTItemViewController>();
    topic->setTname(text);
    navigation->pushViewController(topic, true);
  } else if (kind == 2 || kind == 3) {
    auto page = ui::ViewController::make<SVHomeworkShowViewController>();
    page->urlString = text;
    page->topViewTitle = "";
    navigation->pushViewController(page, true);
  }
}
