// The recent list's actions: the top menu, the swipe menu's buttons and
// their sheets, unfollowing a public account, and sending what the drawing
// screen made to several receivers.

#include "chat/screens/list/SVKPRecentlyMainViewController.h"

#include <algorithm>

#include "chat/screens/list/DrawingSender.h"
#include "chat/manager/ChatManager.h"
#include "common/base/ControlActions.h"
#include "common/navigation/AddFriendScreenInputs.h"
#include "common/navigation/QRScannerInputs.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "relations/manager/RelationsManager.h"

// --- top menu ---------------------------------------------------------------------

const rt::Json& SVKPRecentlyMainViewController::topMenuItems() {
  // An entry's position here is the index onBtnTouch receives, so moving, adding or removing one
  // means changing the switch there too. The array is built once, on the first call, and later
  // calls return a reference to the same object.
  static const rt::Json items = rt::Json::array({
      {{"icon", "xiala_1"}, {"title", "发起讨论组"}},
      {{"icon", "xiala_2"}, {"title", "添加朋友"}},
      {{"icon", "xiala_3"}, {"title", "扫一扫"}},
      {{"icon", "xiala_4"}, {"title", "泰思科答疑"}},
      {{"icon", "xiala_5"}, {"title", "拍照分享"}},
  });
  return items;
}

void SVKPRecentlyMainViewController::doRightBarClick() {
  // A menu that has already closed can still be held in menu_, so being non-null is not enough to
  // mean it is showing. In that case the code below replaces it with a new one.
  if (menu_ && menu_->isShow()) {
    dismissTopMenu();
    return;
  }
  menu_ = ui::ViewController::make<SVCXTopMenu>();
  menu_->setType(SVCXTopMenu::kIconMenu);
  menu_->setArrayText(topMenuItems());
  menu_->setDelegate(std::static_pointer_cast<SVCXTopMenuDelegate>(self()));
  // The menu's left edge lies kTopMenuInset in from the right edge of the view: a view 375 wide
  // gives x = 375 - 144 = 231, with y at the very top of the view.
  menu_->showInView(view(), {view()->frame().size.width - kTopMenuInset, 0});
}

// Does nothing when no menu is held. Dropping the reference as well as closing the menu means the
// next tap on the button builds a new one.
void SVKPRecentlyMainViewController::dismissTopMenu() {
  if (!menu_) return;
  if (menu_->isShow()) menu_->dismiss();
  menu_ = nullptr;
}

void SVKPRecentlyMainViewController::onBtnTouch(int index) {
  switch (index) {
    case 0:
      // The input is filled in while the screen is being made, so the picker knows its type before
      // it is pushed. If no screen comes back, pushScreen logs the class name and nothing opens.
      pushScreen(ui::makeScreen(ContactPickerInputs::kScreen,
                                [](ContactPickerInputs& inputs) { inputs.type = kStartDiscussion; }),
                 ContactPickerInputs::kClassName);
      break;
    case 1: {
      auto screen = ui::makeScreen(AddFriendScreenInputs::kAddFriend);
      // The title is set before pushScreen does its own null check, so this branch needs a check
      // of its own.
      if (screen) screen->setTitle("添加朋友");
      pushScreen(screen, kAddFriendClassName);
      break;
    }
    case 2:
      pushScreen(ui::makeScreen(QRScannerInputs::kScanner), kScannerClassName);
      break;
    case 3: {
      // The drawing screen gets a weak reference to this list; through it the finished drawing
      // comes back to one of the toSendGraffiti overloads.
      std::weak_ptr<GraffitiViewDelegate> delegate = std::static_pointer_cast<GraffitiViewDelegate>(self());
      pushScreen(ui::makeScreen(GraffitiScreenInputs::kScreen,
                                [delegate](GraffitiScreenInputs& inputs) {
                                  inputs.delegate = delegate;
                                  inputs.showCamera = true;
                                }),
                 GraffitiScreenInputs::kClassName);
      break;
    }
    case 4:
      presentCamera();
      break;
    default:
      break;
  }
}

void SVKPRecentlyMainViewController::presentCamera() {
  auto camera = ui::makeScreen(CameraScreenInputs::kScreen);
  // A dynamic_cast of a null pointer gives null, so the one check below covers both a screen that
  // was not made and a screen that does not take these inputs.
  auto* inputs = dynamic_cast<CameraScreenInputs*>(camera.get());
  if (!inputs) {
    rt::Log::warn("recent list: no screen is registered as {}", CameraScreenInputs::kClassName);
    return;
  }
  inputs->delegate = std::static_pointer_cast<CameraDelgate>(self());
  camera->setHidesBottomBarWhenPushed(true);
  presentViewController(camera, true);
}

void SVKPRecentlyMainViewController::captureFinish(ui::ViewController& camera,
                                                   const std::shared_ptr<ui::Image>& image, int) {
  shareToFriendZone(camera, image, true);
}

void SVKPRecentlyMainViewController::didFinishedPickUpWithCameraViewController(
    ui::ViewController& camera, const std::shared_ptr<ui::Image>& image) {
  shareToFriendZone(camera, image, false);
}

// The composer is prepared first and pushed from the completion of the camera's dismissal, because
// a push under a screen that is still presented would not be seen. With no usable composer the
// camera is still dismissed and the user lands back on the list.
void SVKPRecentlyMainViewController::shareToFriendZone(ui::ViewController& camera,
                                                       const std::shared_ptr<ui::Image>& image,
                                                       bool hiddenBtnSelect) {
  auto composer = ui::makeScreen(FriendZoneShareInputs::kScreen);
  auto* inputs = dynamic_cast<FriendZoneShareInputs*>(composer.get());
  if (inputs) {
    inputs->shareContent.clear();
    inputs->shareImage = image;
    // Set only for a photo just taken; for a picked photo the composer keeps its own default.
    if (hiddenBtnSelect) inputs->hiddenBtnSelect = true;
    composer->setHidesBottomBarWhenPushed(true);
  } else {
    rt::Log::warn("recent list: no screen is registered as {}", FriendZoneShareInputs::kClassName);
    composer = nullptr;
  }
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  // The completion holds the composer strongly, since nothing else keeps it alive until the push,
  // and the list weakly, so a list that has gone away simply ends the flow.
  camera.dismissViewControllerAnimated(false, [weak, composer] {
    auto list = weak.lock();
    if (!list || !composer) return;
    if (auto navigation = list->navigationController()) navigation->pushViewController(composer, true);
  });
}

void SVKPRecentlyMainViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen,
                                                const char* name) {
  if (!screen) {
    rt::Log::warn("recent list: no screen is registered as {}", name);
    return;
  }
  // This has to be set before the push, as the navigation controller reads it while pushing.
  // Without a navigation controller the screen is dropped without a log line.
  screen->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// --- row actions ------------------------------------------------------------------

void SVKPRecentlyMainViewController::removeRow(SessionList::iterator it) {
  const int row = static_cast<int>(it - tableArray->begin());
  tableArray->erase(it);
  // The open swipe menu may belong to the row that is leaving, so the list lets go of that cell.
  cellIOpen = nullptr;
  tableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)},
                                     ui::TableViewRowAnimation::Fade);
  // The sub-list never shows the overlay: its button leads to the contacts tab.
  if (tableArray->empty() && !isSubscriptionAccounts) setIsEmptyList(true);
}

void SVKPRecentlyMainViewController::menuChooseIndex(const std::shared_ptr<SessionHistory>& session,
                                                     int menuIndexNum) {
  if (!session) return;
  if (menuIndexNum == 1) {
    // Rows are matched by pointer, not by id: a session object that is no longer in the shown list
    // is ignored.
    if (std::find(tableArray->begin(), tableArray->end(), session) == tableArray->end()) return;
    auto navigation = navigationController();
    // A subscription row stands for the folder only on the root screen, where the navigation stack
    // holds one controller. In the sub-list the stack is deeper, so the same kind of row hides
    // just itself.
    const bool folder = session->kind() == ConversationKind::SubscriptionAccount && navigation &&
                        navigation->viewControllers().size() == 1;
    // The folder row hides every subscription row.
    std::vector<SessionHistory> rows;
    if (folder) {
      for (const auto& row : *subcriptionAccoutsArr_) rows.push_back(*row);
    } else {
      rows.push_back(*session);
    }
    auto manager = chat::ChatManager::current();
    if (!manager) return;
    std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
    // The row stays until the manager reports success. The list may have been read again by then,
    // so the row is looked up afresh; if its object is gone, nothing is removed.
    manager->hideConversations(
        std::move(rows), [weak, session](const chat::ChatResult& hidden) {
          auto screen = weak.lock();
          if (!screen || !hidden.ok) return;
          auto it = std::find(screen->tableArray->begin(), screen->tableArray->end(), session);
          if (it != screen->tableArray->end()) screen->removeRow(it);
        });
    return;
  }
  if (menuIndexNum != 0) return;
  std::shared_ptr<ui::ActionSheet> sheet;
  auto delegate = std::static_pointer_cast<ui::ActionSheetDelegate>(self());
  // A row without a kind gets the ordinary sheet, since the optional is tested before it is read.
  if (session->kind() && isPublicAccount(*session->kind())) {
    sheet = ui::ActionSheet::create("取消后将不再收到其下发的消息", delegate, "取消", "取消关注");
    sheet->setTag(kPublicSheetTag);
  } else {
    // The handler takes index 0 as the read state and index 1 as pinning, so the order of these
    // titles matters. A row with unreadMsg 3 and institutionId 1 offers "标为已读" and "取消置顶".
    sheet = ui::ActionSheet::create(
        "", delegate, "取消", "",
        {session->unreadMsg > 0 ? "标为已读" : "标为未读",
         session->institutionId == 1 ? "取消置顶" : "置顶聊天"});
    sheet->setTag(kRowSheetTag);
  }
  // At most one sheet is kept: a sheet still up from another row is taken down before the new one
  // is shown.
  if (actionSheetView_) actionSheetView_->removeFromSuperview();
  actionSheetView_ = sheet;
  auto window = ui::Window::keyWindow();
  // The key window is preferred so the sheet also covers the navigation and tab bars; without one
  // it goes into this screen's view. The cast gives both branches the same type.
  sheet->showInView(window ? std::static_pointer_cast<ui::View>(window) : view());
  currentSession_ = session;
}

void SVKPRecentlyMainViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet,
                                                                     long buttonIndex) {
  // Answers from a sheet that has since been replaced are ignored, so a late click cannot act on
  // the row of the newer sheet.
  if (&sheet != actionSheetView_.get() || !currentSession_) return;
  if (sheet.tag() == kPublicSheetTag) {
    if (buttonIndex == 0) unfollow(currentSession_);
    return;
  }
  if (sheet.tag() != kRowSheetTag || (buttonIndex != 0 && buttonIndex != 1)) return;
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  // A copy of the pointer is needed because the sheet's dismissal clears currentSession_, possibly
  // before the manager answers.
  auto shown = currentSession_;
  if (buttonIndex == 0) {
    // The manager announces the change; the list reads itself again.
    manager->toggleConversationRead(*shown, [shown](const chat::ConversationResult& done) {
      if (!done.ok || !done.row) return;
      shown->unreadMsg = done.row->unreadMsg;
      shown->modifyTime = done.row->modifyTime;
    });
    return;
  }
  // Pinning changes the order of the rows, so after copying the stored values into the shown
  // object the list is read again here. The object is updated even when the screen has gone; the
  // read then falls away.
  manager->toggleConversationPinned(*shown, [weak, shown](const chat::ConversationResult& done) {
    if (!done.ok || !done.row) return;
    shown->institutionId = done.row->institutionId;
    shown->isHidden = done.row->isHidden;
    shown->modifyTime = done.row->modifyTime;
    if (auto screen = weak.lock()) screen->readSessionTable();
  });
}

void SVKPRecentlyMainViewController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet,
                                                                          long) {
  // Without this check the dismissal of a replaced sheet would remove the new sheet and clear the
  // session it was opened for.
  if (&sheet != actionSheetView_.get()) return;
  removeSheetView();
  currentSession_ = nullptr;
}

void SVKPRecentlyMainViewController::removeSheetView() {
  if (!actionSheetView_) return;
  actionSheetView_->removeFromSuperview();
  actionSheetView_ = nullptr;
}

// --- unfollowing a public account -------------------------------------------------

void SVKPRecentlyMainViewController::unfollow(const std::shared_ptr<SessionHistory>& session) {
  // Service accounts are stored as type 1, subscriptions as 2.
  const int type = session->kind() == ConversationKind::ServiceAccount ? 1 : 2;
  // The id and kind are copied out so that the callbacks below depend neither on the session
  // object nor on the screen.
  const int32_t publicId = session->userId;
  const auto kind = session->kind();
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  relations::withRelationsManager([&](relations::RelationsManager& manager) {
    manager.unfollowAccount(std::to_string(publicId), type,
                            [weak, publicId, kind](const relations::RelationsManager::Result& result) {
                              auto chat = chat::ChatManager::current();
                              // The conversation is deleted only when the answer is ok, the
                              // account was removed, the kind is known and a chat manager exists.
                              // Otherwise result.ok is passed on with removed = false: a failed
                              // request shows the error, and an ok one leaves the list as it is.
                              if (!result.ok || !result.removed || !kind || !chat) {
                                if (auto screen = weak.lock()) screen->unfollowAnswered(result.ok, false, publicId);
                                return;
                              }
                              // The conversation goes with its messages, whether the list is still up or not.
                              chat->deleteConversation(*kind, publicId, [weak, publicId](const chat::ChatResult& dropped) {
                                if (auto screen = weak.lock()) screen->unfollowAnswered(true, dropped.ok, publicId);
                              });
                            });
  });
}

void SVKPRecentlyMainViewController::unfollowAnswered(bool ok, bool removed, int32_t publicId) {
  if (!ok) {
    showErrorWithTitle(kUnfollowFailed, true);
    return;
  }
  if (!removed) return;
  // The row may already be gone, for instance after a new read while the request was running; then
  // there is nothing to remove.
  auto it = std::find_if(tableArray->begin(), tableArray->end(),
                         [&](const auto& row) { return row->userId == publicId && row->kind(); });
  if (it != tableArray->end()) removeRow(it);
}

void SVKPRecentlyMainViewController::sendToMoreUserForfriend(
    const std::vector<std::string>& receivers, const std::shared_ptr<MessageData>& message,
    int kind) {
  DrawingSender::sendToReceivers(receivers, message, kind);
}

std::shared_ptr<MessageData> SVKPRecentlyMainViewController::graffitiMessage(
    int64_t durationMs, const std::string& videoFilePath) {
  return DrawingSender::recordingMessage(durationMs, videoFilePath);
}

std::shared_ptr<MessageData> SVKPRecentlyMainViewController::graffitiMessage(
    const std::string& imageFilePath) {
  return DrawingSender::pictureMessage(imageFilePath);
}

void SVKPRecentlyMainViewController::toSendGraffiti(ui::ViewController& screen, int64_t duration,
                                                    const std::string& videoFilePath) {
  // The path and duration are captured by value because the message is built later, once receivers
  // have been chosen.
  pickReceivers(screen,
                [duration, videoFilePath] { return graffitiMessage(duration, videoFilePath); });
}

void SVKPRecentlyMainViewController::toSendGraffiti(ui::ViewController& screen,
                                                    const std::string& imageFilePath) {
  pickReceivers(screen, [imageFilePath] { return graffitiMessage(imageFilePath); });
}

// Shared by both kinds of drawing: makeMessage supplies the one part that differs. Nothing is
// opened when the picker cannot be made, does not take the inputs, or the drawing screen is in no
// navigation stack.
void SVKPRecentlyMainViewController::pickReceivers(
    ui::ViewController& screen, std::function<std::shared_ptr<MessageData>()> makeMessage) {
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen);
  auto* inputs = dynamic_cast<ContactPickerInputs*>(picker.get());
  auto navigation = screen.navigationController();
  if (!inputs || !navigation) return;
  inputs->type = ContactPickerInputs::kChooseReceivers;
  std::weak_ptr<SVKPRecentlyMainViewController> weak = self();
  inputs->resendBlock = [weak, makeMessage = std::move(makeMessage)](
                       int kind, const std::vector<std::string>& ids) {
    auto list = weak.lock();
    if (!list) return;
    // The message is built at this point, so backing out of the picker creates none and each
    // report of receivers gets a message of its own.
    list->sendToMoreUserForfriend(ids, makeMessage(), kind);
    // Popping to the list takes the picker and the drawing screen off the stack in one step.
    if (auto stack = list->navigationController()) stack->popToViewController(list, true);
  };
  picker->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(picker, true);
}
