#pragma once

// SVFZUserViewController: one user's friend-zone posts, newest first, a row
// per day under a header with the user's cover, avatar and name. The cached
// list shows at once; the newest 10 replace it, a pull at the end adds 10
// older ones. A tap on a post opens the photo pager or its detail; the right
// bar button opens the notice list.
//
// Opened by its typed name (UserPostsInputs). The friend zone's manager asks
// for the pages; the list is cached per user (SVFZContentModelManager) after
// a load-more that found at most 49 posts. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/UserPostsInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SVFZUserViewController : public SVUIViewController,
                               public UserPostsInputs,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate {
 public:
  using Group = std::vector<std::shared_ptr<SVFZContentModel>>;
  static constexpr double kHeaderHeight = 200;
  // A list longer than this is not extended in the cache.
  static constexpr std::size_t kCacheLimit = 49;

  ~SVFZUserViewController() override;
  std::string className() const override { return "SVFZUserViewController"; }
  void viewDidLoad() override;

  // Adds a page of posts to the day groups.
  void setModels(const Group& page);

  const std::shared_ptr<SVFZEGOTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  const std::shared_ptr<ui::Label>& labelUserName() const { return labelUserName_; }
  const std::shared_ptr<ui::ImageView>& imageViewAvatar() const { return imageViewAvatar_; }
  const std::vector<Group>& items() const { return *items_; }
  const std::shared_ptr<SVFZContentModels>& talkModels() const { return talkModels_; }
  long long minSeq() const { return minSeq_; }
  std::string cacheKey() const;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

  void back();
  void openNotices();

 private:
  void initViews();
  void initData();
  void initNav();
  void load(int position);
  void received(int position, const std::shared_ptr<SVFZContentModels>& page);
  static Group postsOf(const SVFZContentModels& list);

  std::shared_ptr<SVFZEGOTableView> tableView_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Label> labelUserName_;
  std::shared_ptr<ui::ImageView> imageViewAvatar_;
  std::shared_ptr<ui::View> viewAvatar_;
  std::shared_ptr<ui::ImageView> imageViewCovert_;
  std::shared_ptr<SVFZContentModels> talkModels_;
  std::shared_ptr<std::vector<Group>> items_ = std::make_shared<std::vector<Group>>();
  std::unique_ptr<SVFZContentModelManager> store_;
  long long minSeq_ = 0;
  int aRefreshPos_ = 0;
};
