#pragma once

// SVChatViewController: the screen of one conversation. A table of message
// rows (MessageData) with date rows (ChatDateRow) between them, oldest first:
// the newest 15 on opening, 10 older ones per pull to the top; the input bar
// at the foot (none for a read-only conversation, chatModel 101), or for a
// public account with a menu the account's menu strip.
//
// Openers make it by class name ("SVChatViewController") and hand it the
// conversation kind, the target and the mode through ConversationScreenInputs.
// Everything the user sends goes through the conversation's
// SVChatDataOperation, which stores the row and hands it to the IM core; the
// screen follows the core's send results, received and offline messages,
// clears, renames, and the bubbles' delete, resend and forward requests by
// notification while it lives. Status results are matched by conversation
// and row id and only the status and read flag are written, so the row the
// core stored (message id, server time) is never overwritten by the screen's
// older copy.
//
// Row heights are measured once per row and kept (ConversationRowHeights)
// until the row changes, so a reload measures only new and changed rows; an
// older page is read before the first message shown and goes above the rows
// shown, which keep their objects.
//
// The file is split by concern: SVChatViewController.cpp (creation, layout,
// loading, paging, rows, leaving), SVChatViewControllerTraffic.cpp (sending
// and live updates), SVChatViewControllerActions.cpp (delete, forward, paste,
// public-account menus). What differs by conversation kind (title, right
// button, data operation, details page) is ConversationTarget's.
//
// Store writes (send statuses, deletions, stale sends) and the reads of older
// pages go through the chat manager (chat::ChatManager), whose answers come
// back on the main queue.
//
// Made with ui::ViewController::make<SVChatViewController>(); main thread
// only. Store failures show as missing rows.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chat/pipeline/SVChatDataOperation.h"
#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "chat/screens/conversation/ConversationRowHeights.h"
#include "chat/screens/conversation/SVChatPasteView.h"
#include "chat/screens/conversation/SVTableView.h"
#include "chat/screens/input/SVTextInputView.h"
#include "chat/screens/publicmenu/SVPublicSubMenuView.h"
#include "common/base/SVUIViewController.h"
#include "common/navigation/ConversationScreenInputs.h"
#include "common/voice/SVAudioRecordingView.h"
#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ActivityIndicatorView.h"

class SVModelPublic;

class SVChatViewController : public SVUIViewController,
                             public ConversationScreenInputs,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public SVChatDataOperationDelegate,
                             public SVTextInputViewDelegate,
                             public SVAudioRecodingViewDelegate,
                             public ui::ActionSheetDelegate,
                             public ui::AlertViewDelegate,
                             public SVChatPasteViewDelegate,
                             public SVPublicSubMenuViewDelegate,
                             public SVChatMessageCenterDelegate {
 public:
  using Rows = SVChatContentBaseView::Rows;
  static constexpr int kFirstPageCount = 15;
  static constexpr double kPagingDelay = 0.3;
  static constexpr double kStatusCheckDelay = 5;
  static constexpr int64_t kStaleSendingSeconds = 30;
  static constexpr int64_t kDateGapSeconds = 600;
  static constexpr double kInputHeight = 45;
  static constexpr double kBarsHeight = 64;
  static constexpr double kDateRowHeight = 40;
  static constexpr double kVoiceRowHeight = 56;
  static constexpr double kGroupVoiceRowHeight = 76;
  static constexpr const char* kCellIdentifier = "SVChatCell";
  static constexpr const char* kKelpaBackTitle = "莱帕";
  static constexpr const char* kRecentListClass = "SVKPRecentlyMainViewController";
  static constexpr const char* kDeleteSheetTitle = "删除后将不会出现在你的消息记录中";
  static constexpr const char* kWaitingText = "消息接收中";
  static constexpr long kFirstMenuTag = 50000;
  static constexpr double kSubMenuWidth = 96;
  static constexpr double kSubMenuRow = 45;

  SVChatViewController();
  ~SVChatViewController() override;
  std::string className() const override { return "SVChatViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- Rows, loading and paging ----------------------------------------------------------
  std::shared_ptr<Rows> chatDataArray = std::make_shared<Rows>();
  const std::shared_ptr<SVChatDataOperation>& dataOperation() const { return dataOperation_; }
  const std::shared_ptr<SVTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  // Whether the spinner still heads the table (false once no older page is left).
  bool spinnerInTable() const { return spinnerInTable_; }
  const std::shared_ptr<SVTextInputView>& textInputView() const { return textInputView_; }
  int keyboardHeight() const { return keyboardHeight_; }
  bool isKeyboardShow() const { return isKeyboardShow_; }
  bool popToKelpa() const { return popToKelpa_; }

  // Voice state handed to every cell and to the height rule.
  std::shared_ptr<std::vector<std::string>> voiceDownloadingArray = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<ui::ImageView> voiceAnimationView;
  std::string lastVoicePath;
  std::shared_ptr<audio::AudioPlayer> audioPlayer;

  void loadChatView();
  void loadChatData();
  void changeDiscussionName();
  void removoeNotifition();
  void reloadTableView();
  void updateMessageStatus();
  void scheduledTimer();
  void tableViewScrollToBottomWithAnimation(bool animated);
  void clickLeftButton();
  // The back button: its arrow, and the title given (none: the arrow alone).
  void placeBackButton(const std::optional<std::string>& title = std::nullopt);
  void clickRightButton();
  void stopPlayVoiceWhenTapOther();
  void teardown();
  // The date-row rule for a row appended while open; true when it appended one.
  bool addDateToDataArray(const std::shared_ptr<MessageData>& message);
  // The height of a row of the list (date, voice or any other message),
  // measured once per row and measured again when the row changes.
  double heightOfRow(const std::shared_ptr<rt::Object>& row);

  // Table
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // Message centre
  void fileDownSuccessed(const SVChatMessageCenterDelegate::Model& model) override;

  // --- Sending and live updates -----------------------------------------------------------------
  // Status results: "isSuccess" "1" sent, "2" failed.
  static constexpr const char* kStatusNotification = "SVChatSendMessageStatus";
  const rt::Json& careDic() const { return careDic_; }

  void addObservers();
  void sendAMessageAndReloadTable(const std::shared_ptr<MessageData>& message) override;
  void ReceiveaNewMessageNotifier(const std::shared_ptr<MessageData>& message) override;
  void operationSuccessedAndReloadTableView() override;
  void addTableView(const std::shared_ptr<MessageData>& message);
  void changeSendSuccessedStatus(const rt::Notification& notification);
  void changeSendfailStatus(const rt::Notification& notification);
  void reSendMessage(const rt::Notification& notification);
  void chatPastSendMessage(const std::shared_ptr<MessageData>& message);
  void getNameCard(const rt::Notification& notification);
  void reloadOtherMessages();
  void touchTableView(const rt::Notification& notification);
  void changeDiscussName(const rt::Notification& notification);
  void chatMessageDidCleared();
  void sendLocation(const rt::Notification& notification);
  void sendMediaMessage(const rt::Notification& notification);
  void videoPreviewSendMessage(const rt::Notification& notification);
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  // Input bar and recorder
  void sendMessageWithFilePath(const std::string& path, int64_t duration, int mediaType,
                               const std::string& text) override;
  void keyboardHeightChangedWithHeight(int height, bool isShow) override;
  void isHiddenRecordViewWithBool(bool hidden) override;
  void clickNameCard(ui::Button& button) override;
  void clickLocationView(ui::Button& button) override;
  void clickSubMenu(ui::Button& button) override;
  void clickChangeTypeButton(ui::Button& button) override;
  bool answersChatType() const override { return true; }
  void removePubmenuView() override;
  void SVAudioRecodingFinish(SVAudioRecordingView& view, bool isFinish, double audioDuration) override;
  std::optional<std::string> SVAudioRecordingSetFilePathBeforeRecording(SVAudioRecordingView& view) override;

  // --- Delete, forward, paste -----------------------------------------------------------------------
  void deleteMessageFromChat(const rt::Notification& notification);
  void actionSheetWillDismissWithButtonIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  void deleteOneMessageFromChatWithMessage(const std::shared_ptr<MessageData>& message);
  void SendMessageToMoreUser(const rt::Notification& notification);
  // The forward picker's answer: kind 1 users (ids), kind 2 a class (first id).
  void forwardMessage(const std::shared_ptr<MessageData>& message, int kind, const std::vector<std::string>& ids);
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;
  void sendCopyMedia(const rt::Notification& notification);
  void chatPasteView(SVChatPasteView& view, int index, const std::string& messageData, int time, int type) override;
  const std::shared_ptr<MessageData>& deleteMessage() const { return deleteMessage_; }

  // --- Public-account menus -------------------------------------------------------------------------------
  void showSubBtn(ui::Button& button);
  void clickSub_buttonEven(const std::shared_ptr<SVPublicMenu>& menu) override;
  void clickSubbuttonMenu(const std::shared_ptr<SVPublicMenu>& menu);
  void cancleClickView();
  const std::shared_ptr<SVPublicSubMenuView>& currentMenu() const { return currentMenu_; }
  std::shared_ptr<ui::Button> currentBtn() const { return currentBtn_.lock(); }
  const std::shared_ptr<ui::View>& clickView() const { return clickView_; }

 private:
  std::shared_ptr<SVChatViewController> self();
  double screenWidth() const;
  double screenHeight() const;
  // T: the height of the input bar's text view (0 without a bar).
  double inputTextHeight() const;
  // The target of the conversation kind (null for other kinds).
  std::shared_ptr<ModelObject> target() const;
  std::shared_ptr<SVModelPublic> publicAccount() const;
  void scrollToLastRow(bool animated);
  void pageOlder();
  // Puts the older rows read before `boundary` (the first message shown when
  // the page was asked for) above the rows shown now.
  void applyOlderPage(const std::shared_ptr<MessageData>& boundary, const std::shared_ptr<Rows>& older);
  // A message row's height as its bubble lays it out (not kept).
  double measureRow(const std::shared_ptr<MessageData>& message);
  void setStatus(const rt::Notification& notification, int32_t status);
  void insertRowsAtEnd(int count);
  // The rows down to the first message as the data operation pages them,
  // and rows of a page.
  SVChatHistory historyHead() const;
  static std::shared_ptr<Rows> rowsOfHistory(const SVChatHistory& history);
  void closeSubMenu(bool afterAction, std::function<void()> then);
  std::vector<std::shared_ptr<SVPublicMenu>> menuItems() const;

  std::shared_ptr<SVChatDataOperation> dataOperation_;
  ConversationRowHeights rowHeights_;
  std::shared_ptr<SVTableView> tableView_;
  std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
  std::shared_ptr<SVTextInputView> textInputView_;
  std::mutex lock_;
  bool spinnerInTable_ = true;
  bool paging_ = false;
  int keyboardHeight_ = 0;
  bool isKeyboardShow_ = false;
  bool popToKelpa_ = false;
  bool observing_ = false;
  bool initialized_ = false;
  std::shared_ptr<MessageData> deleteMessage_;
  rt::Json careDic_ = rt::Json::object();
  std::weak_ptr<ui::Button> currentBtn_;
  std::shared_ptr<SVPublicSubMenuView> currentMenu_;
  std::shared_ptr<ui::View> clickView_;
};
