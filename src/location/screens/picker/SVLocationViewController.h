#pragma once

// SVLocationViewController: the place picker that a chat opens to send a
// location. A fixed pin marks the map's centre; the places around the centre
// (a reverse geocode with its points of interest) are listed below the map,
// the first one chosen; a keyword search lists places over the map until one
// is chosen. "发送" sends the chosen place (its name and its own position)
// with a picture of the map through LocationMessageSender and leaves; with
// no name known it alerts and stays. Opened for the route screen
// (`notifactionName` "SelectMapPoint") "发送" posts the point instead and
// returns to that screen; opened for a saved place ("SeletPoint") it asks
// for the place's remark, and "确定" posts the point with the remark, the
// point's address and the opener's `indexPath`, then leaves.
//
// Made with ui::ViewController::make (also by class name); owned by its
// navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "common/navigation/PlacePageInputs.h"
#include "common/widgets/SVSearchView.h"
#include "platform/map/MapView.h"
#include "platform/map/SearchTypes.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/TableView.h"

class SVMapSearchManager;

class SVLocationViewController : public SVUIViewController,
                                 public LocationPageInputs,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SVSearchViewDelegate {
 public:
  static constexpr long kSearchTableTag = 200;
  static constexpr const char* kSelectPointNotification = "SelectMapPoint";
  static constexpr const char* kSeletPointNotification = "SeletPoint";
  static constexpr const char* kNoPlaceAlert =
      "1.打开“定位服务”以允许“莱帕”确定您的位置\n2.当前网络不可用，请检查你的网络设置";

  std::string className() const override { return "SVLocationViewController"; }
  void viewDidLoad() override;

  // The map's region changed (the screen's own moves report here).
  void mapRegionDidChange();
  void backToUserLocation();
  void send();
  void cancel();
  // The remark dialog's "确定".
  void confirmRemark();

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  // Rows are never deleted.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void searchViewDidFinishInputWithText(SVSearchView& view, const std::string& text) override;
  void searchViewDidChangeInputWithText(SVSearchView& view, const std::string& text) override;

  // What tests and the crawler look at.
  const std::shared_ptr<mapkit::MapView>& map() const { return map_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::TableView>& table2() const { return table2_; }
  const std::shared_ptr<ui::View>& firstView() const { return firstView_; }
  const std::shared_ptr<SVSearchView>& searcher() const { return searcher_; }
  const std::shared_ptr<ui::Button>& backButton() const { return back_; }
  const std::vector<mapkit::Poi>& mapPOIS() const { return mapPOIS_; }
  const std::optional<std::string>& currentName() const { return currentName_; }
  mapkit::Coordinate chosenPoint() const { return {latitude_, longitude_}; }
  const rt::Json& sendDic() const { return sendDic_; }
  // The remark dialog (null until "发送" in "SeletPoint" mode) and its field.
  const std::shared_ptr<ui::View>& remarkView() const { return sur_; }
  const std::shared_ptr<ui::TextField>& remarkField() const { return fieldAddress_; }
  const std::string& sureDeatailAddress() const { return sureDeatailAddress_; }

 private:
  void userLocationArrived(const geo::Location& location, bool updating);
  void recentre(mapkit::Coordinate coordinate);
  void searchAround(mapkit::Coordinate centre);
  void showAlert(const std::string& message);
  // "SelectMapPoint": the point goes to the route screen below, which the stack returns to.
  void returnPoint();
  // "SeletPoint": the remark dialog over the screen, and the point's address.
  void showRemarkDialog();

  std::shared_ptr<SVSearchView> searcher_;
  std::shared_ptr<ui::View> firstView_;
  std::shared_ptr<mapkit::MapView> map_;
  std::shared_ptr<ui::TableView> table_, table2_;
  std::shared_ptr<ui::Button> back_;
  std::shared_ptr<SVMapSearchManager> manager_;
  std::vector<mapkit::Poi> mapPOIS_, searchPoIs_;
  std::optional<std::string> currentName_;
  double latitude_ = 0, longitude_ = 0;
  int index_ = 0;
  bool needRequest_ = true;
  bool isFirst_ = true;
  bool openLocation_ = false;
  rt::Json sendDic_;
  std::shared_ptr<ui::View> sur_;
  std::shared_ptr<ui::TextField> fieldAddress_;
  std::string sureDeatailAddress_;
};
