#pragma once

// SVCSFootMark: "足迹": where one bound child stayed during one day, as a
// list (the latest stay first, as the service orders them) or as markers on
// the map. The header's arrow opens a date picker (up to the moment the
// screen opened); a picked day is asked from its start, as the first day is.
// A reply without "data" or a failure leaves what is shown.
//
// Requests go through ChildLocationManager. Made with ui::ViewController::make
// (also by class name); owned by its navigation controller. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "location/screens/footprints/SVFootMarkHeader.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/scroll/TableView.h"

class SVCSCPMapView;
class SVMapScaleButtonView;
class SVPlace;
namespace ui {
class DatePicker;
}

class SVCSFootMark : public SVUIViewController,
                     public FootMarkInputs,
                     public listDateDelegate,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
 public:
  std::string className() const override { return "SVCSFootMark"; }
  void viewDidLoad() override;

  void buildView();
  void loadData();
  void requestLocPathsForDay(rt::Date day);
  void rebuildMapAnnotationViewWithData(const rt::Json& stays);
  void rightMapButtonClick();
  void showDatePicker() override;
  void changeDate(rt::Date picked);
  void backTo();

  // {"year", "month", "day"}: the parts of "yyyy年 MM dd".
  static rt::Json formatDateToDictionary(rt::Date date);
  static std::string formartTimeString(std::int64_t seconds);
  static std::string decodeString(const std::string& text);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const rt::Json& tableData() const { return tableData_; }
  rt::Date nowDate() const { return nowDate_; }
  const std::vector<std::shared_ptr<SVPlace>>& arr() const { return arr_; }
  const std::shared_ptr<SVFootMarkHeader>& header() const { return header_; }
  const std::shared_ptr<SVCSCPMapView>& mapView() const { return mapView_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::DatePicker>& datepick() const { return datepick_; }
  const std::string& rightButtonTitle() const { return rightTitle_; }

 private:
  void setRightButton(const std::string& title);
  void showDay(rt::Date date);

  rt::Json tableData_ = rt::Json::array();
  rt::Date nowDate_;
  std::vector<std::shared_ptr<SVPlace>> arr_;
  std::shared_ptr<SVFootMarkHeader> header_;
  std::shared_ptr<SVCSCPMapView> mapView_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::DatePicker> datepick_;
  std::shared_ptr<SVMapScaleButtonView> scaleView_;
  std::string rightTitle_;
};
