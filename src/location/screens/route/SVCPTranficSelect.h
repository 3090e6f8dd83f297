#pragma once

// SVCPTranficSelect: "选择路线": a start row and a destination row, a mode
// bar (drive, bus, walk) and the routes a query finds between the two
// points. Points come in through setReceiveDic() (the point selector) or the
// "SelectMapPoint" notification (the map picker); choosing a route hands it
// to the warned-location view that opened this screen and leaves.
//
// Made with ui::ViewController::make; owned by its navigation controller.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/FloatPoint.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/map/SearchTypes.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/scroll/TableView.h"

class SVMapSearchManager;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVCPTranficSelect : public SVUIViewController,
                          public RoutePlanningInputs,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kSelectPointNotification = "SelectMapPoint";
  static constexpr int kDrive = 16, kBus = 20, kWalk = 17;

  ~SVCPTranficSelect() override;
  std::string className() const override { return "SVCPTranficSelect"; }
  void viewDidLoad() override;

  // A point dictionary {"name", "type" (0 start, else destination), "latitude", "longitude"}.
  void setReceiveDic(const rt::Json& point);
  void chooseMode(int index);
  void swapPoints();
  void openSelector(int tag);
  void query();
  void chooseRoute(std::size_t index);
  void back();

  // "%d分钟" under an hour, else "%d小时%d分钟".
  static std::string timeText(long seconds);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // What tests and the crawler look at.
  int searchType() const { return searchType_; }
  bool isOrder() const { return isOrder_; }
  const rt::Json& receiveDic() const { return receiveDic_; }
  const std::shared_ptr<ui::Label>& start() const { return start_; }
  const std::shared_ptr<ui::Label>& end() const { return end_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::View>& indicator() const { return jianjian_; }
  std::shared_ptr<ui::Button> rowButton(int tag) const;
  const std::shared_ptr<ui::Button>& swapButton() const { return swap_; }
  std::size_t routeCount() const;

 private:
  void routesArrived(const mapkit::RouteResponse& response);
  static FloatPoint currentPosition();

  int searchType_ = kDrive;
  bool isOrder_ = false;
  rt::Json receiveDic_ = rt::Json::object();
  std::vector<mapkit::RoutePath> paths_;
  std::vector<mapkit::Transit> transits_;
  int listedType_ = kDrive;  // the mode the listed routes were found for
  std::shared_ptr<ui::View> inpusView_, jianjian_;
  std::shared_ptr<ui::Label> start_, end_;
  std::shared_ptr<ui::Button> startRow_, endRow_, swap_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<SVMapSearchManager> searcher_;
};
