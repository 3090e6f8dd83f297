#pragma once

// SVMSMeInfoViewController: a user's personal space: the header (avatar,
// name, "sex  birthday  address", the QR button and the tabs into the
// user's posts, blog, albums, board and, on the own page, classes, with
// their counts), the account, phone and e-mail rows, and the footer of
// relation actions (send a message, add as friend, delete the friend or the
// family member). On the own page the avatar offers "拍照" (where the phone
// has a camera) and "从相册中选择"; the picture takes the me manager's avatar
// road and the page keeps the avatar it shows. Another user's avatar opens
// the picture browser. "加为好友" pushes the verification request
// (VerifyScreenInputs, a friend request); the tab "说说" does nothing.
// The cached profile and room show at once when both are
// cached; otherwise the waiting panel shows until both replies have come.
// A published board message ("changRoomCount") adds one to the board count.
// A failure shows the alert "请求失败" with the error's text and keeps what
// the page shows.
//
// Made by its typed name (PersonalSpaceInputs::kScreen); the opener sets
// userID. The space manager fetches the profile and room; the relations
// manager deletes relations. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/CameraScreenInputs.h"
#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"

class SVMeFootView;
class SVMeInfoHeaderView;
class SVModelMeInfo;
class SVModelRoomInfo;

class SVMSMeInfoViewController : public SVUIViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::AlertViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public CameraDelgate,
                                 public PersonalSpaceInputs {
 public:
  static inline const std::string kClassName = kScreen.className();
  static constexpr const char* kOwnTitle = "个人资料";
  static constexpr int kDeleteFriendAlert = 0;
  static constexpr int kDeleteFamilyAlert = 1;

  ~SVMSMeInfoViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // Fills the header, the title and the rows from the profile and room.
  void doReuqestRelodatas();
  // A touch of the header (tab, QR button, avatar) or the footer.
  void headerTouched(long tag);
  void footerTouched(long tag);

  bool ownPage() const { return ownPage_; }
  const std::vector<std::vector<rt::Json>>& zoneArray() const { return zoneArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<SVMeInfoHeaderView>& deaderView() const { return deaderView_; }
  const std::shared_ptr<SVMeFootView>& footView() const { return footView_; }
  const std::shared_ptr<SVModelMeInfo>& profile() const { return profile_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;
  // The own avatar's sheet: "拍照" or "从相册中选择".
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  const std::shared_ptr<ui::ActionSheet>& avatarSheet() const { return avatarSheet_; }
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int orientation) override;
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override;

 private:
  void doBack();
  void loadSpace();
  void showFailure(const std::string& error);
  void deleteFriend();
  void deleteFamily();
  // Pops back below a chat screen right under this page.
  void leave();
  void showAvatar();
  void changeAvatar(const std::shared_ptr<ui::Image>& picked);

  bool ownPage_ = false;
  std::vector<std::vector<rt::Json>> zoneArray_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVMeInfoHeaderView> deaderView_;
  std::shared_ptr<SVMeFootView> footView_;
  std::shared_ptr<SVModelMeInfo> profile_;
  std::shared_ptr<SVModelRoomInfo> room_;
  std::shared_ptr<ui::ActionSheet> avatarSheet_;
};
