/*
 * Runs the read-along step of setting homework, from loading a book's units to passing an encoded
 * choice to the result screen. The loader reports the units first, one unit's content is requested
 * next, and its words and paragraphs are turned into parallel lists of section titles and mode
 * rows that the table draws. Head rows open the picker with copies of the records, while mode rows
 * are switched on or off and carry an editable value. Switched-on rows are remembered as index
 * paths, which fit only the present sections and are cleared when the unit changes.
 */
#include "english/screens/teacher/SVKETDisposeHomeWorkDetailVC.h"

#include <algorithm>
#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/TeacherWizardSupport.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace read_along_step_detail {
namespace {

constexpr double kUnitBarHeight = 44;
// editingOffset counts 80 points for each row with its own literal, so a change here has to be
// made there too.
constexpr double kModeRowHeight = 80;
const ui::Color kBlueBorder = ui::Color::rgb255(28, 128, 255);
const ui::Color kGreyBorder = ui::Color::rgb255(186, 186, 186);

double screenHeight() { return ui::Screen::mainScreen().bounds().size.height; }

// The height a head row's title needs in the 15 pt font within 220 points.
double titleHeight(const std::string& title) {
  // The label is never added to a view; it serves only for measuring. Its font and width must
  // match those of the cell's head layout, or titles would wrap differently from the measured
  // result. Rounding up avoids cutting off a fraction of the last line.
  auto measure = ui::Label::create(ui::RectMake(0, 0, 220, 3000));
  measure->setFont(ui::Font::systemFont(15));
  measure->setNumberOfLines(0);
  measure->setText(title);
  return std::ceil(measure->sizeThatFits(ui::Size(220, 3000)).height);
}

}  // namespace
}  // namespace read_along_step_detail

namespace detail = read_along_step_detail;

void SVKETDisposeHomeWorkDetailVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETDisposeHomeWorkDetailVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  auto bar = EnglishTitleBar::create(bookName, EnglishTitleBar::Left::Back, width);
  titleLabel_ = bar->titleLabel();
  onTouchUpInside(bar->leftButton(), self, &SVKETDisposeHomeWorkDetailVC::goBack);
  view()->addSubview(bar);
  const double top = bar->frame().size.height;

  chapterView_ = ui::View::create(ui::RectMake(0, top, width, detail::kUnitBarHeight));
  chapterView_->setBackgroundColor(ui::Color::white(1));
  chapterTitle_ = ui::Label::create(ui::RectMake(10, 7, width - 50, 30));
  chapterTitle_->setFont(ui::Font::systemFont(15));
  chapterTitle_->setBackgroundColor(ui::Color::clear());
  chapterView_->addSubview(chapterTitle_);
  auto arrow = ui::ImageView::create(ui::Image::named("KEarrow_normal"));
  arrow->setFrame(ui::RectMake(width - 35, 10, 25, 25));
  chapterView_->addSubview(arrow);
  // The view keeps its recognisers and they keep these closures, so a strong pointer to the screen
  // would form a cycle that prevents its release.
  std::weak_ptr<SVKETDisposeHomeWorkDetailVC> weak = self;
  chapterView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->selectChapter();
      }));
  chapterView_->addGestureRecognizer(ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& press) {
        auto screen = weak.lock();
        if (!screen) return;
        // The press darkens the bar when it begins and opens the unit list when it ends or is
        // cancelled; states in between are ignored, so a held finger opens nothing yet.
        if (press.state() == ui::GestureRecognizerState::Began) {
          screen->chapterView_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
        } else if (press.state() == ui::GestureRecognizerState::Ended ||
                   press.state() == ui::GestureRecognizerState::Cancelled) {
          screen->selectChapter();
        }
      }));
  view()->addSubview(chapterView_);

  const double tableTop = top + detail::kUnitBarHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, tableTop, width, height - tableTop));
  tableView_->setBackgroundColor(ui::Color::clear());
  // The bottom bar covers 50 points, so an inset of 60 lets the last row scroll clear of it with
  // 10 to spare.
  tableView_->setContentInset(ui::EdgeInsets{0, 0, 60, 0});
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  // The bottom bar under the tip and the next button; the list scrolls beneath it.
  auto bottomBar = ui::View::create(ui::RectMake(0, height - 50, width, 50));
  bottomBar->setBackgroundColor(ui::Color::white(1));
  view()->addSubview(bottomBar);
  tipsLabel_ = ui::Label::create(ui::RectMake(10, height - 50, 190, 50));
  tipsLabel_->setText("已选练习方式");
  tipsLabel_->setFont(ui::Font::systemFont(14));
  tipsLabel_->setTextColor(ui::Color::rgb255(51, 51, 51));
  tipsLabel_->setHidden(true);
  view()->addSubview(tipsLabel_);
  nextButton_ = ui::Button::create(ui::RectMake(width - 110, height - 45, 100, 40));
  nextButton_->setTitle("下一步", ui::ControlStateNormal);
  nextButton_->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
  nextButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  onTouchUpInside(nextButton_, self, &SVKETDisposeHomeWorkDetailVC::pressNextBtn);
  view()->addSubview(nextButton_);

  // On a screen 320 points wide the badge, from 280 to 305, lies over the next button, from 210 to
  // 310. With interaction switched off, touches on the badge still reach the button.
  countView_ = SVKESCountView::create(ui::RectMake(280, height - (englishStatusShift() > 0 ? 35 : 55), 25, 25), 6);
  countView_->setHidden(true);
  countView_->setUserInteractionEnabled(false);
  view()->addSubview(countView_);

  myIndicatorView_ = ui::View::make<MyIndicatorView>(ui::RectMake(0, 0, 30, 30));
  myIndicatorView_->setCenter(view()->center());
  view()->addSubview(myIndicatorView_);
  // Spins from the start; endLoading stops it once the first load has finished or failed.
  myIndicatorView_->startAnimating();
  teacherStartMarquee(titleLabel_);

  // The units may have come before the view.
  if (!units_.empty()) chapterTitle_->setText(theSelectedUnitTitle_);
  // An existing loader means the units were requested before the view loaded, so a second request
  // is avoided.
  if (!loader_) requsetBookUnitByBookId();
}

void SVKETDisposeHomeWorkDetailVC::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Also runs on the first appearance. On a return from a pushed screen it whitens the unit bar
  // and redraws the rows from the current records.
  pickerWentBack();
}

void SVKETDisposeHomeWorkDetailVC::requsetBookUnitByBookId() {
  units_.clear();
  // The loader is created on the first call and reused afterwards. Its callback holds the screen
  // weakly, since the screen owns the loader, and a report that arrives after the screen is gone
  // is dropped.
  if (!loader_) {
    std::weak_ptr<SVKETDisposeHomeWorkDetailVC> weak = this->self<SVKETDisposeHomeWorkDetailVC>();
    loader_ = ReadAlongUnitLoader::create([weak](const ReadAlongUnitLoader::Report& report) {
      if (auto screen = weak.lock()) screen->loaded(report);
    });
  }
  loader_->requestUnits();
}

void SVKETDisposeHomeWorkDetailVC::requsetWordByBookId(long long unitId) {
  // Blocks touches on the whole view while a unit loads, so no row can be changed under content
  // about to be replaced; endLoading lifts the block. The loader must already exist when this is
  // called.
  if (isViewLoaded()) view()->setUserInteractionEnabled(false);
  loader_->requestUnit(unitId);
}

void SVKETDisposeHomeWorkDetailVC::endLoading() {
  if (!isViewLoaded()) return;
  myIndicatorView_->stopAnimating();
  view()->setUserInteractionEnabled(true);
}

// Each outcome that finishes the load ends in endLoading, directly or through showContent. Units
// is the exception: it starts the request for one unit's content, so the spinner keeps running.
void SVKETDisposeHomeWorkDetailVC::loaded(const ReadAlongUnitLoader::Report& report) {
  using Outcome = ReadAlongUnitLoader::Outcome;
  switch (report.outcome) {
    case Outcome::Refused:
      endLoading();
      return;
    case Outcome::Failed:
      endLoading();
      teacherAlert(report.error, "确定");
      return;
    case Outcome::NoUnits:
      endLoading();
      teacherAlert(kNoUnits, "OK");
      return;
    case Outcome::Units:
      units_ = report.units;
      // An id or title that is already set is kept, and only a blank one is taken from the first
      // unit. front() needs a non-empty list; a book without units has its own outcome above.
      if (theSelectedUnitId_.is_null()) theSelectedUnitId_ = units_.front().unitId;
      if (theSelectedUnitTitle_.empty()) theSelectedUnitTitle_ = units_.front().unitName;
      if (isViewLoaded()) chapterTitle_->setText(units_.front().unitName);
      requsetWordByBookId(rt::longLongValue(theSelectedUnitId_));
      return;
    case Outcome::Content:
      showContent(report.content);
      return;
  }
}

void SVKETDisposeHomeWorkDetailVC::showContent(ReadAlongUnitLoader::Content content) {
  words_ = std::move(content.words);
  paragraphs_ = std::move(content.paragraphs);
  // Each unit answers for itself: a unit without words shows no word section.
  hasWord_ = !words_.empty();
  // One paragraph with a segment is enough to show the paragraph sections. rebuildSections then
  // adds a section for each paragraph, even an empty one, so section order keeps following
  // paragraph order.
  hasParagragh_ = std::any_of(paragraphs_.begin(), paragraphs_.end(),
                              [](const ReadAlongUnitLoader::Paragraph& p) { return !p.segments.empty(); });
  // The old index paths would point at rows of other sections, so they go before the sections are
  // rebuilt and the badge is updated. Touches return last, when the table already shows the new
  // content.
  selectedCellArray_.clear();
  rebuildSections();
  updateCount();
  reloadTable();
  endLoading();
}

// Pushes to both lists in pairs, so one section number indexes both, with the words first. Words
// and two paragraphs give three sections of 2, 4 and 4 rows, head rows included. Values the
// teacher typed fall back to the defaults written here.
void SVKETDisposeHomeWorkDetailVC::rebuildSections() {
  sectionTitleArray_.clear();
  cellTiTleArray_.clear();
  if (hasWord_) {
    sectionTitleArray_.push_back(kWordSectionTitle);
    cellTiTleArray_.push_back({{"KEicon_01", "跟读单词", "3"}});
  }
  if (hasParagragh_) {
    for (const auto& paragraph : paragraphs_) {
      sectionTitleArray_.push_back(paragraph.title);
      cellTiTleArray_.push_back({{"KEicon_02", "逐句跟读", "1"}, {"KEicon_03", "独立跟读", "1"}, {"KEicon_04", "选段背诵", "60"}});
    }
  }
}

void SVKETDisposeHomeWorkDetailVC::reloadTable() {
  if (!isViewLoaded()) return;
  ui::Rect frame = tableView_->frame();
  // A unit with words alone gets a short table; otherwise it reaches the screen's bottom edge, as
  // in 568 - 108 = 460. The height is worked out anew each time, so moving on from a words-only
  // unit restores the full size.
  frame.size.height = hasWord_ && !hasParagragh_ ? 125 : detail::screenHeight() - frame.origin.y;
  tableView_->setFrame(frame);
  tableView_->reloadData();
  // Taken after the reload, when the content size fits the new rows. Editing adds room to this
  // figure and dismissEditing returns to it.
  tableViewHeight_ = tableView_->contentSize().height;
}

int SVKETDisposeHomeWorkDetailVC::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(sectionTitleArray_.size());
}

int SVKETDisposeHomeWorkDetailVC::numberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(cellTiTleArray_.size())) return 0;
  // The extra one is the head row, so mode rows start at 1 and their entry in the list is row - 1.
  return 1 + static_cast<int>(cellTiTleArray_[static_cast<size_t>(section)].size());
}

// No header takes up space, because each section's title is drawn by its row 0.
std::optional<double> SVKETDisposeHomeWorkDetailVC::heightForHeaderInSection(ui::TableView&, int) { return 0.0; }

std::optional<double> SVKETDisposeHomeWorkDetailVC::heightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
  if (indexPath.row > 0) return detail::kModeRowHeight;
  const double h = detail::titleHeight(sectionTitleArray_.at(static_cast<size_t>(indexPath.section)));
  // 18 points surround the title, and 48 is the same sum for the smallest title box of 30: a
  // measured 36 gives 54.
  return h > 30 ? h + 18 : 48.0;
}

std::string SVKETDisposeHomeWorkDetailVC::headDetail(int section) const {
  int chosen = 0;
  if (isWordSection(section)) {
    for (const auto& word : words_) chosen += word.isSelected ? 1 : 0;
    return "已选" + std::to_string(chosen) + "词";
  }
  const int paragraph = paragraphOf(section);
  // A section that matches no paragraph leaves the count at zero and shows "已选0段" instead of
  // reading past the list.
  if (paragraph >= 0 && paragraph < static_cast<int>(paragraphs_.size())) {
    for (const auto& segment : paragraphs_[static_cast<size_t>(paragraph)].segments) chosen += segment.isSelected ? 1 : 0;
  }
  return "已选" + std::to_string(chosen) + "段";
}

std::shared_ptr<ui::TableViewCell> SVKETDisposeHomeWorkDetailVC::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  const auto section = static_cast<size_t>(indexPath.section);
  if (indexPath.row == 0) {
    auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "TeacherHeaderCell");
    cell->setState(8);
    cell->layoutTheSubviews();
    const std::string& title = sectionTitleArray_.at(section);
    cell->titleLabel()->setNumberOfLines(3);
    cell->titleLabel()->setText(title);
    // Has to come after the layout, which gives the title a fixed height of 30; longer titles are
    // enlarged here to the height the row was sized for.
    cell->titleLabel()->setFrame(ui::RectMake(10, 10, 220, std::max(30.0, detail::titleHeight(title))));
    cell->imageViewForAccesory()->setImage(ui::Image::named("KEarrow_normal"));
    cell->detailLabel()->setText(headDetail(indexPath.section));
    return cell;
  }
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "TeacherparagraghCell");
  cell->setState(1);
  cell->layoutTheSubviews();
  const ModeRow& mode = cellTiTleArray_.at(section).at(static_cast<size_t>(indexPath.row - 1));
  const bool selected = std::find(selectedCellArray_.begin(), selectedCellArray_.end(), indexPath) != selectedCellArray_.end();
  cell->setFlag(selected);
  cell->updateAfterSelected();
  cell->imageViewForIcon()->setImage(ui::Image::named(mode.icon));
  cell->titleLabel()->setText(mode.title);
  // Row 3 occurs only in paragraph sections, where its value is a score to reach; the other rows
  // hold a number of repetitions.
  cell->detailLabel()->setText(indexPath.row == 3 ? "分达标" : "次");
  auto field = cell->textField();
  field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(this->self<SVKETDisposeHomeWorkDetailVC>()));
  field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
  field->setText(mode.value);
  // Packs the position into one number for the text field callbacks: section 2, row 3 becomes 23
  // and is split again with / 10 and % 10. This works as long as a section has fewer than ten
  // rows.
  field->setTag(indexPath.section * 10 + indexPath.row);
  field->setTextAlignment(ui::TextAlignment::Center);
  field->layer().setBorderWidth(1);
  field->layer().setBorderColor(selected ? detail::kBlueBorder : detail::kGreyBorder);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void SVKETDisposeHomeWorkDetailVC::dismissEditing() {
  if (auto field = editingTextField_.lock()) {
    // Takes back the extra room added when editing began. Giving up the keyboard then leads to
    // textFieldDidEndEditing, which stores the typed value, so callers that need the value call
    // this method first.
    tableView_->setContentSize(ui::Size(tableView_->frame().size.width, tableViewHeight_));
    field->resignFirstResponder();
  }
}

void SVKETDisposeHomeWorkDetailVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row == 0) {
    dismissEditing();
    openPicker(indexPath);
    return;
  }
  // While a field is being edited, a tap on a mode row only closes the keyboard and leaves the
  // row's selection alone.
  if (editingTextField_.lock()) {
    dismissEditing();
    return;
  }
  selectModeRow(indexPath);
}

// Works as a switch: the first tap adds the row at the end of the list, the second removes it. The
// list therefore follows the order of tapping, not the order on screen.
void SVKETDisposeHomeWorkDetailVC::selectModeRow(const ui::IndexPath& indexPath) {
  auto it = std::find(selectedCellArray_.begin(), selectedCellArray_.end(), indexPath);
  if (it == selectedCellArray_.end()) {
    selectedCellArray_.push_back(indexPath);
  } else {
    selectedCellArray_.erase(it);
  }
  updateCount();
  tableView_->reloadData();
}

void SVKETDisposeHomeWorkDetailVC::updateCount() {
  // The labels exist only once the view has loaded, while a unit's content may arrive earlier.
  if (!isViewLoaded()) return;
  const bool any = !selectedCellArray_.empty();
  tipsLabel_->setHidden(!any);
  countView_->setHidden(!any);
  if (any) countView_->updateTheMessageCount(static_cast<int>(selectedCellArray_.size()));
}

// Gives the picker copies of one section's records together with the head row's index path.
// Nothing changes here until the picker sends a list back with that path. A section that is
// neither the words nor an existing paragraph opens nothing.
void SVKETDisposeHomeWorkDetailVC::openPicker(const ui::IndexPath& headRow) {
  if (!hasWord_ && !hasParagragh_) return;
  const int paragraph = paragraphOf(headRow.section);
  const bool wordSection = isWordSection(headRow.section);
  if (!wordSection && (paragraph < 0 || paragraph >= static_cast<int>(paragraphs_.size()))) return;
  auto host = std::static_pointer_cast<ChapterOrWordHost>(this->self<SVKETDisposeHomeWorkDetailVC>());
  auto picker = ui::makeScreen(ChapterOrWordInputs::kChapterOrWord, [&](ChapterOrWordInputs& in) {
    in.preViewController = host;
    in.cellIndexPath = headRow;
    if (wordSection) {
      in.state = 2;
      in.titleString = "选择单词";
      in.words = words_;
    } else {
      in.state = 3;
      in.titleString = "选取段落";
      in.passages = paragraphs_[static_cast<size_t>(paragraph)].segments;
    }
  });
  auto navigation = navigationController();
  if (picker && navigation) navigation->pushViewController(picker, true);
}

void SVKETDisposeHomeWorkDetailVC::selectChapter() {
  // Stays grey while the list of units is open; pickerWentBack fades it to white again.
  chapterView_->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  auto host = std::static_pointer_cast<ChapterOrWordHost>(this->self<SVKETDisposeHomeWorkDetailVC>());
  auto picker = ui::makeScreen(ChapterOrWordInputs::kChapterOrWord, [&](ChapterOrWordInputs& in) {
    in.preViewController = host;
    in.state = 1;
    in.charpterTitle = chapterTitle_->text();
    // Ids and names are added in pairs, since the picker reads both with the same row number.
    for (const auto& unit : units_) {
      in.unitIds.push_back(unit.unitId);
      in.unitNames.push_back(unit.unitName);
    }
  });
  auto navigation = navigationController();
  if (picker && navigation) navigation->pushViewController(picker, true);
}

void SVKETDisposeHomeWorkDetailVC::chooseUnit(const rt::Json& unitId, const std::string& unitName) {
  theSelectedUnitId_ = unitId;
  theSelectedUnitTitle_ = unitName;
  chapterTitle_->setText(unitName);
  // Clears the mode rows at once instead of waiting for the new content, so the badge does not
  // count rows of the unit being left.
  selectedCellArray_.clear();
  updateCount();
  myIndicatorView_->startAnimating();
  requsetWordByBookId(rt::longLongValue(unitId));
}

void SVKETDisposeHomeWorkDetailVC::updateWords(const ui::IndexPath& indexPath, const std::vector<SVKETWord>& words) {
  // A path that no longer belongs to the word section leaves the words untouched; the table is
  // redrawn either way.
  if (isWordSection(indexPath.section)) words_ = words;
  tableView_->reloadData();
}

void SVKETDisposeHomeWorkDetailVC::updatePassages(const ui::IndexPath& indexPath,
                                                  const std::vector<SVKETParagragh>& passages) {
  const int paragraph = paragraphOf(indexPath.section);
  // The range check keeps a path that fits no present paragraph from writing outside the list.
  if (paragraph >= 0 && paragraph < static_cast<int>(paragraphs_.size()))
    paragraphs_[static_cast<size_t>(paragraph)].segments = passages;
  tableView_->reloadData();
}

void SVKETDisposeHomeWorkDetailVC::pickerWentBack() {
  if (!isViewLoaded()) return;
  ui::View::animateWithDuration(0.25, [this] { chapterView_->setBackgroundColor(ui::Color::white(1)); });
  tableView_->reloadData();
}

// Works out how far to scroll so that the edited row shows above the keyboard, or returns nothing
// if the table can stay put. Here wordSection tells whether the unit has words at all, not whether
// the edited section is the word one.
std::optional<double> SVKETDisposeHomeWorkDetailVC::editingOffset(int sections, bool wordSection, bool paragraphs,
                                                                  int section, int row, double screenHeight) {
  // The figures are based on a height of 568; a screen of 480 adds 88, a taller one lowers the
  // offset. A single paragraph section edited in row 3 thus scrolls to 50 or 138.
  const double shift = 568 - screenHeight;
  if (sections == 1) {
    if (paragraphs && !wordSection && row == 3) return shift + 50;
    return std::nullopt;
  }
  if (section == 0) {
    if (!wordSection && row == 3) return 80.0 * row - 110 + shift;
    return std::nullopt;
  }
  // With words present, section 1, row 2 gives 160 + 0 + 10 = 170 before the shift. Without words
  // the same position follows a full paragraph section and gives 160 + 200 + 10 = 370.
  if (wordSection) return 80.0 * row + 300.0 * (section - 1) + 10 + shift;
  return 80.0 * row + 200.0 * section + 10 + shift;
}

void SVKETDisposeHomeWorkDetailVC::textFieldDidBeginEditing(ui::TextField& field) {
  editingTextField_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
  // The additional 250 points let the lowest rows scroll up above the keyboard; without them the
  // content would end too early for the offsets below.
  tableView_->setContentSize(ui::Size(tableView_->frame().size.width, tableViewHeight_ + 250));
  const auto offset = editingOffset(static_cast<int>(sectionTitleArray_.size()), hasWord_, hasParagragh_,
                                    static_cast<int>(field.tag() / 10), static_cast<int>(field.tag() % 10),
                                    detail::screenHeight());
  if (offset) ui::View::animateWithDuration(0.25, [this, y = *offset] { tableView_->setContentOffset(ui::Point(0, y)); });
}

bool SVKETDisposeHomeWorkDetailVC::textField(ui::TextField& field, rt::Range range, const std::string& replacement) {
  // Row 3 holds a score, so checkEdit is told to judge it as one. Its verdict decides whether the
  // typed change goes in, and its message, if there is one, is shown.
  const bool score = field.tag() % 10 == 3;
  const auto verdict = ReadAlongSelection::checkEdit(field.text(), range.location, range.length, replacement, score);
  if (!verdict.alert.empty()) teacherAlert(verdict.alert, "确定");
  return verdict.accepted;
}

void SVKETDisposeHomeWorkDetailVC::textFieldDidEndEditing(ui::TextField& field) {
  const int section = static_cast<int>(field.tag() / 10);
  const int row = static_cast<int>(field.tag() % 10);
  // The tag may name a section that has gone since editing began, and row 0 would make row - 1
  // wrap around; such values are dropped. Otherwise the text goes into the mode row, from which
  // the next reload fills a new cell.
  if (section < static_cast<int>(cellTiTleArray_.size()) && row >= 1 &&
      row <= static_cast<int>(cellTiTleArray_[static_cast<size_t>(section)].size())) {
    cellTiTleArray_[static_cast<size_t>(section)][static_cast<size_t>(row - 1)].value = field.text();
  }
  editingTextField_.reset();
  ui::View::animateWithDuration(0.25, [this] { chapterView_->setBackgroundColor(ui::Color::white(1)); });
}

bool SVKETDisposeHomeWorkDetailVC::textFieldShouldReturn(ui::TextField&) {
  dismissEditing();
  return true;
}

// Takes a snapshot of the records and the switched-on rows with their values. Row 0 never enters
// the selection, because a tap on it opens the picker, so row - 1 stays valid. The at() calls rely
// on the selection being cleared whenever the sections are rebuilt.
ReadAlongChoice SVKETDisposeHomeWorkDetailVC::choice() const {
  ReadAlongChoice choice;
  choice.wordSection = hasWord_;
  choice.words = words_;
  for (const auto& paragraph : paragraphs_) choice.paragraphs.push_back(paragraph.segments);
  for (const auto& path : selectedCellArray_) {
    const auto& rows = cellTiTleArray_.at(static_cast<size_t>(path.section));
    choice.selectedRows.push_back({path.section, path.row, rows.at(static_cast<size_t>(path.row - 1)).value});
  }
  return choice;
}

ReadAlongEncoding SVKETDisposeHomeWorkDetailVC::encoding() const { return ReadAlongSelection::encode(choice()); }

void SVKETDisposeHomeWorkDetailVC::pressNextBtn() {
  // Comes first so that a value still being typed is stored before the snapshot is taken.
  dismissEditing();
  const ReadAlongChoice chosen = choice();
  // One snapshot serves both the check and the encoding, so what is passed on is exactly what was
  // checked. A problem is shown as a message and the step stays open.
  if (auto problem = ReadAlongSelection::checkChoice(chosen)) {
    teacherAlert(*problem, "OK");
    return;
  }
  const ReadAlongEncoding encoded = ReadAlongSelection::encode(chosen);
  auto result = ui::makeScreen(HomeworkResultInputs::kHomeworkResult, [&](HomeworkResultInputs& in) {
    in.state = 1;
    in.titleString = titleLabel_->text();
    // The id is kept as the JSON value it arrived as; a string is used unchanged and another type
    // is converted to text.
    in.unitId = theSelectedUnitId_.is_string() ? theSelectedUnitId_.get<std::string>() : rt::stringValue(theSelectedUnitId_);
    in.unitTitle = theSelectedUnitTitle_;
    in.selection = encoded;
  });
  auto navigation = navigationController();
  if (result && navigation) navigation->pushViewController(result, true);
}

void SVKETDisposeHomeWorkDetailVC::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
