/*
 * Runs a map screen whose state hangs on users_, the list of child entries filled one answer at a
 * time. Strip slots carry tag 100 + index into that list, so the order of entries and the tags
 * must change together. Selecting a slot copies its position data to currentDataArray_, from which
 * placeChild sets the marker and the coordinate that the footer actions hand on. Callbacks hold
 * the controller weakly, and the strip's content height doubles as its open or closed state.
 */
#include "location/screens/home/SVCPMainController.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/CustomBarButtonItem.h"
#include "common/photo/AvatarImage.h"
#include "location/SVCSCPMapView.h"
#include "location/SVMapScaleButtonView.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/ChildLocationManager.h"
#include "location/screens/home/SVMapFooterView.h"
#include "platform/map/MapView.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/manager/RelationReads.h"
#include "relations/model/RelationValues.h"

namespace {

constexpr const char* kTitle = "亲子定位";
constexpr const char* kNoChildSelected = "尚未选择子女，请先选择子女";

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }
double screenHeight() { return ui::Screen::mainScreen().bounds().height(); }

// The child's latest position record, when there is one: the service
// answers the last position as one record ({} without one); a list of
// records starts with the latest.
const rt::Json* latestRecord(const std::optional<rt::Json>& data) {
  // The result points into the caller's optional, so it is good only until that value is reset or
  // replaced.
  if (!data || data->empty()) return nullptr;
  if (data->is_object()) return &*data;
  if (data->is_array() && data->front().is_object()) return &data->front();
  return nullptr;
}

}  // namespace

SVCPMainController::~SVCPMainController() {
  // observing_ stays false when the view was never built, and then there is nothing to take back.
  if (observing_) rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVCPMainController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  buildView();
}

// The map and the controls over it are placed from this offset. loadMap subtracts the same 64 from
// the map's height, so the two numbers change together.
double SVCPMainController::top() const { return 64; }

void SVCPMainController::buildView() {
  auto self = this->self<SVCPMainController>();
  std::weak_ptr<SVCPMainController> weak = self;
  // Set before loadData: true means that no slots are listed, which makes relistUsers return
  // before it touches a strip that does not exist yet.
  isFirstLoadUserList_ = true;
  if (!observing_) {
    rt::NotificationCenter::defaultCenter().addObserver(this, kBindUserNotification, nullptr,
                                                        [weak](const rt::Notification& notification) {
                                                          if (auto home = weak.lock())
                                                            home->bindUserNotification(notification.userInfo);
                                                        });
    // Announced on the IM notification queue, once the message is stored.
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVUserInfoSingenton::kLocationMessageNotification, nullptr, [weak](const rt::Notification& notification) {
          // Views and users_ belong to the main thread, so the work moves there. The message is
          // captured by value because the notification is just borrowed for this call.
          rt::mainQueue()->async([weak, message = notification.userInfo] {
            if (auto home = weak.lock()) home->locationMessageArrived(message);
          });
        });
    observing_ = true;
  }
  loadData();
  // The map goes in before the controls, since later subviews lie above earlier ones.
  loadMap();

  const double w = screenWidth(), h = screenHeight(), t = top();
  if (!bigSurface_) {
    // A clear surface over the map and under the strip. Shown in delete mode, it catches touches
    // beside the strip that would otherwise reach the map.
    bigSurface_ = ui::View::create(view()->bounds());
    bigSurface_->setBackgroundColor(ui::Color::clear());
    bigSurface_->setUserInteractionEnabled(true);
    bigSurface_->setHidden(true);
    view()->addSubview(bigSurface_);
  }

  // Content height 50 marks the strip as closed; showUsers and relistUsers take anything greater
  // as open.
  userListScroll_ = ui::View::make<ui::ScrollView>(ui::RectMake(10, t + 10, 50, 50));
  userListScroll_->setBounces(false);
  userListScroll_->setShowsVerticalScrollIndicator(false);
  userListScroll_->setContentSize({50, 50});
  view()->addSubview(userListScroll_);
  // Added to the screen's view and not to the scroll view, so it stays in place over the strip's
  // head while the slots scroll beneath it.
  stripButton_ = ui::Button::create(ui::RectMake(10, t + 8, 50, 50));
  stripButton_->setImage(ui::Image::named("首页_选择头像.png"), ui::ControlStateNormal);
  onTouchUpInside(stripButton_, self, &SVCPMainController::showUsers);
  view()->addSubview(stripButton_);
  beforeRect_ = userListScroll_->frame();
  p_ = ui::View::make<ui::ImageView>(ui::RectMake(40, 20, 10, 10));
  p_->setImage(ui::Image::named("首页_选中"));

  scaleView_ = SVMapScaleButtonView::create(ui::RectMake(w - 40, t + 10, 34, 74));
  scaleView_->setClickBlock([weak](ui::Button& button) {
    auto home = weak.lock();
    if (!home) return;
    // The factor scales the visible span: 0.5 shows half as much, which is zooming in, and 2 shows
    // twice as much.
    if (button.tag() == SVMapScaleButtonView::kZoomInTag) home->regionMapRegion(0.5, true);
    if (button.tag() == SVMapScaleButtonView::kZoomOutTag) home->regionMapRegion(2, true);
  });
  view()->addSubview(scaleView_);

  locateButton_ = ui::Button::create(ui::RectMake(w - 40, t + 110, 34, 34));
  locateButton_->setImage(ui::Image::named("加_06"), ui::ControlStateNormal);
  onTouchUpInside(locateButton_, self, &SVCPMainController::backToUserLocation);
  view()->addSubview(locateButton_);

  // With top() at 64 the bar starts at h - 60 and is 40 high, which leaves 20 points under it: for
  // h = 568 it runs from 508 to 548.
  footer_ = SVMapFooterView::create(ui::RectMake(10, h - 124 + t, w - 20, 40));
  footer_->setBackgroundColor(ui::Color::white(1, 0.8));
  footer_->layer().setCornerRadius(4);
  footer_->layer().setBorderColor(ui::Color::lightGray());
  footer_->layer().setBorderWidth(0.5);
  footer_->setClickBlock([weak](ui::Button& button) {
    auto home = weak.lock();
    if (!home) return;
    switch (button.tag()) {
      case SVMapFooterView::kFootMarkTag: home->actionFootMark(); break;
      case SVMapFooterView::kMapRegionTag: home->actionMapRegion(); break;
      case SVMapFooterView::kSettingTag: home->actionSetting(); break;
      default: break;
    }
  });
  view()->addSubview(footer_);
  // Comes after loadData, which has read the mark that decides the button's icon.
  doNavigatiion();
}

// footer_ is the last view that buildView makes, so its presence tells that the screen is
// complete.
void SVCPMainController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Messages read in the list since: the mark follows the store.
  if (!footer_) return;
  // Read before doNavigatiion, which picks the icon from haveNewMessage_.
  getNewMessage();
  doNavigatiion();
}

void SVCPMainController::locationMessageArrived(const rt::Json& message) {
  getNewMessage();
  doNavigatiion();
  // The message names the child as "userId", whereas the entries of users_ hold the same id as
  // "chilId".
  const int childId = static_cast<int>(rt::longLongValue(rt::valueForKey(message, "userId")));
  const auto bound = std::find_if(users_.begin(), users_.end(), [childId](const rt::Json& entry) {
    return rt::intValue(rt::valueForKey(entry, "chilId")) == childId;
  });
  // A message about a child not in the list still updates the mark above, but asks for no
  // position.
  if (childId <= 0 || bound == users_.end()) return;
  // The child has moved: its entry is asked for again, and its marker moves when it is the one shown.
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  ChildLocationManager::getBindChildPosition(childId, [weak, childId](const rt::Json& entry) {
    auto home = weak.lock();
    if (!home) return;
    // Replaced in place and not appended, because slot tags index users_: the child at index 1
    // must stay behind tag 101. If the child was removed while the request ran, nothing matches
    // and the list stays as it is.
    for (auto& kept : home->users_) {
      if (rt::intValue(rt::valueForKey(kept, "chilId")) == childId) kept = entry;
    }
    // The map is left alone unless this child is selected and already has a marker, so news of one
    // child does not pull the view away from another.
    if (home->selectId_ == childId && home->haveLocation_) {
      home->currentDataArray_.reset();
      if (entry.contains("data") && !entry["data"].is_null()) home->currentDataArray_ = entry["data"];
      home->placeChild(entry);
    }
  });
}

void SVCPMainController::loadMap() {
  const double w = screenWidth(), h = screenHeight();
  maMapView_ = SVCSCPMapView::create(ui::RectMake(0, top(), w, h - 64));
  maMapView_->setShowUserLocation(true);
  view()->addSubview(maMapView_);
}

// Sets the title and both bar buttons anew on each call. The icon is fixed at that moment, so call
// this again after haveNewMessage_ changes.
void SVCPMainController::doNavigatiion() {
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVCPMainController>(), &SVCPMainController::backTo, std::string("返回"));
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  const bool marked = haveNewMessage_;
  const char* icon = marked ? "通知3@2x" : "通知@2x";
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto home = weak.lock()) home->getMessages();
  }, icon, icon);
}

void SVCPMainController::loadData() {
  getBindChild();
  configureAPIKey();
  getNewMessage();
}

// Works at compile time: a kMapApiKey that is not 32 characters long stops the build, and the call
// itself does nothing.
void SVCPMainController::configureAPIKey() {
  // The key is a constant of the build; the map stand-in takes any.
  static_assert(std::char_traits<char>::length(kMapApiKey) == 32);
}

void SVCPMainController::getBindChild() {
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  ChildLocationManager::getBindChild([weak](const ChildLocationManager::BoundChildren& children) {
    auto home = weak.lock();
    if (!home) return;
    if (children.unreadable) home->showAlert("", "无法连接服务器");
    // The list is emptied once, then each child's answer appends its own entry. The order in
    // users_ is therefore the order in which the answers come, not that of children.ids.
    home->users_ = rt::Json::array();
    for (const int id : children.ids) home->getBindChildPosition(id);
  });
}

void SVCPMainController::getBindChildPosition(int childId) {
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  ChildLocationManager::getBindChildPosition(childId, [weak](const rt::Json& entry) {
    auto home = weak.lock();
    if (!home) return;
    home->users_.push_back(entry);
    home->relistUsers();
  });
}

void SVCPMainController::relistUsers() {
  // Not built yet: the strip's first opening lists every child there is.
  if (isFirstLoadUserList_) return;
  // Besides removing the slots, this turns isFirstLoadUserList_ back on, without which listUsers
  // would refuse to build them again.
  clearListedUsers();
  // A closed strip lists them when it opens; an open one at once, with the
  // height its children now need.
  if (userListScroll_->contentSize().height > 50) openStrip();
}

void SVCPMainController::getNewMessage() {
  // The mark needs no rows; the list reads them when it opens, so a home
  // over thousands of stored messages opens at once.
  haveNewMessage_ = ChildLocationManager::readNewMessageMark();
}

// Starts a fresh request and closes the strip. The listed slots have to go because their tags
// index the old users_; the content height of 50 makes the next showUsers call open the strip.
void SVCPMainController::reloadBindUser() {
  getBindChild();
  clearListedUsers();
  userListScroll_->setContentSize({50, 50});
  userListScroll_->setFrame(beforeRect_);
}

void SVCPMainController::bindUserNotification(const rt::Json& userInfo) {
  std::vector<std::string> ids;
  const auto& array = rt::valueForKey(userInfo, "userIdArray");
  if (array.is_array())
    for (const auto& id : array) ids.push_back(rt::stringValue(id));
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  // The reload runs from bind's callback and not beside the call, so the list is not asked for
  // before bind has reported back.
  ChildLocationManager::bind(ids, [weak] {
    if (auto home = weak.lock()) home->reloadBindUser();
  });
}

void SVCPMainController::showUsers() {
  // Closing shrinks the frame and the content but leaves the slots in the scroll view. The next
  // opening reuses them, since listUsers does nothing while isFirstLoadUserList_ is false.
  if (userListScroll_->contentSize().height > 50) {
    userListScroll_->setFrame(beforeRect_);
    userListScroll_->setContentSize({50, 50});
    return;
  }
  // Keeps the closed frame, which the next closing and reloadBindUser put back.
  beforeRect_ = userListScroll_->frame();
  openStrip();
}

void SVCPMainController::openStrip() {
  const double n = static_cast<double>(users_.size());
  // The 110 is 60 points of head room under the strip button plus 50 for the add button. Two
  // children need 60 * 2 + 110 = 230, which is also the tallest frame; three need 290 and scroll
  // within 230. Even without children the height is 110, so the strip counts as open.
  userListScroll_->setContentSize({50, 60 * n + 110});
  userListScroll_->setFrame(ui::RectMake(10, top() + 10, 50, n <= 2 ? 60 * n + 110 : 230));
  listUsers();
}

void SVCPMainController::clearListedUsers() {
  // Walks a copy, because removing a subview changes the scroll view's own list. The add button
  // goes too, and so does the selection mark with its slot, though p_ keeps the mark alive.
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(userListScroll_->subviews()))
    subview->removeFromSuperview();
  isFirstLoadUserList_ = true;
}

// Builds the view for users_[index]. Index 1 gets y = 120 and tag 101; the tag is the sole link
// from a slot back to its entry, and selectUser and the delete path both rely on it.
std::shared_ptr<ui::View> SVCPMainController::makeSlot(const rt::Json& entry, long index) {
  auto slot = ui::View::create(ui::RectMake(0, 60 * static_cast<double>(index) + 60, 50, 50));
  slot->setTag(kFirstSlotTag + index);
  slot->setUserInteractionEnabled(true);
  const std::string childId = std::to_string(rt::intValue(rt::valueForKey(entry, "chilId")));
  const auto person = relations::RelationReads::person(childId);

  auto avatar = ui::View::make<ui::ImageView>(ui::RectMake(2, 3, 44, 44));
  avatar->layer().setCornerRadius(4);
  avatar->layer().setMasksToBounds(true);
  // A child without a person record gets an empty avatar path with the default picture, and its id
  // in place of a name.
  AvatarImage::load(avatar, person ? relations::textOf(person->avatar) : std::string(), "headDefout.png");
  slot->addSubview(avatar);
  // Ends at 30 + 14 = 44, the avatar's lower edge. As a subview of the avatar it is clipped to the
  // rounded corners.
  auto name = ui::View::make<ui::Label>(ui::RectMake(0, 30, 44, 14));
  name->setFont(ui::Font::systemFont(10));
  name->setTextColor(ui::Color::whiteColor());
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setBackgroundColor(ui::Color::white(0.1, 0.5));
  name->layer().setCornerRadius(4);
  name->setText(person ? person->userName() : childId);
  avatar->addSubview(name);

  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  // The slot owns its recognizers and they own these blocks, so a strong reference to the slot
  // would keep it alive for good.
  std::weak_ptr<ui::View> weakSlot = slot;
  slot->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak, weakSlot](ui::GestureRecognizer&) {
        auto home = weak.lock();
        auto tapped = weakSlot.lock();
        if (!home || !tapped) return;
        // In delete mode the slot's cover takes the tap.
        if (tapped->viewWithTag(kCoverTag) == nullptr) home->selectUser(tapped);
      }));
  slot->addGestureRecognizer(ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
      this, [weak, weakSlot](ui::GestureRecognizer& recognizer) {
        // A long press reports further states after it begins; acting on those too would lay more
        // covers over the slots.
        if (recognizer.state() != ui::GestureRecognizerState::Began) return;
        auto home = weak.lock();
        auto pressed = weakSlot.lock();
        if (home && pressed) home->removeUser(pressed);
      }));
  return slot;
}

void SVCPMainController::listUsers() {
  // The flag makes repeated openings cheap and keeps a second set of slots from being stacked on
  // the first.
  if (!isFirstLoadUserList_) return;
  long index = 0;
  for (const auto& entry : users_) userListScroll_->addSubview(makeSlot(entry, index++));
  // After the loop index equals the number of children, so the add button takes the place that the
  // next slot would have.
  auto add = ui::Button::create(ui::RectMake(0, 60 * static_cast<double>(index) + 60, 50, 50));
  add->setTag(kAddFamilyTag);
  add->setImage(ui::Image::named("首页_添加家人"), ui::ControlStateNormal);
  onTouchUpInside(add, self<SVCPMainController>(), &SVCPMainController::clickAddFamily);
  userListScroll_->addSubview(add);
  isFirstLoadUserList_ = false;
}

// Picks the slots out of the strip's direct subviews: the add button falls out by its tag 10, and
// image views are skipped whatever their tag. Covers, tagged 2000, lie inside the slots and are
// not seen here. The result is a separate vector, so callers may remove or retag views while they
// walk it.
std::vector<std::shared_ptr<ui::View>> SVCPMainController::slots() const {
  std::vector<std::shared_ptr<ui::View>> found;
  for (const auto& subview : userListScroll_->subviews())
    if (subview->tag() >= kFirstSlotTag && !dynamic_cast<ui::ImageView*>(subview.get())) found.push_back(subview);
  // The order matters to alertViewClickedButtonAtIndex, which hands each slot's place on to the
  // one after it.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->tag() < b->tag(); });
  return found;
}

void SVCPMainController::selectUser(const std::shared_ptr<ui::View>& slot) {
  const long index = slot->tag() - kFirstSlotTag;
  // The bounds check keeps a slot whose tag no longer fits the list from reading past its end.
  if (index < 0 || index >= static_cast<long>(users_.size())) return;
  // A view has one parent, so adding the mark here also takes it off the slot selected before.
  slot->addSubview(p_);
  p_->setFrame(ui::RectMake(40, 20, 10, 10));
  const rt::Json& entry = users_[static_cast<std::size_t>(index)];
  // Missing or null data leaves this unset, which the footer actions read as no child chosen. An
  // empty record {} is kept, so actionFootMark passes its first check and reports that the child
  // has no data.
  currentDataArray_.reset();
  if (entry.contains("data") && !entry["data"].is_null()) currentDataArray_ = entry["data"];
  selectId_ = rt::intValue(rt::valueForKey(entry, "chilId"));
  if (!placeChild(entry)) {
    showAlert("", "尚未有位置数据");
    // Stops actionFootMark from opening its screen, and locationMessageArrived from moving a
    // marker for this child.
    haveLocation_ = false;
  }
}

// Reads the position from currentDataArray_, not from the entry, which gives just the child's id.
// Callers must therefore set currentDataArray_ first. Without a record it returns before changing
// anything.
bool SVCPMainController::placeChild(const rt::Json& entry) {
  const rt::Json* record = latestRecord(currentDataArray_);
  if (!record) return false;
  const mapkit::Coordinate coordinate{rt::doubleValue(rt::valueForKey(*record, "latitude")),
                                      rt::doubleValue(rt::valueForKey(*record, "longitude"))};
  maMapView_->myMapView()->setRegion(mapkit::regionWithDistances(coordinate, 2800, 4000), true);
  currentUserLocation_ = coordinate;
  // Taken off before newPlace_ is overwritten, since afterwards no field here would lead to the
  // old marker and it would stay on the map.
  if (newPlace_) maMapView_->myMapView()->removeAnnotation(newPlace_);
  // The address may come percent-escaped, with %20 for a space; when it can't be decoded, the text
  // is shown as received.
  const std::string address = rt::stringValue(rt::valueForKey(*record, "address"));
  newPlace_ = std::make_shared<SVPlace>(
      coordinate, rt::percentUnescape(address).value_or(address),
      formartTimeString(static_cast<std::int32_t>(rt::longLongValue(rt::valueForKey(*record, "startTime")))));
  newPlace_->setUserId(std::to_string(rt::intValue(rt::valueForKey(entry, "chilId"))));
  maMapView_->myMapView()->addAnnotation(newPlace_);
  haveLocation_ = true;
  return true;
}

// The pressed slot is not used: delete mode covers all the slots, and the tap on a cover decides
// which child is meant.
void SVCPMainController::removeUser(const std::shared_ptr<ui::View>&) {
  bigSurface_->setHidden(false);
  std::weak_ptr<SVCPMainController> weak = self<SVCPMainController>();
  for (const auto& slot : slots()) {
    const ui::Size size = slot->bounds().size;
    // A control, so that its touches stay with it and do not end delete mode.
    auto cover = ui::Button::create(ui::RectMake(0, 0, size.width, size.height));
    cover->setTag(kCoverTag);
    cover->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<ui::View> weakCover = cover;
    // The cover owns this action, so it refers to itself weakly to avoid a cycle.
    cover->addTarget(cover.get(), [weak, weakCover](ui::Control&) {
      auto home = weak.lock();
      auto tapped = weakCover.lock();
      if (home && tapped) home->delImage(tapped);
    }, ui::ControlEventTouchUpInside);
    // Right edge, centred in height: in a 50 by 50 slot the mark lands at x 32, y 16.
    auto mark = ui::View::make<ui::ImageView>(ui::RectMake(size.width - 18, size.height / 2 - 9, 18, 18));
    mark->setImage(ui::Image::named("亲子定位_03_07"));
    cover->addSubview(mark);
    slot->addSubview(cover);
  }
}

void SVCPMainController::delImage(const std::shared_ptr<ui::View>& cover) {
  // A cover already taken off its slot has no parent, and there is then nothing to ask about.
  auto slot = cover->superview();
  if (!slot) return;
  showAlertView(slot);
}

void SVCPMainController::showAlertView(const std::shared_ptr<ui::View>& slot) {
  // Holds the slot until the question is answered; deleteAlert_ is kept as well, so that the
  // answer can be matched to this alert.
  selectView_ = slot;
  deleteAlert_ = ui::AlertView::create("", "确定删除此好友？", self<SVCPMainController>(), "按错了", {"确定删除"});
  deleteAlert_->show();
}

void SVCPMainController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 1 is the confirming button, the one after the cancel button at 0.
  if (&alert != deleteAlert_.get() || buttonIndex != 1 || !selectView_) return;
  // Moving the slot out empties selectView_, so a second answer from the same alert finds nothing
  // to delete.
  auto removed = std::move(selectView_);
  const long removedTag = removed->tag();
  const long index = removedTag - kFirstSlotTag;
  ui::Rect freedFrame = removed->frame();
  long freedTag = removedTag;
  removed->removeFromSuperview();
  // Each later slot takes the frame and tag of the one before it and passes on its own. With tags
  // 100, 101 and 102 at y 60, 120 and 180, deleting 101 moves 102 to y 120 and makes it 101; the
  // freed y 180 then goes to the add button.
  for (const auto& slot : slots()) {
    if (slot->tag() <= removedTag) continue;
    const ui::Rect frame = slot->frame();
    const long tag = slot->tag();
    slot->setFrame(freedFrame);
    slot->setTag(freedTag);
    freedFrame = frame;
    freedTag = tag;
  }
  if (auto add = userListScroll_->viewWithTag(kAddFamilyTag)) add->setFrame(freedFrame);
  if (index >= 0 && index < static_cast<long>(users_.size())) {
    // The id is read before the entry is erased. Erasing shifts the later entries down by one,
    // matching the tags just moved: entry 2 becomes 1 as tag 102 became 101.
    unbindChirld(rt::intValue(rt::valueForKey(users_[static_cast<std::size_t>(index)], "chilId")));
    users_.erase(users_.begin() + index);
  }
}

// Passes no callback, so the slot and its entry go at once without waiting for an answer.
void SVCPMainController::unbindChirld(int childId) { ChildLocationManager::unbind(childId); }

// Ends delete mode. Covers are buttons that keep their own touches, so a tap that deletes a child
// does not arrive here.
void SVCPMainController::touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) {
  for (const auto& slot : slots()) {
    for (const auto& subview : slot->subviews()) {
      if (subview->tag() != kCoverTag) continue;
      subview->removeFromSuperview();
      // Leaves the inner loop right after the removal, which may have changed the list being
      // walked; removeUser puts one cover on a slot per call.
      break;
    }
  }
  bigSurface_->setHidden(true);
}

void SVCPMainController::clickAddFamily() {
  std::vector<std::string> ids;
  for (const auto& entry : users_) ids.push_back(std::to_string(rt::intValue(rt::valueForKey(entry, "chilId"))));
  // The block borrows ids by reference, so it has to run before this method returns. The picker
  // receives the children already bound.
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen, [&ids](ContactPickerInputs& in) {
    in.type = 7;
    in.userIdArray = ids;
  });
  if (!picker || !navigationController()) return;
  picker->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(picker, true);
}

void SVCPMainController::actionFootMark() {
  // The two checks tell apart no usable selection and a selected child without a position.
  // actionMapRegion makes just the first of them.
  if (!currentDataArray_) return showAlert("", kNoChildSelected);
  if (!haveLocation_) return showAlert("", "暂无该用户数据");
  auto screen = ui::makeScreen(FootMarkInputs::kScreen, [this](FootMarkInputs& in) {
    in.selectUserId = std::to_string(selectId_);
    in.showTable = true;
  });
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void SVCPMainController::actionMapRegion() {
  if (!currentDataArray_) return showAlert("", kNoChildSelected);
  auto screen = ui::makeScreen(MapRegionInputs::kScreen, [this](MapRegionInputs& in) {
    // Despite its name, currentUserLocation_ holds the coordinate that placeChild last took from a
    // child's record, not the position of the device.
    in.nowLocation = currentUserLocation_;
    in.selectUserId = std::to_string(selectId_);
    in.childInfo = {{"userId", selectId_}};
  });
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void SVCPMainController::actionSetting() {
  auto screen = ui::makeScreen(MapSettingInputs::kScreen);
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void SVCPMainController::getMessages() {
  // The full rows are read here, on the way to the list; the home itself reads just the mark.
  newMessage_ = ChildLocationManager::readMessages().messages;
  auto screen = ui::makeScreen(WarningListInputs::kScreen,
                               [this](WarningListInputs& in) { in.messageArray = newMessage_; });
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void SVCPMainController::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVCPMainController::backToUserLocation() {
  const auto location = maMapView_->myMapView()->userLocation();
  // The map may not have a position for the user yet; the view then stays where it is.
  if (!location) return;
  maMapView_->myMapView()->setCenterCoordinate(location->coordinate, true);
  maMapView_->setSureCoordinate2D(location->coordinate);
}

void SVCPMainController::regionMapRegion(double factor, bool annimated) {
  auto& map = *maMapView_->myMapView();
  mapkit::Region region = map.region();
  // Both spans are scaled and the centre is kept: a latitude span of 0.04 becomes 0.02 with factor
  // 0.5 and 0.08 with factor 2.
  region.span.latitudeDelta *= factor;
  region.span.longitudeDelta *= factor;
  map.setRegion(region, annimated);
}

std::string SVCPMainController::formartTimeString(long long seconds) {
  return rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(rt::Date(static_cast<double>(seconds)));
}

void SVCPMainController::showAlert(const std::string& title, const std::string& message) {
  // Has no delegate, so closing one of these notices does not reach alertViewClickedButtonAtIndex.
  ui::AlertView::create(title, message, nullptr, "确定")->show();
}
