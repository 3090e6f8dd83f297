/*
 * Lets the user choose a place and delivers it in one of three ways, picked in send by
 * notifactionName: a remark dialog, a point posted back, or a chat message. The first position
 * fix, a nearby row or a search result sets currentName_, latitude_ and longitude_, which the
 * delivery then reads. One search manager serves the nearby search, the text search and the
 * dialog's address lookup, so each sets its own type, inputs and delegate before startSearch. The
 * map with its nearby list lies over the search results, and hiding it reveals them.
 */
#include "location/screens/picker/SVLocationViewController.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "location/navigation/RoutePlanningScreenInputs.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "location/SVMapSearchManager.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/LocationMessageSender.h"
#include "location/screens/picker/locCell.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kTop = 64;
constexpr double kMapHeight = 160;

}  // namespace

void SVLocationViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVLocationViewController>();
  std::weak_ptr<SVLocationViewController> weak = self;
  // Both flags must be set before tracking starts at the end of this method, since a position may
  // arrive at once.
  isFirst_ = true;
  needRequest_ = true;
  setBarTitle(headTitle ? *headTitle : std::string("选择位置"));
  setBarLeftTarget(self, &SVLocationViewController::cancel, std::string("取消"));
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->send();
  }, "发送");

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double w = screen.width(), h = screen.height();
  searcher_ = ui::View::make<SVSearchView>(ui::RectMake(0, kTop, w, 40));
  searcher_->setDelegate(std::static_pointer_cast<SVSearchViewDelegate>(self));
  view()->addSubview(searcher_);

  const ui::Rect below = ui::RectMake(0, kTop + 40, w, h - kTop - 40);
  table2_ = ui::TableView::create(below);
  table2_->setTag(kSearchTableTag);
  table2_->setTableFooterView(ui::View::create(ui::Rect{}));
  table2_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table2_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table2_);
  // It has the same frame as table2_ and is added after it, so it covers the results. Hiding or
  // showing this one view switches between the two lists.
  firstView_ = ui::View::create(below);
  firstView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(firstView_);

  map_ = mapkit::MapView::create(ui::RectMake(0, 0, w, kMapHeight));
  map_->setBackgroundColor(ui::Color::whiteColor());
  map_->layer().setBorderWidth(1);
  map_->layer().setBorderColor(ui::Color::lightGray());
  mapkit::MapView::Delegate delegate;
  delegate.didUpdateUserLocation = [weak](mapkit::MapView&, const geo::Location& location, bool updating) {
    if (auto screen = weak.lock()) screen->userLocationArrived(location, updating);
  };
  map_->setDelegate(std::move(delegate));
  firstView_->addSubview(map_);
  table_ = ui::TableView::create(ui::RectMake(0, kMapHeight, w, below.height() - kMapHeight));
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  firstView_->addSubview(table_);

  back_ = ui::Button::create(ui::RectMake(10, 100, 40, 40));
  back_->setImage(ui::Image::named("周边_03"), ui::ControlStateNormal);
  back_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->backToUserLocation();
  }, ui::ControlEventTouchUpInside);
  map_->addSubview(back_);
  // The pin is a plain subview, not an annotation, so it stays in place while the map moves
  // beneath it. It spans 50 to 110 in height, which puts its middle at 80, the middle of the 160
  // tall map.
  auto pin = ui::View::make<ui::ImageView>(ui::RectMake(w / 2 - 20, kMapHeight / 2 - 30, 40, 60));
  pin->setImage(ui::Image::named("greenPin_lift"));
  map_->addSubview(pin);

  manager_ = SVMapSearchManager::create();
  // Tracking starts last, so that a position already known reaches a built screen.
  map_->setShowsUserLocation(true);
}

// Each report opens the gate openLocation_, but only the first one that is updating moves the map.
// Later fixes would otherwise pull it away from a place the user has chosen.
void SVLocationViewController::userLocationArrived(const geo::Location& location, bool updating) {
  openLocation_ = true;
  if (!updating || !isFirst_) return;
  // Cleared before the call below, because mapRegionDidChange returns early while isFirst_ is set.
  isFirst_ = false;
  map_->setRegion(mapkit::regionWithDistances(location.coordinate, 2800, 1400), true);
  mapRegionDidChange();
}

// Does nothing until a position has been reported and the map has been moved to it. needRequest_
// skips a single search: a caller sets it to false just before moving the map, and it is set back
// to true here for the next move.
void SVLocationViewController::mapRegionDidChange() {
  if (!openLocation_) return;
  if (isFirst_) return;
  if (needRequest_) searchAround(map_->centerCoordinate());
  needRequest_ = true;
  index_ = 0;
}

// Looks up what lies around a point and replaces the nearby list with the answer. The first place
// found becomes the current name, while the coordinates are those of the map's centre when the
// answer arrives, not of that place.
void SVLocationViewController::searchAround(mapkit::Coordinate centre) {
  std::weak_ptr<SVLocationViewController> weak = self<SVLocationViewController>();
  manager_->searchType = SVMapSearchManager::kReGeocode;
  manager_->searchLocation = centre;
  // The manager is shared and the other two searches set this to false, so it has to be set each
  // time.
  manager_->requireExtension = true;
  manager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
    auto screen = weak.lock();
    // An answer without a response leaves the previous list, name and coordinates as they were.
    if (!screen || !manager.reGeocodeResponse) return;
    screen->mapPOIS_ = manager.reGeocodeResponse->pois;
    // Cleared first, so that an empty list leaves no name behind and send shows its alert instead
    // of using an old one.
    screen->currentName_.reset();
    if (!screen->mapPOIS_.empty()) screen->currentName_ = screen->mapPOIS_.front().name;
    const mapkit::Coordinate centre = screen->map_->centerCoordinate();
    screen->latitude_ = centre.latitude;
    screen->longitude_ = centre.longitude;
    screen->table_->reloadData();
  }, nullptr);
  manager_->startSearch();
}

// The map's delegate as set up here reports only user positions, so the move is passed on by hand.
void SVLocationViewController::recentre(mapkit::Coordinate coordinate) {
  map_->setCenterCoordinate(coordinate, true);
  mapRegionDidChange();
}

void SVLocationViewController::backToUserLocation() {
  const auto location = map_->userLocation();
  // A position of exactly 0, 0 is treated like no position at all.
  if (!location || (location->coordinate.latitude == 0 && location->coordinate.longitude == 0)) {
    showAlert("定位尚未开启,请检查定位设置");
    return;
  }
  back_->setImage(ui::Image::named("周边_03"), ui::ControlStateNormal);
  recentre(location->coordinate);
}

// Both tables share this data source and are told apart by address: table2_ holds the search
// results, and the other table the nearby places.
int SVLocationViewController::numberOfRowsInSection(ui::TableView& tableView, int) {
  return static_cast<int>(&tableView == table2_.get() ? searchPoIs_.size() : mapPOIS_.size());
}

std::shared_ptr<ui::TableViewCell> SVLocationViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<locCell>(tableView.dequeueReusableCellWithIdentifier(locCell::kReuseIdentifier));
  if (!cell) cell = ui::TableViewCell::make<locCell>(ui::TableViewCellStyle::Default, locCell::kReuseIdentifier);
  const bool search = &tableView == table2_.get();
  const auto& pois = search ? searchPoIs_ : mapPOIS_;
  // A negative row turns into a very large number here, so the single test below covers both ends.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < pois.size()) {
    cell->titleLabel()->setText(pois[row].name);
    cell->subTitleLabel()->setText(pois[row].address);
  }
  // Only the nearby list has a mark. It is set for each cell drawn, since a reused cell may still
  // show it from another row.
  cell->rightMark()->setHidden(search || indexPath.row != index_);
  return cell;
}

std::optional<double> SVLocationViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 44;
}

void SVLocationViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (&tableView == table2_.get()) {
    if (row >= searchPoIs_.size()) return;
    const mapkit::Poi place = searchPoIs_[row];
    // Brings the map and the nearby list back over the results.
    firstView_->setHidden(false);
    searcher_->resFirstResponder();
    currentName_ = place.name;
    // The name goes with its own place, also when sent before the next
    // search around the centre answers.
    latitude_ = place.location.latitude;
    longitude_ = place.location.longitude;
    // needRequest_ is not cleared on this path, so once a position is known the move also starts a
    // nearby search. Its answer replaces the name and coordinates set above.
    recentre(place.location);
    return;
  }
  if (row >= mapPOIS_.size()) return;
  // The marks are switched on the cells directly, without a reload. This has to happen before
  // index_ changes, as it still names the marked row; a row with no cell at the moment is skipped.
  if (auto previous = table_->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(index_, 0)))
    if (auto cell = std::dynamic_pointer_cast<locCell>(previous)) cell->rightMark()->setHidden(true);
  if (auto chosen = std::dynamic_pointer_cast<locCell>(table_->cellForRowAtIndexPath(indexPath)))
    chosen->rightMark()->setHidden(false);
  // The place comes from the list already shown. A search started by recentre would replace that
  // list under the user's finger and overwrite the chosen name.
  needRequest_ = false;
  index_ = indexPath.row;
  const mapkit::Poi& place = mapPOIS_[row];
  currentName_ = place.name;
  latitude_ = place.location.latitude;
  longitude_ = place.location.longitude;
  recentre(place.location);
}

void SVLocationViewController::didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (&tableView != table_.get()) return;
  if (auto cell = std::dynamic_pointer_cast<locCell>(table_->cellForRowAtIndexPath(indexPath)))
    cell->rightMark()->setHidden(true);
}

// Runs a text search and shows its results by hiding the map half. Empty text starts no search,
// and an answer without a response leaves the screen as it is. A response with no places still
// reveals the list, then empty.
void SVLocationViewController::searchViewDidFinishInputWithText(SVSearchView& view, const std::string& text) {
  if (text.empty()) {
    view.resFirstResponder();
    return;
  }
  std::weak_ptr<SVLocationViewController> weak = self<SVLocationViewController>();
  manager_->searchType = SVMapSearchManager::kPlaceSearch;
  manager_->searchKeys = text;
  manager_->requireExtension = false;
  manager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
    auto screen = weak.lock();
    if (!screen || !manager.placeResponse) return;
    screen->searchPoIs_ = manager.placeResponse->pois;
    // Reloaded before it is uncovered, so the previous results do not show first.
    screen->table2_->reloadData();
    screen->firstView_->setHidden(true);
  }, nullptr);
  manager_->startSearch();
}

// Clearing the text returns to the map without waiting for a search; the old results stay in
// searchPoIs_ behind it.
void SVLocationViewController::searchViewDidChangeInputWithText(SVSearchView&, const std::string& text) {
  if (text.empty()) firstView_->setHidden(false);
}

void SVLocationViewController::send() {
  // The two constants differ by one letter, Selet and Select, and lead to different routes: the
  // first opens the remark dialog, the second returns the point at once. Any other name falls
  // through to the chat message.
  if (notifactionName == kSeletPointNotification) {
    showRemarkDialog();
    return;
  }
  if (notifactionName == kSelectPointNotification) {
    returnPoint();
    return;
  }
  // Only a named place is sent: the chat sends nothing without a name.
  if (!currentName_ || currentName_->empty()) {
    showAlert(kNoPlaceAlert);
    return;
  }
  const int userId = SVUserInfoSingenton::shareUserInfo()->userId();
  auto place = std::make_shared<SVPlace>(map_->centerCoordinate(), "", "");
  place->setUserId(std::to_string(userId));
  // Added before the snapshot below is taken, so that the map already carries the annotation.
  map_->addAnnotation(place);
  sendDic_ = LocationMessageSender::send(map_->snapshot(), userId, {latitude_, longitude_}, *currentName_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Posts the chosen point, then goes back to the route planning screen, however many screens lie
// between. A missing name is posted as an empty string, so unlike the chat route this one does not
// insist on a name.
void SVLocationViewController::returnPoint() {
  rt::NotificationCenter::defaultCenter().postNotificationName(
      notifactionName, nullptr,
      rt::Json{{"latitude", latitude_}, {"longitude", longitude_}, {"type", addressType},
               {"name", currentName_ ? *currentName_ : std::string()}});
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& controller : navigation->viewControllers()) {
    // The target is found by class name, so this code needs only the screen's inputs and not its
    // class. If it is not on the stack, the point has been posted and the picker stays open.
    if (controller->className() == RoutePlanningInputs::kScreen.className()) {
      navigation->popToViewController(controller, true);
      return;
    }
  }
}

void SVLocationViewController::showRemarkDialog() {
  // sur_ doubles as the sign that the dialog is open, so a second tap on send does not stack
  // another one.
  if (sur_) return;
  std::weak_ptr<SVLocationViewController> weak = self<SVLocationViewController>();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double w = screen.width(), h = screen.height();
  sur_ = ui::View::create(ui::RectMake(0, 0, w, h));
  sur_->setBackgroundColor(ui::Color::white(0.2, 0.7));
  // The box is 160 tall but placed as if it were 280, which lifts it 60 above the middle: on a
  // screen 667 high it starts at 193.5 and its middle is at 273.5, not 333.5.
  auto box = ui::View::create(ui::RectMake(40, (h - 280) / 2, w - 80, 160));
  box->setBackgroundColor(ui::Color::whiteColor());
  box->layer().setCornerRadius(8);
  const double bw = w - 80;
  auto title = ui::View::make<ui::Label>(ui::RectMake(0, 0, bw, 40));
  title->setText("提示");
  title->setFont(ui::Font::systemFont(16));
  title->setTextAlignment(ui::TextAlignment::Center);
  box->addSubview(title);
  auto message = ui::View::make<ui::Label>(ui::RectMake(0, 41, bw, 40));
  message->setText("修改选择地点的备注，让查找更方便！");
  message->setFont(ui::Font::systemFont(13));
  message->setTextAlignment(ui::TextAlignment::Center);
  message->setNumberOfLines(0);
  box->addSubview(message);
  fieldAddress_ = ui::TextField::create(ui::RectMake(10, 81, bw - 20, 28));
  fieldAddress_->layer().setBorderWidth(0.5);
  fieldAddress_->layer().setBorderColor(ui::Color::lightGray());
  fieldAddress_->setFont(ui::Font::systemFont(14));
  fieldAddress_->setText(currentName_.value_or(""));
  box->addSubview(fieldAddress_);
  // Two widths of 120 fill the box exactly on a screen 320 wide, where it measures 320 - 80 = 240.
  const std::pair<const char*, double> buttons[] = {{"取消", 0}, {"确定", 120}};
  for (const auto& [text, x] : buttons) {
    auto button = ui::Button::create(ui::RectMake(x, 130, 120, 30));
    button->setTitle(text, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    // The offset also tells the buttons apart: 0 cancels and 120 confirms. Moving the first button
    // away from 0 would make it confirm as well.
    const bool confirm = x > 0;
    // Cancelling leaves the whole picker, not just the dialog, and posts nothing.
    button->addTarget(this, [weak, confirm](ui::Control&) {
      auto picker = weak.lock();
      if (!picker) return;
      if (confirm)
        picker->confirmRemark();
      else
        picker->cancel();
    }, ui::ControlEventTouchUpInside);
    box->addSubview(button);
  }
  for (const double y : {40.0, 130.0}) {
    auto rule = ui::View::create(ui::RectMake(0, y, bw, 0.5));
    rule->setBackgroundColor(ui::Color::lightGray());
    box->addSubview(rule);
  }
  auto between = ui::View::create(ui::RectMake(120, 131, 0.5, 28));
  between->setBackgroundColor(ui::Color::lightGray());
  box->addSubview(between);
  sur_->addSubview(box);
  view()->addSubview(sur_);

  // The address is looked up while the user edits the remark. It belongs to the chosen
  // coordinates, not to the map's centre, and until it arrives confirmRemark uses what
  // sureDeatailAddress_ holds, or the remark if that is empty.
  manager_->searchType = SVMapSearchManager::kReGeocode;
  manager_->searchLocation = {latitude_, longitude_};
  manager_->requireExtension = false;
  manager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
    auto picker = weak.lock();
    if (picker && manager.reGeocodeResponse) picker->sureDeatailAddress_ = manager.reGeocodeResponse->formattedAddress;
  }, nullptr);
  manager_->startSearch();
}

void SVLocationViewController::confirmRemark() {
  // Once confirmed, sur_ is empty, so a second call posts nothing.
  if (!sur_) return;
  sur_->removeFromSuperview();
  sur_.reset();
  // An empty remark keeps the place's name; an address not known yet the remark.
  std::string remark = fieldAddress_ ? fieldAddress_->text() : std::string();
  // With the field emptied and "Park" as the current name, the remark is "Park"; with no address
  // found either, "Park" is posted for both.
  if (remark.empty()) remark = currentName_.value_or("");
  const std::string address = sureDeatailAddress_.empty() ? remark : sureDeatailAddress_;
  rt::NotificationCenter::defaultCenter().postNotificationName(
      notifactionName, nullptr,
      rt::Json{{"latitude", latitude_},
               {"longitude", longitude_},
               {"indexPath", {{"section", indexPath.section}, {"row", indexPath.row}}},
               {"addressType", remark},
               {"address", address}});
  // The notification goes out first, then the picker leaves by the same way as a cancel.
  cancel();
}

void SVLocationViewController::cancel() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVLocationViewController::showAlert(const std::string& message) {
  ui::AlertView::create("", message, nullptr, "确定")->show();
}
