#pragma once

// SVURVerifyViewController: the "验证信息" screen on which the user writes the
// verification message of a request: join a class (kind 0, after choosing a
// role), bind a family member (kind 1, after choosing the relation; the list
// follows the target's sex), add a friend (kind 2) or join a group (kind 3).
// "发送" sends one request; the outcome shows in an alert ("发送成功" closes
// the screen, as does the server's "child not in the class" answer).
//
// The message travels as typed: the request layer escapes it once. A group
// join goes to "/v2/groups/join" with the signed-in user's id.
//
// Made with ui::ViewController::make<SVURVerifyViewController>() (or by its
// typed name, VerifyScreenInputs::kScreen), then setAddRelationType,
// setSourceInfo, setDelegate and push. Owned by the
// navigation controller; main thread only. Its data controllers hold it
// weakly and are cancelled when it goes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/VerifyScreenInputs.h"
#include "foundation/model/SVModel.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;
class SVURSearchRelationDataController;
class SVURUserInfoModel;
class SVModelClassInfo;
class SVModelGroupInfo;

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

class SVURVerifyViewController : public SVUIViewController,
                                 public ui::TextViewDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::AlertViewDelegate,
                                 public SVRequestControllerDelegate,
                                 public VerifyScreenInputs {
 public:
  enum Kind { kJoinClass = 0, kBindFamily = 1, kAddFriend = 2, kJoinGroup = 3 };
  static constexpr int kSuccessTag = 100;
  static constexpr int kFailureTag = 101;
  static constexpr int kChildNotInClassTag = 102;
  static constexpr const char* kTitle = "验证信息";
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kHint = "请输入验证信息";
  static constexpr const char* kSending = "发送中...";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kSent = "发送成功";
  static constexpr const char* kSendFailed = "发送失败，请重新发送";
  static constexpr const char* kChildNotInClass = "您的小孩还未加入该班，请先让孩子加入班级";
  static constexpr const char* kChooseRole = "请选择身份";
  static constexpr const char* kChooseRelation = "请选择关系 ";
  static constexpr int kTickTag = 77;

  ~SVURVerifyViewController() override;
  std::string className() const override { return "SVURVerifyViewController"; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  int addRelationType() const { return addRelationType_; }
  void setAddRelationType(int kind) override { addRelationType_ = kind; }
  const std::shared_ptr<SVModel>& sourceInfo() const { return sourceInfo_; }
  void setSourceInfo(std::shared_ptr<SVModel> info) override { sourceInfo_ = std::move(info); }
  void setDelegate(const std::shared_ptr<SVAddRelationViewDelegate>& delegate) { delegate_ = delegate; }

  // The names and codes offered for `kind` (and the target's sex for kind 1).
  void loadRelationWithType(int kind);
  const std::vector<std::string>& identityArray() const { return identityArray_; }
  const std::vector<std::string>& codeArray() const { return codeArray_; }
  const std::optional<std::string>& RelationType() const { return RelationType_; }

  void clickRightButton();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void textViewDidChange(ui::TextView& textView) override;
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& messageView() const { return messageView_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<SVURSearchRelationDataController>& dataController() const { return dataController_; }

 private:
  void loadMessageView();
  void pressLeftBtn();
  void beginSending();
  void showOutcome(const std::string& message, int tag);

  int addRelationType_ = 0;
  std::shared_ptr<SVModel> sourceInfo_;
  std::weak_ptr<SVAddRelationViewDelegate> delegate_;
  std::vector<std::string> identityArray_;
  std::vector<std::string> codeArray_;
  std::optional<std::string> RelationType_;
  std::shared_ptr<SVURSearchRelationDataController> dataController_;
  std::shared_ptr<SVURContactDatasController> groupController_;  // the group join
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> messageView_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> hintLabel_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::ImageView> selectedTick_;
};
