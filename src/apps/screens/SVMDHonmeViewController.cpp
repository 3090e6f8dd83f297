/*
 * Runs the study desk: a header with buttons and a switcher above two tile grids, personal and
 * school, lying side by side in a paged scroll view. manager_ supplies the two entry lists, and a
 * tile's tag is its index in its list, so a list change must be followed by a rebuild or a
 * renumbering of the grid. Taps and deletes come back from the tiles as notifications and are
 * resolved through that tag. Screens built in the desk namespace go through pushFromDesk(). A
 * finished drawing returns through toSendGraffiti(), waits in drawing_ while receivers are picked,
 * and is then sent.
 */
#include "apps/screens/SVMDHonmeViewController.h"

#include <algorithm>

#include "apps/competition/CompetitionRecords.h"
#include "apps/desk/DeskEntries.h"
#include "apps/screens/DeskEntryScreens.h"
#include "apps/screens/DeskTileGrid.h"
#include "apps/screens/desk/SVMDAppCustrom.h"
#include "common/base/ControlActions.h"
#include "common/navigation/ContactPickerInputs.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/helpers/NSStringExtension.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr const char* kUserLogin = "USER_LOGIN";
constexpr const char* kSelectSchool = "SELECT_SCHOOL";
// The competitions' answer while the user's schools are still on their way.
constexpr const char* kSchoolsLoadingNote = "正在加载学校班级，请稍候再试";
constexpr const char* kAddNewApp = "svAppCenterAddNewApp";
constexpr double kHeaderHeight = 167;
// The switcher is 30 points high, so it fills the bottom of the header: 137 + 30 = 167. Changing
// kHeaderHeight means changing this too.
constexpr double kSwitcherY = 137;
constexpr double kSwitcherButtonWidth = 80;
// The switcher follows the paged area from this offset on (a fixed number
// of points, not half the width).
constexpr double kPageTurnOffset = 160;
constexpr long kNothingTag = 2101;

ui::Color blueText() { return ui::Color::rgb255(51, 129, 227); }

}  // namespace

// The observers are registered under this pointer, so they are removed with it before the address
// becomes invalid.
SVMDHonmeViewController::~SVMDHonmeViewController() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Sets up what must work before the view exists. The desk owns manager_, so the callbacks stored
// in it hold the desk weakly; a strong reference would keep both alive forever. Each callback
// updates the list first and touches the grid only once the view is loaded.
void SVMDHonmeViewController::init() {
  SVUIViewController::init();
  linkStatus_ = std::make_unique<ConnectionStateRelay>(navigationItem());
  manager_ = DeskManager::create();
  std::weak_ptr<SVMDHonmeViewController> weak = self<SVMDHonmeViewController>();
  manager_->onPersonalChanged = [weak] {
    auto desk = weak.lock();
    if (!desk) return;
    desk->personAppArray_ = desk->manager_->personalPage();
    if (desk->isViewLoaded()) desk->addContentWithScrollView(desk->personContentScrollView_, desk->personAppArray_);
  };
  manager_->onSchoolChanged = [weak] {
    auto desk = weak.lock();
    if (!desk) return;
    desk->schoolAppArray_ = desk->manager_->schoolPage();
    if (desk->isViewLoaded()) desk->addContentWithScrollView(desk->schoolContentScrollView_, desk->schoolAppArray_);
  };
  manager_->onAppAdded = [weak](const std::shared_ptr<People>& app) {
    auto desk = weak.lock();
    if (!desk) return;
    desk->personAppArray_.push_back(app);
    // The new app was appended behind the "more" entry, so that entry is moved back to the last
    // place before the grid is drawn.
    desk::moveMoreToEnd(desk->personAppArray_);
    if (desk->isViewLoaded()) desk->addContentWithScrollView(desk->personContentScrollView_, desk->personAppArray_);
  };
  auto& center = rt::NotificationCenter::defaultCenter();
  center.addObserver(this, kAddNewApp, nullptr, rt::weakCallback(weak, [](SVMDHonmeViewController& desk, const rt::Notification& note) {
    desk.addNewAppFormAppCenter(note.userInfo);
  }));
  center.addObserver(this, SVMDAppCustrom::kClickAppDeleteButton, nullptr,
                     rt::weakCallback(weak, [](SVMDHonmeViewController& desk, const rt::Notification& note) {
                       // The app centre names the app; a tile posts its own button.
                       if (rt::valueForKey(note.userInfo, "model").is_object()) {
                         desk.clickAppDeleteButton(note.userInfo);
                       } else {
                         // A sender that is not a view makes the cast give null, which this
                         // overload ignores.
                         desk.clickAppDeleteButton(std::dynamic_pointer_cast<ui::View>(note.object));
                       }
                     }));
  center.addObserver(this, kUserLogin, nullptr, rt::weakCallback(weak, [](SVMDHonmeViewController& desk, const rt::Notification&) {
    desk.layoutsLogin();
  }));
  center.addObserver(this, kSelectSchool, nullptr, rt::weakCallback(weak, [](SVMDHonmeViewController& desk, const rt::Notification&) {
    desk.changeSchool();
  }));
  center.addObserver(this, SVMDAppCustrom::kClickAppButton, nullptr,
                     rt::weakCallback(weak, [](SVMDHonmeViewController& desk, const rt::Notification& note) {
                       // The sender is the tapped icon, not the tile; clickAppButton() climbs from
                       // it to the grid.
                       desk.clickAppButton(std::dynamic_pointer_cast<ui::View>(note.object));
                     }));
}

// A missing, null or empty school name gives kDefaultTitle; any other name passes through _tr
// first.
std::string SVMDHonmeViewController::schoolTitle() const {
  // Kept in a local because name may refer into it.
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& name = rt::valueForKey(settings, "svSchoolName");
  const std::string text = name.is_null() ? std::string() : rt::stringValue(name);
  return text.empty() ? kDefaultTitle : NSStringExtension::_tr(text);
}

// The order matters: loadContentScrollView() measures and fills backScrollView_, which
// loadTopView() makes, and the grids must exist before upDataScrollViewUI(). With nobody signed in
// the grids stay bare until a later notification or manager callback fills them.
void SVMDHonmeViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white(1));
  setTitle(schoolTitle());
  loadTopView();
  loadContentScrollView();
  if (CurrentUser::currentUserId()) {
    loadNewDataFromDb();
    upDataScrollViewUI();
  }
}

void SVMDHonmeViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // The English module hides the bar on its pages; the desk has one.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  // Read again at each appearance, since the stored school name may have changed while another
  // screen was in front.
  setTitle(schoolTitle());
}

void SVMDHonmeViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  manager_->cancelRequests();
}

// Builds the outer vertical scroll view and the header inside it. On a screen 320 by 568 the
// scroll view is 568 - 98 = 470 points high and starts at 64.
void SVMDHonmeViewController::loadTopView() {
  const double width = ui::Screen::mainScreen().bounds().size.width;
  const double height = ui::Screen::mainScreen().bounds().size.height;
  backScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 64, width, height - 98));
  backScrollView_->setShowsVerticalScrollIndicator(false);
  backScrollView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(backScrollView_);

  headBackGroundView_ = ui::View::make<ui::View>(ui::RectMake(0, 0, width, kHeaderHeight));
  headBackGroundView_->setBackgroundColor(ui::Color::rgb255(228, 231, 234));
  backScrollView_->addSubview(headBackGroundView_);

  struct HeaderButton {
    int tag;
    double x;
    const char* normal;
    const char* held;
  };
  // The places are fixed points, not shares of the width: with 99-point buttons the last one ends
  // at 217 + 99 = 316.
  const HeaderButton buttons[] = {
      {kCompetitionButtonTag, 4, "top_jingshai.png", "top_jingshai2.png"},
      {kGraffitiButtonTag, 110.5, "top_tessydayi.png", "top_tessydayi2.png"},
      {kPortalButtonTag, 217, "child_desk.png", "child_desk2.png"},
  };
  for (const auto& spec : buttons) {
    auto button = ui::Button::create(ui::RectMake(spec.x, 9, 99, 119));
    button->setTag(spec.tag);
    button->setImage(ui::Image::named(spec.normal), ui::ControlStateNormal);
    button->setImage(ui::Image::named(spec.held), ui::ControlStateHighlighted);
    // The desk holds the button and the button holds this handler, so a strong capture would form
    // a cycle.
    button->addTarget(this, [weak = std::weak_ptr<SVMDHonmeViewController>(self<SVMDHonmeViewController>())](ui::Control& sender) {
      if (auto desk = weak.lock()) desk->buttonClick(static_cast<int>(sender.tag()));
    }, ui::ControlEventTouchUpInside);
    headBackGroundView_->addSubview(button);
    headerButtons_.push_back(button);
  }

  presonOrschool_ = ui::View::make<ui::View>(ui::RectMake(0, kSwitcherY, width, 30));
  presonOrschool_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  headBackGroundView_->addSubview(presonOrschool_);
  const char* titles[] = {"个  人", "校本平台"};
  // The tag doubles as the page number, 0 personal and 1 school. clickPersonOrSchoolApp()
  // multiplies it by the page width, so the order of the titles must match the order of the grids.
  for (int tag = 0; tag < 2; ++tag) {
    auto button = ui::Button::create(ui::RectMake(kSwitcherButtonWidth * tag, 0, kSwitcherButtonWidth, 27));
    button->setTag(tag);
    button->setTitle(titles[tag], ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->setTitleColor(blueText(), ui::ControlStateSelected);
    button->setSelected(tag == 0);
    button->addTarget(this, [weak = std::weak_ptr<SVMDHonmeViewController>(self<SVMDHonmeViewController>()), tag](ui::Control&) {
      if (auto desk = weak.lock()) desk->clickPersonOrSchoolApp(tag);
    }, ui::ControlEventTouchUpInside);
    presonOrschool_->addSubview(button);
    switcherButtons_.push_back(button);
  }
  // The bar is 60 wide under an 80-point button, hence the margin of 10 that moveIndicatorTo()
  // repeats.
  selectView_ = ui::View::make<ui::View>(ui::RectMake(10, 27, 60, 3));
  selectView_->setBackgroundColor(blueText());
  presonOrschool_->addSubview(selectView_);

  // The English module and the child-location home, at the switcher's right.
  auto launcher = [&](double x, const char* image, const char* title, void (SVMDHonmeViewController::*action)()) {
    auto button = ui::Button::create(ui::RectMake(x, 0, kSwitcherButtonWidth, 27));
    button->setImage(ui::Image::named(image), ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(12));
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    onTouchUpInside(button, self<SVMDHonmeViewController>(), action);
    presonOrschool_->addSubview(button);
    return button;
  };
  englishTile_ = launcher(width - 2 * kSwitcherButtonWidth, "KEicon_01", "莱帕英语",
                          &SVMDHonmeViewController::indicate_kelpaEnglish);
  locationTile_ = launcher(width - kSwitcherButtonWidth, "亲子定位_图标", "亲子定位",
                           &SVMDHonmeViewController::indicate_voravoz);
}

// Nests the grids: backScrollView_ scrolls vertically and holds selectScrollView_, which pages
// horizontally between two grids of one screen width each. On a screen 568 high the paged area
// starts out 470 - 167 = 303 points high.
void SVMDHonmeViewController::loadContentScrollView() {
  const double width = ui::Screen::mainScreen().bounds().size.width;
  const double pagedHeight = backScrollView_->frame().size.height - kHeaderHeight;
  selectScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, kHeaderHeight, width, pagedHeight));
  selectScrollView_->setContentSize({2 * width, pagedHeight});
  selectScrollView_->setPagingEnabled(true);
  selectScrollView_->setBounces(true);
  selectScrollView_->setShowsHorizontalScrollIndicator(false);
  selectScrollView_->setShowsVerticalScrollIndicator(false);
  selectScrollView_->setBackgroundColor(ui::Color::white(1));
  // The desk becomes the delegate so that scrollViewDidScroll() can keep the switcher in step with
  // a swipe.
  selectScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self<SVMDHonmeViewController>()));
  backScrollView_->addSubview(selectScrollView_);

  personContentScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(0, 0, width, pagedHeight));
  // The grid does not scroll itself, so it has to be made as tall as its tiles;
  // addContentWithScrollView() sees to that.
  personContentScrollView_->setScrollEnabled(false);
  personContentScrollView_->setBackgroundColor(ui::Color::clear());
  std::weak_ptr<SVMDHonmeViewController> weak = self<SVMDHonmeViewController>();
  // The long press and the tap are attached to the personal grid alone, so the school grid has no
  // edit mode.
  auto press = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
    if (auto desk = weak.lock()) desk->longPress();
  });
  press->setMinimumPressDuration(1.0);
  personContentScrollView_->addGestureRecognizer(press);
  personContentScrollView_->addGestureRecognizer(
      ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer&) {
        if (auto desk = weak.lock()) desk->singleTap();
      }));
  selectScrollView_->addSubview(personContentScrollView_);
  schoolContentScrollView_ = ui::View::make<ui::ScrollView>(ui::RectMake(width, 0, width, pagedHeight));
  schoolContentScrollView_->setScrollEnabled(false);
  schoolContentScrollView_->setBackgroundColor(ui::Color::white(1));
  selectScrollView_->addSubview(schoolContentScrollView_);
  // A starting size only; each later call of addContentWithScrollView() replaces it.
  backScrollView_->setContentSize({width, pagedHeight + 217});
}

// Replaces both lists but not the tiles. A caller with a loaded view must rebuild the grids next,
// or the tags on screen would index the new lists.
void SVMDHonmeViewController::loadNewDataFromDb() {
  auto pages = manager_->loadNewDataFromDb();
  personAppArray_ = std::move(pages.personal);
  schoolAppArray_ = std::move(pages.school);
}

void SVMDHonmeViewController::upDataScrollViewUI() {
  addContentWithScrollView(personContentScrollView_, personAppArray_);
  addContentWithScrollView(schoolContentScrollView_, schoolAppArray_);
}

// Rebuilds one grid from scratch, which also restores the rule that a tile's tag is its index in
// data. The entries must not be null, as each is dereferenced.
void SVMDHonmeViewController::addContentWithScrollView(const std::shared_ptr<ui::ScrollView>& grid,
                                                       const std::vector<std::shared_ptr<People>>& data) {
  if (!grid) return;
  // The loop walks a copy of the subview list, so removing views does not disturb it.
  for (auto subviews = grid->subviews(); const auto& subview : subviews) subview->removeFromSuperview();
  const double width = ui::Screen::mainScreen().bounds().size.width;
  const double needed = desk::gridHeight(data.size(), width);
  // Here the area only grows. With a height of 303 at width 320, 8 tiles need 217.5 and change
  // nothing, while 9 tiles need 3 * 103.75 + 10 = 321.25 and stretch both the paged area and this
  // grid. Shrinking is left to fitPagedAreaToPersonalGrid().
  if (needed >= selectScrollView_->frame().size.height) {
    auto paged = selectScrollView_->frame();
    paged.size.height = needed;
    selectScrollView_->setFrame(paged);
    auto own = grid->frame();
    own.size.height = needed;
    grid->setFrame(own);
  }
  for (size_t i = 0; i < data.size(); ++i) grid->addSubview(desk::makeTile(*data[i], i, width));
  // Uses the paged area's height, not this grid's, so the taller page stays reachable whichever
  // grid was rebuilt.
  backScrollView_->setContentSize({width, selectScrollView_->frame().size.height + 170.5});
  // An empty school page shows a picture instead, centred by half its 207-point width. It is not a
  // tile, so tilesOf() passes over it, and the next rebuild removes it with the other subviews.
  if (grid == schoolContentScrollView_ && data.empty()) {
    auto nothing = ui::View::make<ui::ImageView>(ui::RectMake(width / 2 - 103.5, 10, 207, 156));
    nothing->setImage(ui::Image::named("nothing.png"));
    nothing->setTag(kNothingTag);
    grid->addSubview(nothing);
  }
}

// Keeps the order of the subviews, which is the order in which the tiles were added and so that of
// the list. The renumbering after a delete depends on it.
std::vector<std::shared_ptr<SVMDAppCustrom>> SVMDHonmeViewController::tilesOf(const std::shared_ptr<ui::ScrollView>& grid) {
  std::vector<std::shared_ptr<SVMDAppCustrom>> tiles;
  if (!grid) return tiles;
  for (const auto& view : grid->subviews())
    if (auto tile = std::dynamic_pointer_cast<SVMDAppCustrom>(view)) tiles.push_back(tile);
  return tiles;
}

// Gives null when no header button carries the tag.
std::shared_ptr<ui::Button> SVMDHonmeViewController::headerButton(int tag) const {
  for (const auto& button : headerButtons_)
    if (button->tag() == tag) return button;
  return nullptr;
}

void SVMDHonmeViewController::layoutsLogin() {
  std::weak_ptr<SVMDHonmeViewController> weak = self<SVMDHonmeViewController>();
  // The work is queued instead of done inside the notification, and the weak reference lets it
  // lapse if the desk is gone by then. Both lists are read anew because the store's file follows
  // the signed-in user.
  rt::mainQueue()->async([weak] {
    auto desk = weak.lock();
    if (!desk) return;
    desk->setTitle(desk->schoolTitle());
    desk->manager_->refreshAfterLogin();
    desk->loadNewDataFromDb();
    if (desk->isViewLoaded()) desk->upDataScrollViewUI();
  });
}

void SVMDHonmeViewController::changeSchool() {
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json& name = rt::valueForKey(settings, "svSchoolName");
  // Unlike schoolTitle() there is no default here: without a name the title stays and the school
  // is not refreshed.
  if (name.is_null() || rt::stringValue(name).empty()) return;
  setTitle(NSStringExtension::_tr(rt::stringValue(name)));
  manager_->refreshSchool();
}

// Page 0 puts the bar at x = 10 and page 1 at 80 + 10 = 90.
void SVMDHonmeViewController::moveIndicatorTo(int page) {
  std::weak_ptr<ui::View> indicator = selectView_;
  ui::View::animateWithDuration(0.25, [indicator, page] {
    if (auto bar = indicator.lock()) {
      auto frame = bar->frame();
      frame.origin.x = kSwitcherButtonWidth * page + 10;
      bar->setFrame(frame);
    }
  });
}

// Marks the button and moves the bar at once, without waiting for the animated scroll. prePage_ is
// left alone, as scrollViewDidScroll() updates it when the offset crosses over.
void SVMDHonmeViewController::clickPersonOrSchoolApp(int tag) {
  moveIndicatorTo(tag);
  for (const auto& button : switcherButtons_) button->setSelected(button->tag() == tag);
  const double width = ui::Screen::mainScreen().bounds().size.width;
  selectScrollView_->setContentOffset({width * tag, 0}, true);
}

void SVMDHonmeViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Other scroll views must not turn the page, so anything but the paged area is ignored.
  if (&scrollView != selectScrollView_.get()) return;
  // The cast drops the fraction. At width 320 an offset of 159 gives 319 / 320, page 0, and 160
  // gives page 1; at width 375 the turn comes at 215. A small negative offset from bouncing still
  // gives page 0.
  const int page = static_cast<int>((scrollView.contentOffset().x + kPageTurnOffset) / scrollView.frame().size.width);
  // Scrolling reports many offsets per page; stopping here keeps the indicator's animation from
  // restarting at each of them.
  if (page == prePage_) return;
  prePage_ = page;
  for (const auto& button : switcherButtons_) button->setSelected(button->tag() == page);
  moveIndicatorTo(page);
}

// Climbs from icon to tile to grid, and the grid decides which list the tag indexes. A negative
// tag is refused before the cast, which would turn it into a huge index.
void SVMDHonmeViewController::clickAppButton(const std::shared_ptr<ui::View>& icon) {
  if (!icon) return;
  auto tile = icon->superview();
  auto grid = tile ? tile->superview() : nullptr;
  if (!grid || icon->tag() < 0) return;
  const auto index = static_cast<size_t>(icon->tag());
  if (grid == personContentScrollView_) {
    clickPersonAppWithIndex(index);
  } else if (grid == schoolContentScrollView_) {
    clickSchoolAppWithIndex(index);
  }
}

// An appId wins over an indicate, so an entry with both opens as an app. An index past the end or
// an indicate not listed below does nothing.
void SVMDHonmeViewController::clickPersonAppWithIndex(size_t index) {
  if (index >= personAppArray_.size()) return;
  const auto entry = personAppArray_[index];
  if (!entry->appId.empty()) {
    openWebApp(*entry);
    return;
  }
  if (entry->indicate == desk::kMore) {
    openAppCentre();
  } else if (entry->indicate == desk::kBroadcast) {
    indicte_yidongguangbo();
  } else if (entry->indicate == desk::kHomework) {
    indicte_buzhizuoye();
  } else if (entry->indicate == desk::kPublicAccount) {
    indicte_gongzhongaho();
  } else if (entry->indicate == desk::kDiscussion) {
    indicte_taolunzu();
  }
}

void SVMDHonmeViewController::indicte_yidongguangbo() { pushFromDesk(desk::broadcastComposer()); }

void SVMDHonmeViewController::indicte_gongzhongaho() { pushFromDesk(desk::publicAccountSearch()); }

void SVMDHonmeViewController::openAppCentre() { pushFromDesk(desk::appCentre()); }

void SVMDHonmeViewController::clickSchoolAppWithIndex(size_t index) {
  if (index >= schoolAppArray_.size()) return;
  const auto entry = schoolAppArray_[index];
  // The school page has no built-in actions, so an entry without an appId does not react.
  if (!entry->appId.empty()) openWebApp(*entry);
}

// An entry whose type is not "Web" gives a null page, which pushFromDesk() ignores.
void SVMDHonmeViewController::openWebApp(const People& entry) { pushFromDesk(desk::webAppPage(entry)); }

void SVMDHonmeViewController::indicte_buzhizuoye() { pushFromDesk(desk::homeworkAssigner()); }

void SVMDHonmeViewController::indicte_taolunzu() { pushFromDesk(desk::discussionStarter()); }

void SVMDHonmeViewController::buttonClick(int tag) {
  switch (tag) {
    case kCompetitionButtonTag: {
      // Asked before the plain no-school case: while the schools are loading, having none is not
      // yet a final answer, and the user is told to wait instead of being told there is no school.
      if (!CompetitionRecords::hasSchool() && CompetitionRecords::schoolsLoading()) {
        showErrorWithTitle(kSchoolsLoadingNote, true);
        return;
      }
      if (!CompetitionRecords::hasSchool()) {
        ui::AlertView::create("提示!", "您还没有学校班级 无法开始竞赛", nullptr, "取消", {"确定"})->show();
        return;
      }
      openCompetitionHall();
      return;
    }
    case kGraffitiButtonTag:
      // The desk passes itself as delegate, so the finished drawing comes back to one of the
      // toSendGraffiti() overloads.
      pushFromDesk(desk::drawingScreen(std::static_pointer_cast<GraffitiViewDelegate>(self<SVMDHonmeViewController>())));
      return;
    case kPortalButtonTag:
      pushFromDesk(desk::portalPage());
      return;
    default:
      return;
  }
}

void SVMDHonmeViewController::openCompetitionHall() { pushFromDesk(desk::competitionHall()); }

void SVMDHonmeViewController::addNewAppFormAppCenter(const rt::Json& userInfo) {
  const rt::Json& model = rt::valueForKey(userInfo, "model");
  if (!model.is_object()) return;
  // The list and grid are not touched here; the onAppAdded callback set in init() is what puts an
  // app on the page.
  manager_->addNewApp(*People::fromDictionary(model));
}

// The delete named by the app centre comes with a model and no tile, so there is nothing to slide:
// the page is read back from manager_ and redrawn whole.
void SVMDHonmeViewController::clickAppDeleteButton(const rt::Json& userInfo) {
  const rt::Json& model = rt::valueForKey(userInfo, "model");
  if (!model.is_object()) return;
  manager_->deleteApp(*People::fromDictionary(model));
  personAppArray_ = manager_->personalPage();
  if (isViewLoaded()) addContentWithScrollView(personContentScrollView_, personAppArray_);
}

// Accepts null, so callers can pass a builder's result straight in. The bottom-bar flag is set
// before the push because the push is what reads it.
void SVMDHonmeViewController::pushFromDesk(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = navigationController();
  if (!navigation || !screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void SVMDHonmeViewController::indicate_kelpaEnglish() { pushFromDesk(desk::englishModule()); }

void SVMDHonmeViewController::indicate_voravoz() { pushFromDesk(desk::childLocationHome()); }

// --- Editing the personal grid ----------------------------------------------------

void SVMDHonmeViewController::quakeAnimationWithView(SVMDAppCustrom& tile, bool beQuake) {
  // Stopping goes by the same key the animation was added under; a different key would leave the
  // tile shaking.
  if (!beQuake) {
    tile.animations().remove(kShakeAnimationKey);
    return;
  }
  // One swing takes 0.13 seconds and reverses, so a full cycle lasts 0.26 and repeats until the
  // key is removed.
  LayerAnimation shake;
  shake.keyPath = "transform";
  shake.fromValue = -0.03;
  shake.toValue = 0.03;
  shake.duration = 0.13;
  shake.autoreverses = true;
  shake.repeatsForever = true;
  shake.removedOnCompletion = false;
  tile.animations().add(kShakeAnimationKey, shake);
}

// Starts edit mode on the personal grid. A canEidt of 0, copied from usable, means the tile can be
// removed: such tiles shake and show their delete button. The others stay still, but their icons
// are switched off as well.
void SVMDHonmeViewController::longPress() {
  isEdit_ = true;
  for (const auto& tile : tilesOf(personContentScrollView_)) {
    if (tile->canEidt == 0) {
      quakeAnimationWithView(*tile, true);
      tile->deleteButton()->setHidden(false);
    }
    // A tap on a tile then reaches the grid, which ends edit mode.
    tile->appIcon()->setUserInteractionEnabled(false);
    tile->appTitle()->setUserInteractionEnabled(false);
  }
}

// Undoes each step of longPress() on the tiles. Outside edit mode it returns at once, and
// clickAppDeleteButton() also calls it to end the mode.
void SVMDHonmeViewController::singleTap() {
  if (!isEdit_) return;
  for (const auto& tile : tilesOf(personContentScrollView_)) {
    quakeAnimationWithView(*tile, false);
    tile->deleteButton()->setHidden(true);
    tile->appIcon()->setUserInteractionEnabled(true);
    tile->appTitle()->setUserInteractionEnabled(true);
  }
  isEdit_ = false;
}

// Removes one tile with an animation, keeping view, tags, store and list in step. The tag gives
// the index, so the button must carry its tile's place; a tile outside the personal grid, a
// negative tag or an index past the list is refused before anything changes.
void SVMDHonmeViewController::clickAppDeleteButton(const std::shared_ptr<ui::View>& button) {
  if (!button || button->tag() < 0) return;
  auto tile = std::dynamic_pointer_cast<SVMDAppCustrom>(button->superview());
  if (!tile || tile->superview() != personContentScrollView_) return;
  const auto index = static_cast<size_t>(button->tag());
  if (index >= personAppArray_.size()) return;

  // Kept from before the removal, as the first tile to move slides into this frame.
  const ui::Rect removedFrame = tile->frame();
  tile->removeFromSuperview();
  auto tiles = tilesOf(personContentScrollView_);
  // Closes the gap in the tags before the slide, which selects tiles by them. Removing index 2 of
  // five turns the old 3 and 4 into 2 and 3, the places they will have in the list after the erase
  // below.
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i]->setTag(static_cast<long>(i));
  // Each tile from the removed place on takes the place of the one before it.
  desk::slideTilesBack(tiles, index, removedFrame);

  // A copy of the pointer, so the entry outlives its removal from the list.
  const auto entry = personAppArray_[index];
  manager_->deleteApp(*entry);
  // Uses the index checked earlier, so deleteApp() must not have changed the list in between. The
  // resize after it counts the list and therefore has to follow the erase.
  personAppArray_.erase(personAppArray_.begin() + static_cast<std::ptrdiff_t>(index));
  fitPagedAreaToPersonalGrid();

  // Entries without an appId are not apps. Once just those are left there is nothing more to
  // delete, so edit mode ends by itself.
  const bool appsLeft = std::any_of(personAppArray_.begin(), personAppArray_.end(),
                                    [](const auto& p) { return !p->appId.empty(); });
  if (!appsLeft) singleTap();
}

// Resizes the paged area to the personal grid after a delete, unless the school grid needs more
// height and would be cut off. With 4 personal tiles (113.75 at width 320) against 5 school tiles
// (217.5) nothing changes; going from 9 personal tiles to 8 lets the area shrink from 321.25 to
// 217.5.
void SVMDHonmeViewController::fitPagedAreaToPersonalGrid() {
  const double width = ui::Screen::mainScreen().bounds().size.width;
  const double personal = desk::gridHeight(personAppArray_.size(), width);
  if (personal < desk::gridHeight(schoolAppArray_.size(), width)) return;
  std::weak_ptr<SVMDHonmeViewController> weak = self<SVMDHonmeViewController>();
  // The sizes are captured by value and the desk weakly, so the block does not depend on this
  // call's locals or keep the desk alive.
  ui::View::animateWithDuration(0.25, [weak, personal, width] {
    auto desk = weak.lock();
    if (!desk) return;
    auto paged = desk->selectScrollView_->frame();
    paged.size = {width, personal};
    desk->selectScrollView_->setFrame(paged);
    desk->selectScrollView_->setContentSize({2 * width, personal});
    desk->backScrollView_->setContentSize({width, kHeaderHeight + personal});
    // Comes after the paged area has its new frame, since the grid takes its size from those
    // bounds.
    desk->personContentScrollView_->setFrame(desk->selectScrollView_->bounds());
    desk->personContentScrollView_->setContentSize(desk->personContentScrollView_->frame().size);
  });
}

// --- A drawing made from the desk ---------------------------------------------------

void SVMDHonmeViewController::toSendGraffiti(ui::ViewController& screen, int64_t duration,
                                             const std::string& videoFilePath) {
  // Integer division drops the remainder, so 2999 becomes 2. The result is kept in the member
  // drawing_ because sending happens only after the receivers are chosen.
  drawing_.videoDuration = static_cast<std::int32_t>(duration / 1000);
  drawing_.filePath = videoFilePath;
  drawing_.type = DrawingShareService::kRecording;
  chooseReceivers(screen);
}

void SVMDHonmeViewController::toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) {
  // drawing_ is reused, so the length of an earlier recording has to be cleared for a picture.
  drawing_.videoDuration = 0;
  drawing_.filePath = imageFilePath;
  drawing_.type = DrawingShareService::kPicture;
  chooseReceivers(screen);
}

// Pushes the picker on the drawing screen's own navigation, so it appears on top of the drawing.
// With no navigation or no picker it stops, and nothing is sent.
void SVMDHonmeViewController::chooseReceivers(ui::ViewController& drawingScreen) {
  auto navigation = drawingScreen.navigationController();
  if (!navigation) return;
  std::weak_ptr<SVMDHonmeViewController> weak = self<SVMDHonmeViewController>();
  auto picker = ui::makeScreen(ContactPickerInputs::kScreen, [weak](ContactPickerInputs& in) {
    in.type = ContactPickerInputs::kChooseReceivers;
    // The picker may outlive the desk, so this block holds it weakly. Note the swapped order: the
    // block receives the kind first, the method takes the ids first.
    in.resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
      if (auto desk = weak.lock()) desk->sendToMoreUserForfriend(ids, kind);
    };
  });
  if (!picker) return;
  picker->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(picker, true);
}

void SVMDHonmeViewController::sendToMoreUserForfriend(const std::vector<std::string>& ids, int kind) {
  // Each receiver gets a message of its own (the chat layer stores and
  // updates the object it is handed).
  if (!ids.empty()) {
    // Sends what the last toSendGraffiti() left in drawing_. Without an installed service the
    // drawing is not sent.
    if (auto service = DrawingShareService::installed()) service->sendToMoreUserForfriend(ids, drawing_, kind);
  }
  // Runs even when no receiver was chosen or no service was there: popping to the desk closes the
  // screens above it, the picker and the drawing among them, in one step.
  if (auto navigation = navigationController())
    navigation->popToViewController(self<SVMDHonmeViewController>(), true);
}
