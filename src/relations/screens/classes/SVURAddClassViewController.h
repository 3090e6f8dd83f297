/*
 * Declares the join-a-class screen, which is the delegate of everything it opens: the period
 * picker, the school picker, the verification screen and its own data controller. Their answers
 * come in through the overridden methods and are kept as integer codes in the private fields. The
 * table is drawn from classModels_ alone, so a change to that list has to be followed by a reload.
 */
#pragma once

// SVURAddClassViewController: "加入班级": the user picks a period (学段), a
// grade and a school, sees that school's classes of the grade and asks to
// join one through the verification screen. Nothing is asked for until a
// school is chosen; each later change asks for the list again. "按ID查找"
// opens the search by id (by class name).
//
// Made with ui::ViewController::make<SVURAddClassViewController>(); owned by
// the navigation controller. Main thread only; its data controller holds it
// weakly.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/popup/SVSelectOneView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/screens/classes/PassSchoolDelegate.h"
#include "relations/screens/verify/SVAddRelationViewDelegate.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURSearchRelationDataController;

namespace ui {
class Button;
class ImageView;
class TableView;
}  // namespace ui

class SVURAddClassViewController : public SVUIViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public SVSelectOneViewDelegate,
                                   public PassSchoolDelegate,
                                   public SVAddRelationViewDelegate,
                                   public SVRequestControllerDelegate {
 public:
  static constexpr const char* kTitle = "加入班级";
  static constexpr const char* kByIdTitle = "按ID查找";
  static constexpr const char* kChooseSchool = "点击选择学校 ";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kFailedTitle = "请求失败";
  // The content type of the search by id it opens: a class by id.
  static constexpr int kSearchClasses = 1;
  // Base of the grade button tags, with the position in the current period added. The longest
  // period has six grades, so tags run up to 1505 and stay below the join tags.
  static constexpr long kFirstGradeTag = 1500;
  // Base of the join button tags, with the table row added.
  static constexpr long kFirstJoinTag = 1600;

  ~SVURAddClassViewController() override;
  std::string className() const override { return "SVURAddClassViewController"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;

  // Does nothing while the school or grade code is negative; otherwise shows the waiting view and
  // asks for the classes of the current codes.
  void searchClassRequest();
  void slectGradeWithIndex(int index);
  void clickGrade(long tag);
  void getSelectIndex(int index, int withType) override;
  void passSchoolWithSchool(const std::string& schoolId, const std::string& schoolName) override;
  void clickSendButtonWithText(const std::string& text, int code) override;

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  int selectPeriod() const { return selectPeriod_; }
  int periodNum() const { return periodNum_; }
  int gradeNum() const { return gradeNum_; }
  int schoolId() const { return schoolId_; }
  const std::vector<std::shared_ptr<SVModelClassInfo>>& classModels() const { return classModels_; }
  const std::shared_ptr<ui::Button>& gradeButton() const { return gradeButton_; }
  const std::shared_ptr<ui::Button>& slectSchoolButton() const { return slectSchoolButton_; }
  const std::shared_ptr<ui::View>& contentGradeBackground() const { return contentGradeBackground_; }
  const std::shared_ptr<ui::ImageView>& showSelectView() const { return showSelectView_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  void loadData();
  void pressLeftBtn();
  void clickPeriodButton();
  void clickSchoolButton();
  void clickAddClassButton(long tag);
  void openSearchById();

  // Period names and, at the same index, their codes as text; both are filled by loadData.
  std::vector<std::string> gradeArray_;
  std::vector<std::string> gradeNumArray_;
  // Grade names and grade codes by period name. The two lists under one key run in parallel, so
  // button i takes its title from the first map and its code from the second.
  std::map<std::string, std::vector<std::string>> gradeAndClassDic_;
  std::map<std::string, std::vector<std::string>> gradeAndClassNumDic_;
  // Position in gradeArray_ of the period whose grades are shown, not its code.
  int selectPeriodIndex_ = 0;
  // Period code handed to the school picker; changed only when the user picks a period.
  int selectPeriod_ = 1;
  // Period code sent with the class search; slectGradeWithIndex sets it together with the first
  // grade of that period.
  int periodNum_ = 1;
  int gradeNum_ = 1117;
  // -1 means that no school has been chosen, which holds back every search.
  int schoolId_ = -1;
  // Id of the class whose join button was tapped last, kept while the verification screen is open.
  int classId_ = 0;
  std::vector<std::shared_ptr<SVModelClassInfo>> classModels_;
  std::shared_ptr<SVURSearchRelationDataController> datasController_;
  std::shared_ptr<ui::Button> gradeButton_;
  std::shared_ptr<ui::Button> slectSchoolButton_;
  std::shared_ptr<ui::View> contentGradeBackground_;
  std::shared_ptr<ui::ImageView> showSelectView_;
  std::shared_ptr<ui::TableView> tableView_;
};
