// What the timeline does for its post cells and the comment bar: praise and
// withdraw, comment, delete, resend, expand, and the screens a tap opens;
// and how it follows changes made on the post detail.

#include <algorithm>

#include "common/alerts/SVFZAlertView.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/LinkPageInputs.h"
#include "common/navigation/UserPostsInputs.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "request/tasks/SVBackGroundTaskManger.h"

namespace {

using Result = friendzone::FriendZoneManager::Result;

// A fetch of all of a post's comments and praises asks for this many.
constexpr int kAllChildren = 500;

std::string idIn(const rt::Json& dict, const char* key) {
  const rt::Json& value = rt::valueForKey(dict, key);
  return value.is_null() ? std::string() : rt::stringValue(value);
}

}  // namespace

void SVFZMainViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVFZMainViewController::hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) {
  for (const auto& shown : visiblePostCells())
    if (shown.get() != cell) shown->hiddenFuncView();
}

void SVFZMainViewController::PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& post,
                                            SVFZTableViewBaseCell& cell) {
  cell.hiddenFuncView();
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager || !post) return;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  if (post->praiseID) {
    manager->withdrawPraise(post, [weak, post](const Result& result) {
      auto screen = weak.lock();
      if (!screen) return;
      if (!result.ok) {
        SVFDNoteView::showMsgInView(screen->view(), kCancelPraiseFailed);
        return;
      }
      screen->reloadPost(post);
    });
  } else {
    // A failed praise shows nothing and leaves the post as it was.
    manager->praise(post, [weak, post](const Result& result) {
      if (auto screen = weak.lock(); screen && result.ok) screen->reloadPost(post);
    });
  }
}

void SVFZMainViewController::LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>& post,
                                                  SVFZTableViewBaseCell& cell) {
  cell.hiddenFuncView();
  auto bar = SVFZCommentInputView::shareInstance();
  bar->setDelegate(std::static_pointer_cast<SVFZCommentInputViewDelegate>(self<SVFZMainViewController>()));
  bar->setUserInfo(post);
  bar->setSecondUserInfo(nullptr);
  if (!bar->leftString().empty()) bar->setLeftString("");
  bar->show();
}

void SVFZMainViewController::sendComment(const std::string& text, const std::shared_ptr<rt::Object>& userInfo,
                                         const std::shared_ptr<rt::Object>& secondUserInfo) {
  auto post = std::dynamic_pointer_cast<SVFZContentModel>(userInfo);
  auto manager = friendzone::FriendZoneManager::current();
  if (!post || !manager) return;
  auto answered = std::dynamic_pointer_cast<SVFZContentModel>(secondUserInfo);
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  manager->comment(post, text, answered, [weak, post](const Result& result) {
    if (auto screen = weak.lock(); screen && result.ok) screen->reloadPost(post);
  });
}

void SVFZMainViewController::del(const std::shared_ptr<SVFZContentModel>& model, SVFZTableViewBaseCell& cell) {
  if (!model) return;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  auto post = cell.talkModel();
  SVFZAlertView::showWithTitle("", kDeleteQuestion, [weak, model, post](long index) {
    if (index != 0) return;
    if (auto screen = weak.lock()) screen->deleteConfirmed(model, post);
  }, "", {"确定", "取消"});
}

void SVFZMainViewController::deleteConfirmed(const std::shared_ptr<SVFZContentModel>& model,
                                             const std::shared_ptr<SVFZContentModel>& post) {
  if (model->State != SVFZContentModel::kStateSent) {
    const std::string id = model->messageID.value_or("");
    SVBackGroundTaskManger::getInstance()->removeTask(id);
    auto& pending = contentModelManager_->bgTaskArray();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (pending[i] != model) continue;
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      forget(model);
      table_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(i), 1)},
                                     ui::TableViewRowAnimation::Left);
      break;
    }
    return;
  }
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  // The cell's own post, or one of its comments (whose type a fresh reply may not carry).
  const bool wholePost = !post || model == post || model->messageID == post->messageID;
  if (wholePost) {
    manager->deleteItem(model, nullptr, [weak, model](const Result& result) {
      auto screen = weak.lock();
      if (!screen) return;
      if (!result.ok) {
        SVFDNoteView::showMsgInView(screen->view(), kDeletePostFailed);
        return;
      }
      auto row = screen->rowOf(model);
      if (!row) return;
      screen->contentModelManager_->removeModelAtIndex(row->row);
      screen->forget(model);
      screen->table_->deleteRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::Left);
      if (screen->contentModelManager_->getCount() < 1) {
        screen->setShouldTip(true);
        screen->setIsEmpty(true);
      }
    });
    return;
  }
  if (!post) return;
  manager->deleteItem(post, model, [weak, post](const Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    if (!result.ok) {
      SVFDNoteView::showMsgInView(screen->view(), kDeleteCommentFailed);
      return;
    }
    screen->reloadPost(post);
  });
}

void SVFZMainViewController::resend(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell&) {
  if (!post) return;
  SVBackGroundTaskManger::getInstance()->restartTask(post->messageID.value_or(""));
  post->State = SVFZContentModel::kStateSending;
  reloadPost(post);
}

void SVFZMainViewController::expandClick(const std::shared_ptr<SVFZContentModel>& post, SVFZTableViewBaseCell&) {
  forget(post);
  if (auto row = rowOf(post)) table_->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::Automatic);
}

void SVFZMainViewController::onAvatarTouch(long long userId) {
  auto page = ui::makeScreen(UserPostsInputs::kScreen, [userId](UserPostsInputs& in) { in.userID = userId; });
  if (auto navigation = navigationController(); page && navigation) navigation->pushViewController(page, true);
}

void SVFZMainViewController::onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) {
  if (!link) return;
  auto page = ui::makeScreen(LinkPageInputs::kScreen, [&](LinkPageInputs& in) {
    in.titile = link->titile.value_or("");
    in.type = link->type;
    if (link->urlList) {
      for (std::size_t i = 0; i < link->urlList->count(); ++i) {
        auto item = link->urlList->objectAtIndexAs<SVFZResourceModel>(i);
        if (!item) continue;
        in.urlList.push_back({item->url.value_or(""), item->thumbnail().value_or(""), item->localThumbnail.value_or("")});
      }
    }
  });
  if (auto navigation = navigationController(); page && navigation) navigation->pushViewController(page, true);
}

void SVFZMainViewController::onTouchLink(const std::string& link) {
  auto browser = ui::ViewController::make<SVHomeworkShowViewController>();
  browser->urlString = link;
  browser->topViewTitle = "";
  if (auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

void SVFZMainViewController::didTap(const SVFZCoreTextBase::RunArray& runs, int, const std::vector<ui::Rect>&) {
  for (const auto& run : runs) {
    auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run);
    if (text && text->touchLink()) {
      onTouchLink(text->text());
      return;
    }
  }
}

// Changes reported by the friend zone's manager, from the post detail, the
// pager or this screen's own actions. The announcement names the post but
// not its new children, and the screen that changed it may hold a copy of
// its own: the feed's post takes its children from the server again, and its
// row is measured again and shown when the timeline is back on top.
void SVFZMainViewController::onDetailChange(const rt::Json& userInfo) {
  const int type = rt::intValue(rt::valueForKey(userInfo, "u_type"));
  if (type != SVFZRequestHandle::kSendPraise && type != SVFZRequestHandle::kSendComment &&
      type != SVFZRequestHandle::kDelMsg && type != 531 && type != 535)
    return;
  std::string postId = idIn(rt::valueForKey(userInfo, "u_req_parent_model"), "messageID");
  if (postId.empty()) postId = idIn(rt::valueForKey(userInfo, "u_req_model"), "parentID");
  if (postId.empty()) postId = idIn(rt::valueForKey(userInfo, "u_req_model"), "messageID");
  auto post = contentModelManager_->getModelByID(postId);
  if (!post) return;
  forget(post);
  needReload_ = true;
  auto manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  std::weak_ptr<SVFZMainViewController> weak = self<SVFZMainViewController>();
  const int fetch = ++childrenFetch_[postId];
  manager->loadPostChildren(post, std::nullopt, kAllChildren, [weak, post, postId, fetch](const Result& result) {
    auto screen = weak.lock();
    // A reply to an earlier fetch may come after a later change: only the latest counts.
    if (!screen || !result.ok || !result.item || screen->childrenFetch_[postId] != fetch) return;
    // The praises not listed: none when the reply held fewer children than
    // asked for, else what the post counted beyond the new list.
    const auto listed = static_cast<long long>(result.item->praiseIDs.size());
    const long long praisers = static_cast<long long>(post->praiseIDs.size()) + post->praiseCount.value_or(0);
    const bool whole =
        result.item->praiseIDs.size() + result.item->commentIDs.size() < static_cast<std::size_t>(kAllChildren);
    post->praiseCount = whole ? 0 : std::max(0LL, praisers - listed);
    post->praiseIDs = result.item->praiseIDs;
    post->commentIDs = result.item->commentIDs;
    post->dicModels = result.item->dicModels;
    post->praiseID = result.item->praiseID;
    screen->forget(post);
    screen->needReload_ = true;
    // On top already (the change was made here): show it now.
    if (auto navigation = screen->navigationController();
        navigation && navigation->topViewController() == screen->self<SVFZMainViewController>()) {
      screen->needReload_ = false;
      screen->reloadPost(post);
    }
  });
}
