#pragma once

// SVKETMenuVC: the teacher container's side menu: the teacher's picture,
// name and points, and three rows ("布置作业", "查阅作业", "帮助和设置").
// The review row carries a badge with the works still waiting to be marked
// (read-along plus mock exam, the latest accepted count of each); a total of
// 0 hides it. A row's tap goes to the container (MenuDelegate, held weakly);
// each accepted count is also told to `updateDelegate`.
//
// Made with ui::ViewController::make<SVKETMenuVC>() by the container, whose
// view it sits under. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKESCountView;

class UpdateCountDelegate {
 public:
  virtual ~UpdateCountDelegate() = default;
  virtual void updateTheCount(int reading, int mockExam) = 0;
};

class SVKETMenuVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr double kMenuWidth = 250;
  static constexpr double kRowHeight = 60;
  static constexpr double kTableTop = 250;
  static constexpr int kReviewRow = 1;

  std::string className() const override { return "SVKETMenuVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;

  // Asks for both not-marked counts again.
  void loadNotMarkedCount();
  // Applies the two latest counts to the badge and tells updateDelegate.
  void showCounts(int reading, int mockExam);

  std::weak_ptr<MenuDelegate> delegate;
  std::weak_ptr<UpdateCountDelegate> updateDelegate;

  const std::vector<std::string>& cellArray() const { return cellArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& username() const { return username_; }
  const std::shared_ptr<ui::Label>& score() const { return score_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<SVKESCountView>& countView() const { return countView_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::string> cellArray_;
  std::vector<std::string> icons_;
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> username_;
  std::shared_ptr<ui::Label> score_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVKESCountView> countView_;
};
