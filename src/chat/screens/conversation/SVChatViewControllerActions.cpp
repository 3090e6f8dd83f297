// The conversation screen's message actions (delete with confirmation,
// forward to users or a class, paste of a copied picture) and the
// public-account menus above its menu strip.

#include <chrono>

#include "chat/manager/ChatManager.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/conversation/SVChatViewController.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/WebPageInputs.h"
#include "foundation/session/CurrentUser.h"
#include "location/MapImageCache.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"
#include "relations/model/SVModelPublic.h"

namespace {

// Whole seconds since the epoch, read from the shared rt::Clock; the cast drops the fraction.
// creatTime is kept in this unit.
int64_t actionsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

// The id is held as text, so it goes through a Json value to become an integer. With no current
// user it falls back to "0".
int32_t actionsMe() { return rt::intValue(rt::Json(CurrentUser::currentUserId().value_or("0"))); }

// A copy of the shown message made ready to go to another conversation: now,
// from me, sending, without the server's id; a location without its map
// snapshot path gets the account's map picture of its sender and message id.
std::shared_ptr<MessageData> forwardCopy(const MessageData& shown) {
  auto copy = shown.mutableCopy();
  // The copy must not keep the shown row's ids. setStatus finds rows by autoID and sessionID, so a
  // kept pair would put the copy's send result on the original row.
  copy->autoID = 0;
  copy->sessionID = 0;
  copy->creatTime = actionsNow();
  copy->userId = actionsMe();
  // 3 marks a message on its way, as in chatPastSendMessage; setStatus later writes 1 for success
  // or 2 for failure.
  copy->msgSendStatus = 3;
  copy->isRead = 0;
  // This has to run before msgID is emptied below, and it reads the sender from shown because
  // copy->userId is already the current user. For a sender 12 the path is built from "12" and the
  // original msgID. A path that is already set is kept.
  if (copy->contentType == 6 && copy->chatLocation.strMapImagePath.empty() && !shown.msgID.empty()) {
    copy->chatLocation.strMapImagePath = MapImageCache::relativeMapPicturePath(std::to_string(shown.userId), shown.msgID);
  }
  copy->msgID = "";
  return copy;
}

// The chat manager stores and sends it, whether or not the screen stays.
void forwardSend(const std::shared_ptr<MessageData>& message, const rt::Json& parameters) {
  // With no current manager the message is dropped without any notice to the caller.
  if (auto manager = chat::ChatManager::current()) manager->sendMessage(message, parameters);
}

}  // namespace

// --- Delete ------------------------------------------------------------------------------------------

void SVChatViewController::deleteMessageFromChat(const rt::Notification& notification) {
  // The sheet answers with a button index only, so the message waits in deleteMessage_ until
  // actionSheetWillDismissWithButtonIndex picks it up.
  if (auto message = std::dynamic_pointer_cast<MessageData>(notification.object)) deleteMessage_ = message;
  auto sheet = ui::ActionSheet::create(kDeleteSheetTitle, self(), "取消", "删除");
  auto window = ui::Window::keyWindow();
  // The key window is preferred as host; the screen's own view serves when there is none.
  sheet->showInView(window ? std::static_pointer_cast<ui::View>(window) : view());
}

void SVChatViewController::actionSheetWillDismissWithButtonIndex(ui::ActionSheet& /*sheet*/, long buttonIndex) {
  // Button 0 goes on to delete; any other index leaves the chat as it is.
  if (buttonIndex != 0) return;
  // The manager announces the change once the message is gone.
  deleteOneMessageFromChatWithMessage(deleteMessage_);
}

void SVChatViewController::deleteOneMessageFromChatWithMessage(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  // The search compares pointers, not contents: the caller must pass the very object held in
  // chatDataArray, as an equal copy is not found.
  auto at = std::find(chatDataArray->begin(), chatDataArray->end(), std::static_pointer_cast<rt::Object>(message));
  // A message that is not shown ends here, before the manager call, so its stored row stays too.
  if (at == chatDataArray->end()) return;
  auto row = static_cast<int>(at - chatDataArray->begin());
  // A date row directly above goes with its message. With the date at 4 and the message at 5, row
  // 4 is removed first, row drops to 4, and the message is then removed at 4. Each time the array
  // shrinks before the table is told, because the table checks its row count against the data.
  if (row > 0 && std::dynamic_pointer_cast<ChatDateRow>((*chatDataArray)[static_cast<std::size_t>(row - 1)])) {
    chatDataArray->erase(chatDataArray->begin() + row - 1);
    if (tableView_)
      tableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row - 1, 0)}, ui::TableViewRowAnimation::Right);
    --row;
  }
  chatDataArray->erase(chatDataArray->begin() + row);
  // The cached height is dropped with the row, so the cache holds nothing for a message no longer
  // shown.
  rowHeights_.forget(*message);
  if (tableView_) tableView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)}, ui::TableViewRowAnimation::Left);
  // The stored row is named by both ids, since row ids count per conversation.
  if (auto manager = chat::ChatManager::current()) manager->deleteMessage(message->sessionID, message->autoID);
}

// --- Forward ------------------------------------------------------------------------------------------

void SVChatViewController::SendMessageToMoreUser(const rt::Notification& notification) {
  auto message = std::dynamic_pointer_cast<MessageData>(notification.object);
  if (!message) return;
  std::weak_ptr<SVChatViewController> weak = self();
  // The picker keeps this block, so it holds the screen weakly and the message strongly: the
  // picker does not keep the screen alive, yet the message is still there to send when the screen
  // has gone.
  auto resend = [weak, message](int kind, const std::vector<std::string>& ids) {
    if (auto screen = weak.lock()) {
      screen->forwardMessage(message, kind, ids);
      return;
    }
    // The screen is gone: the message still goes, and nothing is popped.
    if (kind == 2 && !ids.empty()) {
      // Kind 2 has a single receiver, the first id, which fills both toUserId and groupId; further
      // ids are ignored.
      forwardSend(forwardCopy(*message), {{"toUserId", ids.front()}, {"groupId", ids.front()}, {"qunType", "4"}});
    } else if (kind == 1) {
      for (const auto& id : ids) {
        // Each receiver gets a separate copy, as the manager is handed a shared pointer and one
        // object could not stand for several sends.
        auto copy = forwardCopy(*message);
        copy->msgType = 1001;
        forwardSend(copy, {{"toUserId", id}, {"qunType", "0"}, {"groupId", id}});
      }
    }
  };
  auto page = ui::makeScreen(ContactPickerInputs::kScreen, [&](ContactPickerInputs& picker) {
    picker.type = ContactPickerInputs::kChooseReceivers;
    picker.resendBlock = resend;
  });
  if (!page) return;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

// Does the sending of the resend block while the screen is alive, and adds the navigation. Kind 2
// comes back to this conversation, kind 1 goes to the root. An empty id list or another kind sends
// nothing and leaves the picker open.
void SVChatViewController::forwardMessage(const std::shared_ptr<MessageData>& message, int kind,
                                          const std::vector<std::string>& ids) {
  if (!message) return;
  auto navigation = navigationController();
  if (kind == 2 && !ids.empty()) {
    forwardSend(forwardCopy(*message), {{"toUserId", ids.front()}, {"groupId", ids.front()}, {"qunType", "4"}});
    if (navigation) navigation->popToViewController(self(), true);
  } else if (kind == 1 && !ids.empty()) {
    for (const auto& id : ids) {
      auto copy = forwardCopy(*message);
      copy->msgType = 1001;
      forwardSend(copy, {{"toUserId", id}, {"qunType", "0"}, {"groupId", id}});
    }
    // The pop waits until the loop is done, because it takes this screen off the stack.
    if (navigation) navigation->popToRootViewControllerAnimated(true);
  }
}

// --- Paste ---------------------------------------------------------------------------------------------

bool SVChatViewController::canPerformAction(const std::string& action,
                                            const std::shared_ptr<rt::Object>& /*sender*/) const {
  // Only paste is ever allowed here, and only while SVChatPicture holds a copied message.
  if (action != "paste:" || !SVChatPicture::copiedChatMessage()) return false;
  // While the shared menu carries either of these two items, paste is held back so that it does
  // not appear among them.
  for (const auto& item : ui::MenuController::sharedMenuController().menuItems()) {
    if (item.action == "clickMenuItem1:" || item.action == "clickMenuItem2:") return false;
  }
  return true;
}

void SVChatViewController::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "paste:") {
    // The message takes the notification road: addObservers ties this name to sendCopyMedia, which
    // puts up the confirming panel.
    rt::NotificationCenter::defaultCenter().postNotificationName("SVChatSendCopyMessage",
                                                                  SVChatPicture::copiedChatMessage());
    return;
  }
  // These two actions end here and do not reach the base class.
  if (action == "clickMenuItem1:" || action == "clickMenuItem2:") return;
  SVUIViewController::performAction(action, sender);
}

void SVChatViewController::sendCopyMedia(const rt::Notification& notification) {
  if (textInputView_) textInputView_->growTextViewresignFirstResponder();
  auto message = std::dynamic_pointer_cast<MessageData>(notification.object);
  if (!message) return;
  auto panel = SVChatPasteView::create();
  panel->loadImage();
  panel->setFrame(view()->bounds());
  panel->setMessageData(message);
  // The panel's answer comes back through chatPasteView, so nothing is sent at this point.
  panel->delegate = std::static_pointer_cast<SVChatPasteViewDelegate>(self());
  view()->addSubview(panel);
}

void SVChatViewController::chatPasteView(SVChatPasteView& /*view*/, int index, const std::string& messageData,
                                         int time, int type) {
  // Index 1 confirms; any other answer sends nothing. messageData is passed on as the file path,
  // with an empty text.
  if (index != 1) return;
  dataOperation_->sendMessageWithFilePath(messageData, time, type, {}, rt::Json());
}

// --- Public-account menus ----------------------------------------------------------------------------------

std::vector<std::shared_ptr<SVPublicMenu>> SVChatViewController::menuItems() const {
  // The list is built anew on each call and keeps the account's order, since showSubBtn uses a
  // button's position as the index. No account or no menus gives an empty list.
  std::vector<std::shared_ptr<SVPublicMenu>> items;
  auto account = publicAccount();
  if (!account || !account->menus) return items;
  auto menus = SVPublicMenus::createWithArray(*account->menus);
  for (std::size_t i = 0; i < menus->count(); ++i) items.push_back(menus->menuAtIndex(i));
  return items;
}

void SVChatViewController::clickSubMenu(ui::Button& button) {
  auto pressed = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  // With no menu open the press opens one. With one open, the same button closes it, and another
  // button closes it first and then opens its own.
  if (!currentMenu_) {
    showSubBtn(button);
    return;
  }
  if (currentBtn() == pressed) {
    closeSubMenu(false, nullptr);
    return;
  }
  std::weak_ptr<ui::Button> next = pressed;
  std::weak_ptr<SVChatViewController> weak = self();
  // The next menu opens only after the closing animation, when currentMenu_ and currentBtn_ have
  // been reset; opened earlier, the two panels would overlap. Both captures are weak, so either
  // may vanish meanwhile.
  closeSubMenu(false, [weak, next] {
    auto screen = weak.lock();
    auto button = next.lock();
    if (screen && button) screen->showSubBtn(*button);
  });
}

void SVChatViewController::showSubBtn(ui::Button& button) {
  auto pressed = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  currentBtn_ = pressed;
  const auto items = menuItems();
  // Tags count up from kFirstMenuTag, so that tag is entry 0 and the next one is entry 1. An index
  // outside the list or an empty entry opens nothing.
  const long index = button.tag() - kFirstMenuTag;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[static_cast<std::size_t>(index)]) return;
  auto item = items[static_cast<std::size_t>(index)];
  const std::size_t n = item->sub_button ? item->sub_button->count() : 0;
  // An entry without sub entries is itself the action and runs at once.
  if (n == 0) {
    clickSubbuttonMenu(item);
    return;
  }
  const double H = screenHeight();
  const double width = button.frame().size.width;
  // Centres the panel on its button, shifted by 43. For a button 100 wide at index 2 the left edge
  // is 243 + (100 - kSubMenuWidth) / 2.
  const double x = (width - kSubMenuWidth) / 2 + width * static_cast<double>(index) + 43;
  // The panel starts with no height, and the animation raises its top by exactly the height it
  // gains, so the bottom edge stays at H - kInputHeight - 10 and the panel seems to grow upward.
  auto menu = SVPublicSubMenuView::create({x, H - kInputHeight - 10, kSubMenuWidth, 0}, item);
  menu->delegate = std::static_pointer_cast<SVPublicSubMenuViewDelegate>(self());
  currentMenu_ = menu;
  view()->addSubview(menu);
  const double height = kSubMenuRow * static_cast<double>(n) + 10;
  ui::View::animateWithDuration(0.15, [menu, x, H, height] {
    menu->setFrame({x, H - kInputHeight - 10 - height, kSubMenuWidth, height});
  });
}

void SVChatViewController::closeSubMenu(bool afterAction, std::function<void()> then) {
  auto menu = currentMenu_;
  // With no menu open, then is not called. A caller that relies on it must check currentMenu_
  // first, as clickSubMenu does.
  if (!menu) return;
  const double H = screenHeight();
  const double x = menu->frame().origin.x;
  std::weak_ptr<SVChatViewController> weak = self();
  ui::View::animateWithDuration(
      0.2,
      [menu, x, H, afterAction] {
        // After an action the panel folds down to the edge of the input area; otherwise it folds
        // onto its own bottom edge, 10 higher.
        menu->setFrame(afterAction ? ui::Rect{x, H - kInputHeight, 92, 0}
                                   : ui::Rect{x, H - kInputHeight - 10, kSubMenuWidth, 0});
      },
      [weak, menu, then = std::move(then)](bool) {
        menu->removeFromSuperview();
        if (auto screen = weak.lock()) {
          // Only the menu that was closed is cleared, so one put in its place during the animation
          // keeps its state.
          if (screen->currentMenu_ == menu) {
            screen->currentMenu_.reset();
            screen->currentBtn_.reset();
          }
        }
        // Runs last, once the state is reset, and also when the screen is gone; the callback must
        // check for the screen itself.
        if (then) then();
      });
}

void SVChatViewController::removePubmenuView() { closeSubMenu(false, nullptr); }

void SVChatViewController::clickChangeTypeButton(ui::Button& /*button*/) { removePubmenuView(); }

// Sub entries end in the same handler that showSubBtn calls for entries without a sub menu.
void SVChatViewController::clickSub_buttonEven(const std::shared_ptr<SVPublicMenu>& menu) { clickSubbuttonMenu(menu); }

void SVChatViewController::clickSubbuttonMenu(const std::shared_ptr<SVPublicMenu>& menu) {
  if (!menu) return;
  // A missing field reads as empty text, a JSON string as it stands, and other values through
  // rt::stringValue. A missing type thus matches neither branch and only closes the sub menu.
  auto text = [](const SVField& field) {
    return field && field->is_string() ? field->get<std::string>() : (field ? rt::stringValue(*field) : std::string());
  };
  const std::string type = text(menu->type);
  if (type == "view") {
    auto page = ui::makeScreen(WebPageInputs::kMenuScreen, [&](WebPageInputs& inputs) {
      inputs.pageURL = text(menu->url);
      inputs.pageTitle = text(menu->name);
    });
    if (!page) {
      rt::Log::warn("conversation: no menu page is registered as {}", WebPageInputs::kMenuScreen.className());
      return;
    }
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
  } else if (type == "click") {
    const double H = screenHeight();
    // The notice ends 20 above the input area. Inside its width of 240 the label covers 5 to 205
    // and the spinner 205 to 235.
    auto notice = ui::View::make<ui::View>({40, H - kInputHeight - 20 - 40, 240, 40});
    notice->setBackgroundColor(ui::Color::black());
    notice->setAlpha(0.8);
    notice->layer().setCornerRadius(5);
    auto label = ui::View::make<ui::Label>({5, 5, 200, 30});
    label->setText(kWaitingText);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::whiteColor());
    notice->addSubview(label);
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    spinner->setFrame({205, 5, 30, 30});
    spinner->startAnimating();
    notice->addSubview(spinner);
    // clickView_ holds one notice only, so the former one must leave the view before it is
    // replaced; afterwards nothing could reach it.
    if (clickView_) clickView_->removeFromSuperview();
    clickView_ = notice;
    view()->addSubview(notice);
    dataOperation_->chatSendEvent({{"key", text(menu->key)}});
    std::weak_ptr<SVChatViewController> weak = self();
    // The notice goes after ten seconds at the latest; ReceiveaNewMessageNotifier takes it down
    // sooner when a message arrives.
    rt::performAfterDelay(weak, "cancleClickView",
                          std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::seconds(10)), [weak] {
                            if (auto screen = weak.lock()) screen->cancleClickView();
                          });
  }
  closeSubMenu(true, nullptr);
}

// May be called repeatedly: from the delay, on each received message, and before any notice was
// shown.
void SVChatViewController::cancleClickView() {
  if (clickView_) clickView_->removeFromSuperview();
}
