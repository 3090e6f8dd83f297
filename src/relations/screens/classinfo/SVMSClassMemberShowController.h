#pragma once

// SVMSClassMemberShowController: the members of one group (type 0, "群成员")
// or class (type 1, "班级成员"), asked once from the server on the first
// appearance and listed under the initials of their names with a side index
// (MemberSections). In a group the user himself and the administrators come
// first ("自己", "管理员") and rows show "群主" or "管理员"; in a class the
// subject teachers (userRole 2) show "任课老师". A row opens the member's
// personal space by class name (PersonalSpaceInputs). A failed request shows
// the alert "请求失败" with the server's message; the list stays empty.
//
// Made with ui::ViewController::make<SVMSClassMemberShowController>(); the
// opener sets groupId and type and pushes it. Owned by the navigation
// controller; main thread only. Its data controller holds it weakly;
// leaving the screen cancels what is still out.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/screens/classinfo/MemberSections.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVMSClassMemberDataController;

class SVMSClassMemberShowController : public SVUIViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public SVRequestControllerDelegate {
 public:
  static constexpr const char* kGroupTitle = "群成员";
  static constexpr const char* kClassTitle = "班级成员";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr double kRowHeight = 50;
  static constexpr double kHeaderHeight = 22;

  ~SVMSClassMemberShowController() override;
  std::string className() const override { return "SVMSClassMemberShowController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  std::string groupId;
  int type = 0;  // 0 a group, 1 a class

  const std::shared_ptr<SVMSClassMemberDataController>& doRequest() const { return doRequest_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const MemberSections& sections() const { return sections_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void goBack();
  void sendRequest();

  std::shared_ptr<SVMSClassMemberDataController> doRequest_;
  std::shared_ptr<ui::TableView> tableView_;
  MemberSections sections_;
  bool requestOut_ = false;
};
