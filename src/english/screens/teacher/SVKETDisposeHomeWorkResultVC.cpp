/*
 * Lets a teacher set a deadline, tick class groups, leave a spoken or typed remark and publish the
 * homework. Loading and publishing both run through publisher_, whose reports come back to
 * replied: the class list fills the table, and a successful publish shows a short notice and then
 * pops to the main screen. classes_ and headViewArray_ run in parallel by section, and
 * selectedCellArray_ holds index paths into them, which body turns into ids at publish time. A
 * voice remark passes from the recorder to voiceNote_, whose upload state decides which controls
 * show and whether publishing may go ahead.
 */
#include "english/screens/teacher/SVKETDisposeHomeWorkResultVC.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "english/screens/teacher/SVKETMenuVC.h"
#include "english/screens/teacher/TeacherVoiceRecorder.h"
#include "english/screens/teacher/TeacherWizardSupport.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/TeacherVoiceNote.h"
#include "english/teacher/assign/HomeworkPublishing.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"

namespace homework_result_detail {
namespace {

// Also the scroll step in tapTheHeadView, which counts on this being the height that
// heightForHeaderInSection returns.
constexpr double kHeaderHeight = 43;
constexpr double kRowHeight = 44;
// Used twice in viewDidLoad, for the bottom edge of the table and the top edge of the panel, so
// that the two meet without overlapping.
constexpr double kPanelHeight = 100;
constexpr double kPickerHeight = 216;

}  // namespace
}  // namespace homework_result_detail

namespace hrd = homework_result_detail;

// Gives 23:00 on the day after now by writing the hour into the pattern as literal digits and
// parsing the text back: Monday 09:15 becomes Tuesday 23:00. Should the parse fail, the result is
// simply 24 hours from now.
rt::Date SVKETDisposeHomeWorkResultVC::defaultDeadline(rt::Date now) {
  const std::string day = rt::DateFormatter("yyyy/MM/dd 23:00").stringFromDate(now.addingTimeInterval(86400));
  return rt::DateFormatter("yyyy/MM/dd HH:mm").dateFromString(day).value_or(now.addingTimeInterval(86400));
}

// Builds the views from top to bottom, then starts the class request. The request comes last
// because its reply touches the table, the headers and the indicator, which must exist by then.
void SVKETDisposeHomeWorkResultVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETDisposeHomeWorkResultVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create(titleString, EnglishTitleBar::Left::Back, width);
  titleLabel_ = bar->titleLabel();
  onTouchUpInside(bar->leftButton(), self, &SVKETDisposeHomeWorkResultVC::goBack);
  view()->addSubview(bar);
  const double top = bar->frame().size.height;

  dateView_ = ui::View::create(ui::RectMake(0, top, width, hrd::kRowHeight));
  dateView_->setBackgroundColor(ui::Color::white(1));
  auto dateTitle = ui::Label::create(ui::RectMake(10, 7, 80, 30));
  dateTitle->setText("截止时间");
  dateTitle->setFont(ui::Font::systemFont(15));
  dateView_->addSubview(dateTitle);
  timeLabel_ = ui::Label::create(ui::RectMake(90, 7, width - 100, 30));
  timeLabel_->setFont(ui::Font::systemFont(14));
  timeLabel_->setTextColor(ui::Color::rgb255(28, 128, 255));
  dateView_->addSubview(timeLabel_);
  // The gesture, picker and publisher handlers hold the screen weakly, so one that fires after the
  // screen has gone does nothing.
  std::weak_ptr<SVKETDisposeHomeWorkResultVC> weak = self;
  dateView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->selectTime();
      }));
  view()->addSubview(dateView_);

  const double tableTop = top + hrd::kRowHeight + 10;
  // The table takes what is left between the date row and the panel. With a height of 667 and a
  // title bar of 64, tableTop is 118 and the table is 449 high, ending at 567 where the panel
  // begins.
  tableView_ = ui::TableView::create(ui::RectMake(0, tableTop, width, height - tableTop - hrd::kPanelHeight));
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  disposeView_ = ui::View::create(ui::RectMake(0, height - hrd::kPanelHeight, width, hrd::kPanelHeight));
  disposeView_->setBackgroundColor(ui::Color::white(1));
  // The remark area: a voice is recorded by holding it; the text view lies over it in text mode.
  remarkView_ = ui::View::create(ui::RectMake(10, 8, width - 60, 40));
  remarkView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  remarkView_->layer().setCornerRadius(3);
  remarkLabel_ = ui::Label::create(ui::RectMake(0, 0, width - 60, 40));
  remarkLabel_->setText(kVoiceHint);
  remarkLabel_->setFont(ui::Font::systemFont(14));
  remarkLabel_->setTextColor(ui::Color::rgb255(120, 120, 120));
  remarkLabel_->setTextAlignment(ui::TextAlignment::Center);
  remarkView_->addSubview(remarkLabel_);
  soundBtn_ = ui::Button::create(ui::RectMake(8, 5, 30, 30));
  soundBtn_->setImage(ui::Image::named("KEsound_status_press"), ui::ControlStateNormal);
  onTouchUpInside(soundBtn_, self, &SVKETDisposeHomeWorkResultVC::playRemark);
  remarkView_->addSubview(soundBtn_);
  duration_ = ui::Label::create(ui::RectMake(46, 5, 120, 30));
  duration_->setFont(ui::Font::systemFont(14));
  remarkView_->addSubview(duration_);
  // The x is relative to remarkView_, which is width - 60 wide: at a width of 320 the button spans
  // 200 to 250 of 260, leaving a margin of 10.
  cancelBtn_ = ui::Button::create(ui::RectMake(width - 120, 5, 50, 30));
  cancelBtn_->setTitle(kDiscardTitle, ui::ControlStateNormal);
  cancelBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(cancelBtn_, self, &SVKETDisposeHomeWorkResultVC::discardRemark);
  remarkView_->addSubview(cancelBtn_);
  // Playing and discarding make no sense before a voice exists, so these parts stay hidden until
  // showVoiceControls finds an uploaded note.
  for (const auto& part : {std::static_pointer_cast<ui::View>(soundBtn_), std::static_pointer_cast<ui::View>(duration_),
                           std::static_pointer_cast<ui::View>(cancelBtn_)})
    part->setHidden(true);
  disposeView_->addSubview(remarkView_);
  reMarkTextView_ = ui::TextView::create(ui::RectMake(10, 8, width - 60, 40));
  reMarkTextView_->setFont(ui::Font::systemFont(15));
  reMarkTextView_->layer().setBorderWidth(1);
  reMarkTextView_->layer().setBorderColor(ui::Color::rgb255(186, 186, 186));
  reMarkTextView_->layer().setCornerRadius(3);
  reMarkTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  reMarkTextView_->setHidden(true);
  disposeView_->addSubview(reMarkTextView_);
  remarkBtn_ = ui::Button::create(ui::RectMake(width - 45, 10, 36, 36));
  remarkBtn_->setImage(ui::Image::named("KEcomment_word_press"), ui::ControlStateNormal);
  onTouchUpInside(remarkBtn_, self, &SVKETDisposeHomeWorkResultVC::remark);
  disposeView_->addSubview(remarkBtn_);
  tipLabel_ = ui::Label::create(ui::RectMake(10, 55, 150, 38));
  tipLabel_->setText("已选班级");
  tipLabel_->setFont(ui::Font::systemFont(14));
  tipLabel_->setHidden(true);
  disposeView_->addSubview(tipLabel_);
  commitBtn_ = ui::Button::create(ui::RectMake(width - 110, 55, 100, 38));
  commitBtn_->setTitle("发布", ui::ControlStateNormal);
  commitBtn_->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
  commitBtn_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  onTouchUpInside(commitBtn_, self, &SVKETDisposeHomeWorkResultVC::disposeHomeWork);
  disposeView_->addSubview(commitBtn_);
  countView_ = SVKESCountView::create(ui::RectMake(width - 40, 48, 25, 25), 6);
  countView_->setHidden(true);
  // The badge overlaps the top right corner of the publish button; with its own touches off, a tap
  // there still reaches the button.
  countView_->setUserInteractionEnabled(false);
  disposeView_->addSubview(countView_);
  view()->addSubview(disposeView_);
  // The resting position of the panel, kept because changeKeybold moves the frame and both it and
  // remark need the way back.
  disposeHome_ = disposeView_->frame().origin.y;
  std::weak_ptr<SVKETDisposeHomeWorkResultVC> weakScreen = self;
  longPress_ = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(this, [weakScreen](ui::GestureRecognizer& press) {
    if (auto screen = weakScreen.lock()) screen->handleLongPress(press);
  });
  // Kept as a member because showVoiceControls and remark attach and detach this same recognizer
  // to switch recording on and off.
  remarkView_->addGestureRecognizer(longPress_);

  datePicker_ = ui::DatePicker::create(ui::RectMake(0, height - hrd::kPickerHeight, width, hrd::kPickerHeight));
  datePicker_->setDatePickerMode(ui::DatePickerMode::DateAndTime);
  datePicker_->setBackgroundColor(ui::Color::rgb(0.925, 0.925, 0.925, 1));
  // Must be set before showTimeText below, which takes its text from the picker and not from a
  // separate field.
  datePicker_->setDate(defaultDeadline(rt::Date::now()));
  datePicker_->setAlpha(0);
  datePicker_->setHidden(true);
  datePicker_->addTarget(this, [weak](ui::Control&) {
    if (auto screen = weak.lock()) screen->selectDate();
  }, ui::ControlEventValueChanged);
  view()->addSubview(datePicker_);
  showTimeText();

  myIndicatorView_ = ui::View::make<MyIndicatorView>(ui::RectMake(0, 0, 30, 30));
  myIndicatorView_->setCenter(view()->center());
  view()->addSubview(myIndicatorView_);
  myIndicatorView_->startAnimating();
  teacherStartMarquee(titleLabel_);

  publisher_ = HomeworkPublisher::create([weak](const HomeworkPublisher::Report& report) {
    if (auto screen = weak.lock()) screen->replied(report);
  });
  // The indicator started above runs until replied handles the outcome of this request.
  publisher_->requestClasses();
}

void SVKETDisposeHomeWorkResultVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  std::weak_ptr<SVKETDisposeHomeWorkResultVC> weak = this->self<SVKETDisposeHomeWorkResultVC>();
  // Added at each appearance and removed in viewWillDisappear, so the panel follows the keyboard
  // only while this screen is showing.
  rt::NotificationCenter::defaultCenter().addObserver(
      this, ui::UIKeyboardWillChangeFrameNotification, nullptr, [weak](const rt::Notification& notification) {
        if (auto screen = weak.lock()) screen->changeKeybold(notification.userInfo);
      });
}

void SVKETDisposeHomeWorkResultVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  rt::NotificationCenter::defaultCenter().removeObserver(this, ui::UIKeyboardWillChangeFrameNotification);
}

// Places the panel on top of the keyboard, but never lower than its resting position. With the
// panel resting at 567 and 100 high, a keyboard starting at 409 gives min(567, 309) = 309; one
// that has slid out to 667 gives 567 again.
void SVKETDisposeHomeWorkResultVC::changeKeybold(const rt::Json& userInfo) {
  const ui::Rect keyboard = ui::Keyboard::rectFromUserInfo(userInfo, ui::UIKeyboardFrameEndUserInfoKey);
  const double top = std::min(disposeHome_, keyboard.origin.y - disposeView_->frame().size.height);
  ui::View::animateWithDuration(0.25, [this, top] {
    ui::Rect frame = disposeView_->frame();
    frame.origin.y = top;
    disposeView_->setFrame(frame);
  });
}

// The hours are on the 12-hour clock with a day-half marker, so the default 23:00 reads as 11:00
// in the evening. The text must be refreshed here after any change to the picker's date.
void SVKETDisposeHomeWorkResultVC::showTimeText() {
  timeLabel_->setText(rt::DateFormatter("yyyy年MM月dd日 E hh:mm a").stringFromDate(datePicker_->date()));
}

void SVKETDisposeHomeWorkResultVC::stopIndicator() { myIndicatorView_->stopAnimating(); }

// The single entry point for what the publisher reports, for the class request as well as for
// publishing.
void SVKETDisposeHomeWorkResultVC::replied(const HomeworkPublisher::Report& report) {
  using Outcome = HomeworkPublisher::Outcome;
  switch (report.outcome) {
    case Outcome::Classes:
      showClasses(report.classes);
      stopIndicator();
      return;
    case Outcome::NoClasses:
      stopIndicator();
      teacherAlert(HomeworkPublisher::kNoClasses, "OK");
      return;
    case Outcome::ClassesFailed:
    case Outcome::PublishFailed:
      ableClick_ = true;
      stopIndicator();
      teacherAlert(report.error, "确定");
      // Lifts the touch lock that disposeHomeWork puts on the whole view, so that the teacher can
      // use the screen again, the back button included.
      view()->setUserInteractionEnabled(true);
      return;
    case Outcome::Published:
      published();
      // The view stays locked here; disposeHomeWorkSuccess unlocks it once the notice has been
      // shown.
      return;
  }
}

// Builds one header per class and keeps it, since the header objects themselves store whether a
// class is open and whether it is fully ticked; building them anew on a reload would lose both.
// Selected index paths are positions, not ids, so classes_ should only be replaced while nothing
// is selected.
void SVKETDisposeHomeWorkResultVC::showClasses(std::vector<HomeworkPublisher::TeacherClass> classes) {
  classes_ = std::move(classes);
  headViewArray_.clear();
  auto delegate = std::static_pointer_cast<TapTheHeadViewDelegate>(this->self<SVKETDisposeHomeWorkResultVC>());
  for (size_t i = 0; i < classes_.size(); ++i) {
    auto header = ui::View::make<SVKETHeadView>(ui::RectMake(0, 0, 320, hrd::kHeaderHeight));
    header->setTag(static_cast<long>(i));
    // Ties the header to its class: tapTheHeadView and pressBtnForSelect read this number to find
    // the groups and the scroll position.
    header->section = static_cast<int>(i);
    header->setBackgroundColor(ui::Color::white(1));
    header->setState(2);
    header->layoutTheSubviews();
    header->delegate = delegate;
    const rt::Json& name = classes_[i].className;
    // The class name is kept as raw JSON and may be something other than a string, such as a
    // number, so it is converted before display.
    header->titleLabel()->setText(name.is_string() ? name.get<std::string>() : rt::stringValue(name));
    header->imageViewForAccesory()->setImage(ui::Image::named("KEarrow_normal"));
    header->updateTheBtn();
    headViewArray_.push_back(header);
  }
  tableView_->reloadData();
}

int SVKETDisposeHomeWorkResultVC::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(classes_.size());
}

// Rows are reported for closed classes too. Opening and closing works through the row height and
// the cell's hidden flag, so index paths stay valid throughout.
int SVKETDisposeHomeWorkResultVC::numberOfRowsInSection(ui::TableView&, int section) {
  return static_cast<int>(classes_.at(static_cast<size_t>(section)).groups.size());
}

std::optional<double> SVKETDisposeHomeWorkResultVC::heightForHeaderInSection(ui::TableView&, int) {
  return hrd::kHeaderHeight;
}

std::shared_ptr<ui::View> SVKETDisposeHomeWorkResultVC::viewForHeaderInSection(ui::TableView&, int section) {
  // Answers with no view when there is no header for the section, instead of reading past the end
  // of the list.
  if (section < 0 || section >= static_cast<int>(headViewArray_.size())) return nullptr;
  return headViewArray_[static_cast<size_t>(section)];
}

std::optional<double> SVKETDisposeHomeWorkResultVC::heightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
  // A closed class collapses by giving its rows no height. The lookup throws if headViewArray_ is
  // shorter than classes_, so showClasses must fill both together.
  return headViewArray_.at(static_cast<size_t>(indexPath.section))->isSelected ? kGroupRowHeight : 0.0;
}

bool SVKETDisposeHomeWorkResultVC::isSelected(const ui::IndexPath& indexPath) const {
  return std::find(selectedCellArray_.begin(), selectedCellArray_.end(), indexPath) != selectedCellArray_.end();
}

std::shared_ptr<ui::TableViewCell> SVKETDisposeHomeWorkResultVC::cellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  // A fresh cell is made on every call and carries nothing over, so its tick, text and visibility
  // are set here from the stored selection and header.
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setState(7);
  cell->layoutTheSubviews();
  cell->imageViewForSelect()->setFrame(ui::RectMake(35, 12, 18, 18));
  ui::Rect title = cell->titleLabel()->frame();
  title.origin = ui::Point(70, 6.5);
  cell->titleLabel()->setFrame(title);
  const auto& group = classes_.at(static_cast<size_t>(indexPath.section)).groups.at(static_cast<size_t>(indexPath.row));
  cell->titleLabel()->setText(group.groupName);
  cell->setFlag(isSelected(indexPath));
  cell->updateAfterSelected();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A closed class's rows are hidden with their parts.
  cell->setHidden(!headViewArray_.at(static_cast<size_t>(indexPath.section))->isSelected);
  return cell;
}

// Recomputes the header's tick from the rows. With three groups and rows 0 and 2 chosen it is off;
// choosing row 1 turns it on.
void SVKETDisposeHomeWorkResultVC::updateHeader(int section) {
  const auto& groups = classes_.at(static_cast<size_t>(section)).groups;
  // Starting from "not empty" keeps a class without groups from counting as fully chosen, which a
  // plain check over no rows would give.
  bool all = !groups.empty();
  for (size_t row = 0; row < groups.size(); ++row)
    all = all && isSelected(ui::IndexPath::indexPathForRow(static_cast<int>(row), section));
  auto header = headViewArray_.at(static_cast<size_t>(section));
  header->isSelectAll = all;
  header->updateTheBtn();
}

// The number counts chosen groups, not classes: two groups from one class and three from another
// show 5. At zero the label and badge are hidden and the old number is left as it is.
void SVKETDisposeHomeWorkResultVC::updateCount() {
  const bool any = !selectedCellArray_.empty();
  tipLabel_->setHidden(!any);
  countView_->setHidden(!any);
  if (any) countView_->updateTheMessageCount(static_cast<int>(selectedCellArray_.size()));
}

// Toggles one group. A new choice goes to the end of the list, so the list keeps the order of
// tapping, which body passes on.
void SVKETDisposeHomeWorkResultVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  hidePickerAtOnce();
  auto it = std::find(selectedCellArray_.begin(), selectedCellArray_.end(), indexPath);
  if (it == selectedCellArray_.end()) {
    selectedCellArray_.push_back(indexPath);
  } else {
    selectedCellArray_.erase(it);
  }
  // Updates the visible cell in place, without a reload. The cast gives null when the table has no
  // such cell to hand, and then cellForRowAtIndexPath sets the tick when the row is next built.
  if (auto cell = std::dynamic_pointer_cast<SVKETCell>(tableView.cellForRowAtIndexPath(indexPath))) {
    cell->setFlag(isSelected(indexPath));
    cell->updateAfterSelected();
  }
  // A single row can complete or break a full class, so the header follows the rows here;
  // pressBtnForSelect works in the other direction.
  updateHeader(indexPath.section);
  updateCount();
}

void SVKETDisposeHomeWorkResultVC::tapTheHeadView(SVKETHeadView& tapped) {
  bool opened = false;
  for (const auto& header : headViewArray_) {
    // Keeps at most one class open: the tapped header flips and the others close. Tapping the open
    // one therefore leaves them all closed.
    header->isSelected = header.get() == &tapped ? !header->isSelected : false;
    const bool open = header->isSelected;
    opened = opened || open;
    auto arrow = header->imageViewForAccesory();
    ui::View::animateWithDuration(0.35, [arrow, open] {
      arrow->setTransform(open ? ui::AffineTransform::makeRotation(M_PI / 2) : ui::AffineTransform());
    });
  }
  // Needed after the flags change, because the row heights and the hidden state of the cells are
  // worked out from isSelected.
  tableView_->reloadData();
  // Brings the opened header to the top. The sections before it are closed and so only as high as
  // their headers: section 3 starts at 3 * 43 = 129. When nothing is open the table returns to its
  // start.
  const double y = opened ? tapped.section * hrd::kHeaderHeight : 0;
  ui::View::animateWithDuration(0.35, [this, y] { tableView_->setContentOffset(ui::Point(0, y)); });
}

// Brings the rows in line with the header's tick. isSelectAll must already hold the wanted state
// on entry; it is read here, not flipped.
void SVKETDisposeHomeWorkResultVC::pressBtnForSelect(SVKETHeadView& header) {
  const int section = header.section;
  const auto& groups = classes_.at(static_cast<size_t>(section)).groups;
  for (size_t row = 0; row < groups.size(); ++row) {
    const auto path = ui::IndexPath::indexPathForRow(static_cast<int>(row), section);
    auto it = std::find(selectedCellArray_.begin(), selectedCellArray_.end(), path);
    // Adds only the paths that are missing. A duplicate would inflate the badge, put the group
    // into the body twice and survive a later tap that removes just one entry.
    if (header.isSelectAll && it == selectedCellArray_.end()) selectedCellArray_.push_back(path);
    if (!header.isSelectAll && it != selectedCellArray_.end()) selectedCellArray_.erase(it);
  }
  // A class with no groups has nothing to choose.
  if (groups.empty()) header.isSelectAll = false;
  tableView_->reloadData();
  updateCount();
}

// Lowers the keyboard first, as the picker sits at the bottom of the screen too, then fades the
// picker in. It has to be unhidden before the fade or nothing would be seen.
void SVKETDisposeHomeWorkResultVC::selectTime() {
  reMarkTextView_->resignFirstResponder();
  if (datePicker_->alpha() != 0) return;
  datePicker_->setHidden(false);
  view()->bringSubviewToFront(datePicker_);
  ui::View::animateWithDuration(0.5, [this] { datePicker_->setAlpha(1); });
  // The date row takes no taps until touchesBegan turns it on again.
  dateView_->setUserInteractionEnabled(false);
}

void SVKETDisposeHomeWorkResultVC::hidePickerAtOnce() {
  if (!datePicker_->isHidden()) datePicker_->setHidden(true);
}

// A touch that reaches the background closes the picker and the keyboard.
void SVKETDisposeHomeWorkResultVC::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  if (datePicker_->alpha() == 1) {
    std::weak_ptr<ui::DatePicker> picker = datePicker_;
    // Hiding waits for the end of the fade, since doing it at once would cut the animation off.
    // The completion holds the picker weakly in case it has gone by then.
    ui::View::animateWithDuration(0.5, [this] { datePicker_->setAlpha(0); }, [picker](bool) {
      if (auto shown = picker.lock()) shown->setHidden(true);
    });
    dateView_->setUserInteractionEnabled(true);
  }
  reMarkTextView_->resignFirstResponder();
  ui::ViewController::touchesBegan(touches, event);
}

void SVKETDisposeHomeWorkResultVC::selectDate() { showTimeText(); }

void SVKETDisposeHomeWorkResultVC::textViewDidBeginEditing(ui::TextView&) { hidePickerAtOnce(); }

// Decides on an edit before it is applied, by the length the text would have afterwards. With 10
// units present, replacing 3 by 5 gives 10 - 3 + 5 = 12. An edit that would pass kRemarkLimit is
// refused whole, not cut short.
bool SVKETDisposeHomeWorkResultVC::textView(ui::TextView& textView, rt::Range range, const std::string& text) {
  // Deletions are let through without counting, as they can only shorten the text.
  if (text.empty()) return true;
  const size_t now = rt::utf16Length(textView.text());
  // Lengths are in UTF-16 units, so a character outside the basic plane, such as most emoji,
  // counts as 2. The min keeps the unsigned subtraction from wrapping if the range is longer than
  // the text.
  const size_t length = now - std::min(range.length, now) + rt::utf16Length(text);
  if (length > kRemarkLimit) {
    teacherAlert(kRemarkTooLong, "确定");
    return false;
  }
  return true;
}

// Assembles what is sent, reading the selection, the picker and the remark as they stand at the
// moment of the call. Nothing is validated here; disposeHomeWork makes its checks beforehand.
rt::Json SVKETDisposeHomeWorkResultVC::body() const {
  std::vector<ChosenGroup> chosen;
  for (const auto& path : selectedCellArray_) {
    const auto& clazz = classes_.at(static_cast<size_t>(path.section));
    // One entry per chosen group, each repeating its class's id and name, so a class with two
    // chosen groups appears twice in the flat list given to clazzesOf.
    chosen.push_back({clazz.classId, clazz.className, clazz.groups.at(static_cast<size_t>(path.row)).groupId});
  }
  auto session = SVKECSXYY::shareSingleton();
  const std::string endTime = HomeworkPublishing::deadlineText(datePicker_->date());
  HomeworkRemark remark{remarkType_, reMarkTextView_->text(), ""};
  // The file key is taken only from a finished upload; in any other case it stays empty. The
  // remark type goes along with both the text and the key.
  if (voiceNote_ && voiceNote_->state() == TeacherVoiceNote::State::Uploaded) remark.fileKey = voiceNote_->fileKey();
  // State 1 is the read-along homework, with its selection and unit; any other value builds the
  // mock exam body from testArray and the book name.
  if (state == 1) {
    ReadAlongHomework homework{session->bookId, session->userId, endTime, HomeworkPublishing::clazzesOf(chosen),
                               selection,       remark,          unitTitle, unitId};
    return HomeworkPublishing::readAlongBody(homework);
  }
  MockExamHomework homework{session->bookId, session->userId, endTime, HomeworkPublishing::clazzesOf(chosen),
                            testArray,       remark,          bookName};
  return HomeworkPublishing::mockExamBody(homework);
}

// Locks the button and the view before checking, so that a second tap can't slip in. The two
// refusals below must therefore undo both locks before they return.
void SVKETDisposeHomeWorkResultVC::disposeHomeWork() {
  reMarkTextView_->resignFirstResponder();
  commitBtn_->setEnabled(false);
  view()->setUserInteractionEnabled(false);
  if (selectedCellArray_.empty()) {
    teacherAlert(HomeworkPublishing::kNoClass, "OK");
    commitBtn_->setEnabled(true);
    view()->setUserInteractionEnabled(true);
    return;
  }
  // The file key isn't known until the upload ends, so publishing now would send the voice remark
  // without it. In text mode a running upload doesn't matter and is not checked.
  if (remarkType_ == "1" && voiceNote_ && voiceNote_->state() == TeacherVoiceNote::State::Uploading) {
    teacherAlert(kUploadingAlert, "确定");
    commitBtn_->setEnabled(true);
    view()->setUserInteractionEnabled(true);
    return;
  }
  view()->bringSubviewToFront(myIndicatorView_);
  myIndicatorView_->startAnimating();
  if (ableClick_) return;
  ableClick_ = true;
  // The state goes with the body because body chose its form by the same value; the two must
  // agree.
  publisher_->publish(state, body());
}

// Covers the screen with a dimmed notice for one second, then leaves through
// disposeHomeWorkSuccess. The screen can't be used in the meantime, since the lock from
// disposeHomeWork still holds.
void SVKETDisposeHomeWorkResultVC::published() {
  stopIndicator();
  const ui::Rect bounds = view()->bounds();
  successView_ = ui::View::create(bounds);
  successView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.3));
  auto box = ui::View::create(ui::RectMake(0, 0, 100, 100));
  box->setCenter(ui::Point(bounds.size.width / 2, bounds.size.height / 2));
  box->setBackgroundColor(ui::Color::black());
  box->layer().setCornerRadius(10);
  auto face = ui::ImageView::create(ui::Image::named("KEicon-face-01"));
  face->setFrame(ui::RectMake(25, 15, 50, 50));
  box->addSubview(face);
  auto label = ui::Label::create(ui::RectMake(0, 70, 100, 30));
  label->setBackgroundColor(ui::Color::clear());
  label->setText(HomeworkPublishing::kPublished);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::white(1));
  box->addSubview(label);
  successView_->addSubview(box);
  view()->addSubview(successView_);
  std::weak_ptr<SVKETDisposeHomeWorkResultVC> weak = this->self<SVKETDisposeHomeWorkResultVC>();
  rt::performAfterDelay(weak, std::chrono::seconds(1), [weak] {
    if (auto screen = weak.lock()) screen->disposeHomeWorkSuccess();
  });
}

// Removes the notice and returns to the first SVKETMainVC on the navigation stack, passing over
// the steps in between. Without one on the stack, this screen stays where it is.
void SVKETDisposeHomeWorkResultVC::disposeHomeWorkSuccess() {
  view()->setUserInteractionEnabled(true);
  if (successView_) successView_->removeFromSuperview();
  successView_.reset();
  auto navigation = navigationController();
  if (!navigation) return;
  const auto stack = navigation->viewControllers();
  for (const auto& screen : stack) {
    if (auto container = std::dynamic_pointer_cast<SVKETMainVC>(screen)) {
      // Asks the menu to load its unmarked count again as the teacher returns to it. The menu may
      // be absent, hence the check.
      if (container->menuVC()) container->menuVC()->loadNotMarkedCount();
      navigation->popToViewController(container, true);
      return;
    }
  }
}

void SVKETDisposeHomeWorkResultVC::goBack() {
  // Playback belongs to the shared session, not to this screen, so it has to be stopped here or it
  // could go on after leaving.
  SVKECSXYY::shareSingleton()->audio_stop();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Switches between the two kinds of remark: type "1" is voice, "2" is text. Neither the typed text
// nor a recorded voice is dropped, so switching back finds it again.
void SVKETDisposeHomeWorkResultVC::remark() {
  reMarkTextView_->resignFirstResponder();
  if (remarkType_ == "1") {
    SVKECSXYY::shareSingleton()->audio_stop();
    for (const auto& part : {std::static_pointer_cast<ui::View>(soundBtn_), std::static_pointer_cast<ui::View>(cancelBtn_),
                             std::static_pointer_cast<ui::View>(duration_), std::static_pointer_cast<ui::View>(remarkLabel_)})
      part->setHidden(true);
    reMarkTextView_->setHidden(false);
    remarkBtn_->setImage(ui::Image::named("KEicon-record"), ui::ControlStateNormal);
    remarkType_ = "2";
    // Holding must not start a recording in text mode. showVoiceControls attaches the recognizer
    // again on the way back if there is still no voice.
    remarkView_->removeGestureRecognizer(longPress_);
    return;
  }
  reMarkTextView_->setHidden(true);
  // Sets the panel down directly, without relying on a keyboard notification to do it.
  ui::Rect frame = disposeView_->frame();
  frame.origin.y = disposeHome_;
  disposeView_->setFrame(frame);
  remarkBtn_->setImage(ui::Image::named("KEcomment_word_press"), ui::ControlStateNormal);
  remarkType_ = "1";
  // Works from the note's present state, so an upload that finished during text mode shows up
  // correctly here.
  showVoiceControls();
}

// Brings the voice area in line with voiceNote_. While a note is uploading the label says so, the
// buttons stay hidden and holding is off. Call it after any change to the note, as nothing here
// watches it.
void SVKETDisposeHomeWorkResultVC::showVoiceControls() {
  // A kept voice shows its play and discard buttons and its length; otherwise the hint, and holding records.
  const bool kept = voiceNote_ && voiceNote_->state() == TeacherVoiceNote::State::Uploaded;
  const bool uploading = voiceNote_ && voiceNote_->state() == TeacherVoiceNote::State::Uploading;
  soundBtn_->setHidden(!kept);
  cancelBtn_->setHidden(!kept);
  duration_->setHidden(!kept);
  if (kept) duration_->setText(std::to_string(voiceNote_->seconds()) + "秒");
  remarkLabel_->setHidden(kept);
  remarkLabel_->setText(uploading ? kUploading : kVoiceHint);
  const auto& attached = remarkView_->gestureRecognizers();
  // Checks whether the recognizer is attached, so that repeated calls neither add it twice nor
  // remove it when it isn't there.
  const bool armed = std::find(attached.begin(), attached.end(), longPress_) != attached.end();
  if (!voiceNote_ && !armed) remarkView_->addGestureRecognizer(longPress_);
  if (voiceNote_ && armed) remarkView_->removeGestureRecognizer(longPress_);
}

// Runs one recording from press to release: begin on Began, moved while the finger slides, end on
// release or cancellation.
void SVKETDisposeHomeWorkResultVC::handleLongPress(ui::GestureRecognizer& press) {
  hidePickerAtOnce();
  using State = ui::GestureRecognizerState;
  // Recording is possible only in voice mode and only while no note exists; an earlier one has to
  // be discarded first.
  if (remarkType_ != "1" || voiceNote_) return;
  if (press.state() == State::Began) {
    // Stops playback first so that it doesn't end up in the recording.
    SVKECSXYY::shareSingleton()->audio_stop();
    if (!voiceRecorder_) voiceRecorder_ = TeacherVoiceRecorder::create();
    const auto seconds = static_cast<long long>(rt::Date::now().timeIntervalSince1970());
    voiceFile_ = TeacherVoiceNote::remarkFile(SVKECSXYY::shareSingleton()->userId, seconds);
    // Publishing is blocked while recording, because voiceNote_ doesn't exist yet and the check
    // for a running upload would miss it. The release below opens the button again.
    commitBtn_->setUserInteractionEnabled(false);
    voiceRecorder_->begin(view(), voiceFile_, press.locationInView(view()), dateView_->frame().origin.y);
    return;
  }
  if (!voiceRecorder_ || !voiceRecorder_->recording()) return;
  if (press.state() == State::Changed) return voiceRecorder_->moved(press.locationInView(view()));
  if (press.state() != State::Ended && press.state() != State::Cancelled) return;
  commitBtn_->setUserInteractionEnabled(true);
  std::weak_ptr<SVKETDisposeHomeWorkResultVC> weak = this->self<SVKETDisposeHomeWorkResultVC>();
  // Copied for the callback, since a later press gives voiceFile_ a new name.
  const auto file = voiceFile_;
  // Only a real release passes true; a cancelled press passes false. Whatever comes back, an
  // upload starts only for the outcome Kept, and a recording that is too short just shows a
  // message.
  voiceRecorder_->end(press.state() == State::Ended, [weak, file](TeacherVoiceRecorder::Outcome outcome, int seconds) {
    auto screen = weak.lock();
    if (!screen) return;
    if (outcome == TeacherVoiceRecorder::Outcome::TooShort) teacherAlert(TeacherVoiceRecorder::kTooShort, "确定");
    if (outcome != TeacherVoiceRecorder::Outcome::Kept) return;
    screen->voiceNote_ = TeacherVoiceNote::upload(file, seconds, [weak](const TeacherVoiceNote& note) {
      if (auto screen = weak.lock()) screen->voiceUploaded(note);
    });
    // Shows the uploading state straight away; voiceUploaded refreshes it when the result arrives.
    screen->showVoiceControls();
  });
}

// A failed upload drops the note completely, which lets showVoiceControls bring back the hint and
// the hold gesture for another try.
void SVKETDisposeHomeWorkResultVC::voiceUploaded(const TeacherVoiceNote& note) {
  if (note.state() == TeacherVoiceNote::State::Failed) {
    voiceNote_->discard();
    voiceNote_.reset();
    teacherAlert(kUploadFailed, "确定");
  }
  // In text mode the voice controls must stay out of sight, so the result is left for remark to
  // pick up on switching back.
  if (remarkType_ == "1") showVoiceControls();
}

void SVKETDisposeHomeWorkResultVC::playRemark() {
  auto session = SVKECSXYY::shareSingleton();
  if (!voiceNote_) return;
  // The session remembers which button is playing, so a second press on the same one stops the
  // voice instead of starting it over.
  if (session->playButton() == soundBtn_) {
    session->audio_stop();
    return;
  }
  auto bytes = rt::Files::readAll(voiceNote_->file());
  // The bytes are taken only after the read is known to have succeeded; a failed read and a failed
  // playback end in the same message.
  if (!bytes.ok() || !session->audio_Play(soundBtn_, ui::Image::named("KEsound_status_normal"), bytes.value())) {
    teacherAlert(kPlayFailed, "确定");
  }
}

void SVKETDisposeHomeWorkResultVC::discardRemark() {
  // Stops the sound before its note is discarded. With voiceNote_ empty, showVoiceControls then
  // returns to the hint and allows a new recording.
  SVKECSXYY::shareSingleton()->audio_stop();
  if (voiceNote_) voiceNote_->discard();
  voiceNote_.reset();
  showVoiceControls();
}
