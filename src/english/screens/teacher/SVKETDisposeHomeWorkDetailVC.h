#pragma once

// SVKETDisposeHomeWorkDetailVC: the read-along step of assigning homework,
// opened from the book shelf for one read-along book. It loads the book's
// units and the first unit's words and paragraphs (ReadAlongUnitLoader) and
// shows them as sections: the word section "课后单词表" (when the unit has
// words) with the mode "跟读单词", and one section per paragraph with
// "逐句跟读", "独立跟读" and "选段背诵", each mode with its value (a repeat
// count of 1-5, or the pass score of 1-100). The head row of a section and
// the unit bar open the picker (SVKETChapterOrWordVC); the next button checks
// and encodes the choice (ReadAlongSelection) and opens the classes step.
// Each unit starts afresh: its own sections, values at their defaults, no
// row selected. Touches are off while a unit loads. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/screens/teacher/TeacherAssignInputs.h"
#include "english/teacher/assign/ReadAlongSelection.h"
#include "english/teacher/assign/ReadAlongUnitLoader.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVKESCountView;

class SVKETDisposeHomeWorkDetailVC : public ui::ViewController,
                                     public ReadAlongStepInputs,
                                     public ChapterOrWordHost,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextFieldDelegate,
                                     public ui::AlertViewDelegate {
 public:
  static constexpr const char* kWordSectionTitle = "课后单词表";
  static constexpr const char* kNoUnits = "没有找到相应的单元";

  // One mode row: icon, title and kept value text.
  struct ModeRow {
    std::string icon;
    std::string title;
    std::string value;
  };

  std::string className() const override { return "SVKETDisposeHomeWorkDetailVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The units of the session's book, then the first unit's content.
  void requsetBookUnitByBookId();
  // Loads one unit's words and paragraphs (touches off until they came).
  void requsetWordByBookId(long long unitId);

  void selectChapter();
  void pressNextBtn();
  void goBack();

  // The picker's hand-backs.
  void chooseUnit(const rt::Json& unitId, const std::string& unitName) override;
  void updateWords(const ui::IndexPath& indexPath, const std::vector<SVKETWord>& words) override;
  void updatePassages(const ui::IndexPath& indexPath, const std::vector<SVKETParagragh>& passages) override;
  void pickerWentBack() override;

  bool hasWord() const { return hasWord_; }
  bool hasParagragh() const { return hasParagragh_; }
  const rt::Json& theSelectedUnitId() const { return theSelectedUnitId_; }
  const std::string& theSelectedUnitTitle() const { return theSelectedUnitTitle_; }
  const std::vector<std::string>& sectionTitleArray() const { return sectionTitleArray_; }
  const std::vector<std::vector<ModeRow>>& cellTiTleArray() const { return cellTiTleArray_; }
  const std::vector<ui::IndexPath>& selectedCellArray() const { return selectedCellArray_; }
  const std::vector<SVKETWord>& words() const { return words_; }
  const std::vector<ReadAlongUnitLoader::Paragraph>& paragraphs() const { return paragraphs_; }
  // Where the table scrolls when a value field starts editing so that it
  // stays above the keyboard, or nothing: by the sections shown, whether the
  // first is the word section, whether the unit has paragraphs, the field's
  // section and row, and the screen's height.
  static std::optional<double> editingOffset(int sections, bool wordSection, bool paragraphs, int section, int row,
                                             double screenHeight);
  // What the next button hands on for the current choice.
  ReadAlongEncoding encoding() const;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& chapterView() const { return chapterView_; }
  const std::shared_ptr<ui::Label>& chapterTitle() const { return chapterTitle_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<SVKESCountView>& countView() const { return countView_; }
  const std::shared_ptr<MyIndicatorView>& myIndicatorView() const { return myIndicatorView_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 private:
  void loaded(const ReadAlongUnitLoader::Report& report);
  void endLoading();
  void showContent(ReadAlongUnitLoader::Content content);
  void rebuildSections();
  void reloadTable();
  void updateCount();
  void dismissEditing();
  void selectModeRow(const ui::IndexPath& indexPath);
  void openPicker(const ui::IndexPath& headRow);
  bool isWordSection(int section) const { return hasWord_ && section == 0; }
  // The paragraph of a section, or -1 for the word section.
  int paragraphOf(int section) const { return hasWord_ ? section - 1 : section; }
  ReadAlongChoice choice() const;
  std::string headDetail(int section) const;

  std::shared_ptr<ReadAlongUnitLoader> loader_;
  std::vector<ReadAlongUnitLoader::Unit> units_;
  rt::Json theSelectedUnitId_;
  std::string theSelectedUnitTitle_;
  std::vector<SVKETWord> words_;
  std::vector<ReadAlongUnitLoader::Paragraph> paragraphs_;
  bool hasWord_ = false;
  bool hasParagragh_ = false;
  std::vector<std::string> sectionTitleArray_;
  std::vector<std::vector<ModeRow>> cellTiTleArray_;
  std::vector<ui::IndexPath> selectedCellArray_;
  std::weak_ptr<ui::TextField> editingTextField_;
  double tableViewHeight_ = 0;

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> chapterView_;
  std::shared_ptr<ui::Label> chapterTitle_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<SVKESCountView> countView_;
  std::shared_ptr<MyIndicatorView> myIndicatorView_;
};
