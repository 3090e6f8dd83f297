#pragma once

// SVURSearchAllTypeRelation: "搜索", one record found by its id: a person by
// account id (contentType 0, request 102 of the relation table), a class by
// class id (1, request 13 of the contact table) or a group by group id (3,
// request 118). The record shows as one row whose button starts the request
// to become related (bind family, join the class, join the group: through the
// verification screen, or at once for an open group, request 23); a tap on
// the row opens the relation detail page by class name.
//
// The typed id is cleaned (white space trimmed at both ends, inner spaces
// removed) and checked before anything is sent: an empty id, or a class id
// that is not a whole number, is refused with an alert.
//
// Made with ui::ViewController::make<SVURSearchAllTypeRelation>() (or by its
// class name); the opener sets contentType before the view loads (a
// ContactsScreenInputs opener sets it through `type`). Owned by the
// navigation controller; main thread only. Its data controllers hold it
// weakly and are cancelled when it goes. Failures show as alerts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVRefreshAndLoadMoreViewController.h"
#include "foundation/model/SVModel.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVURSearchBar.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURContactDatasController;
class SVURSearchRelationDataController;
class SVModelClassInfo;

class SVURSearchAllTypeRelation : public SVRefreshAndLoadMoreViewController,
                                  public ContactsScreenInputs,
                                  public ui::TableViewDataSource,
                                  public SVURSearchBarDelegate,
                                  public SVRequestControllerDelegate,
                                  public SVAddRelationViewDelegate {
 public:
  static constexpr const char* kClassName = "SVURSearchAllTypeRelation";
  static constexpr const char* kTitle = "搜索";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kNotOneself = "不能搜索自己ID,请重新输入";
  static constexpr const char* kNoResult = "没有搜索到结果";
  static constexpr const char* kBadClassId = "班级ID只能是数字,请重新输入";
  static constexpr const char* kFailedTitle = "请求失败";
  static constexpr double kRowHeight = 54;
  enum ContentType { kFamilyMember = 0, kClass = 1, kGroup = 3 };

  ~SVURSearchAllTypeRelation() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int contentType() const { return contentType_ >= 0 ? contentType_ : type; }
  void setContentType(int kind) { contentType_ = kind; }
  const std::string& groupCode() const { return searchGroupCode; }
  void setGroupCode(const std::string& code) { searchGroupCode = code; }

  // The input hint of a content type (also the empty-input message).
  static std::string placeholderFor(int kind);
  static std::string emptyMessageFor(int kind);

  void clickSearchButton();
  void toSearch(const std::string& text);
  void refreshSearchBar();
  void backgroundTap();

  const std::vector<std::shared_ptr<SVModel>>& dataArray() const { return dataArray_; }
  const std::string& lastSearchText() const { return lastSearchText_; }
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  int selectIndex() const { return selectIndex_; }
  bool isInGroup(const SVModelClassInfo& group) const;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  void searchBarTextDidBeginEditing(SVURSearchBar& bar) override;
  void searchBarSearchButtonClicked(SVURSearchBar& bar) override;
  void searchBarCancelButtonClicked(SVURSearchBar& bar) override;

  // The verification screen never calls these back; nothing to do.
  void clickSendButtonWithText(const std::string& text, int code) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void loadview();
  void pressLeftBtn();
  void clickBindFamilyButton();
  void clickAddClassButton(long tag);
  void clickAddGroupButton(long tag);
  void pushVerify(const std::shared_ptr<SVModel>& source, int kind);
  void fillPersonRow(ui::TableViewCell& cell, std::size_t row);
  void fillClassRow(ui::TableViewCell& cell, std::size_t row);
  std::shared_ptr<ui::TableViewCell> groupRow(ui::TableView& tableView, std::size_t row);
  void showAlert(const std::string& title, const std::string& message, int tag, bool twoButtons);
  bool isCurrentUser(const SVField& userId) const;

  int contentType_ = -1;
  std::vector<std::shared_ptr<SVModel>> dataArray_;
  std::string lastSearchText_;
  int selectIndex_ = 0;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<SVURSearchRelationDataController> relationDC_;
  std::shared_ptr<SVURContactDatasController> datasController_;
};
