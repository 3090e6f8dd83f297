#pragma once

// SVURInformationVC: the detail page of every relation (a person, a class, a
// group, a discussion, a public account) and the chat details of a
// conversation with a class, a group, a discussion or a friend. The page type
// (InformationScreenInputs::type), set by the opener before the push, decides
// the title, the rows, the header, the footer buttons, the requests sent on
// opening and the actions offered. Fetching the record and every relation
// action go through the relations manager (relations::RelationsManager),
// which stores what the replies change; the page shows what it reports. Its
// own data controller asks only for what it shows and stores nothing (an
// account's details, albums, the newest post).
//
// Files by concern: SVURInformationVC.cpp (opening, requests, replies,
// membership tests, leaving), SVURInformationVCHeader.cpp (header cards and
// the discussion's member grid), SVURInformationVCRows.cpp (information rows,
// footer, row taps), SVURInformationVCActions.cpp (relation actions),
// SVURInformationVCChat.cpp (chat details rows: pin, alerts, clear history).
//
// Ownership of a group is judged by the creator's id, everywhere. A join
// waits for the group's information, so the verification rule is known. A
// discussion member is removed by user id, so overlapping removals take the
// right people. The alert switch sets vibration and sound to its own state,
// the pin switch pins or unpins as it shows. Clearing a conversation reports
// whether its messages were deleted.
//
// Made by class name (registerDetailScreens); owned by the navigation
// controller; main thread only. Its data controller and the manager's
// completions hold it weakly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/InformationScreenInputs.h"
#include "common/navigation/LayerAnimation.h"
#include "common/qr/QRCardDestination.h"
#include "me/views/ModifyDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SessionHistory;
class SVDiscussionMember;
class SVDiscussionMembers;
class SVFriendModel;
class SVModelClassInfo;
class SVModelDiscussInfo;
class SVModelGroupInfo;
class SVModelPublic;
class SVURContactDatasController;
class SVURUserInfoButton;
class SVMSModifyView;
namespace rt {
struct Notification;
}

namespace ui {
class ActionSheetDelegate;
class Button;
class Control;
class Label;
class ScrollView;
class Switch;
class TableView;
class TableViewCell;
class View;
}  // namespace ui

class SVURInformationVC : public SVUIViewController,
                          public InformationScreenInputs,
                          public QRCardDestination,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public SVRequestControllerDelegate,
                          public ModifyDelegate {
 public:
  static constexpr const char* kHint = "温馨提示";
  static constexpr const char* kOk = "确定";
  static constexpr int kValueLabelTag = 10001;
  static constexpr int kAlbumStripTag = 55555;
  static constexpr int kSwitchTag = 2001;
  static constexpr int kFollowTag = 100000;
  static constexpr int kUnfollowTag = 100001;
  static constexpr int kGridTag = 100;
  static constexpr int kBadgeTag = 1000;
  static constexpr int kClearFriendTag = 10010;
  static constexpr int kClearClassTag = 10011;
  static constexpr int kClearDiscussionTag = 10012;
  static constexpr int kClearGroupTag = 10013;
  static constexpr const char* kClearedNotification = "ChatMessageDidClearedNotification";
  static constexpr const char* kLastReadChange = "SVNotification_lastReadChange";

  ~SVURInformationVC() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A scanned card: the page type and a record holding the card's id alone.
  void setCard(const std::string& cardType, const std::string& id, PageType infoType) override;

  // The rows of each section by type (persons by role after loading).
  static std::vector<std::vector<std::string>> titlesForType(PageType type);
  const std::vector<std::vector<std::string>>& titleArray() const { return titleArray_; }
  int roleType() const { return roleType_; }
  int classMemberCount() const { return classMemberCount_; }
  const std::string& newMsg() const { return newMsg_; }
  const rt::Json& albums() const { return albums_; }
  bool editting() const { return editting_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
  const std::shared_ptr<SVURContactDatasController>& dataController() const { return dataController_; }
  const std::vector<std::shared_ptr<SVURUserInfoButton>>& buttonArray() const { return buttonArray_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& nameBtn() const { return nameBtn_; }
  const std::shared_ptr<ui::ScrollView>& gridView() const { return scrollView_; }
  // The shake of a grid button in edit mode ("shakeAnimation"), if any.
  std::optional<LayerAnimation> shakeAnimationOf(const ui::View& button) const;

  // Opening requests and the public account's rows.
  void request();
  void reloadTitle();

  // Membership tests against the relation store and the signed-in user.
  bool isInGroup(const std::shared_ptr<SVModel>& record) const;
  bool isGroupOwner(const std::shared_ptr<SVModel>& record) const;
  bool isDiscussionOwner(const std::shared_ptr<SVModel>& record) const;
  bool isInClass(const std::shared_ptr<SVModel>& record) const;
  bool isInDiscussion(const std::shared_ptr<SVModel>& record) const;
  bool isCancernPublicCode(const std::shared_ptr<SVModel>& record) const;

  // Leaves the page after its relation ended.
  void popControllerWithCtl(const std::shared_ptr<ui::ViewController>& controller);

  // Header (and the discussion grid) and footer for the page's type.
  std::shared_ptr<ui::View> layoutTableViewHeaderView();
  std::shared_ptr<ui::View> layoutTableViewFootView();

  // Grid actions.
  void pressUserInfoButton(ui::Control& sender);
  void pressAddButton();
  void pressDeleteButton();
  void beginEditing();  // a long press on a member button
  void endEditing();    // a tap on the grid
  void deleteUser(ui::Control& badge);
  void editButton();
  void recoverButton();

  // Actions.
  void pressRigthBtn();
  void sendMessage();
  void addFriend(int addFriendType);
  void delFriend();
  void delFamily();
  void joinGroup();
  void quitGroup();
  void dissolveGroup();
  void quitDiscussion();
  void cancelFoucus(ui::Control& sender);
  void changeDiscussionName();
  void commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) override;
  void keyboardWillChangeFrame(const rt::Notification& notification);
  const std::shared_ptr<SVMSModifyView>& modifyView() const { return modifyView_; }
  void switchChangeValue(ui::Switch& sender);

  // Conversation settings.
  static int ToSessionType(PageType pageType);
  std::shared_ptr<SessionHistory> getSessionHistroyWithChatType(PageType pageType) const;
  bool getSessionHistoryTopStatus() const;
  void zhiding(ui::Switch& sender);
  void alarm(ui::Switch& sender);
  void showActionSheetWithSessionType(int tag);
  void clearSheetClicked(int tag, long buttonIndex);
  void postClearMessageNotification();

  // ui::TableViewDataSource / ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // SVRequestControllerDelegate
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  // Helpers shared by the files of the page.
  static std::string currentUserId();
  static std::int64_t integerOf(const std::optional<rt::Json>& field);
  std::shared_ptr<SVFriendModel> person() const;
  std::shared_ptr<SVModelGroupInfo> groupRecord() const;
  std::shared_ptr<SVModelPublic> publicRecord() const;
  std::shared_ptr<SVModelDiscussInfo> discussionRecord() const;
  std::shared_ptr<SVDiscussionMembers> memberList() const;
  bool isPersonPage() const {
    return type == kPersonPage || type == kFamilyPage || type == kMemberPage;
  }
  bool isChatDetails() const {
    return type == kClassChatPage || type == kGroupChatPage || type == kDiscussionChatPage ||
           type == kFriendChatPage;
  }
  bool iAmDiscussionCreatorMember() const;
  void rebuildHeaderAndFooter();

 public:
  void membersDidChange() override;

 private:
  // Makes the screen registered under `name`, lets `fill` set its inputs,
  // hides the bottom bar and pushes it, animated (nothing when the name makes
  // no screen or there is no navigation controller).
  template <class Inputs>
  void pushScreen(const ui::ScreenName<Inputs>& name, const std::function<void(Inputs&)>& fill,
                  const std::string& title = "") {
    auto screen = ui::makeScreen(name, fill);
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    if (!title.empty()) screen->setTitle(title);
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
  }
  void showFailure(const std::string& message);
  // A relation action failed: the HUD goes, the failure shows, and the
  // footer's buttons (the follow button) work again when asked.
  void actionFailed(const std::string& error, bool reenableFooter = false);

  // What the page shows once the relations manager reports.
  void groupInfoArrived(const std::shared_ptr<SVModelGroupInfo>& group);
  void discussionMemberRemoved(const std::string& userId);
  void joinCompleted();
  void quitGroupCompleted();
  void renameCompleted(const std::string& name);
  void followCompleted();
  void unfollowCompleted();
  void decideJoin();

  // Row builders.
  std::shared_ptr<ui::TableViewCell> personCell(ui::TableView& table, const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> classCell(ui::TableView& table, const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> groupCell(const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> publicCell(ui::TableView& table, const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> chatCell(ui::TableView& table, const ui::IndexPath& path);
  double measuredRowHeight(const ui::IndexPath& path);
  std::string introduction() const;
  void chatRowTapped(const ui::IndexPath& path);

  // Header builders.
  std::shared_ptr<ui::View> cardHeader();
  std::shared_ptr<ui::View> discussionGrid();
  std::shared_ptr<ui::View> friendHeader();
  void layOutGrid();

  std::vector<std::vector<std::string>> titleArray_;
  std::vector<std::shared_ptr<SVURUserInfoButton>> buttonArray_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> subview_;
  std::shared_ptr<ui::Button> nameBtn_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::TableView> mainTableView_;
  std::shared_ptr<SVURContactDatasController> dataController_;
  std::string newMsg_;
  rt::Json albums_ = rt::Json::array();
  bool editting_ = false;
  int classMemberCount_ = 0;
  int roleType_ = 0;
  bool isFriend_ = false;
  bool isFamily_ = false;
  // The group's information has arrived (its joining rule is known), and a
  // join asked for before that.
  bool groupInfoLoaded_ = false;
  bool joinWaiting_ = false;
  std::map<const ui::View*, LayerAnimations> shakes_;
  std::shared_ptr<ui::ActionSheetDelegate> clearSheetDelegate_;
  std::shared_ptr<SVMSModifyView> modifyView_;
};
