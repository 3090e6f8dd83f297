#pragma once

// SVURVerifyVC: "信息验证", the request a person's or group's page sends: a
// friend request, a family binding under a chosen relation (the relations
// that fit the two people's sexes), or a group join, with a short message
// prefilled "我是<name>". The screen closes after the request has gone
// through (and after the two group answers that settle it).
//
// Made with ui::ViewController::make<SVURVerifyVC>(); the opener sets
// verifyType, addFriendType and model or groupInfo. Owned by the navigation
// controller; main thread only; its data controller holds it weakly.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelGroupInfo.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class TableView;
class TextField;
}  // namespace ui

class SVURVerifyVC : public SVUIViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public SVRequestControllerDelegate {
 public:
  static constexpr const char* kTitle = "信息验证";
  static constexpr const char* kHint = "温馨提示";
  // Said by "发送" when the opener handed no person or group to ask.
  static constexpr const char* kNoPerson = "找不到该用户，无法发送";
  static constexpr const char* kNoGroup = "找不到该群，无法发送";

  ~SVURVerifyVC() override;
  std::string className() const override { return "SVURVerifyVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setVerifyType(int type) { verifyType_ = type; }
  void setAddFriendType(int type) { addFriendType_ = type; }
  void setModel(std::shared_ptr<SVFriendModel> model) { model_ = std::move(model); }
  void setGroupInfo(std::shared_ptr<SVModelGroupInfo> group) { groupInfo_ = std::move(group); }

  void chooseFamily();
  void chooseFriend();
  void closeRelationList();
  void send();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  int selection() const { return selection_; }
  int relationRole() const { return relationRole_; }
  const std::vector<std::string>& resultKeyArray() const { return resultKeyArray_; }
  const std::vector<std::string>& resultValueArray() const { return resultValueArray_; }
  const std::shared_ptr<ui::TextField>& messageField() const { return messageField_; }
  const std::shared_ptr<ui::Button>& familyRow() const { return familyRow_; }
  const std::shared_ptr<ui::Button>& friendRow() const { return friendRow_; }
  const std::shared_ptr<ui::Label>& relationLabel() const { return relationLabel_; }
  const std::shared_ptr<ui::TableView>& relationList() const { return relationList_; }

 private:
  void pressLeftBtn();
  void showAlert(const std::string& message, bool closes);
  std::shared_ptr<ui::Button> choiceRow(const char* title, double y);

  int verifyType_ = 0;
  int addFriendType_ = 0;
  std::shared_ptr<SVFriendModel> model_;
  std::shared_ptr<SVModelGroupInfo> groupInfo_;
  int selection_ = 0;
  int relationRole_ = 0;
  std::vector<std::string> resultKeyArray_;
  std::vector<std::string> resultValueArray_;
  std::shared_ptr<SVURContactDatasController> dataController_;
  std::shared_ptr<ui::TextField> messageField_;
  std::shared_ptr<ui::Button> familyRow_;
  std::shared_ptr<ui::Button> friendRow_;
  std::shared_ptr<ui::ImageView> familyCheck_;
  std::shared_ptr<ui::ImageView> friendCheck_;
  std::shared_ptr<ui::Label> relationLabel_;
  std::shared_ptr<ui::TableView> relationList_;
  std::shared_ptr<ui::Control> listVeil_;
};
