#pragma once

// SVKETChapterOrWordVC: the read-along step's picker, one list in one of
// three states: 1 the book's units (the current one marked; a tap chooses a
// unit and goes back), 2 the unit's words, 3 the passages of one paragraph
// (a tap flips a record; "全选" and "全不选" set them all; the check mark
// saves a choice of at least one and goes back). Back in states 2 and 3 asks
// first, and a confirmed back hands every record back selected, the unit's
// default. Reports to the step through ChapterOrWordHost, held weakly (the
// step lies below it in the stack). Main thread only.

#include <memory>
#include <string>

#include "english/screens/teacher/TeacherAssignInputs.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class SVKETChapterOrWordVC : public ui::ViewController,
                             public ChapterOrWordInputs,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate {
 public:
  static constexpr long kBackAlertTag = 10014;
  static constexpr const char* kBackQuestion = "确定取消当前操作并返回？如果保存当前操作返回请点击右侧勾选";

  std::string className() const override { return "SVKETChapterOrWordVC"; }
  void viewDidLoad() override;

  void selectAll();
  void notSelectAll();
  void saveSelection();
  void goBack();

  // How many records of the list are chosen.
  int selectedCount() const;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& selectAllBtn() const { return selectAllBtn_; }
  const std::shared_ptr<ui::Button>& notSelectAllBtn() const { return notSelectAllBtn_; }
  const std::shared_ptr<ui::Button>& saveBtn() const { return saveBtn_; }

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

 private:
  void setAll(bool selected);
  void handBack();
  std::string passageText(const SVKETParagragh& passage) const;

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> selectAllBtn_;
  std::shared_ptr<ui::Button> notSelectAllBtn_;
  std::shared_ptr<ui::Button> saveBtn_;
};
