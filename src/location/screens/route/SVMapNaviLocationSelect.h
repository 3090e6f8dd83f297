#pragma once

// SVMapNaviLocationSelect: the point selector of one row of the route
// screen: my position, a point picked on the map, a saved place, or a place
// found by typing (input tips, then a geocode of the chosen tip). The point
// goes back to the route screen (`preCtl`) as a point dictionary and the
// selector leaves; a map pick answers the route screen by notification, a
// saved place by handing it to the route screen directly.
//
// Made with ui::ViewController::make (by class name, RoutePointInputs);
// owned by its navigation controller. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/map/SearchTypes.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"

class SVMapSearchManager;

class SVMapNaviLocationSelect : public SVUIViewController,
                                public RoutePointInputs,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
 public:
  static constexpr const char* kEmptySearchAlert = "请输入搜索内容";

  std::string className() const override { return "SVMapNaviLocationSelect"; }
  void viewDidLoad() override;

  void chooseMyPosition();
  void pickOnMap();
  // The saved places, which hand a chosen place to the route screen.
  void openSavedPlaces();
  void confirm();
  void back();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  bool textField(ui::TextField& field, rt::Range range, const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // What tests and the crawler look at.
  const std::shared_ptr<ui::TextField>& field() const { return field_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::vector<std::shared_ptr<ui::Button>>& sourceButtons() const { return sources_; }
  const std::vector<mapkit::Tip>& tipsArray() const { return tipsArray_; }

 private:
  std::shared_ptr<SVMapSearchManager> sureManager();
  void searchTips(const std::string& text);
  void geocodeTip(const mapkit::Tip& tip);
  void handBack(const rt::Json& point);

  std::shared_ptr<ui::TextField> field_;
  std::shared_ptr<ui::TableView> table_;
  std::vector<std::shared_ptr<ui::Button>> sources_;
  std::vector<mapkit::Tip> tipsArray_;
  bool tipsArrived_ = false;
  std::shared_ptr<SVMapSearchManager> manager_;
};
