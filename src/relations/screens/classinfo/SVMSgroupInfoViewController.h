#pragma once

// SVMSgroupInfoViewController: the page of one class (type 4) or group (type
// 1) opened from the class list: banner, avatar, name and a detail line (the
// school of a class, "创建者:<owner>" of a group), the buttons "说说" and the
// members button with its count, the id row, a join button and a quit
// button. It loads the info once (108 "/v2/classes/single" or 118
// "/v2/groups/single", waiting panel "加载中..."), opens the member list, the
// QR card page (by class name, QRCodePageInputs) and the avatar in the image
// browser, joins (a group open to all at once with 113, one that asks for a
// message and a class through the verification page), and quits a class
// (116), quits a group (115) or dissolves a group the user owns (114), each
// after the alert "提示", through the relations manager, which forgets the
// class or group in the relation and chat stores. Success shows a
// two-second panel and closes the page ("ESCClassSuccess" after a class). A failed request shows
// the alert "请求失败" with the server's message.
//
// Ownership is the info's owner id against the signed-in user's id, for the
// button title, the alert and the request alike. A join or quit tapped before
// the info has arrived waits for it (the load is asked again when none is
// out) and then runs as it would have with the info; a failed load drops it.
//
// Made with ui::ViewController::make<SVMSgroupInfoViewController>(); the
// opener sets groupId and type and pushes it. Owned by the navigation
// controller; main thread only. Its data controller holds it weakly, and its
// requests are cancelled when it goes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/model/SVModelClassInfo.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURSearchRelationDataController;
class SVFZPhotoView;
namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class SVMSgroupInfoViewController : public SVUIViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate,
                                    public SVRequestControllerDelegate {
 public:
  static constexpr int kGroup = 1;
  static constexpr int kClass = 4;
  static constexpr int kQuitAlertTag = 20;
  static constexpr int kFailureAlertTag = 10;
  static constexpr const char* kLoading = "加载中...";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr const char* kClassQuitNotification = "ESCClassSuccess";

  ~SVMSgroupInfoViewController() override;
  std::string className() const override { return "SVMSgroupInfoViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int type = kGroup;
  std::string groupId;

  const std::shared_ptr<SVURSearchRelationDataController>& searchDataControl() const { return searchDataControl_; }
  // The loaded info; nullptr before it arrives.
  std::shared_ptr<SVModelClassInfo> info() const;
  // The signed-in user owns the group (by id).
  bool isOwner() const;

  void clickHead();
  void clickTwoDimensionCode();
  void clickButton(long tag);
  void clickAddClass();
  void clickQuitGroupButton();

  const std::shared_ptr<ui::ScrollView>& backGroundScrollView() const { return backGroundScrollView_; }
  const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
  const std::shared_ptr<ui::View>& headContainer() const { return headContainer_; }
  const std::shared_ptr<SVFZPhotoView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }
  const std::shared_ptr<ui::View>& buttonBackView() const { return buttonBackView_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& addClassButton() const { return addClassButton_; }
  const std::shared_ptr<ui::Button>& quitGroupButton() const { return quitGroupButton_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  enum class Pending { None, Join, Quit };

  void buildHeader();
  void buildButtonRow();
  void buildActions();
  void goBack();
  void loadInfo();
  void showInfo(const SVModelClassInfo& info);
  void join();
  void askToQuit();
  void quit();
  void leaveWithPanel(const std::string& message);

  std::shared_ptr<SVURSearchRelationDataController> searchDataControl_;
  std::vector<std::string> rowTitles_;
  Pending pending_ = Pending::None;
  bool loading_ = false;
  std::shared_ptr<ui::ScrollView> backGroundScrollView_;
  std::shared_ptr<ui::ImageView> topImageView_;
  std::shared_ptr<ui::View> headContainer_;
  std::shared_ptr<SVFZPhotoView> headImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> codeButton_;
  std::shared_ptr<ui::View> buttonBackView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> addClassButton_;
  std::shared_ptr<ui::Button> quitGroupButton_;
};
