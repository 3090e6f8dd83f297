#pragma once

// SVKETDisposeHomeWorkVC: the first step of assigning homework, in front of
// the teacher container's side menu under "布置作业": the teacher's books of
// one kind ("同步跟读" or "听说模考", chosen from the list under the kind
// button) as a grid of covers, 20 more each time the grid is dragged past
// its end. The title bar's menu button slides the screen aside over the
// menu and back; the grid takes touches only while the screen is in place.
// A failed page shows the failure panel, whose tap asks for page 1 again; an
// empty page shows "未有书籍，请先添加书籍" over the books already shown.
// The books and their covers come from TeacherShelf; the spinner turns
// while a page is asked for and, for read-along books, until its covers are
// in. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/MenuDelegates.h"
#include "english/teacher/assign/TeacherShelf.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/scroll/CollectionViewDataSource.h"
#include "platform/ui/scroll/CollectionViewDelegate.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVKETDisposeHomeWorkVC : public ui::ViewController,
                               public EnglishContentScreen,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr int kEmptyLabelTag = 123;
  static constexpr const char* kEmptyText = "未有书籍，请先添加书籍";

  std::string className() const override { return "SVKETDisposeHomeWorkVC"; }
  void viewDidLoad() override;

  void setMenuDelegate(std::weak_ptr<ShowMenuDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool flag() const override { return flag_; }
  void setFlag(bool inPlace) override { flag_ = inPlace; }
  // The menu button: aside when in place, back otherwise.
  void pressMenuBtn();
  // The kind button: shows or hides the option list.
  void pressHeadBtn();
  // The failure panel's tap: page 1 of the kind shown again.
  void retry();

  int state() const { return state_; }
  const std::shared_ptr<TeacherShelf>& shelf() const { return shelf_; }
  const std::vector<std::string>& optionTitleArray() const { return optionTitleArray_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Button>& menuButton() const { return menuButton_; }
  const std::shared_ptr<ui::Button>& headBtn() const { return headBtn_; }
  const std::shared_ptr<ui::TableView>& optionTableView() const { return optionTableView_; }
  const std::shared_ptr<ui::Button>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  std::shared_ptr<ui::View> emptyLabel();
  const std::shared_ptr<MyIndicatorView>& myIndicatorView() const { return myIndicatorView_; }

  int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                 const ui::IndexPath& indexPath) override;
  void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void shelfReplied(TeacherShelf::Kind kind, TeacherShelf::Outcome outcome);
  void setOptionShown(bool shown);
  void removeEmptyLabel();
  // Starts the spinner when the shelf sent a request.
  void asked(bool sent);

  std::weak_ptr<ShowMenuDelegate> delegate_;
  bool flag_ = true;
  int state_ = 0;
  std::shared_ptr<TeacherShelf> shelf_;
  std::vector<std::string> optionTitleArray_{"同步跟读", "听说模考"};
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> menuButton_;
  std::shared_ptr<ui::Button> headBtn_;
  std::shared_ptr<ui::TableView> optionTableView_;
  std::shared_ptr<ui::Button> tipsView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<MyIndicatorView> myIndicatorView_;
};
