/*
 * Frames a photo pager with a caption and a bottom bar, and keeps both in step with the post on
 * the current page. The pages live in a shared data object, and currentIndex_ picks the one that
 * the caption, the bar and the button actions work on. Button presses go to the manager, the
 * comment input or the post detail. Finished requests come back as notifications, which find the
 * post by id, adjust its counts where needed and redraw the bar if that post is showing.
 */
#include "friendzone/screens/pager/SVFZTalkContentViewController.h"

#include <algorithm>

#include "common/helpers/SVFDNoteView.h"
#include "common/helpers/SVFDUtil.h"
#include "common/navigation/PostDetailInputs.h"
#include "common/navigation/SVNavRootController.h"
#include "common/photo/SVFZMyPageViewController.h"
#include "common/photo/SVFZPageViewControllerData.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Screen.h"

namespace {

// A missing id gives an empty string, which postWithId answers with null, so a notification
// without a usable id changes nothing.
std::string pagerIdIn(const rt::Json& info, const char* key) {
  const rt::Json& model = rt::valueForKey(info, key);
  const rt::Json& id = rt::valueForKey(model, "messageID");
  return id.is_null() ? std::string() : rt::stringValue(id);
}

// Tells whether a deleted message was a praise or a comment, and so which count has to drop.
long long pagerTypeIn(const rt::Json& info, const char* key) {
  return rt::longLongValue(rt::valueForKey(rt::valueForKey(info, key), "type"));
}

}  // namespace

// Only a picture post with at least one URL gets the pager; others, a null post included, go to
// the post detail.
std::shared_ptr<ui::ViewController> SVFZTalkContentViewController::viewControllerFor(
    const std::shared_ptr<SVFZContentModel>& post, const std::shared_ptr<SVFZContentModels>& posts) {
  const auto& resource = post ? post->resource : nullptr;
  if (resource && resource->type == SVFZResModel::kPictures && resource->urlList && resource->urlList->count() > 0) {
    auto screen = ui::ViewController::make<SVFZTalkContentViewController>();
    auto pager = SVFZMyPageViewController::create();
    pager->setModels(posts, post);
    pager->setPhotoDelegate(std::static_pointer_cast<SVFZPhotoViewDelegate>(screen));
    // The pager already has its models and is stored before the view is asked for, because
    // viewDidLoad reads the starting index from it.
    screen->pager_ = pager;
    screen->addChildViewController(pager);
    // Index 0 puts the pager beneath the caption and the bottom bar.
    screen->view()->insertSubview(pager->view(), 0);
    return screen;
  }
  return ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) { in.talkModel = post; });
}

SVFZTalkContentViewController::~SVFZTalkContentViewController() {
  // The observer registered in viewDidLoad captures a raw this, so it must be removed before the
  // screen's memory goes.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVFZTalkContentViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVFZTalkContentViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double width = view()->bounds().width();
  showToolBar_ = true;
  ui::Screen::mainScreen().setStatusBarHidden(false);
  view()->setBackgroundColor(ui::Color::black());

  textLabel_ = SVFZLabel::create(ui::RectMake(5, screen.height() - 20, width, 20), 1);
  // The caption lies over the photos, so it lets touches through to the pager below.
  textLabel_->setUserInteractionEnabled(false);
  textLabel_->setBackgroundColor(SVFDUtil::getColor(0, 0, 0, 0.6));
  view()->addSubview(textLabel_);

  bottomBar_ = ui::View::make<SVFZTalkContentBottomBar>(ui::RectMake(0, screen.height() - kBarHeight, width, kBarHeight));
  bottomBar_->setDelegate(std::static_pointer_cast<SVToolbarDelegate>(self));
  view()->addSubview(bottomBar_);

  setTitle(kTitle);
  setBarTitle(kTitle);
  rt::NotificationCenter::defaultCenter().addObserver(
      this, friendzone::FriendZoneManager::kFinishNotification, nullptr,
      [this](const rt::Notification& notification) { onRequestFinishNotification(notification); });
  // This must come after the caption and the bar are made, since it fills both. Without a pager
  // they wait for the first page report.
  if (pager_) viewControlerWillAppearAtIndex(pager_->startingIndex());
}

void SVFZTalkContentViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  setBarLeftTarget(self<SVFZTalkContentViewController>(), &SVFZTalkContentViewController::back);
  // Back from the presented detail: what was changed there shows now.
  pushNavigation_ = false;
  bottomBar_->setTalkModel(currentPost());
}

void SVFZTalkContentViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Null when the index has no page, so callers check the result before using it. The post is the
// shared object itself, not a copy, which lets callers compare posts by pointer.
std::shared_ptr<SVFZContentModel> SVFZTalkContentViewController::currentPost() const {
  auto page = SVFZPageViewControllerData::sharedInstance()->pageDataAtIndex(static_cast<std::size_t>(currentIndex_));
  return page ? page->model : nullptr;
}

// Searches the loaded pages and returns the first post with this id. An empty id is refused up
// front so that it cannot match a post whose id is an empty string.
std::shared_ptr<SVFZContentModel> SVFZTalkContentViewController::postWithId(const std::string& id) const {
  if (id.empty()) return nullptr;
  for (const auto& page : SVFZPageViewControllerData::sharedInstance()->dataSource) {
    if (page && page->model && page->model->messageID == id) return page->model;
  }
  return nullptr;
}

void SVFZTalkContentViewController::viewControlerWillAppearAtIndex(int index) {
  currentIndex_ = index;
  auto post = currentPost();
  textLabel_->setText(post ? post->content.value_or("") : std::string());
  bottomBar_->setTalkModel(post);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double h = textLabel_->frame().height();
  const double b = showToolBar_ ? kBarHeight : 0;
  // The top edge comes from the text height h, while the frame is at least 200 high and may run on
  // behind the bar. With h at 20 on a 480-point screen and the bar showing, y is 480 - 20 - 44 =
  // 416 and the height 200.
  textLabel_->setFrame(ui::RectMake(0, screen.height() - h - b, 320, std::max(h, 200.0)));
}

// Despite the name, true shows the bars and false hides them. The caption moves by a relative 44
// points, so callers must pass a changed state; repeating the same value would shift it again.
void SVFZTalkContentViewController::hiddenToolBar(bool show) {
  showToolBar_ = show;
  ui::Screen::mainScreen().setStatusBarHidden(!show);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(!show, true);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double width = view()->bounds().width();
  std::weak_ptr<SVFZTalkContentViewController> weak = self<SVFZTalkContentViewController>();
  // The bar slides just past the bottom edge while the caption follows. On a 480-point screen,
  // hiding takes the bar from 436 to 480 and a caption at 416 to 460; showing reverses both. The
  // weak reference covers a screen closed in the meantime.
  ui::View::animateWithDuration(0.2, [weak, show, screen, width] {
    auto self = weak.lock();
    if (!self) return;
    ui::Rect caption = self->textLabel_->frame();
    if (show) {
      self->bottomBar_->setFrame(ui::RectMake(0, screen.height() - kBarHeight, width, kBarHeight));
      self->bottomBar_->setAlpha(1);
      caption.origin.y -= kBarHeight;
    } else {
      self->bottomBar_->setFrame(ui::RectMake(0, screen.height(), width, kBarHeight));
      self->bottomBar_->setAlpha(0);
      caption.origin.y += kBarHeight;
    }
    self->textLabel_->setFrame(caption);
  });
}

void SVFZTalkContentViewController::didTapAtIndex(int) { hiddenToolBar(!showToolBar_); }

void SVFZTalkContentViewController::panAtIndex(int) {
  // A drag only hides the bars, and the check keeps further drags from moving the caption again.
  if (showToolBar_) hiddenToolBar(false);
}

// Routes a press by the button's tag to an action on the post now showing. It returns true in all
// cases, even with no post or an unknown tag.
bool SVFZTalkContentViewController::SVToolbar(::SVToolbar&, ui::Control&, int buttonIndex) {
  auto post = currentPost();
  if (!post) return true;
  switch (buttonIndex) {
    case SVFZTalkContentBottomBar::kPraiseTag:
      PraiseBtnClick(post);
      break;
    case SVFZTalkContentBottomBar::kCommentTag:
      commentBtnClick(post);
      break;
    case SVFZTalkContentBottomBar::kCountsTag:
      openDetail(post);
      break;
    default:
      break;
  }
  return true;
}

void SVFZTalkContentViewController::PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post) {
  auto* manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  std::weak_ptr<SVFZTalkContentViewController> weak = self<SVFZTalkContentViewController>();
  // The counts follow the manager's announcement; the bar shows the result.
  auto done = [weak, post](const friendzone::FriendZoneManager::Result&) {
    // The user may have paged on before the answer comes, so the bar is redrawn only if this post
    // is still the current one.
    if (auto screen = weak.lock(); screen && screen->currentPost() == post) screen->bottomBar_->setTalkModel(post);
  };
  // A praise id on the post means the user has praised it already, so the same button takes the
  // praise back.
  if (post->praiseID) {
    manager->withdrawPraise(post, done);
  } else {
    manager->praise(post, done);
  }
}

void SVFZTalkContentViewController::commentBtnClick(const std::shared_ptr<SVFZContentModel>& post) {
  auto bar = SVFZCommentInputView::shareInstance();
  // The input view is a shared instance, so delegate, post and second model are set afresh on each
  // opening. Clearing the second one keeps a value left from an earlier use out of this comment.
  bar->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(self<SVFZTalkContentViewController>()));
  bar->setUserInfo(post);
  bar->setSecondUserInfo(nullptr);
  bar->show();
}

void SVFZTalkContentViewController::openDetail(const std::shared_ptr<SVFZContentModel>& post) {
  auto detail = ui::makeScreen(PostDetailInputs::kScreen, [&](PostDetailInputs& in) { in.talkModel = post; });
  if (!detail) return;
  detail->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
  // The detail gets its own navigation stack because it is presented over the pager rather than
  // pushed. viewWillAppear resets pushNavigation_ on the return.
  auto stack = SVNavRootController::create(detail);
  stack->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
  pushNavigation_ = true;
  presentViewController(stack, true);
}

void SVFZTalkContentViewController::sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                                                const std::shared_ptr<rt::Object>& secondUserInfo) {
  auto* manager = friendzone::FriendZoneManager::current();
  // The post comes back as a plain object; one of another type casts to null and nothing is sent.
  // The second model may be null and is passed on as such.
  auto post = std::dynamic_pointer_cast<SVFZContentModel>(userInfo);
  if (!manager || !post) return;
  std::weak_ptr<SVFZTalkContentViewController> weak = self<SVFZTalkContentViewController>();
  manager->comment(post, text, std::dynamic_pointer_cast<SVFZContentModel>(secondUserInfo),
                   [weak](const friendzone::FriendZoneManager::Result& result) {
                     auto screen = weak.lock();
                     if (!screen) return;
                     // An answer counts as done only if it also brings an item with a message id;
                     // otherwise the failure text is shown.
                     const bool done = result.ok && result.item && result.item->messageID;
                     SVFDNoteView::showMsgInView(screen->view(), done ? kCommentDone : kCommentFailed);
                   });
}

// Praises are counted here, but comments are not, as adding one here too would count them twice.
void SVFZTalkContentViewController::onRequestFinishNotification(const rt::Notification& notification) {
  const rt::Json& info = notification.userInfo;
  const long long type = rt::longLongValue(rt::valueForKey(info, SVFZParseController::kType));
  std::shared_ptr<SVFZContentModel> post;
  if (type == SVFZRequestHandle::kSendPraise) {
    // A praise: the post is the one praised.
    post = postWithId(pagerIdIn(info, SVFZParseController::kReqModel));
    // A post without a count yet starts from 0, so its first praise makes it 1.
    if (post) post->praiseCount = post->praiseCount.value_or(0) + 1;
  } else if (type == SVFZRequestHandle::kSendComment) {
    // The manager counted the comment on the post it was given, which is
    // the pager's own (here or in the detail opened from here).
    post = postWithId(pagerIdIn(info, SVFZParseController::kReqParentModel));
  } else if (type == SVFZRequestHandle::kDelMsg) {
    post = postWithId(pagerIdIn(info, SVFZParseController::kReqParentModel));
    const long long kind = pagerTypeIn(info, SVFZParseController::kReqModel);
    // The check for more than 0 keeps the count from going negative and ensures a value exists
    // before it is read. A praise count of 3 drops to 2, while 0 or an absent count stays as it
    // is.
    if (post && kind == SVFZMsgModel::kPraise && post->praiseCount.value_or(0) > 0) {
      post->praiseCount = *post->praiseCount - 1;
    } else if (post && kind == SVFZMsgModel::kComment && post->commentCount.value_or(0) > 0) {
      post->commentCount = *post->commentCount - 1;
    }
  }
  // Posts on other pages keep their new counts in the model, and the bar reads them when their
  // page appears.
  if (post && post == currentPost()) bottomBar_->setTalkModel(post);
}
