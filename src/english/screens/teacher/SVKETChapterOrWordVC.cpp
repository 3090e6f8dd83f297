/*
 * Presents units, words or passages as a list and reports the outcome to the screen that opened
 * it. The inputs, above all the state, must be filled before the view loads, because the title,
 * the tool strip and the table's position are decided once at that point. Taps and the two bulk
 * buttons change only the selection flags in this screen's own lists and reload the table; the
 * host learns of them when a whole list is handed back. Choosing a unit skips that path and goes
 * to the host directly.
 */
#include "english/screens/teacher/SVKETChapterOrWordVC.h"

#include <algorithm>

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/TeacherWizardSupport.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {
constexpr double kToolHeight = 40;
}  // namespace

void SVKETChapterOrWordVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETChapterOrWordVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  view()->setFrame(ui::RectMake(0, 0, width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::white(1));

  const char* title = state == 1 ? "选取单元" : state == 2 ? "选择单词" : "选择段落";
  auto bar = EnglishTitleBar::create(title, EnglishTitleBar::Left::Back, width);
  titleLabel_ = bar->titleLabel();
  onTouchUpInside(bar->leftButton(), self, &SVKETChapterOrWordVC::goBack);
  const double top = bar->frame().size.height;
  // Placed from the bar's lower edge, so the button stays flush with the bottom right corner
  // whatever the bar's height.
  saveBtn_ = ui::Button::create(ui::RectMake(width - 44, top - 44, 44, 44));
  saveBtn_->setImage(ui::Image::named("KEdone-normal"), ui::ControlStateNormal);
  onTouchUpInside(saveBtn_, self, &SVKETChapterOrWordVC::saveSelection);
  bar->addSubview(saveBtn_);
  view()->addSubview(bar);

  auto tools = ui::View::create(ui::RectMake(0, top, width, kToolHeight));
  tools->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  selectAllBtn_ = ui::Button::create(ui::RectMake(10, 5, 80, 30));
  selectAllBtn_->setTitle("全选", ui::ControlStateNormal);
  selectAllBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(selectAllBtn_, self, &SVKETChapterOrWordVC::selectAll);
  notSelectAllBtn_ = ui::Button::create(ui::RectMake(100, 5, 80, 30));
  notSelectAllBtn_->setTitle("全不选", ui::ControlStateNormal);
  notSelectAllBtn_->setTitleColor(ui::Color::rgb255(28, 128, 255), ui::ControlStateNormal);
  onTouchUpInside(notSelectAllBtn_, self, &SVKETChapterOrWordVC::notSelectAll);
  tools->addSubview(selectAllBtn_);
  tools->addSubview(notSelectAllBtn_);
  view()->addSubview(tools);

  const bool units = state == 1;
  // The strip and the save button are built in every state and merely hidden for units, so their
  // accessors return real views once the view has loaded.
  tools->setHidden(units);
  saveBtn_->setHidden(units);
  // Without the strip the table moves up to the bar: with a bar of 64 points it starts at 64 for
  // units and at 104 for words or passages.
  const double tableTop = units ? top : top + kToolHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, tableTop, width, bounds.size.height - tableTop));
  tableView_->setContentInset(ui::EdgeInsets{0, 0, units ? 0.0 : 50.0, 0});
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  teacherStartMarquee(titleLabel_);
}

int SVKETChapterOrWordVC::numberOfRowsInSection(ui::TableView&, int) {
  // Ids and names are parallel lists read with the same row number. Taking the shorter length
  // keeps both at() calls in range: 5 ids with 4 names give 4 rows.
  if (state == 1) return static_cast<int>(std::min(unitIds.size(), unitNames.size()));
  return static_cast<int>(state == 2 ? words.size() : passages.size());
}

// Joins the pieces without adding a separator and then drops each '|': "Good| " and "day" become
// "Good day". Removing single bytes cannot split a character in UTF-8, where that byte never
// occurs inside a longer sequence.
std::string SVKETChapterOrWordVC::passageText(const SVKETParagragh& passage) const {
  std::string text;
  for (const auto& piece : passage.content) text += piece;
  text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
  return text;
}

std::shared_ptr<ui::TableViewCell> SVKETChapterOrWordVC::cellForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (state == 1) {
    auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "unitCell");
    cell->setState(9);
    cell->layoutTheSubviews();
    // The line is added on top of the finished layout and takes the point from 41 to 42 of the
    // 43-point row.
    auto line = ui::View::create(ui::RectMake(0, 41, cell->frame().size.width, 1));
    line->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
    cell->addSubview(line);
    cell->titleLabel()->setNumberOfLines(0);
    cell->titleLabel()->setText(unitNames.at(row));
    // The current unit is recognised by name, not by id, so units sharing that name would all be
    // marked.
    const bool current = unitNames.at(row) == charpterTitle;
    cell->imageViewForSelect()->setImage(current ? ui::Image::named("KEicon-right") : nullptr);
    cell->contentView()->setBackgroundColor(ui::Color::white(1));
    return cell;
  }
  // Each call makes its own cell instead of reusing an old one, so the separator that layouts 2
  // and 7 add does not pile up while the list scrolls or reloads.
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "wordCell");
  bool selected = false;
  if (state == 2) {
    cell->setState(7);
    cell->titleLabel()->setText(words.at(row).wordName);
    selected = words.at(row).isSelected;
  } else {
    cell->setState(2);
    cell->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    cell->titleLabel()->setText(passageText(passages.at(row)));
    selected = passages.at(row).isSelected;
  }
  // Runs after the text is set, because layout 2 measures the title to find the cell's height.
  cell->layoutTheSubviews();
  cell->setFlag(selected);
  cell->imageViewForSelect()->setImage(ui::Image::named(selected ? SVKETCell::kSelectedImage : SVKETCell::kNormalImage));
  // Has to follow the layout: layout 7 paints the content view grey, and this white replaces it.
  cell->contentView()->setBackgroundColor(ui::Color::white(1));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

std::optional<double> SVKETChapterOrWordVC::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  if (state != 3) return 43.0;
  // Builds a complete cell just to read its measured height, then adds the 10 points that hold the
  // separator: a measured 77 gives a row of 87. Each height query for a passage therefore costs a
  // text layout.
  return cellForRowAtIndexPath(tableView, indexPath)->frame().size.height + 10;
}

void SVKETChapterOrWordVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (state == 1) {
    // The host is locked before the pop, so it stays alive until chooseUnit has run. No
    // pickerWentBack is needed on this path, since the step runs it itself when it is about to
    // appear.
    auto host = preViewController.lock();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (host) host->chooseUnit(unitIds.at(row), unitNames.at(row));
    return;
  }
  // Only this screen's copy changes; the reload redraws the marks from it.
  if (state == 2) words.at(row).isSelected = !words.at(row).isSelected;
  if (state == 3) passages.at(row).isSelected = !passages.at(row).isSelected;
  tableView.reloadData();
}

// Both lists are set without looking at the state. The step fills just the one that belongs to the
// state, so the other loop has nothing to do. The table must exist, hence the view must be loaded.
void SVKETChapterOrWordVC::setAll(bool selected) {
  for (auto& word : words) word.isSelected = selected;
  for (auto& passage : passages) passage.isSelected = selected;
  tableView_->reloadData();
}

void SVKETChapterOrWordVC::selectAll() { setAll(true); }

void SVKETChapterOrWordVC::notSelectAll() { setAll(false); }

int SVKETChapterOrWordVC::selectedCount() const {
  if (state == 2) return static_cast<int>(std::count_if(words.begin(), words.end(), [](const SVKETWord& w) { return w.isSelected; }));
  if (state == 3)
    return static_cast<int>(
        std::count_if(passages.begin(), passages.end(), [](const SVKETParagragh& p) { return p.isSelected; }));
  return 0;
}

// Passes the entire list, unselected records included, along with the index path received at
// opening, by which the host finds the section to replace. If the host is gone, nothing happens.
void SVKETChapterOrWordVC::handBack() {
  auto host = preViewController.lock();
  if (!host) return;
  if (state == 2) host->updateWords(cellIndexPath, words);
  if (state == 3) host->updatePassages(cellIndexPath, passages);
}

void SVKETChapterOrWordVC::saveSelection() {
  if (state != 2 && state != 3) return;
  // An empty choice keeps the picker open with a message, so saving never hands back a list
  // without a selected record.
  if (selectedCount() == 0) {
    teacherAlert(state == 2 ? "请选取单词" : "请选取段落", "OK");
    return;
  }
  // Handed back before the pop, so the host already holds the new flags when it is about to appear
  // and reloads.
  handBack();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVKETChapterOrWordVC::goBack() {
  if (state == 1) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (auto host = preViewController.lock()) host->pickerWentBack();
    return;
  }
  // "确定" is passed ahead of "取消", and the handler below takes index 0 as the confirmation;
  // swapping the two titles would reverse the answer.
  auto alert = ui::AlertView::create("提示", kBackQuestion,
                                     std::static_pointer_cast<ui::AlertViewDelegate>(this->self<SVKETChapterOrWordVC>()),
                                     "确定", {"取消"});
  alert->setTag(kBackAlertTag);
  alert->show();
}

void SVKETChapterOrWordVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  if (alert.tag() != kBackAlertTag || buttonIndex != 0) return;
  // Must precede handBack, which sends the flags as they stand. Earlier choices are not restored:
  // if 3 of 10 words were selected when the picker opened, a confirmed back returns all 10
  // selected.
  setAll(true);
  auto host = preViewController.lock();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  handBack();
  if (host) host->pickerWentBack();
}
