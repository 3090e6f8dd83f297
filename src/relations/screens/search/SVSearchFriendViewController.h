#pragma once

// SVSearchFriendViewController: "添加好友", the people search. A name or an
// account number typed in its search bar (spaces removed; digits only search
// by account, request 102, otherwise by name, request 101 with the name as
// typed) opens the results screen when someone matches exactly. Its header
// shows the user's own account number and leads to joining a class, binding
// a family member and adding a group; below, the people the user may know
// (request 100), a batch at a time ("换一批" or pull-to-refresh), each with a
// button that asks them to be a friend.
//
// Made with ui::ViewController::make<SVSearchFriendViewController>() (or by
// its class name); needs nothing but a navigation stack. Owned by the
// navigation controller; main thread only. Its data controller holds it
// weakly and is cancelled when it goes. A failed batch leaves the list as it
// was; a failed search shows an alert.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVBaseRefreshViewController.h"
#include "common/navigation/LayerAnimation.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "relations/screens/contacts/SVURSearchBar.h"
#include "relations/screens/search/SVURSearchRelationTableViewCell.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURSearchRelationDataController;
class SVURMayKonwDataModel;
class SVURUserInfoModel;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVSearchFriendViewController : public SVBaseRefreshViewController,
                                     public ui::TableViewDataSource,
                                     public SVURSearchBarDelegate,
                                     public SVRequestControllerDelegate,
                                     public SVURSearchRelationCellDelegate,
                                     public SVAddRelationViewDelegate {
 public:
  static constexpr const char* kClassName = "SVSearchFriendViewController";
  static constexpr const char* kTitle = "添加好友";
  static constexpr const char* kPlaceholder = "请输入姓名或莱帕网ID";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kAlertTitle = "温馨提示";
  static constexpr const char* kEmptySearch = "请输入搜索内容";
  static constexpr const char* kNoMatch = "搜不到账户";
  static constexpr const char* kSearchFailed = "没有搜索到账号";
  static constexpr const char* kApplied = "申请成功";
  static constexpr const char* kRequestFailed = "请求失败";
  static constexpr const char* kRotationKey = "rotationAnimation";
  static constexpr const char* kCellId = "svurSearchRelationCell";
  static constexpr double kRowHeight = 61.5;
  enum EntryTag { kJoinClassTag = 800, kBindFamilyTag = 801, kAddGroupTag = 802 };

  ~SVSearchFriendViewController() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void maybeRequest();
  void refreshRequest() override;
  void changeContent();
  void clickSearchButton();
  void clickTypeButton(long tag);
  void refreshSearchBar();
  void backgroundTap();

  const std::vector<std::shared_ptr<SVURMayKonwDataModel>>& maybeDataArray() const { return maybeDataArray_; }
  const std::vector<std::shared_ptr<SVURUserInfoModel>>& dataArray() const { return dataArray_; }
  const std::string& lastSearchText() const { return lastSearchText_; }
  int lastSelectIndex() const { return lastSelectIndex_; }
  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::Label>& myIdLabel() const { return myIdLabel_; }
  const std::shared_ptr<ui::Button>& changeButton() const { return changeButton_; }
  const std::shared_ptr<ui::ImageView>& changContentImage() const { return changContentImage_; }
  const LayerAnimations& changContentAnimations() const { return changContentAnimations_; }
  const std::shared_ptr<ui::View>& backGroundView() const { return backGroundView_; }
  // How many batch answers (lists or failures) have been handled.
  int batchesAnswered() const { return batchesAnswered_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  void searchBarTextDidBeginEditing(SVURSearchBar& bar) override;
  void searchBarSearchButtonClicked(SVURSearchBar& bar) override;
  void searchBarCancelButtonClicked(SVURSearchBar& bar) override;

  void clickAddFriendButton(const std::shared_ptr<SVURMayKonwDataModel>& data, int index) override;
  // Sends the friend request for the suggestion at lastSelectIndex with
  // `text` (as typed: the request layer escapes it once). No caller: the
  // verification screen sends the request itself; kept as this screen's
  // answer to the add-relation delegate.
  void clickSendButtonWithText(const std::string& text, int code) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void loadSelfView();
  void clickLeftButton();
  void checkIfmyFriend(const std::shared_ptr<SVModels>& items);
  void stopSpinning();
  void openResults();
  void push(const std::shared_ptr<ui::ViewController>& screen);

  std::vector<std::shared_ptr<SVURMayKonwDataModel>> maybeDataArray_;
  std::vector<std::shared_ptr<SVURUserInfoModel>> dataArray_;
  std::string lastSearchText_;
  int lastSelectIndex_ = 0;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<ui::Label> myIdLabel_;
  std::shared_ptr<ui::Button> changeButton_;
  std::shared_ptr<ui::ImageView> changContentImage_;
  LayerAnimations changContentAnimations_;
  std::shared_ptr<ui::View> backGroundView_;
  std::shared_ptr<SVURSearchRelationDataController> dataCtl_;
  int batchesAnswered_ = 0;
};
