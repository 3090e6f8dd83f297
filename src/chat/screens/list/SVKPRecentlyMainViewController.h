#pragma once

// SVKPRecentlyMainViewController: the recent-conversation list, the second tab
// of the root screen (registered by class name, see registerChatScreens), and
// in a second mode (isSubscriptionAccounts) the subscription sub-list "订阅号"
// that its folder row opens.
//
// The main list re-reads the chat store whenever it comes on screen and on
// every conversation-change notification while on screen; a change heard
// while hidden (or before the view loaded) is read when the table next
// enters a window, also when no appearance call announces it: the 50 newest
// visible conversations, pinned rows first, every subscription-account row
// folded into one folder row (the newest of them, placed by its time among the
// unpinned rows). Discussions without a name are named from their members in
// the relation store and the name is written back. The chat manager reads
// and writes (chat::ChatManager); its answers reach the screen on the main
// queue. An empty list shows an overlay (tag 12530) whose button switches to
// the contacts tab. A tap on a row opens the conversation screen by class
// name (ConversationScreenInputs) or the sub-list; a tap while a swipe menu is
// open only closes the menu. The navigation bar shows the IM link state and
// the "+" button of the top menu, whose items open screens of other areas by
// class name (OpenedScreenInputs). The swipe menu's first button opens a sheet:
// unfollowing for a public account (kinds 6 and 7), read state and pinning
// for the rest, each done by the chat manager; an unfollowed account's
// conversation is dropped from the chat store once the server has agreed.
//
// Made with ui::ViewController::make<SVKPRecentlyMainViewController>(); main
// thread only; store failures show as an empty list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/CameraScreenInputs.h"
#include "chat/screens/list/KPTouchTableView.h"
#include "chat/screens/list/TableMenuCell.h"
#include "chat/store/MessageData.h"
#include "chat/store/SessionHistory.h"
#include "common/base/SVUIViewController.h"
#include "common/navigation/TabReselectTarget.h"
#include "common/popup/SVCXTopMenu.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/views/Label.h"

class SVKPRecentlyMainViewController : public SVUIViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public KPTouchDelegate,
                                       public menuActionDelegate,
                                       public ui::ActionSheetDelegate,
                                       public GraffitiViewDelegate,
                                       public SVCXTopMenuDelegate,
                                       public CameraDelgate,
                                       public TabReselectTarget {
 public:
  using SessionList = std::vector<std::shared_ptr<SessionHistory>>;
  static constexpr const char* kClassName = "SVKPRecentlyMainViewController";
  static constexpr long kEmptyOverlayTag = 12530;
  static constexpr double kRowHeight = 65;
  static constexpr const char* kCellIdentifier = "recentlyCell";
  static constexpr const char* kSubscriptionTitle = "订阅号";
  static constexpr const char* kBackTitle = "莱帕";
  static constexpr const char* kEmptyButtonTitle = "立即发消息";
  static constexpr int kContactsTab = 2;

  ~SVKPRecentlyMainViewController() override;
  std::string className() const override { return kClassName; }
  void init() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The rows shown, in display order (the sub-list shares its list with the
  // main list's subscription rows).
  std::shared_ptr<SessionList> tableArray = std::make_shared<SessionList>();
  bool isSubscriptionAccounts = false;
  bool isEmptyList() const { return isEmptyList_; }
  void setIsEmptyList(bool empty);
  std::string statusNum;
  std::string statusTitle;
  const std::shared_ptr<KPTouchTableView>& tableView() const { return tableView_; }
  std::shared_ptr<TableMenuCell> cellIOpen;
  // The subscription rows of the last read, newest first.
  const std::shared_ptr<SessionList>& subcriptionAccoutsArr() const {
    return subcriptionAccoutsArr_;
  }
  // The link-state text in the navigation bar ("" when connected).
  const std::shared_ptr<ui::Label>& linkStatusLabel() const { return linkStatusLabel_; }

  void readSessionTable();
  void refreshRecentUI() { readSessionTable(); }
  void changeTcpLinkStatus(const rt::Notification& notification);
  void Modify(const rt::Notification& notification);
  void getNoRecentEvent();
  void doRootMainViewClick() override { tableviewScrollViewToTop(); }
  void tableviewScrollViewToTop();
  void clickLeftButton();
  void postBadgeCntChangeNotification();
  void pushPubsubVCWithModel(const std::shared_ptr<ui::ViewController>& screen,
                             const std::shared_ptr<SessionHistory>& session);

  // Table.
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewTouchesBegan(ui::TableView& tableView, const ui::TouchSet& touches,
                             const std::shared_ptr<ui::Event>& event) override;
  void tableViewTouchesEnded(ui::TableView& tableView, const ui::TouchSet& touches,
                             const std::shared_ptr<ui::Event>& event) override;
  void tableViewDidMoveToWindow(ui::TableView& tableView) override;

  // Top menu. The "+" button shows it, or closes it when shown; its items
  // (0 start a discussion, 1 add a friend, 2 scan a code, 3 draw) push the
  // screen registered under their class name; 4 presents the camera, whose
  // photo goes to the friend-zone composer.
  static constexpr const char* kAddFriendClassName = "SVURAddFriendVC";
  static constexpr const char* kScannerClassName = "SVCustomIos7ViewController";
  static constexpr int kStartDiscussion = 1;
  static constexpr double kTopMenuInset = 144;
  static const rt::Json& topMenuItems();
  void doRightBarClick();
  void onBtnTouch(int index) override;
  const std::shared_ptr<SVCXTopMenu>& menu() const { return menu_; }

  // The camera's photo: the camera is dismissed at once and then the
  // friend-zone composer is pushed with the photo (and, for a photo just
  // taken, no class-circle choice).
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                     int orientation) override;
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override;

  // Swipe menu: 1 hides the row (the folder row hides every subscription
  // row), 0 opens the row's sheet (tag 10086 for a public account: unfollow;
  // tag 1008611 otherwise: read / unread, pin / unpin).
  static constexpr long kRowSheetTag = 1008611;
  static constexpr long kPublicSheetTag = 10086;
  static constexpr const char* kUnfollowFailed = "取消关注失败";
  void menuChooseIndex(const std::shared_ptr<SessionHistory>& session, int menuIndexNum) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  const std::shared_ptr<ui::ActionSheet>& actionSheetView() const { return actionSheetView_; }
  void removeSheetView();
  // The unfollow's answer (the relations manager's): an account that left
  // the relation store (`removed`) has its conversation dropped by the chat
  // manager, and its row leaves the list. A failure shows "取消关注失败" and
  // changes nothing.
  virtual void unfollowAnswered(bool ok, bool removed, int32_t publicId);
  // A drawing recording (content type 3) or an annotated picture (1) sent to
  // each receiver as a copy of its own: "qunType" 4 when `kind` is 2 (a
  // class), else 0.
  void sendToMoreUserForfriend(const std::vector<std::string>& receivers,
                               const std::shared_ptr<MessageData>& message, int kind);
  // The message sent to several receivers for what the drawing screen made:
  // a drawing recording (content type 3, its seconds from the low 32 bits of
  // the milliseconds, its package named as a drawing) or an annotated
  // picture (content type 1).
  static std::shared_ptr<MessageData> graffitiMessage(int64_t durationMs,
                                                      const std::string& videoFilePath);
  static std::shared_ptr<MessageData> graffitiMessage(const std::string& imageFilePath);
  // What the drawing screen made: the contacts picker (by class name) is
  // pushed on the drawing screen's stack; the receivers it reports each get
  // the message, and the stack goes back to this screen.
  void toSendGraffiti(ui::ViewController& screen, int64_t duration,
                      const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;
  void setCellIOpen(const std::shared_ptr<TableMenuCell>& cell) override { cellIOpen = cell; }

  // Splits and orders one store answer as the list shows it: pinned rows,
  // then the others with the folder row (the newest subscription row) before
  // the first older one. `subscriptions` receives the subscription rows.
  static SessionList arrangeRows(const SessionList& rows, SessionList& subscriptions);

 private:
  std::shared_ptr<SVKPRecentlyMainViewController> self();
  void addObserver();
  // A conversation changed: read now when the table is in a window, else
  // when it enters one.
  void conversationsChanged();
  void closeOpenMenu();
  void dismissTopMenu();
  // Pushes a screen made by name (hiding the tab bar); logs `name` when none was made.
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen, const char* name);
  void unfollow(const std::shared_ptr<SessionHistory>& session);
  void presentCamera();
  void shareToFriendZone(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image,
                         bool hiddenBtnSelect);
  // Removes the shown row at `it` with the fade animation.
  void removeRow(SessionList::iterator it);
  void openSubscriptions();
  void pickReceivers(ui::ViewController& screen,
                     std::function<std::shared_ptr<MessageData>()> makeMessage);
  // The rows the chat manager read, on the main queue.
  void showRows(const SessionList& rows, const SessionList& subscriptions, bool empty);

  bool isEmptyList_ = false;
  // The rows shown may be older than the store: nothing read yet, or a
  // change heard while the table was in no window.
  bool readWhenShown_ = true;
  std::shared_ptr<KPTouchTableView> tableView_;
  std::shared_ptr<ui::Label> linkStatusLabel_;
  std::shared_ptr<SessionHistory> currentSession_;
  std::shared_ptr<ui::ActionSheet> actionSheetView_;
  std::shared_ptr<SVCXTopMenu> menu_;
  std::shared_ptr<SessionList> subcriptionAccoutsArr_ = std::make_shared<SessionList>();
  bool shouldJoin_ = false;
};
