/*
 * Shows the posts of one topic and lets the user write a new one that starts with it. The topic
 * comes as a model or as a name, which must be in place before viewDidLoad, since that is where
 * the first page is requested. load fetches the newest or older posts and changes list_, which the
 * table reads as the rows of its single section. Button actions come in through onBtnTouch, and
 * the like and delete replies find the post's row again through rowOf before touching the table.
 */
#include "friendzone/screens/classcircle/SVHTItemViewController.h"

#include <algorithm>

#include "common/alerts/SVFZAlertView.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/InformationScreenInputs.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/screens/classcircle/ClassCircleComposer.h"
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "relations/model/SVFriendModel.h"

namespace {

using friendzone::ClassCircleManager;

}  // namespace

// Observers are registered under this object's address and must be removed before it is freed; the
// table may outlive the screen, so it is told to drop its delegate.
SVHTItemViewController::~SVHTItemViewController() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  if (table_) table_->setSvDelegate(nullptr);
}

// Drops every '#', not just the outer pair: "#math#" becomes "math" and "a#b" becomes "ab".
// topicText can then add its own marks without doubling them.
void SVHTItemViewController::setTname(const std::string& name) {
  tname_.clear();
  std::copy_if(name.begin(), name.end(), std::back_inserter(tname_), [](char c) { return c != '#'; });
}

// The model's name wins over tname_ when both are set. Unlike tname_, it is not stripped of '#'
// here.
std::string SVHTItemViewController::topicText() const { return "#" + (model_ ? model_->name() : tname_) + "#"; }

void SVHTItemViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // Opened by its typed name: the topic comes as a name.
  if (!model_ && tname_.empty() && !topicName.empty()) setTname(topicName);
  auto self = this->self<SVHTItemViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVHTItemViewController::back);
  // The write button: a class-circle composer that starts with the topic.
  std::weak_ptr<SVHTItemViewController> weak = self;
  // topicText is read at the tap, not now, so the composer gets the topic as it stands then.
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) pushClassCircleComposer(screen->navigationController(), screen->topicText());
  }, "svczsend_nor@2x", "svczsend_push@2x");
  if (auto item = navigationItem()->rightBarButtonItem()) {
    if (auto button = std::dynamic_pointer_cast<ui::Control>(item->customView())) {
      button->setEnabled(classCircleComposerInstalled());
    }
  }
  const double width = view()->bounds().width();
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, width, view()->bounds().height() - 64),
                                                 ui::TableViewStyle::Plain);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->registerClass<SVCZMainCell>(SVCZMainCell::kIdentifier);
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);
  table_->showLoading();
  // Comes after the table is built, because load and its reply use table_ without a check.
  load(std::nullopt);
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ClassCircleManager::kFinishNotification, nullptr, [weak](const rt::Notification& note) {
        auto screen = weak.lock();
        auto post = std::dynamic_pointer_cast<SVCZTalkModel>(note.object);
        // The screen must still exist, the object must be a post and u_type must match before
        // anything changes. list_ may be null if the first page has not arrived, so it is made on
        // demand; the post is then in the list before its row is inserted.
        if (!screen || !post || rt::intValue(rt::valueForKey(note.userInfo, "u_type")) != 502) return;
        if (!screen->list_) screen->list_ = SVModel::make<SVCZTalkModels>();
        screen->list_->items().insert(screen->list_->items().begin(), post);
        screen->table_->insertRowsAtIndexPaths({ui::IndexPath::indexPathForRow(0, 0)},
                                               ui::TableViewRowAnimation::Automatic);
      });
}

void SVHTItemViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Fetches the newest page, or with olderThan the posts before that createTime. Without a manager
// the loading is ended at once, so the table does not wait for a reply that cannot come.
void SVHTItemViewController::load(const std::optional<std::string>& olderThan) {
  auto* manager = ClassCircleManager::current();
  if (!manager) {
    table_->didEndRefresh(false);
    return;
  }
  // tid stays unset when the topic came as a name only; the request is then left with tname_ to go
  // by.
  std::optional<long long> tid;
  if (model_ && model_->tid) tid = rt::longLongValue(*model_->tid);
  std::weak_ptr<SVHTItemViewController> weak = self<SVHTItemViewController>();
  const bool loadMore = olderThan.has_value();
  manager->loadTopicPosts(tid, tname_, olderThan, [weak, loadMore](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    // A success without a list is treated like a failure, as the code below reads result.posts
    // without a check.
    if (!result.ok || !result.posts) {
      screen->table_->didEndRefresh(false);
      // The list stays as it was; the note says why.
      if (!result.error.empty()) SVFDNoteView::showMsgInView(screen->view(), result.error);
      return;
    }
    if (loadMore && screen->list_) {
      const auto& items = screen->list_->items();
      // The tail's id is taken before the loop, so a page that repeats the last post adds it only
      // once: 12 at the end and 12, 11 arriving adds just 11. With an emptied list it is 0.
      const long long last = items.empty() ? 0 : screen->list_->postAt(items.size() - 1)->postId();
      for (std::size_t i = 0; i < result.posts->count(); ++i) {
        auto post = result.posts->postAt(i);
        if (post && post->postId() != last) screen->list_->items().push_back(post);
      }
    } else {
      // For the newest page the list is replaced outright, even by an empty one, so posts held
      // before are gone from the screen.
      screen->list_ = result.posts;
    }
    screen->table_->reloadData();
    screen->table_->didEndRefresh(true);
    // One post may be only the repeated tail, so a page of one also ends the feed.
    if (result.posts->count() <= 1) screen->table_->noMoreFooterView();
  });
}

// Direction 0 asks for the newest posts. Without posts there is no createTime to page from, so the
// newest page is asked for then too.
void SVHTItemViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  if (direction == 0 || !list_ || list_->count() == 0) {
    load(std::nullopt);
  } else {
    load(list_->postAt(list_->count() - 1)->createTime());
  }
}

// Matches the object itself, not its id, so a post whose list has been replaced during a request
// gives no row and the table is left alone.
std::optional<int> SVHTItemViewController::rowOf(const SVCZTalkModel& post) const {
  if (!list_) return std::nullopt;
  for (std::size_t i = 0; i < list_->count(); ++i) {
    if (list_->objectAtIndex(i).get() == &post) return static_cast<int>(i);
  }
  return std::nullopt;
}

int SVHTItemViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int SVHTItemViewController::numberOfRowsInSection(ui::TableView&, int) {
  return list_ ? static_cast<int>(list_->count()) : 0;
}

// list_ is used without a check, since rows exist only while it is set.
std::shared_ptr<ui::TableViewCell> SVHTItemViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVCZMainCell>(
      tableView.dequeueReusableCellWithIdentifier(SVCZMainCell::kIdentifier, indexPath));
  if (!cell) return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "empty");
  cell->setDelegate(self<SVHTItemViewController>());
  cell->setModel(list_->postAt(static_cast<std::size_t>(indexPath.row)));
  // Tapped runs of text lead nowhere on this screen: both labels take no touches, and onLabelTouch
  // does nothing. Set after setModel for each cell used.
  cell->labelContent()->setUserInteractionEnabled(false);
  cell->labelForwardContent()->setUserInteractionEnabled(false);
  return cell;
}

std::optional<double> SVHTItemViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto post = list_ ? list_->postAt(static_cast<std::size_t>(indexPath.row)) : nullptr;
  return post ? SVCZMainCell::getHeight(*post) : 0;
}

// Without a post or a manager no action runs. Like and delete report no failure here: the row
// simply stays as it was.
void SVHTItemViewController::onBtnTouch(const std::shared_ptr<SVCZTalkModel>& post, int action) {
  auto* manager = ClassCircleManager::current();
  auto navigation = navigationController();
  if (!post || !manager) return;
  std::weak_ptr<SVHTItemViewController> weak = self<SVHTItemViewController>();
  switch (action) {
    case kLike:
      manager->like(post, [weak, post](const ClassCircleManager::Result& result) {
        auto screen = weak.lock();
        if (!screen || !result.ok) return;
        // Only the liked post's row is redrawn, in section 0, the only section here.
        if (auto row = screen->rowOf(*post)) {
          screen->table_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(*row, 0)},
                                                 ui::TableViewRowAnimation::None);
        }
      });
      break;
    case kComment: {
      auto detail = ui::ViewController::make<SVCZCommentViewController>();
      detail->talkModel = post;
      if (navigation) navigation->pushViewController(detail, true);
      break;
    }
    case kDelete:
      SVFZAlertView::showWithTitle("", kDeleteQuestion, [weak, post](long index) {
        auto* current = ClassCircleManager::current();
        // Only the first button, index 0, deletes. The request needs just the manager, so it is
        // sent even if the screen has closed meanwhile; the screen matters only for removing the
        // row afterwards.
        if (index != 0 || !current) return;
        current->deletePost(post, [weak, post](const ClassCircleManager::Result& result) {
          auto screen = weak.lock();
          if (!screen || !result.ok) return;
          // Looked up after the reply, as rows may have shifted. The post leaves the list before
          // the row leaves the table, so the row count the table reads is already the new one.
          if (auto row = screen->rowOf(*post)) {
            screen->list_->items().erase(screen->list_->items().begin() + *row);
            screen->table_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(*row, 0)},
                                                   ui::TableViewRowAnimation::Fade);
          }
        });
      }, "", {"确定", "取消"});
      break;
    case kAuthor: {
      // Opens the author's person page with a record that holds only the id, turned into text.
      auto record = SVFriendModel::createWithDictionary({{"userId", std::to_string(post->authorId())}});
      InformationScreenInputs::push(navigation, [record](InformationScreenInputs& in) {
        in.type = InformationScreenInputs::kPersonPage;
        in.model = record;
      });
      break;
    }
    case kForward:
      pushClassCircleForwardOf(navigation, post);
      break;
    default:
      break;
  }
}

void SVHTItemViewController::onLabelTouch(const std::string&, int) {}
