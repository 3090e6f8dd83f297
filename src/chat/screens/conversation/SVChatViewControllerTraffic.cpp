// The conversation screen's traffic: every road a message leaves by, the
// notifications it follows and how the rows change on send results, received
// and offline messages, resends, clears and renames.

#include <chrono>
#include <set>

#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/PlacePageInputs.h"
#include "chat/media/SVChatHelper.h"
#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/manager/ChatManager.h"
#include "foundation/model/SVModels.h"
#include "foundation/store/rows/Favorite.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Screen.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelPublic.h"
#include "chat/screens/conversation/SVChatViewController.h"

namespace {

// Seconds since the epoch, the unit of creatTime, so addDateToDataArray can subtract the two
// directly.
int64_t trafficNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

// The dictionary a notification carries as its object (boxed or as a model).
std::optional<rt::Json> trafficDict(const std::shared_ptr<rt::Object>& object) {
  // Only an SVBoxedValue holding a JSON object yields a dictionary. A boxed array or string,
  // another class or a null object gives nullopt, and the handlers then return without sending.
  if (auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(object)) {
    if (boxed->value.is_object()) return boxed->value;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void SVChatViewController::addObservers() {
  // A second registration would run each handler twice, and a single send notification would then
  // send two messages.
  if (observing_) return;
  observing_ = true;
  auto& center = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVChatViewController> weak = self();
  // Ties a name to a member that takes the notification. The center keeps the closure, so it holds
  // the screen weakly and does nothing once the screen is gone.
  auto on = [&](const char* name, void (SVChatViewController::*handler)(const rt::Notification&)) {
    center.addObserver(this, name, nullptr, [weak, handler](const rt::Notification& notification) {
      if (auto screen = weak.lock()) ((*screen).*handler)(notification);
    });
  };
  // The handler takes no argument, so it does not fit the helper above and is registered by hand.
  center.addObserver(this, "ChatMessageDidClearedNotification", nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->chatMessageDidCleared();
  });
  on("send_location", &SVChatViewController::sendLocation);
  on(SVTableView::kTouchNotification, &SVChatViewController::touchTableView);
  on("SVChatSendMediaMessage", &SVChatViewController::sendMediaMessage);
  on(SVChatContentBaseView::kDeleteNotification, &SVChatViewController::deleteMessageFromChat);
  on("SVChatResendMessage", &SVChatViewController::reSendMessage);
  center.addObserver(this, SVChatContentBaseView::kResignKeyboardNotification, nullptr,
                     [weak](const rt::Notification&) {
                       auto screen = weak.lock();
                       if (screen && screen->textInputView_) screen->textInputView_->growTextViewresignFirstResponder();
                     });
  on("SVChatSendCopyMessage", &SVChatViewController::sendCopyMedia);
  on(SVChatContentBaseView::kForwardNotification, &SVChatViewController::SendMessageToMoreUser);
  // The link state is shown by the bars of the lists, not here.
  center.addObserver(this, "tcpLinkStatus", nullptr, [](const rt::Notification&) {});
  on("SVVideoPreviewSendMessage", &SVChatViewController::videoPreviewSendMessage);
  // Not the same as changeDiscussName below: this one passes nothing on and checks the
  // conversation kind here, while the other reads the discussion's id and new name from the
  // notification.
  center.addObserver(this, "changeDiscussionName", nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock(); screen && screen->chatType == ConversationKind::Discussion) screen->changeDiscussionName();
  });
  on("GetNameCard", &SVChatViewController::getNameCard);
  on("changeSendSuccessedStatus", &SVChatViewController::changeSendSuccessedStatus);
  on("changeSendfailStatus", &SVChatViewController::changeSendfailStatus);
  on("changeDiscussName", &SVChatViewController::changeDiscussName);
  // Messages stored in a batch do not come one by one through ReceiveaNewMessageNotifier;
  // reloadOtherMessages reads them from the store.
  center.addObserver(this, chat::ChatManager::kLoadChatDataNotification, nullptr, [weak](const rt::Notification&) {
    if (auto screen = weak.lock()) screen->reloadOtherMessages();
  });
}

// --- Appending rows --------------------------------------------------------------------------------

bool SVChatViewController::addDateToDataArray(const std::shared_ptr<MessageData>& message) {
  if (!message) return false;
  // The first row of an empty chat is a date, and it takes the message's own time rather than the
  // current one.
  if (chatDataArray->empty()) {
    chatDataArray->push_back(ChatDateRow::create(static_cast<double>(message->creatTime)));
    return true;
  }
  auto last = std::dynamic_pointer_cast<MessageData>(chatDataArray->back());
  // The gap runs from the last message to now, and must be exceeded: at exactly kDateGapSeconds no
  // date is added, one second later it is. When the last row is itself a date the cast gives null,
  // so two dates never follow each other from here.
  if (last && trafficNow() - last->creatTime > kDateGapSeconds) {
    chatDataArray->push_back(ChatDateRow::create(static_cast<double>(trafficNow())));
    return true;
  }
  return false;
}

// The rows must already be in chatDataArray, as the paths are counted back from its end. With 10
// rows and a count of 2 they are rows 8 and 9. Without a table, or with a count of 0 or less,
// nothing happens.
void SVChatViewController::insertRowsAtEnd(int count) {
  if (!tableView_ || count <= 0) return;
  std::vector<ui::IndexPath> paths;
  const int total = static_cast<int>(chatDataArray->size());
  for (int row = total - count; row < total; ++row) paths.push_back(ui::IndexPath::indexPathForRow(row, 0));
  tableView_->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
}

void SVChatViewController::addTableView(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  // Date and message are added one at a time, each to the array and then to the table, so that the
  // table's row count agrees with the data at both insertions.
  if (addDateToDataArray(message)) insertRowsAtEnd(1);
  chatDataArray->push_back(message);
  insertRowsAtEnd(1);
}

// Shows the message and scrolls to it, but does not send it.
void SVChatViewController::sendAMessageAndReloadTable(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  addTableView(message);
  tableViewScrollToBottomWithAnimation(true);
}

void SVChatViewController::ReceiveaNewMessageNotifier(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  // Any incoming message ends the waiting notice of a public-account menu, ahead of its ten-second
  // limit.
  cancleClickView();
  std::weak_ptr<SVChatViewController> weak = self();
  // The row is added in a later turn of the main queue, and the duplicate check runs there too,
  // against the rows as they are by then.
  rt::mainQueue()->async([weak, message] {
    auto screen = weak.lock();
    if (!screen) return;
    // An offline reload may have shown the stored row already.
    for (const auto& row : *screen->chatDataArray) {
      auto shown = std::dynamic_pointer_cast<MessageData>(row);
      // Both ids must agree. An autoID of 0 identifies no stored row, so such a message is
      // appended without a match being looked for.
      if (shown && message->autoID != 0 && shown->autoID == message->autoID && shown->sessionID == message->sessionID)
        return;
    }
    screen->addTableView(message);
    screen->tableViewScrollToBottomWithAnimation(true);
  });
}

void SVChatViewController::operationSuccessedAndReloadTableView() {
  if (tableView_) tableView_->reloadData();
}

// --- Send results ------------------------------------------------------------------------------------

void SVChatViewController::setStatus(const rt::Notification& notification, int32_t status) {
  auto stored = std::dynamic_pointer_cast<MessageData>(notification.object);
  // An autoID of 0 would match every shown row that has no stored id yet, so it is refused.
  if (!stored || stored->autoID == 0) return;
  for (const auto& row : *chatDataArray) {
    auto message = std::dynamic_pointer_cast<MessageData>(row);
    // Row ids count per conversation: the conversation must match too.
    if (!message || message->autoID != stored->autoID || message->sessionID != stored->sessionID) continue;
    // The shown object is changed in place, not replaced by the stored one: deletion finds rows by
    // pointer and would miss a substitute.
    message->msgSendStatus = status;
    message->isRead = 0;
    // The core's row holds the server's id and time; take them, and write
    // only the status and the read flag.
    if (!stored->msgID.empty()) message->msgID = stored->msgID;
    // A failed send keeps the time already shown; only a success brings a new one, and only if it
    // is set.
    if (status == 1 && stored->creatTime != 0) message->creatTime = stored->creatTime;
    // Without a conversation id there is no stored row to write to, so only the shown message
    // changes.
    if (message->sessionID > 0) {
      if (auto manager = chat::ChatManager::current())
        manager->setMessageSendStatus(message->sessionID, message->autoID, status);
    }
    // Listeners receive the shown message as the object. isSuccess is "1" or "2", so a failure is
    // not "0".
    rt::NotificationCenter::defaultCenter().postNotificationName(kStatusNotification, message,
                                                                  {{"isSuccess", status == 1 ? "1" : "2"}});
    if (status == 2) return;  // a failure marks the first match only
  }
}

// 1 is the sent status, 2 in the next method the failed one; both share the matching in setStatus.
void SVChatViewController::changeSendSuccessedStatus(const rt::Notification& notification) {
  setStatus(notification, 1);
}

void SVChatViewController::changeSendfailStatus(const rt::Notification& notification) { setStatus(notification, 2); }

// --- Resend ---------------------------------------------------------------------------------------------

void SVChatViewController::reSendMessage(const rt::Notification& notification) {
  auto message = std::dynamic_pointer_cast<MessageData>(notification.object);
  if (!message) return;
  // The failed row leaves the list and the store first. The resend then enters as a new message at
  // the end, instead of standing beside the old one.
  deleteOneMessageFromChatWithMessage(message);
  std::weak_ptr<SVChatViewController> weak = self();
  // The send waits for a later turn of the main queue, after the row deletion has returned. The
  // block holds the message itself, which is no longer in chatDataArray.
  rt::mainQueue()->async([weak, message] {
    auto screen = weak.lock();
    if (!screen || !screen->dataOperation_) return;
    // These two types go out as the same message object; the others are built afresh from path,
    // duration, text and Infodic.
    if (message->contentType == 6 || message->contentType == 8) {
      screen->chatPastSendMessage(message);
      return;
    }
    // Type 0 is plain text and has no media, so its path stays empty and its duration 0.
    const bool media = message->contentType != 0;
    screen->dataOperation_->sendMessageWithFilePath(
        media ? message->chatMsgMediaInfo.strMediaName : std::string(),
        media ? message->chatMsgMediaInfo.lMediaDuration : 0, message->contentType, message->msgContent,
        message->Infodic);
  });
}

// Shows the message before handing it over. The status is set to 3 first, so that the new row is
// not drawn with the failed status of the earlier try.
void SVChatViewController::chatPastSendMessage(const std::shared_ptr<MessageData>& message) {
  if (!message) return;
  message->msgSendStatus = 3;
  addTableView(message);
  tableViewScrollToBottomWithAnimation(true);
  dataOperation_->sendMessageWith(message);
}

// --- Send roads --------------------------------------------------------------------------------------------

void SVChatViewController::sendMessageWithFilePath(const std::string& path, int64_t duration, int mediaType,
                                                   const std::string& text) {
  // Either a text or a path is enough; with both empty there is nothing to send.
  if (text.empty() && path.empty()) return;
  dataOperation_->sendMessageWithFilePath(path, duration, mediaType, text, rt::Json());
  // The first send by this road changes the back button, and popToKelpa_ keeps it from being
  // placed again. The roads that call dataOperation_ directly leave the button alone.
  if (!popToKelpa_) {
    placeBackButton(std::string(kKelpaBackTitle));
    popToKelpa_ = true;
  }
}

void SVChatViewController::SVAudioRecodingFinish(SVAudioRecordingView& /*view*/, bool isFinish,
                                                 double audioDuration) {
  // Recordings shorter than one second are discarded. The duration is cut to whole seconds below,
  // so 0.9 is not sent and 1.7 goes out as 1.
  if (!isFinish || audioDuration < 1) return;
  // The recorder's path, relative to Documents.
  std::string path;
  if (auto recorder = textInputView_ ? textInputView_->audioRecordView() : nullptr) path = recorder->filePath;
  // The added slash limits the match to files inside the folder and leaves the result without a
  // leading slash: "<documents>/a/b" becomes "a/b". A path from elsewhere stays as it is.
  const std::string documents = rt::Home::shared().documents().string() + "/";
  if (path.starts_with(documents)) path = path.substr(documents.size());
  dataOperation_->sendMessageWithFilePath(path, static_cast<int64_t>(audioDuration), 2, {}, rt::Json());
}

std::optional<std::string> SVChatViewController::SVAudioRecordingSetFilePathBeforeRecording(
    SVAudioRecordingView& /*view*/) {
  // The button is lit when recording is about to start; isHiddenRecordViewWithBool puts it out.
  // The input bar, its control and the button may each be missing, and the file path is returned
  // regardless.
  if (textInputView_ && textInputView_->textInputControl() && textInputView_->textInputControl()->yuyinshuru)
    textInputView_->textInputControl()->yuyinshuru->setHighlighted(true);
  return SVChatHelper::getDocumentRecordFilePath();
}

// The argument is not looked at: showing and hiding both take the highlight away.
void SVChatViewController::isHiddenRecordViewWithBool(bool /*hidden*/) {
  if (textInputView_ && textInputView_->textInputControl() && textInputView_->textInputControl()->yuyinshuru)
    textInputView_->textInputControl()->yuyinshuru->setHighlighted(false);
}

void SVChatViewController::sendLocation(const rt::Notification& notification) {
  auto dict = trafficDict(notification.object);
  // A dictionary without a name is not treated as a place and is ignored.
  if (!dict || !dict->contains("name")) return;
  // The picture is passed as the file path, and the whole dictionary goes along as the message's
  // extra data, so the place's other values travel with it.
  dataOperation_->sendMessageWithFilePath(rt::stringValue(rt::valueForKey(*dict, "image")), 0, 6, {}, *dict);
}

void SVChatViewController::sendMediaMessage(const rt::Notification& notification) {
  // The kind is in userInfo, while the object carries the payload: a Favorite for "favourite", a
  // boxed dictionary for "imagePreview". Other kinds are ignored.
  const std::string kind = rt::stringValue(rt::valueForKey(notification.userInfo, "type"));
  if (kind == "favourite") {
    auto favourite = std::dynamic_pointer_cast<Favorite>(notification.object);
    if (!favourite) return;
    // For type 3 the file size is passed in the duration's place, for type 1 a 0. Favourites of
    // other types are not sent.
    if (favourite->contentType == 3) {
      dataOperation_->sendMessageWithFilePath(favourite->filePath.value_or(""), favourite->fileSize, 3, {}, rt::Json());
    } else if (favourite->contentType == 1) {
      dataOperation_->sendMessageWithFilePath(favourite->filePath.value_or(""), 0, 1, {}, rt::Json());
    }
  } else if (kind == "imagePreview") {
    auto dict = trafficDict(notification.object);
    if (!dict) return;
    // This duration comes in milliseconds and is cut to whole seconds: 2500 is sent as 2.
    const int64_t ms = rt::longLongValue(rt::valueForKey(*dict, "duration"));
    dataOperation_->sendMessageWithFilePath(rt::stringValue(rt::valueForKey(*dict, "filePath")), ms / 1000,
                                            rt::intValue(rt::valueForKey(*dict, "type")), {}, rt::Json());
  }
}

// The duration is passed on as it comes, without the division done for "imagePreview", so the two
// notifications must not be interchanged.
void SVChatViewController::videoPreviewSendMessage(const rt::Notification& notification) {
  auto dict = trafficDict(notification.object);
  if (!dict) return;
  dataOperation_->sendMessageWithFilePath(rt::stringValue(rt::valueForKey(*dict, "filePath")),
                                          rt::longLongValue(rt::valueForKey(*dict, "duration")),
                                          rt::intValue(rt::valueForKey(*dict, "type")), {}, rt::Json());
}

void SVChatViewController::clickLocationView(ui::Button& /*button*/) {
  // Opens the page and sends nothing; the message goes out in sendLocation when "send_location" is
  // posted.
  auto page = ui::makeScreen(LocationPageInputs::kScreen);
  if (!page) return;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void SVChatViewController::clickNameCard(ui::Button& /*button*/) {
  // Only opens the picker. A card is sent after getNameCard has received the choice and the alert
  // has been confirmed.
  auto page = ui::makeScreen(ContactPickerInputs::kScreen, [](ContactPickerInputs& picker) { picker.type = 4; });
  if (!page) return;
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

// --- Name cards --------------------------------------------------------------------------------------------

void SVChatViewController::getNameCard(const rt::Notification& notification) {
  std::string name;
  // A person and a public account are brought to the same four keys, publicName and publicId
  // becoming userName and userId; groupType alone tells them apart, "101" for a person and "102"
  // for an account. Any other object shows no alert.
  if (auto person = std::dynamic_pointer_cast<SVFriendModel>(notification.object)) {
    const rt::Json dict = person->toDictionary();
    name = rt::stringValue(rt::valueForKey(dict, "userName"));
    careDic_ = {{"userName", name},
                {"userAvatar", rt::stringValue(rt::valueForKey(dict, "avatar"))},
                {"userId", rt::stringValue(rt::valueForKey(dict, "userId"))},
                {"groupType", "101"}};
  } else if (auto account = std::dynamic_pointer_cast<SVModelPublic>(notification.object)) {
    const rt::Json dict = account->toDictionary();
    name = rt::stringValue(rt::valueForKey(dict, "publicName"));
    careDic_ = {{"userName", name},
                {"userAvatar", rt::stringValue(rt::valueForKey(dict, "avatar"))},
                {"userId", rt::stringValue(rt::valueForKey(dict, "publicId"))},
                {"groupType", "102"}};
  } else {
    return;
  }
  // careDic_ must be filled before this, as the alert answers with a button index only and the
  // card is read from there. A later choice overwrites it.
  ui::AlertView::create("提示", "确定要发送" + name + "的名片到当前聊天?", self(), "否", {"是"})->show();
}

void SVChatViewController::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  // Index 0 is the refusing button; any other sends the card as type 10 with careDic_ as its data.
  if (buttonIndex == 0) return;
  dataOperation_->sendMessageWithFilePath({}, 0, 10, {}, careDic_);
}

// --- Offline batches, clears, renames, touches -------------------------------------------------------------

void SVChatViewController::reloadOtherMessages() {
  auto session = dataOperation_->getSessionHistory();
  const int sessionId = session ? session->autoID : 0;
  // Before the conversation has a stored session there is nothing to read.
  if (sessionId == 0) return;
  // Rows after the newest row shown. A resent row keeps its place at the end
  // with a new row id, so the newest is the largest id, and rows shown
  // already are not shown twice.
  int newest = 0;
  std::set<int32_t> shown;
  // With ids 5, 8 and 6 shown, newest becomes 8. Starting from the last row, 6, would read 8 a
  // second time. Date rows and rows of another conversation do not count.
  for (const auto& row : *chatDataArray) {
    auto message = std::dynamic_pointer_cast<MessageData>(row);
    if (!message || message->sessionID != sessionId) continue;
    shown.insert(message->autoID);
    newest = std::max(newest, message->autoID);
  }
  // insert reports false for an id already in the set, so a row is appended once even if the read
  // returns it again. The rows are added without dates, and the table is reloaded as a whole
  // afterwards.
  for (const auto& message : chat::ChatManager::readMessagesAfter(sessionId, newest))
    if (shown.insert(message->autoID).second) chatDataArray->push_back(message);
  reloadTableView();
}

// Empties the screen only and leaves the store alone. The cached heights go with the rows they
// belong to, before the table asks for its data again.
void SVChatViewController::chatMessageDidCleared() {
  chatDataArray->clear();
  rowHeights_.clear();
  if (tableView_) tableView_->reloadData();
}

void SVChatViewController::changeDiscussName(const rt::Notification& notification) {
  // Only the discussion renamed: a rename without its discussion's id
  // cannot be told apart and changes no title.
  if (chatType != ConversationKind::Discussion) return;
  const rt::Json& id = rt::valueForKey(notification.userInfo, "qunId");
  if (id.is_null()) return;
  const std::string mine = rt::stringValue(rt::valueForKey(toDiscussInfo ? toDiscussInfo->toDictionary() : rt::Json(),
                                                           "groupId"));
  // Compared as text, so an id sent as the number 12 still matches the string "12".
  if (rt::stringValue(id) != mine) return;
  const std::string name = rt::stringValue(rt::valueForKey(notification.userInfo, "name"));
  std::weak_ptr<SVChatViewController> weak = self();
  // The title is set on the main queue. The name is copied into the block because the notification
  // is only lent for the length of this call.
  rt::mainQueue()->async([weak, name] {
    if (auto screen = weak.lock()) screen->setBarTitle(name);
  });
}

void SVChatViewController::touchTableView(const rt::Notification& notification) {
  auto touches = std::dynamic_pointer_cast<SVTableViewTouches>(notification.object);
  if (!touches || touches->touches.empty() || !textInputView_) return;
  // Only the first touch counts. It is converted to this view's coordinates, the ones the bar's
  // frame is given in.
  const ui::Point at = touches->touches.front()->locationInView(view());
  const ui::Rect bar = textInputView_->frame();
  // The right and lower edges lie outside: a bar at y 500 with height 44 holds 500 but not 544.
  const bool inside = at.x >= bar.origin.x && at.x < bar.origin.x + bar.size.width && at.y >= bar.origin.y &&
                      at.y < bar.origin.y + bar.size.height;
  // The bar at rest: its strip at the foot of the view (the view runs under
  // the bars here, so the rest position is H - T).
  const double rest = ui::Screen::mainScreen().bounds().size.height - inputTextHeight();
  // The keyboard is put away only for a touch outside a raised bar. On a screen 568 high with a
  // bar of 44 the rest position is 524: a bar at 308 is lowered, while one at 524 is left alone.
  if (!inside && bar.origin.y != rest) textInputView_->growTextViewresignFirstResponder();
}
