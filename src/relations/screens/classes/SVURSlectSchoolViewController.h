#pragma once

// SVURSlectSchoolViewController: "选择学校": the schools of one area grouped
// under an A-Z index by pinyin initial, and a search by name within the area.
// Tapping a school hands it to the delegate and pops the picker (with no
// delegate the picker stays). The area comes from the area picker's report
// (getAreaStringWithString): an off-screen picker reports the user's last
// choice as the view loads (unless the opener set an area code first), and
// the area button shows a picker over the screen whose choice lists that
// area's schools.
//
// Made with ui::ViewController::make<SVURSlectSchoolViewController>(); owned
// by the navigation controller. Main thread only; the data controller and
// the delegate are held weakly.

#include <memory>
#include <string>
#include <vector>

#include "common/area/SVSelectAreaVIew.h"
#include "common/base/SVUIViewController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "relations/screens/classes/PassSchoolDelegate.h"
#include "relations/screens/classes/SVSortWithPinYin.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVURSearchRelationDataController;

namespace ui {
class Button;
class TableView;
}  // namespace ui

class SVURSlectSchoolViewController : public SVUIViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public SVRequestControllerDelegate,
                                      public SVSelectAreaViewDelegate {
 public:
  static constexpr const char* kTitle = "选择学校";
  static constexpr const char* kPlaceholder = "请输学校名称";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr const char* kEmptySearch = "请输入学校名称";
  static constexpr const char* kFailedTitle = "请求失败";

  ~SVURSlectSchoolViewController() override;
  std::string className() const override { return "SVURSlectSchoolViewController"; }
  void viewDidLoad() override;

  void setDelegate(const std::shared_ptr<PassSchoolDelegate>& delegate) { delegate_ = delegate; }
  int period() const { return period_; }
  void setPeriod(int period) { period_ = period; }
  void setWhichFromFlag(int flag) { whichFromFlag_ = flag; }
  void setSchoolName(const std::string& name) { schoolName_ = name; }
  const std::string& areaCode() const { return areaCode_; }
  void setAreaCode(const std::string& code) { areaCode_ = code; }

  // The area picker's report: asks for the area's schools.
  void getAreaStringWithString(const std::string& text, const std::string& areaCode) override;
  // The area button: a new area picker over the screen, below the bar.
  void chooseArea();
  // The picker shown by the area button while it is up, else null.
  std::shared_ptr<SVSelectAreaVIew> shownAreaPicker() const {
    auto picker = areaPicker_.lock();
    return picker && picker->superview() ? picker : nullptr;
  }

  bool textFieldShouldReturn(ui::TextField& field) override;
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::vector<std::string>& titleArray() const { return titleArray_; }
  const std::vector<std::vector<SchoolPickerRow>>& schoolArray() const { return schoolArray_; }
  const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<ui::Button>& areaButton() const { return areaButton_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  void pressLeftBtn();

  std::weak_ptr<PassSchoolDelegate> delegate_;
  std::string areaCode_;
  int period_ = 0;
  int whichFromFlag_ = 0;
  std::string schoolName_;
  std::vector<std::string> titleArray_;
  std::vector<std::vector<SchoolPickerRow>> schoolArray_;
  std::shared_ptr<SVURSearchRelationDataController> datasController_;
  std::shared_ptr<ui::TextField> searchField_;
  std::shared_ptr<ui::Button> areaButton_;
  std::weak_ptr<SVSelectAreaVIew> areaPicker_;
  std::shared_ptr<ui::TableView> tableView_;
};
