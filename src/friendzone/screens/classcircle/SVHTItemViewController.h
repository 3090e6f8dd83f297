#pragma once

// SVHTItemViewController: "热门话题", the class-circle posts of one topic,
// newest first, with pull-down, load-more (merged by id) and the post cells'
// like, comment (the post's detail), forward (the post itself, a forward
// too), delete and author. A post published meanwhile goes on top. Opened with a topic (setModel) or a topic's name,
// with or without its # signs (setTname). Texts in its cells take no taps.
//
// Made by its openers in this area, or by its typed name
// (ClassCircleTopicInputs) from other areas. The class circle's manager makes the
// requests; every failure, without network too, ends the loading. Main
// thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/classcircle/ClassCircleTopicInputs.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModel.h"
#include "friendzone/screens/classcircle/SVCZMainCellDelegate.h"
#include "platform/ui/scroll/TableView.h"

class SVHTItemViewController : public SVUIViewController,
                               public ClassCircleTopicInputs,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate,
                               public SVCZMainCellDelegate {
 public:
  static constexpr const char* kTitle = "热门话题";
  static constexpr const char* kDeleteQuestion = "是否删除这条消息";

  ~SVHTItemViewController() override;
  std::string className() const override { return "SVHTItemViewController"; }
  void viewDidLoad() override;
  void back();

  void setModel(const std::shared_ptr<SVCZTopicModel>& topic) { model_ = topic; }
  // The name without any "#".
  void setTname(const std::string& name);
  const std::string& tname() const { return tname_; }
  // The text the write button starts the composer with: "#<name>#".
  std::string topicText() const;

  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  const std::shared_ptr<SVCZTalkModels>& list() const { return list_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;
  void onBtnTouch(const std::shared_ptr<SVCZTalkModel>& post, int type) override;
  void onLabelTouch(const std::string& text, int type) override;

 private:
  void load(const std::optional<std::string>& olderThan);
  std::optional<int> rowOf(const SVCZTalkModel& post) const;

  std::shared_ptr<SVCZTopicModel> model_;
  std::string tname_;
  std::shared_ptr<SVFZEGOTableView> table_;
  std::shared_ptr<SVCZTalkModels> list_;
};
