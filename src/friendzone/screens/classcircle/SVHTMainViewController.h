#pragma once

// SVHTMainViewController: "热门话题", the class circle's hot topics with their
// post counts ("%@条"). The cached list shows at once; each time the screen
// is about to appear, and on a pull-down, the topics are asked for again.
// Choosing a topic opens its posts (SVHTItemViewController).
//
// Opened by its typed name (HotTopicsInputs). The class circle's manager
// asks and keeps the cache (lists of at most 50); every failure, without
// network too, ends the loading and keeps the list. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/HotTopicsInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/classcircle/SVCZTopicModels.h"
#include "platform/ui/scroll/TableView.h"

class SVHTMainViewController : public SVUIViewController,
                               public HotTopicsInputs,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public SVFZEGOTableViewDelegate {
 public:
  static constexpr const char* kTitle = "热门话题";

  ~SVHTMainViewController() override;
  std::string className() const override { return "SVHTMainViewController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void back();

  const std::shared_ptr<SVFZEGOTableView>& table() const { return table_; }
  const std::shared_ptr<SVCZTopicModels>& topics() const { return topics_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView& table, int direction) override;

 private:
  void load();

  std::shared_ptr<SVFZEGOTableView> table_;
  std::shared_ptr<SVCZTopicModels> topics_;
};
