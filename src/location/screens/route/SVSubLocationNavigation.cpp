/*
 * Lays out a fixed-content place page: a red header holding the address labels and two buttons,
 * with a table below it. The whole view tree is built in viewDidLoad, and the screen then serves
 * as the table's data source and delegate. Both header buttons share one path, openRoute, while
 * the bar's left button goes to back; both act through the navigation controller and do nothing
 * without one.
 */
#include "location/screens/route/SVSubLocationNavigation.h"

#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace {

// The table starts where the header ends, at 64 + 140 = 204, so a change to either constant moves
// it too.
constexpr double kTop = 64;
constexpr double kHeaderHeight = 140;

std::shared_ptr<ui::Label> headerLabel(const ui::Rect& frame, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setTextColor(ui::Color::whiteColor());
  return label;
}

}  // namespace

void SVSubLocationNavigation::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVSubLocationNavigation>();
  setBarTitle("位置");
  setBarLeftTarget(self, &SVSubLocationNavigation::back, std::string("返回"));
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect bounds = view()->bounds();
  auto header = ui::View::create({{0, kTop}, {bounds.width(), kHeaderHeight}});
  header->setBackgroundColor(ui::Color::red());
  header->addSubview(headerLabel({{40, 20}, {60, 30}}, "地址:"));
  addressLabel_ = headerLabel({{100, 20}, {200, 30}}, "东码头13号");
  city_ = headerLabel({{40, 50}, {100, 30}}, "city");
  header->addSubview(addressLabel_);
  header->addSubview(city_);
  // The button handlers hold the screen weakly: the screen keeps its buttons, so a shared pointer
  // stored in a handler would close an ownership cycle.
  std::weak_ptr<SVSubLocationNavigation> weak = self;
  // Capturing by reference is fine here because the lambda runs only inside viewDidLoad; the
  // stored handler copies just the weak pointer.
  auto routeButton = [&](double y, const char* title) {
    auto button = ui::Button::create({{200, y}, {100, 30}});
    button->setTitle(title, ui::ControlStateNormal);
    button->addTarget(this, [weak](ui::Control&) {
      if (auto screen = weak.lock()) screen->openRoute();
    }, ui::ControlEventTouchUpInside);
    header->addSubview(button);
    return button;
  };
  comeHere_ = routeButton(50, "到这里来");
  startHere_ = routeButton(80, "这里出发");
  view()->addSubview(header);
  const double tableTop = kTop + kHeaderHeight;
  table_ = ui::TableView::create({{0, tableTop}, {bounds.width(), bounds.height() - tableTop}});
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
}

std::shared_ptr<ui::TableViewCell> SVSubLocationNavigation::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath&) {
  // Each row shows the same text, so the index path is not needed and a reused cell carries
  // nothing over from its former row.
  auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "cell");
  cell->textLabel()->setText("万盛百货");
  cell->detailTextLabel()->setText("长源路365号         距离此处300米");
  return cell;
}

void SVSubLocationNavigation::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
}

void SVSubLocationNavigation::openRoute() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The empty setup function leaves the route inputs at their defaults, and nothing is pushed when
  // no screen could be made.
  if (auto route = ui::makeScreen(RoutePlanningInputs::kScreen, [](RoutePlanningInputs&) {}))
    navigation->pushViewController(route, true);
}

void SVSubLocationNavigation::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
