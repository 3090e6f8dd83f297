#pragma once

// SVURContactViewController: the contacts tab (mode 3) and the contact picker
// of the whole application (modes 1 new discussion, 2 add to a discussion,
// 4 name card, 6 forward, 7 family to bind, 8 broadcast). The opener sets
// `type` and the inputs of its mode before the view loads.
//
// The list: the search bar (section 0), the mode's fixed rows, in modes 3 and
// 4 the public-account rows under "公众号", then the friends in pinyin
// buckets under letter headers, with an index column (glass, "★", letters).
// Each block is a header-only section followed by a rows-only section.
// Friends come from the signed-in user's contacts data (relations::
// ContactsData, which reads and buckets them off the main thread and keeps
// them while the relation store is unchanged; the signed-in user left out;
// the pickers get models of their own with the marks of existing members and
// chosen people) and are shown on the main queue; the refresh notifications
// reload it, a pull asks the synchroniser for the friend list. The tab's
// friends come listed (id, name, avatar): a record is made for each row
// shown, and a tapped friend opens as the whole stored record.
//
// In the picker modes a tap on a person posts "RefreshSelectScrollView" to the
// chosen-members strip of the bottom bar (in the key window) and toggles the
// row unless the strip refused it; the confirm button creates or extends a
// discussion (requests 46 and 49, then opens the conversation by class name),
// hands the ids to `resendBlock` (6, 8) or posts "NotificationForBindUser" (7).
// Screens it opens are made by class name (ContactsScreenInputs).
//
// Registered with rt::ClassRegistry as "SVURContactViewController" (see
// registerContactsScreens). Main thread only; a load never fails visibly.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/base/SVBaseRefreshViewController.h"
#include "common/navigation/ConnectionStateRelay.h"
#include "common/navigation/ContactPickerInputs.h"
#include "foundation/pinyin/SVURKeyModel.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/contact/ContactsData.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/manager/RelationsManager.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVSelectUserScrollView.h"
#include "relations/screens/contacts/SVURSearchDisplayController.h"
#include "relations/screens/contacts/SVURSearchResultCell.h"

class SVURContactViewController : public SVBaseRefreshViewController,
                                  public ui::TableViewDataSource,
                                  public SVURSearchDisplayControllerDelegate,
                                  public SVChainDataControllerDelegate,
                                  public SVRequestControllerDelegate,
                                  public SelectScrollViewDelegate,
                                  public ContactPickerInputs {
 public:
  static constexpr const char* kClassName = "SVURContactViewController";
  static constexpr const char* kPlaceholder = "请输入姓名或莱帕网ID";
  static constexpr const char* kIndexGlass = "{search}";
  static constexpr const char* kStar = "★";
  static constexpr const char* kPublicHeader = "公众号";
  static constexpr const char* kFixedKey = "other";
  static constexpr double kRowHeight = 55;
  static constexpr double kSearchRowHeight = 50;
  static constexpr const char* kResultCellIdentifier = "searchClassCell";
  static constexpr const char* kGetNameCard = "GetNameCard";
  static constexpr const char* kBindUser = "NotificationForBindUser";
  static constexpr const char* kDiscussionMembersKey = "DiscussionMembers";
  static constexpr const char* kInviteTip = "你邀请%@加入讨论组";

  ~SVURContactViewController() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  static constexpr int kTypeTab = 3;

  // Inputs are ContactPickerInputs', set before the view loads: the
  // discussion and its members as the relation records.
  std::shared_ptr<SVModelDiscussInfo> currentDiscussion() const {
    return std::dynamic_pointer_cast<SVModelDiscussInfo>(discussion);
  }
  std::shared_ptr<SVDiscussionMembers> discussionMembers() const {
    return std::dynamic_pointer_cast<SVDiscussionMembers>(members);
  }

  static bool isPickerMode(int mode) { return mode == 1 || mode == 2 || mode == 6 || mode == 7 || mode == 8; }

  // Loading.
  void didRefeshFriends();
  void addDefaultData();
  const std::shared_ptr<SVURKeyModels>& models() const { return models_; }
  const std::vector<std::string>& keys() const { return keys_; }
  const std::vector<std::string>& abcArray() const { return abcArray_; }
  bool haveNewFriendMsg() const { return haveNewFriendMsg_; }
  bool haveNewFamilyMsg() const { return haveNewFamilyMsg_; }
  bool haveNewGroupMsg() const { return haveNewGroupMsg_; }
  // Loads finished so far (tests wait on it).
  int loadsApplied() const { return loadsApplied_; }

  const std::shared_ptr<SVURSearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<SVURSearchDisplayController>& searchController() const { return searchController_; }
  const std::shared_ptr<SVURKeyModels>& searchResultModels() const { return searchResultModels_; }
  // The styled lines of each result, bucket by bucket.
  const std::vector<std::vector<ContactSearchResult>>& searchResults() const { return searchResults_; }
  // The results of one text: people of the friends, the family, each class
  // and each group (buckets without matches left out).
  void buildSearchResults(const std::string& text);
  static std::optional<ContactSearchResult> matchPerson(const std::shared_ptr<SVFriendModel>& person,
                                                        const std::string& text);

  // Bottom bar, strip and confirm (picker modes).
  const std::shared_ptr<ui::View>& selectView() const { return selectView_; }
  const std::shared_ptr<SVSelectUserScrollView>& selectScrollView() const { return selectScrollView_; }
  const std::shared_ptr<ui::Button>& commitBtn() const { return commitBtn_; }
  const std::shared_ptr<SVURContactDatasController>& datasController() const { return datasController_; }
  void showSelectView();
  void removeTheSelectScrollView();
  void changeMemberCount();
  void pressCommitBtn();
  void commitAllChanges();
  int baseCount() const;
  void pressLeftBtn();
  void pressRightBtn();

  // Table.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  int sectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Search overlay.
  int numberOfSectionsInSearchTableView(ui::TableView& table) override;
  double searchTableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> searchTableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  int searchTableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  double searchTableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> searchTableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& path) override;
  void searchTableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void searchTextDidChange(const std::string& text, SVURSearchBar& bar) override;
  void starShow() override;
  void searchDidHidden() override;

  // Pull to refresh.
  void refreshRequest() override;
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>& operation,
                                             const rt::Status& error) override;

  // Discussion requests.
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;
  void showUserInformationWithUserId(const std::string& userId) override;
  // The invitation line written into the discussion's conversation (by the
  // relations manager), then `then`; and opening that conversation.
  void addOptNotice(const std::shared_ptr<SVModelDiscussInfo>& discussion,
                    std::function<void()> then);
  void pushNewCtroller(const std::shared_ptr<SVModelDiscussInfo>& discussion);
  // What the relations manager's report of a created or extended discussion does.
  std::function<void(const relations::RelationsManager::Result&)> discussionReport();
  void returnToDiscussionPage(const std::shared_ptr<SVModelDiscussInfo>& discussion);

 private:
  // Takes the lists a search runs over from the contacts data into searchLists_.
  void readSearchLists();
  std::shared_ptr<SVURContactViewController> self();
  void applyLoad(relations::ContactsData::FriendsLoad load);
  void tapFixedRow(int row);
  void tapPerson(const std::shared_ptr<SVFriendModel>& person, ui::TableView& tableView,
                 const ui::IndexPath& indexPath);
  // Makes a screen by class name, fills the inputs it takes and pushes it
  // with the tab bar hidden; nothing when the name is not registered.
  std::shared_ptr<ui::ViewController> pushByName(const ui::ScreenName<ContactsScreenInputs>& name, const std::string& title,
                                                 const std::function<void(ContactsScreenInputs&)>& fill);
  void openLists(const ui::ScreenName<ContactsScreenInputs>& name, int listType, const std::string& title);
  std::shared_ptr<SVFriendModel> personAt(const ui::IndexPath& indexPath) const;
  // The listed friend of a row after the buckets of models_, else nothing.
  std::optional<relations::ListedFriends::Row> listedAt(const ui::IndexPath& indexPath) const;
  void discussionStored(const std::shared_ptr<SVModelDiscussInfo>& discussion);
  std::vector<std::string> chosenIds() const;
  std::string chosenNames() const;

  // The fixed rows' buckets, then a picker's friends' buckets.
  std::shared_ptr<SVURKeyModels> models_;
  // The tab's friends, in sections after those of models_, and the records
  // made for the rows shown (each row's name and avatar), by section and row.
  std::shared_ptr<const relations::ContactsData::ListedSections> listed_;
  mutable std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<SVFriendModel>> listedModels_;
  std::vector<std::string> keys_;
  std::vector<std::string> abcArray_;
  bool haveNewFriendMsg_ = false;
  bool haveNewFamilyMsg_ = false;
  bool haveNewGroupMsg_ = false;
  int loadsApplied_ = 0;
  int aRefreshPos_ = 0;
  std::shared_ptr<SVURSearchBar> searchBar_;
  std::shared_ptr<SVURSearchDisplayController> searchController_;
  std::shared_ptr<SVURKeyModels> searchResultModels_;
  std::vector<std::vector<ContactSearchResult>> searchResults_;
  // The lists a search runs over (friends, family, each class, each group),
  // taken from the contacts data at a search's first keystroke and kept until
  // the search text is cleared or the relations change; the data keeps them
  // read, so taking them again costs no store read.
  std::shared_ptr<const relations::ContactsData::SearchLists> searchLists_;
  bool searchListsRead_ = false;
  std::shared_ptr<SVURContactDatasController> datasController_;
  std::shared_ptr<SVChainDataController> chainDatasController_;
  std::shared_ptr<ui::View> selectView_;
  std::shared_ptr<SVSelectUserScrollView> selectScrollView_;
  std::shared_ptr<ui::Button> commitBtn_;
  // The IM connection state in the bar of the contacts tab (dropped when the
  // view loads in a picker mode, whose bar has buttons of its own).
  std::unique_ptr<ConnectionStateRelay> linkStatus_;
};
