#pragma once

// SVURAddFriendViewController: "添加好友", the people a name or account
// search found, ten to a page. The opener hands over the first page
// (getData) and the search text; further pages (request 101 of the relation
// table, "userName" as typed: the request layer escapes it once) are asked
// for as the user scrolls to the end, a failed page again from the footer. A
// row opens the person's personal space page by class name; its "加好友"
// button opens the verification screen for a friend request.
//
// Made with ui::ViewController::make<SVURAddFriendViewController>() (or by
// its class name); the opener sets lastSearchText and getData before the view
// loads. Owned by the navigation controller; main thread only. Its data
// controller holds it weakly and is cancelled when it goes. A failed page
// shows an alert and the footer's retry state.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVRefreshAndLoadMoreViewController.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "relations/screens/search/SVURAddFriendTableViewCell.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURAddFriendDataController;
class SVURUserInfoModel;

class SVURAddFriendViewController : public SVRefreshAndLoadMoreViewController,
                                    public ui::TableViewDataSource,
                                    public SVRequestControllerDelegate,
                                    public SVURAddFriendTableViewCellDelegate,
                                    public SVAddRelationViewDelegate {
 public:
  static constexpr const char* kClassName = "SVURAddFriendViewController";
  static constexpr const char* kTitle = "添加好友";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr const char* kApplied = "申请成功";
  static constexpr const char* kCellId = "SVURAddFriendCell";
  static constexpr double kRowHeight = 54;
  static constexpr int kPageSize = 10;

  using People = std::vector<std::shared_ptr<SVURUserInfoModel>>;

  ~SVURAddFriendViewController() override;
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const People& getData() const { return getData_; }
  void setGetData(People data) { getData_ = std::move(data); }
  const std::string& lastSearchText() const { return lastSearchText_; }
  void setLastSearchText(const std::string& text) { lastSearchText_ = text; }
  const People& dataArray() const { return dataArray_; }
  int totalPage() const { return totalPage_; }
  int lastSelectIndex() const { return lastSelectIndex_; }

  void loadMoreDadaRequest() override;
  void resendMoreDataRequest() override;
  void getFriendInfoWithText(const std::string& text);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void clickAddButtonWithData(const std::shared_ptr<SVURUserInfoModel>& data, int index) override;
  // Sends the friend request for the row at lastSelectIndex with `text`.
  // No caller: the verification screen sends the request itself; kept as
  // this screen's answer to the add-relation delegate.
  void clickSendButtonWithText(const std::string& text, int code) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void clickLeftButton();

  People getData_;
  std::string lastSearchText_;
  People dataArray_;
  int totalPage_ = 1;
  int lastSelectIndex_ = 0;
  int requestType_ = 0;
  std::shared_ptr<SVURAddFriendDataController> dataCtl_;
};
