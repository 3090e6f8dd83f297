/*
 * Lets the user choose one end of a route and hands it to the route screen as a point dictionary.
 * Typing requests tips after each edit, and choosing a tip starts a geocode whose first result
 * goes through handBack(), as does the user's own position; the map picker and the saved places
 * are pushed on top and answer by themselves. Tips and geocodes share one search manager, so its
 * searchType has to be set before each search for the reply to be read correctly. addressType
 * travels with each choice and tells the route screen which end to fill.
 */
#include "location/screens/route/SVMapNaviLocationSelect.h"

#include "common/navigation/CustomBarButtonItem.h"
#include "common/navigation/PlacePageInputs.h"
#include "location/SVMapSearchManager.h"
#include "location/SVUserInfoSingenton.h"
#include "location/screens/route/SVCPTranficSelect.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

struct Source {
  const char* icon;
  const char* title;
};
// The order matters: the button handler below picks its action by index, with 0 for the own
// position, 1 for the map and the rest for saved places.
constexpr Source kPointSources[] = {
    {"myLocation", "我的位置"}, {"selectMapPoint", "地图选点"}, {"collectionPoint", "收藏地点"}};

}  // namespace

void SVMapNaviLocationSelect::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVMapNaviLocationSelect>();
  // Weak for the same reason as on the route screen: the handlers live in views and bar items that
  // this screen holds.
  std::weak_ptr<SVMapNaviLocationSelect> weak = self;
  setBarLeftTarget(self, &SVMapNaviLocationSelect::back, std::string("返回"));
  CustomBarButtonItem::setBarRightTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->confirm();
  }, "确定");

  auto box = ui::View::create(ui::RectMake(0, 0, 240, 30));
  box->layer().setBorderWidth(0.5);
  box->layer().setBorderColor(ui::Color::lightGray());
  auto icon = ui::View::make<ui::ImageView>(ui::RectMake(2, 7, 15, 15));
  icon->setImage(ui::Image::named("搜索.png"));
  box->addSubview(icon);
  field_ = ui::TextField::create(ui::RectMake(20, 0, 130, 30));
  field_->setFont(ui::Font::systemFont(14));
  field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field_->setPlaceholder("请输入起点");
  field_->setReturnKeyType(ui::ReturnKeyType::Search);
  field_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  box->addSubview(field_);
  navigationItem()->setTitleView(box);

  const double w = ui::Screen::mainScreen().bounds().width();
  auto head = ui::View::create(ui::RectMake(0, 0, w, 64));
  head->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
  auto bar = ui::View::create(ui::RectMake(10, 10, w - 20, 44));
  bar->setBackgroundColor(ui::Color::whiteColor());
  head->addSubview(bar);
  for (int index = 0; index < 3; ++index) {
    auto button = ui::Button::create(ui::RectMake((w - 20) / 3 * index, 0, 100, 44));
    button->setTag(index);
    auto image = ui::View::make<ui::ImageView>(ui::RectMake(10, 12, 20, 20));
    image->setImage(ui::Image::named(kPointSources[index].icon));
    button->addSubview(image);
    auto label = ui::View::make<ui::Label>(ui::RectMake(30, 7, 60, 30));
    label->setText(kPointSources[index].title);
    label->setFont(ui::Font::systemFont(13));
    label->setBackgroundColor(ui::Color::clear());
    button->addSubview(label);
    // The index is captured by value, so each button keeps its own number after the loop ends.
    button->addTarget(this, [weak, index](ui::Control&) {
      auto screen = weak.lock();
      if (!screen) return;
      if (index == 0)
        screen->chooseMyPosition();
      else if (index == 1)
        screen->pickOnMap();
      else
        screen->openSavedPlaces();
    }, ui::ControlEventTouchUpInside);
    bar->addSubview(button);
    sources_.push_back(button);
  }
  for (const double x : {100.0, 200.0}) {
    auto rule = ui::View::create(ui::RectMake(x, 7, 0.5, 30));
    rule->setBackgroundColor(ui::Color::lightGray());
    bar->addSubview(rule);
  }

  // The bar is laid over the view's top: the sources start below it.
  const ui::Rect bounds = view()->bounds();
  table_ = ui::TableView::create(ui::RectMake(0, 64, bounds.width(), bounds.height() - 64));
  // The source bar is the table's header view, so it belongs to the scrolling content above the
  // tips.
  table_->setTableHeaderView(head);
  table_->setTableFooterView(ui::View::create(ui::Rect{}));
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(table_);
  // Focus comes last, when the field is in the title view and its delegate is set, so typing can
  // start at once and the first edit already asks for tips.
  field_->becomeFirstResponder();
}

// The point is delivered before the pop, which gives up the navigation controller's hold on this
// screen. If preCtl has gone or is not the route screen, the point is dropped and the selector
// still leaves.
void SVMapNaviLocationSelect::handBack(const rt::Json& point) {
  if (auto route = std::dynamic_pointer_cast<SVCPTranficSelect>(preCtl.lock())) route->setReceiveDic(point);
  back();
}

void SVMapNaviLocationSelect::chooseMyPosition() {
  const auto position = SVUserInfoSingenton::shareUserInfo()->userLocation();
  // An unknown position is sent as 0, 0. For a start, the route screen's query() takes a latitude
  // of 0 as unset and asks for the position again.
  const float latitude = position ? static_cast<float>(position->latitude) : 0.0f;
  const float longitude = position ? static_cast<float>(position->longitude) : 0.0f;
  handBack({{"name", "我的位置"}, {"type", addressType}, {"latitude", latitude}, {"longitude", longitude}});
}

void SVMapNaviLocationSelect::pickOnMap() {
  auto navigation = navigationController();
  if (!navigation) return;
  // A local copy lets the setup lambda work without capturing this screen.
  const int type = addressType;
  auto picker = ui::makeScreen(LocationPageInputs::kScreen, [type](LocationPageInputs& in) {
    in.headTitle = "地图选点";
    in.addressType = type;
    // The picker is given the notification name the route screen observes, so its answer goes
    // there without passing through handBack().
    in.notifactionName = SVCPTranficSelect::kSelectPointNotification;
  });
  if (picker) navigation->pushViewController(picker, true);
}

// Only the address type is passed on, since the saved places deliver their choice themselves.
// Without a navigation controller, or if no screen is made, nothing happens.
void SVMapNaviLocationSelect::openSavedPlaces() {
  auto navigation = navigationController();
  if (!navigation) return;
  const int type = addressType;
  auto places = ui::makeScreen(SavedPlacesInputs::kScreen, [type](SavedPlacesInputs& in) { in.addressType = type; });
  if (places) navigation->pushViewController(places, true);
}

// Creates the manager on first use and installs one callback for both kinds of search. The
// callback holds the screen weakly because the screen owns the manager.
std::shared_ptr<SVMapSearchManager> SVMapNaviLocationSelect::sureManager() {
  if (!manager_) {
    manager_ = SVMapSearchManager::create();
    std::weak_ptr<SVMapNaviLocationSelect> weak = self<SVMapNaviLocationSelect>();
    manager_->setDelegate(weak, [weak](SVMapSearchManager& manager) {
      auto screen = weak.lock();
      if (!screen) return;
      if (manager.searchType == SVMapSearchManager::kInputTips && manager.tipsResponse) {
        screen->tipsArray_ = manager.tipsResponse->tips;
        // Set even when the reply has no tips, so confirm() can tell an empty answer from no
        // answer yet.
        screen->tipsArrived_ = true;
        screen->table_->reloadData();
      } else if (manager.searchType == SVMapSearchManager::kGeocode) {
        const auto first = manager.firstGeocode();
        // An address without a geocode leaves the selector open with its tips, so another one can
        // be chosen.
        if (!first) return;
        screen->handBack({{"name", first->formattedAddress},
                          {"type", screen->addressType},
                          {"latitude", static_cast<float>(first->location.latitude)},
                          {"longitude", static_cast<float>(first->location.longitude)}});
      }
    }, nullptr);
  }
  return manager_;
}

void SVMapNaviLocationSelect::searchTips(const std::string& text) {
  auto manager = sureManager();
  // Set on each call because an earlier geocode may have left the shared manager on the other
  // type.
  manager->searchType = SVMapSearchManager::kInputTips;
  manager->searchKeys = text;
  manager->startSearch();
}

// A tip is not handed back directly: its name is geocoded first, with the tip's adcode as the
// city, and the point that returns is the geocode's. The selector leaves only when that reply
// brings a result.
void SVMapNaviLocationSelect::geocodeTip(const mapkit::Tip& tip) {
  field_->setText(tip.name);
  auto manager = sureManager();
  manager->searchType = SVMapSearchManager::kGeocode;
  manager->searchAddress = tip.name;
  manager->city = tip.adcode;
  manager->startSearch();
}

void SVMapNaviLocationSelect::confirm() {
  // Confirming takes the first tip, as if its row had been tapped. The typed text itself is not
  // geocoded, so with text but no tips nothing happens.
  if (!tipsArray_.empty()) {
    geocodeTip(tipsArray_.front());
    return;
  }
  // Before any tip reply an empty field asks for text; an answer without
  // tips leaves nothing to choose.
  if (!tipsArrived_ && field_->text().empty()) ui::AlertView::create("", kEmptySearchAlert, nullptr, "确定")->show();
}

void SVMapNaviLocationSelect::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int SVMapNaviLocationSelect::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(tipsArray_.size()); }

std::shared_ptr<ui::TableViewCell> SVMapNaviLocationSelect::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("like");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "like");
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Guards the array against a row beyond the current tips; such a cell is returned without new
  // text.
  if (row < tipsArray_.size()) {
    cell->textLabel()->setText(tipsArray_[row].name);
    cell->detailTextLabel()->setText(tipsArray_[row].district);
  }
  return cell;
}

void SVMapNaviLocationSelect::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < tipsArray_.size()) geocodeTip(tipsArray_[row]);
}

// Dragging the tips puts the keyboard away so that it does not cover them.
void SVMapNaviLocationSelect::scrollViewWillBeginDragging(ui::ScrollView&) { field_->resignFirstResponder(); }

// Runs before the field changes, so the text to search for has to be worked out from the current
// text, the range and the replacement. Positions count UTF-16 units, not the bytes of the
// std::string.
bool SVMapNaviLocationSelect::textField(ui::TextField& field, rt::Range range, const std::string& replacement) {
  const std::string& current = field.text();
  std::string text;
  if (range.length >= 2) {
    const std::size_t length = rt::utf16Length(current);
    // The length is unsigned, so a text shorter than two units is cut to 0 instead of wrapping
    // round to a huge number.
    text = rt::utf16Substring(current, 0, length >= 2 ? length - 2 : 0);
  } else {
    const std::size_t length = rt::utf16Length(current);
    // With "ab", a range at 1 of length 0 and "x" as replacement, the result is "axb". A location
    // past the end is pulled back to it, so the replacement is appended.
    const std::size_t at = std::min(range.location, length);
    text = rt::utf16Substring(current, 0, at) + replacement +
           rt::utf16Substring(current, std::min(at + range.length, length), length);  // clamped at the end
  }
  // An emptied field starts no search, and the tips already listed stay. Returning true lets the
  // field carry out the edit itself.
  if (!text.empty()) searchTips(text);
  return true;
}

// Return only closes the keyboard, since each edit has already started its own search; it does not
// confirm a tip.
bool SVMapNaviLocationSelect::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}
