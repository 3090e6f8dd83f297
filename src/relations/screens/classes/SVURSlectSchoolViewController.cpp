/*
 * Lists schools in titled sections and reports the one tapped. An area report or a submitted name
 * becomes a request on datasController_ and raises the waiting view; the reply takes that view
 * down and is sorted into titleArray_ and schoolArray_, which the table methods read side by side.
 * Entry i of one vector titles entry i of the other, so both are replaced together before the
 * table reloads. areaCode_ carries the last area over to name searches. viewDidLoad has to run
 * first, because requests and replies use the objects it creates.
 */
#include "relations/screens/classes/SVURSlectSchoolViewController.h"

#include "common/alerts/SVMessage.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "request/core/SVRequestConnection.h"

namespace {

constexpr const char* kSchoolCellId = "schoolCell";
// Finds the separator again inside a reused cell, where no pointer to it is kept.
constexpr long kSchoolLineTag = 7;

}  // namespace

// datasController_ is null if the view never loaded. The delegate is cleared before the requests
// are cancelled, so that cancelling cannot call back into an object being destroyed.
SVURSlectSchoolViewController::~SVURSlectSchoolViewController() {
  if (datasController_) {
    datasController_->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    datasController_->cancelRequests();
  }
}

void SVURSlectSchoolViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  setBarTitle(kTitle);
  setBarLeftTarget(self<SVURSlectSchoolViewController>(), &SVURSlectSchoolViewController::pressLeftBtn);
  const ui::Color background = ui::Color::rgb255(239, 239, 244);
  view()->setBackgroundColor(background);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Created ahead of the area lookup at the end of this method, which may send a request through
  // it at once.
  datasController_ = SVURSearchRelationDataController::create();
  datasController_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVURSlectSchoolViewController>()));

  auto searchStrip = ui::View::create(ui::RectMake(0, 64, screen.width(), 44));
  searchStrip->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  view()->addSubview(searchStrip);
  searchField_ = ui::TextField::create(ui::RectMake(8, 2, screen.width() - 16, 40));
  searchField_->setPlaceholder(kPlaceholder);
  searchField_->setBackgroundColor(ui::Color::clear());
  searchField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<SVURSlectSchoolViewController>()));
  searchStrip->addSubview(searchField_);

  auto areaStrip = ui::View::create(ui::RectMake(0, 108, screen.width(), 30));
  areaStrip->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
  view()->addSubview(areaStrip);
  auto areaLabel = ui::Label::create(ui::RectMake(0, 0, 80, 30));
  areaLabel->setText("  选择地区:");
  areaLabel->setFont(ui::Font::systemFont(15));
  areaStrip->addSubview(areaLabel);
  areaButton_ = ui::Button::create(ui::RectMake(80, 0, screen.width() - 80, 30));
  areaButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  areaButton_->setTitleColor(ui::Color::rgb255(45, 87, 150), ui::ControlStateNormal);
  areaButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  auto turn = ui::ImageView::create(ui::Image::named("addFriend_turn.png"));
  turn->setFrame(ui::RectMake(210, 8, 9, 13));
  areaButton_->addSubview(turn);
  areaStrip->addSubview(areaButton_);
  std::weak_ptr<SVURSlectSchoolViewController> weak = self<SVURSlectSchoolViewController>();
  // The button is held by this controller, so the handler captures it weakly; a strong capture
  // would form a cycle and keep both alive. lock() yields null once the controller is gone, and
  // the tap then does nothing.
  areaButton_->addTarget(this, [weak](ui::Control&) {
    if (auto picker = weak.lock()) picker->chooseArea();
  }, ui::ControlEventTouchUpInside);

  // The top edge is the sum of what lies above: 64 for the bar, 44 for the search strip and 30 for
  // the area strip make 138. On a screen 480 high the table gets 342.
  tableView_ = ui::TableView::create(ui::RectMake(0, 138, screen.width(), screen.height() - 138), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(background);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<SVURSlectSchoolViewController>()));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<SVURSlectSchoolViewController>()));
  view()->addSubview(tableView_);

  // This comes last because getAreaStringWithString uses both datasController_ and areaButton_.
  // With a preset area there is no display name at hand, so the code itself becomes the button's
  // title.
  if (!areaCode_.empty()) {
    getAreaStringWithString(areaCode_, areaCode_);
  } else {
    // An area picker that is never shown reports the user's last choice.
    auto defaults = ui::View::make<SVSelectAreaVIew>(ui::RectMake(0, 0, screen.width(), screen.height()));
    // The delegate is set before the default is asked for, so the report has somewhere to go.
    defaults->setDelegate(std::static_pointer_cast<SVSelectAreaViewDelegate>(self<SVURSlectSchoolViewController>()));
    defaults->getDefaultAreaWithString();
  }
}

// The keyboard is put away and an earlier picker removed first, so repeated taps leave one picker
// up instead of a stack. areaPicker_ is weak: it does not prolong the picker's life, and lock()
// gives null after it is gone.
void SVURSlectSchoolViewController::chooseArea() {
  if (searchField_) searchField_->resignFirstResponder();
  if (auto shown = areaPicker_.lock()) shown->removeFromSuperview();
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto picker = ui::View::make<SVSelectAreaVIew>(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  picker->setDelegate(std::static_pointer_cast<SVSelectAreaViewDelegate>(self<SVURSlectSchoolViewController>()));
  view()->addSubview(picker);
  view()->bringSubviewToFront(picker);
  areaPicker_ = picker;
}

void SVURSlectSchoolViewController::pressLeftBtn() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The waiting view raised here stays until finishRequestDatas or failedRequestDatas hides it.
// viewDidLoad passes areaCode_ for both arguments, so the references can alias the field; the
// assignment is then a harmless self-assignment. Storing the code makes later name searches use
// the same area.
void SVURSlectSchoolViewController::getAreaStringWithString(const std::string& text, const std::string& areaCode) {
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->getSchoolWithAreaCode(areaCode);
  areaCode_ = areaCode;
  areaButton_->setTitle(text, ui::ControlStateNormal);
}

// The keyboard closes whether or not there is text. An empty field brings up a message and sends
// no request, so the present list stays. Otherwise the name is searched with areaCode_ as it
// stands, which is an empty string if no area has been set.
bool SVURSlectSchoolViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  if (field.text().empty()) {
    SVMessage::showDeviceSelectWithTag(100, "温馨提示", {}, kEmptySearch, nullptr);
    return true;
  }
  showWaitingWithTitle(kWaiting, markView(), true);
  datasController_->searchSchoolWithName(field.text(), areaCode_);
  return true;
}

// Sections are counted from titleArray_ while rows come from schoolArray_, which is indexed
// without a bounds check. This holds as long as both have the same length.
int SVURSlectSchoolViewController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return static_cast<int>(titleArray_.size());
}

int SVURSlectSchoolViewController::numberOfRowsInSection(ui::TableView& tableView, int section) {
  (void)tableView;
  return static_cast<int>(schoolArray_[static_cast<std::size_t>(section)].size());
}

std::vector<std::string> SVURSlectSchoolViewController::sectionIndexTitlesForTableView(ui::TableView& tableView) {
  (void)tableView;
  return titleArray_;
}

std::optional<double> SVURSlectSchoolViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 40;
}

// The 22 here matches the height of the label built in viewForHeaderInSection; change them
// together.
std::optional<double> SVURSlectSchoolViewController::heightForHeaderInSection(ui::TableView& tableView, int section) {
  (void)tableView, (void)section;
  return titleArray_.empty() ? 0 : 22;
}

std::shared_ptr<ui::View> SVURSlectSchoolViewController::viewForHeaderInSection(ui::TableView& tableView, int section) {
  auto label = ui::Label::create(ui::RectMake(0, 0, tableView.frame().width(), 22));
  // The leading spaces act as the left margin, since the label starts at x = 0.
  label->setText("   " + titleArray_[static_cast<std::size_t>(section)]);
  label->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
  return label;
}

std::shared_ptr<ui::TableViewCell> SVURSlectSchoolViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                        const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kSchoolCellId);
  // Fonts, colours and the separator view are set up once, when the cell is made. Whatever depends
  // on the row is set below for reused cells too.
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kSchoolCellId);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->textLabel()->setFont(ui::Font::systemFont(15));
    auto selected = ui::View::create(cell->bounds());
    selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
    cell->setSelectedBackgroundView(selected);
    auto line = ui::ImageView::create(ui::Image::named("line2.png"));
    line->setTag(kSchoolLineTag);
    cell->contentView()->addSubview(line);
  }
  const auto& section = schoolArray_[static_cast<std::size_t>(indexPath.section)];
  const auto row = static_cast<std::size_t>(indexPath.row);
  cell->textLabel()->setText(section[row].schoolName);
  // The last row of a section gets a full-width line and the others an inset one. With 3 schools,
  // row 2 gives 2 + 1 == 3 and a line from 0, 320 wide; rows 0 and 1 start at 15. The frame is set
  // each time because a reused cell may have held the other kind of row. 39.5 + 0.5 ends at the
  // row height of 40.
  const bool last = row + 1 == section.size();
  cell->contentView()->viewWithTag(kSchoolLineTag)
      ->setFrame(last ? ui::RectMake(0, 39.5, 320, 0.5) : ui::RectMake(15, 39.5, 290, 0.5));
  return cell;
}

void SVURSlectSchoolViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The locked pointer keeps the delegate alive through the call below. The school is handed over
  // before the page is popped.
  auto delegate = delegate_.lock();
  if (!delegate) return;
  const auto& school = schoolArray_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
  delegate->passSchoolWithSchool(school.schoolId, school.schoolName);
  pressLeftBtn();
}

void SVURSlectSchoolViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                       const rt::Json& userInfo, const RequestResult& result) {
  (void)userInfo;
  // Hidden before the type check, so a reply that is then ignored still takes the waiting view
  // down.
  hide(true);
  if (!request || (request->type() != 104 && request->type() != 105)) return;
  auto list = result.objectAs<SVModels>();
  // Both accepted types fill the same list, so the later reply replaces the earlier one. A result
  // without an SVModels object is sorted as an empty array.
  auto sorted = SVSortWithPinYin().sortArrayUsePinYinWithArray(list ? list->toArray() : rt::Json::array());
  titleArray_ = std::move(sorted.keys);
  schoolArray_ = std::move(sorted.sections);
  tableView_->reloadData();
}

// The vectors are left alone, so the schools listed before the failure remain. The error's domain
// serves as the message text, or an empty string when there is no error object.
void SVURSlectSchoolViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                       const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)request, (void)userInfo;
  hide(true);
  SVMessage::showDeviceSelectWithTag(100, kFailedTitle, {}, error ? error->domain() : std::string(), nullptr);
}
