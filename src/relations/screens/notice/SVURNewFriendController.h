#pragma once

// SVURNewFriendController: the list of relation requests the user answers
// ("新的朋友": friend and family requests, noticeType 0; family only, 1;
// "群验证消息": group requests and invitations, 3), newest first, from the
// notification store. Opening (and "NEW_RELATION_MSG") marks them read.
// "接受" sends the agree request; once the server accepts, the relation is
// stored, a system line goes into the conversation and the area is told to
// refresh. Rows can be deleted.
//
// A request failing with 4102, 4000 or 4402 (already answered elsewhere)
// marks the notice by what was asked: a refuse "已忽略", an agree "已接受"
// with the relation list fetched again from the server, since this client
// stored nothing of it.
//
// Made by class name (the contacts tab's "新的朋友", the class list's
// "群验证消息") or with ui::ViewController::make; the opener sets noticeType
// in its ContactsScreenInputs and the title before the view loads. Owned by the
// navigation controller; main thread only. Its data controller and the
// notification centre hold it weakly.

#include <map>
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
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;

namespace ui {
class Label;
class TableView;
}  // namespace ui

class SVURNewFriendController : public SVUIViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public SVRequestControllerDelegate,
                                public SVURNewFriendCellDelegate,
                                public ContactsScreenInputs {
 public:
  static constexpr const char* kEmptyText = "没有新的消息";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kAccepted = "已接受";
  static constexpr const char* kIgnored = "已忽略";
  static constexpr const char* kErrorTitle = "错误";
  static constexpr const char* kPersonPage = InformationScreenInputs::kClassName;
  static constexpr double kRowHeight = 63;

  ~SVURNewFriendController() override;
  std::string className() const override { return "SVURNewFriendController"; }
  void viewDidLoad() override;

  int noticeType() const { return ContactsScreenInputs::noticeType; }
  void setNoticeType(int type) { ContactsScreenInputs::noticeType = type; }

  // Writes a local system line into the conversation of `uid` (type 0
  // friend, 1 group, 2 discussion) on a serial queue of its own; returns at once.
  static void addOptMessageWithString(const std::string& text, const std::string& uid, int type);
  // The same on the caller's thread; false when the chat store has no
  // conversation for it (no user signed in, or no chat store installed).
  static bool writeOptMessage(const std::string& text, const std::string& uid, int type);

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

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
  const std::vector<std::shared_ptr<SVNotificationModel>>& models() const { return models_; }

 private:
  // Marks the notice answered, stores it and reloads its row when listed.
  void markAnswered(const std::shared_ptr<SVNotificationModel>& notice, int result, const char* text);
  void applyAgreement(const std::shared_ptr<SVNotificationModel>& notice);
  void resyncRelationOf(const std::shared_ptr<SVNotificationModel>& notice);
  std::shared_ptr<SVNotificationModel> takePending(const rt::Json& userInfo);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::shared_ptr<SVURContactDatasController> datasController_;
  std::vector<std::shared_ptr<SVNotificationModel>> models_;
  std::map<std::string, std::shared_ptr<SVNotificationModel>> pending_;  // by msgId
};
