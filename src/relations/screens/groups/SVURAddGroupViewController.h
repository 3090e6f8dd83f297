#pragma once

// SVURAddGroupViewController: "校园群", the groups of the user's current
// school ("svSchoolId" of the per-user settings) ten at a time, each with a
// join button unless the user is in the group already. An open group
// (groupVerify 0) is joined at once ("加群成功"); one that asks for
// verification (2) opens the verification screen. A row opens the group's
// page and the search strip the search by id or name (both by class name).
// "SVCreateANewGroup" asks for the page after the rows shown; "dissolveGroup"
// (object: the group id) removes that group's row.
//
// Made with ui::ViewController::make<SVURAddGroupViewController>(); the
// opener sets type (8 for the campus list) before the view loads. Owned by
// the navigation controller; main thread only. Its data controller and the
// notification centre hold it weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVRefreshAndLoadMoreViewController.h"
#include "common/navigation/InformationScreenInputs.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;

namespace ui {
class Button;
class TextField;
}  // namespace ui

class SVURAddGroupViewController : public SVRefreshAndLoadMoreViewController,
                                   public ui::TableViewDataSource,
                                   public SVRequestControllerDelegate,
                                   public SVAddRelationViewDelegate {
 public:
  static constexpr const char* kTitle = "校园群";
  static constexpr const char* kPlaceholder = "请输入群ID或者群名称";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kJoined = "加群成功";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr const char* kCreatedNotification = "SVCreateANewGroup";
  static constexpr const char* kDissolvedNotification = "dissolveGroup";
  static constexpr const char* kGroupPage = InformationScreenInputs::kClassName;
  // The content types of the search by id it opens (groups of the people
  // search's mode 8, else of the campus groups).
  static constexpr int kSearchGroups = 3;
  static constexpr int kSearchCampusGroups = 2;
  static constexpr int kPageSize = 10;
  static constexpr double kRowHeight = 54;

  ~SVURAddGroupViewController() override;
  std::string className() const override { return "SVURAddGroupViewController"; }
  void viewDidLoad() override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  int selectIndex() const { return selectIndex_; }
  void setSelectIndex(int index) { selectIndex_ = index; }

  void loadSchoolGroupRequestWithType(int type);
  void sendAddGroupRequestWithString(const std::string& text) override;
  void clickSendButtonWithText(const std::string& text, int code) override;
  void loadMoreDadaRequest() override;
  void resendMoreDataRequest() override;
  bool isInGroup(const SVModelGroupInfo& group) const;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::vector<std::shared_ptr<SVModelGroupInfo>>& models() const { return models_; }
  const std::string& rightPage() const { return rightPage_; }
  const std::string& leftCodeString() const { return leftCodeString_; }
  const std::shared_ptr<ui::View>& searchStrip() const { return searchStrip_; }
  const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }

 private:
  void pressLeftBtn();
  void clickAddGroupButton(long row);
  void joinGroup(const std::optional<std::string>& text);
  void openSearch();
  void createAnewGroupAndRefresh();
  void dissolveGroupAndRefresh(const rt::Json& groupId);

  int type_ = 8;
  int selectIndex_ = 0;
  std::vector<std::string> leftDataArray_;
  std::vector<std::string> leftCodeArray_;
  std::string leftCodeString_ = "10";
  std::string rightPage_ = "1";
  std::vector<std::shared_ptr<SVModelGroupInfo>> models_;
  std::shared_ptr<SVURContactDatasController> datasController_;
  std::shared_ptr<ui::View> searchStrip_;
  std::shared_ptr<ui::TextField> searchField_;
};
