/*
 * Builds the route choice screen and runs a route search between two points. Chosen points arrive
 * through setReceiveDic(), which fills startPoint or destancePoint; query() sends the pair through
 * one reused search manager, routesArrived() stores the reply, and chooseRoute() hands the picked
 * polyline to the opener and leaves. Which result list is read depends on searchType_, while
 * listedType_ remembers what the lists were filled for, so a mode change has to clear them.
 * isOrder_ tracks which label sits in which row after swaps. The mode, swap and query actions use
 * views that viewDidLoad() creates, so they need a loaded view.
 */
#include "location/screens/route/SVCPTranficSelect.h"

#include <cstdio>

#include "common/navigation/CustomBarButtonItem.h"
#include "location/SVMapSearchManager.h"
#include "location/SVUserInfoSingenton.h"
#include "location/screens/warned/SVCPWarningLocation.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kRouteTop = 64;
// The lower row ends at 95 + 44 = 139 within the header, so 140 encloses both rows, and the table
// starts at 64 + 140 = 204.
constexpr double kRouteHeaderHeight = 140;

struct Mode {
  const char* icon;
  const char* title;
  int searchType;
};
// The position in this table is both the button's tag and the index chooseMode() takes. The build
// loop, the index check and the icon frame choice assume three entries in this order.
constexpr Mode kRouteModes[] = {{"车_06", "驾车", SVCPTranficSelect::kDrive},
                           {"车_09", "公交", SVCPTranficSelect::kBus},
                           {"车_03", "步行", SVCPTranficSelect::kWalk}};

// The pattern must take a double, a string and a double in that order, because the arguments are
// passed on without a check against it. A text longer than 255 bytes is cut, not written past the
// buffer.
std::string routeDetail(const char* pattern, double a, const std::string& b, double c) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, a, b.c_str(), c);
  return buffer;
}

// "lon,lat;lon,lat", the text the map draws a route from.
std::string polylineText(const std::vector<mapkit::Coordinate>& points) {
  std::string text;
  for (const auto& point : points) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f,%.6f", point.longitude, point.latitude);
    // The separator goes in front of each pair but the first, so there is no trailing semicolon,
    // and no points give an empty text. Longitude comes first here, while a FloatPoint is filled
    // latitude first.
    if (!text.empty()) text += ';';
    text += buffer;
  }
  return text;
}

std::shared_ptr<ui::Label> routeMark(const char* text, double y) {
  auto label = ui::View::make<ui::Label>(ui::RectMake(10, y, 25, 25));
  label->setText(text);
  label->setFont(ui::Font::systemFont(15));
  label->setTextColor(ui::Color::gray());
  return label;
}

}  // namespace

// The observer was registered under this object's plain pointer, so the registration has to end
// with the object.
SVCPTranficSelect::~SVCPTranficSelect() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Division truncates toward zero, so leftover seconds are dropped: 59 gives 0分钟, 3600 gives 1小时0分钟
// and 5400 gives 1小时30分钟. The range test covers both signs, so -90 gives -1分钟 without an hour
// part.
std::string SVCPTranficSelect::timeText(long seconds) {
  char buffer[64];
  if (seconds > -3600 && seconds < 3600)
    std::snprintf(buffer, sizeof buffer, "%ld分钟", (seconds % 3600) / 60);
  else
    std::snprintf(buffer, sizeof buffer, "%ld小时%ld分钟", seconds / 3600, (seconds % 3600) / 60);
  return buffer;
}

void SVCPTranficSelect::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCPTranficSelect>();
  // The handlers below hold the screen weakly. The screen owns the views that keep them, so a
  // strong capture would form a cycle and the destructor would not run.
  std::weak_ptr<SVCPTranficSelect> weak = self;
  setBarTitle("选择路线");
  setBarLeftTarget(self, &SVCPTranficSelect::back, std::string("返回"));
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->query();
  }, "查询路线");
  view()->setBackgroundColor(ui::Color::whiteColor());

  const double w = ui::Screen::mainScreen().bounds().width();
  inpusView_ = ui::View::create(ui::RectMake(0, kRouteTop, w, kRouteHeaderHeight));
  inpusView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(inpusView_);

  for (int index = 0; index < 3; ++index) {
    const Mode& mode = kRouteModes[index];
    auto button = ui::Button::create(ui::RectMake(w / 3 * index, 0, w / 3, 30));
    button->setTag(index);
    auto icon = ui::View::make<ui::ImageView>(index == 2 ? ui::RectMake(30, 12, 15, 27) : ui::RectMake(10, 15, 35, 20));
    icon->setImage(ui::Image::named(mode.icon));
    button->addSubview(icon);
    auto title = ui::View::make<ui::Label>(ui::RectMake(45, 15, 60, 20));
    title->setText(mode.title);
    title->setBackgroundColor(ui::Color::clear());
    button->addSubview(title);
    button->addTarget(this, [weak, index](ui::Control&) {
      if (auto screen = weak.lock()) screen->chooseMode(index);
    }, ui::ControlEventTouchUpInside);
    inpusView_->addSubview(button);
  }
  auto line = ui::View::create(ui::RectMake(0, 49, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(180, 180, 180));
  inpusView_->addSubview(line);
  // An x of 35 is the indicator's place for index 0, in step with searchType_ starting as kDrive.
  auto dot = ui::View::make<ui::ImageView>(ui::RectMake(35, 45, 10, 5));
  dot->setImage(ui::Image::named("点_03"));
  jianjian_ = dot;
  inpusView_->addSubview(jianjian_);

  // The rows leave 45 on each side, for the marks on the left and the swap button on the right. At
  // a width of 375 a row spans 45 to 330, and the swap button starts at 330.
  const double rowWidth = w - 90;
  startRow_ = ui::Button::create(ui::RectMake(45, 50, rowWidth, 44));
  startRow_->setTag(1);
  endRow_ = ui::Button::create(ui::RectMake(45, 95, rowWidth, 44));
  endRow_->setTag(2);
  start_ = ui::View::make<ui::Label>(ui::RectMake(0, 7, rowWidth, 30));
  start_->setText("我的位置");
  end_ = ui::View::make<ui::Label>(ui::RectMake(0, 5, rowWidth, 30));
  // The opener may supply the destination's text through destanceDis; without it the row shows a
  // prompt.
  end_->setText(destanceDis ? *destanceDis : std::string("输入终点"));
  for (const auto& label : {start_, end_}) {
    label->setFont(ui::Font::boldSystemFont(14));
    label->setBackgroundColor(ui::Color::clear());
    // A place's full address (a call-out's title) shrinks to the row's width.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(9);
  }
  // Labels change rows on a swap; the rows' buttons stay where they are and
  // clip them.
  startRow_->setClipsToBounds(false);
  endRow_->setClipsToBounds(false);
  startRow_->addSubview(start_);
  endRow_->addSubview(end_);
  for (const auto& row : {startRow_, endRow_}) {
    // Tag 1 is the upper row and 2 the lower. openSelector() turns them into address types 0 and
    // 1, which come back as "type" in the point dictionary.
    const int tag = static_cast<int>(row->tag());
    row->addTarget(this, [weak, tag](ui::Control&) {
      if (auto screen = weak.lock()) screen->openSelector(tag);
    }, ui::ControlEventTouchUpInside);
    inpusView_->addSubview(row);
  }
  auto between = ui::View::create(ui::RectMake(45, 94, rowWidth, 0.5));
  between->setBackgroundColor(ui::Color::lightGray());
  inpusView_->addSubview(between);
  inpusView_->addSubview(routeMark("起", 60));
  inpusView_->addSubview(routeMark("终", 100));
  auto connector = ui::View::make<ui::ImageView>(ui::RectMake(20, 90, 4, 12));
  connector->setImage(ui::Image::named("点_07"));
  inpusView_->addSubview(connector);
  swap_ = ui::Button::create(ui::RectMake(w - 45, 80, 30, 30));
  swap_->setImage(ui::Image::named("default_flightorder_change@2x"), ui::ControlStateNormal);
  swap_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->swapPoints();
  }, ui::ControlEventTouchUpInside);
  inpusView_->addSubview(swap_);

  table_ = ui::TableView::create(ui::RectMake(0, kRouteTop + kRouteHeaderHeight, w, view()->bounds().height() - kRouteTop - 90));
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);

  // Set once the labels are in their home rows: start_ above, end_ below. swapPoints() flips it
  // each time they trade places.
  isOrder_ = true;
  // The map picker answers by notification, and its userInfo goes through the same path as a point
  // handed over directly.
  rt::NotificationCenter::defaultCenter().addObserver(this, kSelectPointNotification, nullptr,
                                                      [weak](const rt::Notification& notification) {
    if (auto screen = weak.lock()) screen->setReceiveDic(notification.userInfo);
  });
}

// Missing keys fall back to defaults: no "type" means the start, no "name" empties the label, and
// a missing coordinate is stored as 0, which marks a start as unset for query().
void SVCPTranficSelect::setReceiveDic(const rt::Json& point) {
  if (!point.is_object()) return;
  receiveDic_ = point;
  const bool destination = point.value("type", 0) != 0;
  // The label is chosen by the row it occupies now. After one swap isOrder_ is false, so a
  // destination (true) does not match and goes to start_, which then sits in the lower row; a
  // start (false) matches and goes to end_ in the upper one.
  const auto& label = destination == isOrder_ ? end_ : start_;
  FloatPoint& target = destination ? destancePoint : startPoint;
  if (label) label->setText(point.value("name", std::string()));
  target = {static_cast<float>(point.value("latitude", 0.0)), static_cast<float>(point.value("longitude", 0.0))};
}

void SVCPTranficSelect::chooseMode(int index) {
  if (index < 0 || index > 2) return;
  const double w = ui::Screen::mainScreen().bounds().width();
  ui::View::animateWithDuration(0.25, [this, w, index] {
    auto frame = jianjian_->frame();
    // Follows the button columns: at a width of 375 the indicator moves to 35, 160 or 285.
    frame.origin.x = w / 3 * index + 35;
    jianjian_->setFrame(frame);
  });
  searchType_ = kRouteModes[index].searchType;
  // The listed routes belong to the previous mode: they go until the next query.
  if (listedType_ != searchType_) {
    paths_.clear();
    transits_.clear();
    table_->reloadData();
  }
}

FloatPoint SVCPTranficSelect::currentPosition() {
  const auto position = SVUserInfoSingenton::shareUserInfo()->userLocation();
  // An unknown position gives a default point, the same value swapPoints() tests for as unset.
  if (!position) return {};
  return {static_cast<float>(position->latitude), static_cast<float>(position->longitude)};
}

void SVCPTranficSelect::swapPoints() {
  // Unset points are filled before the exchange because query() fills in only the start. With an
  // unset start, a destination of (22.5, 114.0) and the user at (22.6, 114.1), the swap gives a
  // start of (22.5, 114.0) and a destination of (22.6, 114.1), not an empty destination.
  if (destancePoint == FloatPoint{}) destancePoint = currentPosition();
  if (startPoint == FloatPoint{}) startPoint = currentPosition();
  std::swap(startPoint, destancePoint);
  isOrder_ = !isOrder_;
  ui::View::animateWithDuration(0.5, [this] {
    auto startFrame = start_->frame();
    auto endFrame = end_->frame();
    // Each label stays a child of its own row button, so it crosses over by an offset. start_
    // moves to 50 + 47 = 97 in the header and end_ to 95 - 38 = 57, beyond their 44-high buttons,
    // which is why the rows must not clip. A y under 10 means start_ is at home (7); otherwise
    // both return.
    if (startFrame.origin.y < 10) {
      startFrame.origin.y = 47;
      endFrame.origin.y = -38;
    } else {
      startFrame.origin.y = 7;
      endFrame.origin.y = 5;
    }
    start_->setFrame(startFrame);
    end_->setFrame(endFrame);
  });
}

void SVCPTranficSelect::openSelector(int tag) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto self = this->self<SVCPTranficSelect>();
  auto selector = ui::makeScreen(RoutePointInputs::kScreen, [&](RoutePointInputs& in) {
    in.addressType = tag - 1;
    in.preCtl = self;
  });
  if (selector) navigation->pushViewController(selector, true);
}

void SVCPTranficSelect::query() {
  if (start_->text().empty() || end_->text().empty()) return;
  // A latitude of 0 counts as an unset start and is replaced by the user's position; the
  // destination is sent as it is.
  if (startPoint.x == 0) startPoint = currentPosition();
  std::string city = SVUserInfoSingenton::shareUserInfo()->city();
  if (city.empty()) city = "深圳";
  // The manager is created on the first query and reused. It belongs to this screen, so its
  // callback holds the screen weakly.
  if (!searcher_) {
    searcher_ = SVMapSearchManager::create();
    std::weak_ptr<SVCPTranficSelect> weak = self<SVCPTranficSelect>();
    searcher_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
      auto screen = weak.lock();
      if (screen && manager.navigationResponse) screen->routesArrived(*manager.navigationResponse);
    }, nullptr);
  }
  // The request's fields are set before startSearch(), and searchType stays on the manager for
  // routesArrived() to read.
  searcher_->city = city;
  searcher_->searchType = searchType_;
  searcher_->startAnEnd = {startPoint, destancePoint};
  searcher_->startSearch();
}

void SVCPTranficSelect::routesArrived(const mapkit::RouteResponse& response) {
  // The mode is taken from the searcher because the user may have changed searchType_ since the
  // query was sent.
  listedType_ = searcher_->searchType;
  // Both lists are emptied first, so at most one holds routes, and a reply without routes leaves
  // an empty table.
  paths_.clear();
  transits_.clear();
  if (listedType_ == kBus)
    transits_ = response.transits;
  else
    paths_ = response.paths;
  table_->reloadData();
}

// Picks the list by the same test as the cells and chooseRoute(), so a row index below this count
// fits the list they read.
std::size_t SVCPTranficSelect::routeCount() const { return searchType_ == kBus ? transits_.size() : paths_.size(); }

// Any tag other than 1 gives the destination row.
std::shared_ptr<ui::Button> SVCPTranficSelect::rowButton(int tag) const { return tag == 1 ? startRow_ : endRow_; }

int SVCPTranficSelect::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(routeCount()); }

std::shared_ptr<ui::TableViewCell> SVCPTranficSelect::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("praperty");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "praperty");
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (searchType_ == kBus && row < transits_.size()) {
    const auto& transit = transits_[row];
    std::string title;
    // Line names are joined without a separator, in the order of the transit's list.
    for (const auto& line : transit.busLines) title += line;
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(ui::Font::systemFont(14));
    cell->detailTextLabel()->setText(routeDetail("步行距离%.2fkm，耗时%s，价格%.2f", transit.walkingDistance / 1000,
                                            timeText(static_cast<long>(transit.duration)), transit.cost));
    cell->detailTextLabel()->setFont(ui::Font::systemFont(10));
  } else if (searchType_ != kBus && row < paths_.size()) {
    const auto& path = paths_[row];
    cell->textLabel()->setText(path.strategy);
    cell->detailTextLabel()->setText(routeDetail("距离%.2fkm，耗时%s，价格%.2f", path.distance / 1000,
                                            timeText(static_cast<long>(path.duration)), path.tolls));
  }
  return cell;
}

std::shared_ptr<ui::View> SVCPTranficSelect::viewForHeaderInSection(ui::TableView& tableView, int) {
  auto label = ui::View::make<ui::Label>(ui::RectMake(0, 0, tableView.bounds().width(), 20));
  label->setText("  可选路线");
  label->setBackgroundColor(ui::Color::white(0.933));
  label->setTextColor(ui::Color::lightGray());
  label->setFont(ui::Font::systemFont(13));
  return label;
}

std::optional<double> SVCPTranficSelect::heightForHeaderInSection(ui::TableView&, int) { return 20; }

void SVCPTranficSelect::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  chooseRoute(static_cast<std::size_t>(indexPath.row));
}

// An index outside the current list is ignored and the screen stays open. If the opener is gone or
// is not an SVCPWarningLocation, no route is handed over, but the screen still leaves.
void SVCPTranficSelect::chooseRoute(std::size_t index) {
  if (index >= routeCount()) return;
  const auto& polyline = searchType_ == kBus ? transits_[index].polyline : paths_[index].polyline;
  if (auto warned = std::dynamic_pointer_cast<SVCPWarningLocation>(waring.lock()))
    warned->setRoute(polylineText(polyline), startPoint, destancePoint);
  back();
}

void SVCPTranficSelect::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
