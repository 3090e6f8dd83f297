#pragma once

// SVKESMenuVC: the student container's side menu: who the pupil is (name,
// points, practice time), three rows ("同步跟读作业", "听说模考作业",
// "帮助和设置") and red badges with the open read-aloud and mock-exam
// homework counts. The English manager fetches the counts and the practice
// time when the menu loads and again on every "refreshCountView"; a failure
// shows a warning panel for 3 s and keeps the earlier values. The avatar
// comes from the manager once, when the menu loads; a failure leaves it empty. A row's tap
// goes to the container (MenuDelegate, held weakly).
//
// Made with ui::ViewController::make<SVKESMenuVC>() by the container, whose
// view it sits under. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/manager/EnglishManager.h"
#include "english/screens/shell/MenuDelegates.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class SVKESCountView;

class SVKESMenuVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr const char* kRefreshNotification = "refreshCountView";
  static constexpr double kMenuWidth = 250;
  static constexpr double kRowHeight = 60;
  static constexpr double kTableTop = 250;

  ~SVKESMenuVC() override;
  std::string className() const override { return "SVKESMenuVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;

  // Fetches the counts and the practice time again.
  void refreshCountView();
  void loadWarningView();
  void removeTheWarningView();
  // Asks the manager for the user's avatar and shows it.
  void loadHeadImage();
  // The reply of the manager's fetch, applied to the badges, the practice
  // time and the warning panel.
  void showCounts(const english::MenuCounts& counts);
  // The MD5 of the text's bytes as 32 hex digits (16 from the 9th with
  // length 1), upper or lower case; empty for none.
  static std::string md5(const std::optional<std::string>& text, int lenght, bool isUpper);

  bool needGetUserSchool = false;
  std::weak_ptr<MenuDelegate> delegate;

  const std::vector<std::string>& cellArray() const { return cellArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& username() const { return username_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& score() const { return score_; }
  const std::shared_ptr<ui::Label>& praticeTime() const { return praticeTime_; }
  const std::shared_ptr<SVKESCountView>& countViewForReading() const { return countViewForReading_; }
  const std::shared_ptr<SVKESCountView>& countViewForListening() const { return countViewForListening_; }
  const std::shared_ptr<ui::View>& warningView() const { return warningView_; }
  const std::shared_ptr<ui::Label>& warningLabel() const { return warningLabel_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void showBadge(const std::shared_ptr<SVKESCountView>& badge, int count);

  std::vector<std::string> cellArray_;
  std::vector<std::string> icons_;
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::ImageView> headCoverView_;
  std::shared_ptr<ui::Label> username_;
  std::shared_ptr<ui::Label> score_;
  std::shared_ptr<ui::Label> praticeTime_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<SVKESCountView> countViewForReading_;
  std::shared_ptr<SVKESCountView> countViewForListening_;
  std::shared_ptr<ui::View> warningView_;
  std::shared_ptr<ui::Label> warningLabel_;
};
