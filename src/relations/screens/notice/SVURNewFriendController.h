#pragma once

// SVURNewFriendController: the list of relation requests the user answers
// ("新的朋友": friend and family requests, noticeType 0; family only, 1;
// "群验证消息": group requests and invitations, 3), newest first, from the
// notification store. Opening (and "NEW_RELATION_MSG") marks them read.
// "接受" and refusing go to the relations manager, which sends the answer,
// stores the relation, writes the chat line and tells the area to refresh;
// the row shows the answer once the manager reports ("已接受", "已忽略"; a
// request answered elsewhere before is marked as asked). Rows can be deleted.
//
// Made by class name (the contacts tab's "新的朋友", the class list's
// "群验证消息") or with ui::ViewController::make; the opener sets noticeType
// in its ContactsScreenInputs and the title before the view loads. Owned by the
// navigation controller; main thread only. The manager's completions and the
// notification centre hold it weakly.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/notice/SVNotificationModel.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/notice/SVURNewFriendCell.h"

namespace ui {
class Label;
class TableView;
}  // namespace ui

class SVURNewFriendController : public SVUIViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public SVURNewFriendCellDelegate,
                                public ContactsScreenInputs {
 public:
  static constexpr const char* kEmptyText = "没有新的消息";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kErrorTitle = "错误";
  static constexpr const char* kPersonPage = InformationScreenInputs::kClassName;
  static constexpr double kRowHeight = 63;

  ~SVURNewFriendController() override;
  std::string className() const override { return "SVURNewFriendController"; }
  void viewDidLoad() override;

  int noticeType() const { return ContactsScreenInputs::noticeType; }
  void setNoticeType(int type) { ContactsScreenInputs::noticeType = type; }

  void didRefeshFriends();
  void agree(const std::shared_ptr<SVNotificationModel>& notice);
  void refuse(const std::shared_ptr<SVNotificationModel>& notice);
  void deleteMsg(const std::shared_ptr<SVNotificationModel>& notice);
  void back();

  void didTapAgreeBtn(const std::shared_ptr<SVNotificationModel>& notice) override;
  void didTapHeadImage(const rt::Json& person) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle editingStyle,
                          const ui::IndexPath& indexPath) override;
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) override;
  void willBeginEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didEndEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
  const std::vector<std::shared_ptr<SVNotificationModel>>& models() const { return models_; }

 private:
  // Sends the answer through the relations manager; the row shows it once
  // the manager reports.
  void answer(const std::shared_ptr<SVNotificationModel>& notice, bool accept);
  void reloadNotice(const std::shared_ptr<SVNotificationModel>& notice);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::vector<std::shared_ptr<SVNotificationModel>> models_;
};
