#pragma once

// SVKETTestVC: the paper picker of assigning a mock exam, opened from the
// book shelf for one mock-exam book. Two lists of the book, switched by the
// buttons above the table: the tests (list type 2, shown first) and the
// texts (type 1), loaded by PaperListLoader. Papers come in groups of ten
// under collapsible headers ("第%i-%i套"; one group open at a time, the first
// open at first); ticks are kept in ticking order across groups and dropped
// when the list is switched. The next button hands the ticked papers on to
// the classes step as {"m_Item1": book id, "m_Item2": book name,
// "m_Item3": paper id, "m_Item4": paper name} records. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/screens/teacher/SVKETHeadView.h"
#include "english/screens/teacher/TeacherAssignInputs.h"
#include "english/teacher/assign/PaperListLoader.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVKESCountView;

class SVKETTestVC : public ui::ViewController,
                    public PaperPickerInputs,
                    public TapTheHeadViewDelegate,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
 public:
  static constexpr const char* kDetailText = "未布置作业时学生不可用";

  std::string className() const override { return "SVKETTestVC"; }
  void viewDidLoad() override;

  // Loads a list (type 1 or 2) of the session's book.
  void requsetBookUnitByBookId(long long bookId, int type);
  void pressTextBtn();
  void pressTestBtn();
  void pressNextBtn();
  void goBack();
  // The hand-over records of the ticked papers, in ticking order.
  rt::Json getTheTest() const;
  // The text's height in the font within 250 x 100 points, rounded up, plus `height`.
  static double validateTheHeightWithText(const std::string& text, const ui::Font& font, double height);

  int status() const { return status_; }
  const std::vector<PaperListLoader::Paper>& papers() const { return papers_; }
  const std::vector<std::shared_ptr<SVKETHeadView>>& headViewArray() const { return headViewArray_; }
  const std::vector<ui::IndexPath>& indexPathArray() const { return indexPathArray_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& textBtn() const { return textBtn_; }
  const std::shared_ptr<ui::Button>& testBtn() const { return testBtn_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<SVKESCountView>& countView() const { return countView_; }
  const std::shared_ptr<MyIndicatorView>& myIndicatorView() const { return myIndicatorView_; }

  void tapTheHeadView(SVKETHeadView& header) override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void loaded(const PaperListLoader::Report& report);
  void updateTheHeadView();
  void switchList(const std::shared_ptr<ui::Button>& button, int type, int status);
  void updateCount();
  void placeMarker(const std::shared_ptr<ui::Button>& button);
  bool isOpen(int section) const;
  double rowHeight(const ui::IndexPath& indexPath) const;

  std::shared_ptr<PaperListLoader> loader_;
  int status_ = 1;
  std::vector<PaperListLoader::Paper> papers_;
  std::vector<std::shared_ptr<SVKETHeadView>> headViewArray_;
  std::vector<ui::IndexPath> indexPathArray_;

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> textBtn_;
  std::shared_ptr<ui::Button> testBtn_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<SVKESCountView> countView_;
  std::shared_ptr<MyIndicatorView> myIndicatorView_;
};
