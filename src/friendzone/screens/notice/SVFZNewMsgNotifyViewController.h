#pragma once

// SVFZNewMsgNotifyViewController: "消息", the comments on and praises of the
// signed-in user's posts. It shows first the notices that came since it was
// last opened (newest first) and, when older ones are kept, the marker row
// "查看更早消息"; the marker or a pull at the end brings 10 older notices at
// a time until the footer says nothing more follows. A tap on a notice opens
// the post's detail with that comment chosen; "清空" forgets every notice.
// Leaving posts "Refresh_view".
//
// Opened by its typed name (NoticeListInputs). Its read store
// (SVFZNewMsgNotifyManager) takes the pending notices over when the screen
// loads and keeps the notices; the screen renders and forwards. Main thread
// only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/screens/notice/NoticeListInputs.h"
#include "platform/ui/scroll/TableView.h"

class SVFZContentModel;
class SVFZNewMsgNotifyManager;
struct SVFZNewMsgNotifyTableViewCellParm;

class SVFZNewMsgNotifyViewController : public SVUIViewController,
                                       public NoticeListInputs,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public SVFZEGOTableViewDelegate {
 public:
  static constexpr const char* kTitle = "消息";
  static constexpr const char* kClearTitle = "清空";
  static constexpr const char* kRefreshViewNotification = "Refresh_view";

  ~SVFZNewMsgNotifyViewController() override;
  std::string className() const override { return "SVFZNewMsgNotifyViewController"; }
  void viewDidLoad() override;

  void back();
  void doRightBarClick();
  void getEarlierMsg();

  // The rows: notices, and a null last row for the marker.
  const std::vector<std::shared_ptr<SVFZContentModel>>& modelsNewMsgNotify() const { return rows_; }
  bool showGetMoreMsg() const { return showGetMoreMsg_; }
  const std::shared_ptr<SVFZEGOTableView>& svTableView() const { return svTableView_; }
  const std::shared_ptr<SVFZNewMsgNotifyManager>& newMsgNotifyManager() const { return manager_; }
  int aRefreshPos() const { return aRefreshPos_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

 private:
  void initData();
  void initNavi();
  void initView();
  std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm> parmForRow(int row);

  std::shared_ptr<SVFZNewMsgNotifyManager> manager_;
  std::vector<std::shared_ptr<SVFZContentModel>> rows_;
  bool showGetMoreMsg_ = false;
  std::map<int, std::shared_ptr<SVFZNewMsgNotifyTableViewCellParm>> cellPramCache_;
  std::shared_ptr<SVFZEGOTableView> svTableView_;
  int aRefreshPos_ = 2;
};
