#pragma once

// SVKETCSChayue: the teacher's review list, in front of the teacher
// container's side menu under "查阅作业". It lists the published works of one
// mode (read-along "同步跟读" or mock exam "听说模考", switched from the drop-down
// under the title) in sections of one class, deadline and publication time,
// each opened by a header row; marked works are grey. Under the table it
// counts the works waiting to be marked ("共%d项") and offers marking them all
// ("全部批阅"). A pull down reloads page 1, a pull past the end asks for the
// next page; a tap on a work opens its review detail, which reports back
// when it has marked it. The requests are TeacherReviewList's; failures are
// shown as an alert. The menu button slides the screen aside over the menu
// and back. It is told the not-marked counts by the menu
// (UpdateCountDelegate). Main thread only.

#include <memory>
#include <string>

#include "english/screens/shell/MenuDelegates.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "english/teacher/review/TeacherReviewList.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "english/screens/shell/EnglishMenuDrag.h"

class MyIndicatorView;
namespace ui {
class PanGestureRecognizer;
}
class SVKESCountView;

class SVKETCSChayue : public ui::ViewController,
                      public EnglishContentScreen,
                      public UpdateCountDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kLoadMoreText = "上拉加载更多";
  static constexpr const char* kNoMoreText = "没有更多内容";
  static constexpr const char* kNothingPublishedText = "您还没有布置过作业哦～";
  static constexpr const char* kPullText = "下拉松手开始刷新";
  static constexpr const char* kRefreshingText = "刷新中...";
  static constexpr const char* kMarkedAllText = "全部批阅完成";
  static constexpr double kPullDistance = 60;

  std::string className() const override { return "SVKETCSChayue"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }
  // The menu button: aside when in place, back otherwise.
  void pressMenuBtn();
  // A horizontal drag slides the screen over the menu (open at x 250) or back.
  void handlePan(ui::PanGestureRecognizer& pan);

  // Asks the menu for fresh counts; the container sets the menu.
  void updateTheCount();
  void updateTheCount(int reading, int mockExam) override;
  std::weak_ptr<SVKETMenuVC> menu;

  // The title and the arrow: opens or closes the mode drop-down.
  void changeMode();
  // The drop-down's entries.
  void tongbugendu() { chooseMode(ReviewMode::Reading); }
  void tingshuomoni() { chooseMode(ReviewMode::Listening); }
  // The mark-all button.
  void piyue();
  // The detail marked the work of this row of the given mode.
  void updateTheTable(ReviewMode mode, const ui::IndexPath& indexPath);

  ReviewMode currentMode() const { return mode_; }
  const std::shared_ptr<TeacherReviewList>& reviewList() const { return list_; }
  int readingNotMarked() const { return reading_; }
  int mockExamNotMarked() const { return mockExam_; }
  const std::shared_ptr<ui::TableView>& mainTable() const { return mainTable_; }
  const std::shared_ptr<ui::Button>& menuButton() const { return menuButton_; }
  const std::shared_ptr<ui::Button>& center() const { return center_; }
  const std::shared_ptr<ui::Label>& lab() const { return lab_; }
  const std::shared_ptr<ui::Label>& xiala() const { return xiala_; }
  const std::shared_ptr<ui::Label>& tipslabel() const { return tipslabel_; }
  const std::shared_ptr<ui::Button>& piyueBtn() const { return piyueBtn_; }
  // The drop-down and its pieces; null until first opened.
  const std::shared_ptr<ui::View>& selectv() const { return selectv_; }
  const std::shared_ptr<ui::Button>& readingEntry() const { return readingEntry_; }
  const std::shared_ptr<ui::Button>& mockExamEntry() const { return mockExamEntry_; }
  const std::shared_ptr<SVKESCountView>& label1() const { return label1_; }
  const std::shared_ptr<SVKESCountView>& label2() const { return label2_; }
  // The mark-all overlay while it is up.
  std::shared_ptr<ui::View> overlay() const { return overlay_.lock(); }
  const std::shared_ptr<ui::Label>& tishi() const { return tishi_; }
  bool selectState() const { return selectState_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  // Published works are not deleted from here.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  void listReplied(ReviewMode mode, TeacherReviewList::Event event, const std::string& error);
  void applyPage(ReviewMode mode);
  void recount();
  void chooseMode(ReviewMode mode);
  void closeDropDown();
  void startLoadIndicator(double centreY);
  void stopLoadIndicator();
  void alert(const std::string& message);
  std::string& tipsOf(ReviewMode mode) {
    return mode == ReviewMode::Reading ? readingTips_ : simulationTips_;
  }

  std::weak_ptr<ShowMenuDelegate> delegate_;
  bool flag_ = true;
  bool selectState_ = true;
  ReviewMode mode_ = ReviewMode::Reading;
  int reading_ = 0;
  int mockExam_ = 0;
  std::string readingTips_;
  std::string simulationTips_;
  std::shared_ptr<TeacherReviewList> list_;
  std::shared_ptr<ui::TableView> mainTable_;
  std::shared_ptr<ui::Button> menuButton_;
  std::shared_ptr<ui::Button> center_;
  std::shared_ptr<ui::ImageView> litter_;
  std::shared_ptr<ui::Label> lab_;
  std::shared_ptr<ui::Label> xiala_;
  std::shared_ptr<MyIndicatorView> wang_;
  std::shared_ptr<MyIndicatorView> ac_;
  std::shared_ptr<ui::Button> piyueBtn_;
  std::shared_ptr<ui::Label> tipslabel_;
  std::shared_ptr<ui::View> selectv_;
  std::shared_ptr<ui::Button> readingEntry_;
  std::shared_ptr<ui::Button> mockExamEntry_;
  std::shared_ptr<ui::ImageView> checkImage_;
  std::shared_ptr<SVKESCountView> label1_;
  std::shared_ptr<SVKESCountView> label2_;
  std::weak_ptr<ui::View> overlay_;
  std::shared_ptr<ui::GestureRecognizer> pan_;
  EnglishMenuDrag menuDrag_;
  std::shared_ptr<ui::Label> tishi_;
};
