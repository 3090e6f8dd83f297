/*
 * Lets the teacher tick papers or texts of one book and carries them to the class choice.
 * PaperListLoader delivers the list to loaded, which rebuilds the section headers and reloads the
 * table. The list is cut into groups of ten, and each header's isSelected says whether its group
 * is open. Ticks are kept apart from the cells as index paths in indexPathArray_, so they outlive
 * reloads but mean something only for the list they were made on. pressNextBtn turns them into
 * JSON for the next screen.
 */
#include "english/screens/teacher/SVKETTestVC.h"

#include <algorithm>
#include <cmath>

#include "common/base/ControlActions.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/TeacherWizardSupport.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace paper_picker_detail {
namespace {

// Papers per section. Paper index = kGroup * section + row wherever a row is looked up, so section
// 2, row 1 is papers_[21].
constexpr int kGroup = 10;
// Used for the header frames, for the table's header height and for the scroll offset in
// tapTheHeadView; the three must agree.
constexpr double kHeaderHeight = 43;
constexpr double kListBarHeight = 40;

// Turns an id of any JSON type into plain text: the string "42" and the integer 42 both give 42,
// null gives an empty string. Strings are taken out directly because dump would keep their quotes.
std::string text(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace
}  // namespace paper_picker_detail

namespace ppd = paper_picker_detail;

void SVKETTestVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKETTestVC>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  view()->setFrame(ui::RectMake(0, 0, width, height));
  view()->setBackgroundColor(ui::Color::white(1));

  auto bar = EnglishTitleBar::create(bookName, EnglishTitleBar::Left::Back, width);
  titleLabel_ = bar->titleLabel();
  onTouchUpInside(bar->leftButton(), self, &SVKETTestVC::goBack);
  view()->addSubview(bar);
  // y runs down the screen as parts are added. Below a bar of 64 the two buttons start at 64, the
  // line at 104 and the table at 129.
  double y = bar->frame().size.height;

  testBtn_ = ui::Button::create(ui::RectMake(0, y, width / 2, ppd::kListBarHeight));
  testBtn_->setTitle("试卷", ui::ControlStateNormal);
  onTouchUpInside(testBtn_, self, &SVKETTestVC::pressTestBtn);
  textBtn_ = ui::Button::create(ui::RectMake(width / 2, y, width / 2, ppd::kListBarHeight));
  textBtn_->setTitle("课文", ui::ControlStateNormal);
  onTouchUpInside(textBtn_, self, &SVKETTestVC::pressTextBtn);
  for (const auto& button : {testBtn_, textBtn_}) {
    button->setTitleColor(ui::Color::rgb255(51, 51, 51), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::white(1));
    view()->addSubview(button);
  }
  arrowImageView_ = ui::ImageView::create(ui::Image::named("KEicon_cur"));
  view()->addSubview(arrowImageView_);
  placeMarker(testBtn_);
  y += ppd::kListBarHeight;
  auto lineImage = ui::View::create(ui::RectMake(0, y, width, 1));
  lineImage->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  view()->addSubview(lineImage);

  detailLabel_ = ui::Label::create(ui::RectMake(10, y + 1, width - 20, 24));
  detailLabel_->setFont(ui::Font::systemFont(12));
  detailLabel_->setNumberOfLines(0);
  detailLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
  detailLabel_->setText(kDetailText);
  view()->addSubview(detailLabel_);
  y += 25;

  tableView_ = ui::TableView::create(ui::RectMake(0, y, width, height - y));
  // The bottom bar covers the last 50 of the table, so an inset of 62 lets the last row scroll
  // clear of it with 12 to spare.
  tableView_->setContentInset(ui::EdgeInsets{0, 0, 62, 0});
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  // The bottom bar under the tip and the next button; the list scrolls beneath it.
  auto bottomBar = ui::View::create(ui::RectMake(0, height - 50, width, 50));
  bottomBar->setBackgroundColor(ui::Color::white(1));
  view()->addSubview(bottomBar);
  // Added to the view after the bar, like the next button and the badge, so that the bar does not
  // cover them.
  tipLabel_ = ui::Label::create(ui::RectMake(10, height - 50, 190, 50));
  tipLabel_->setText("已选试卷");
  tipLabel_->setFont(ui::Font::systemFont(14));
  tipLabel_->setHidden(true);
  view()->addSubview(tipLabel_);
  nextButton_ = ui::Button::create(ui::RectMake(width - 110, height - 45, 100, 40));
  nextButton_->setTitle("下一步", ui::ControlStateNormal);
  nextButton_->setBackgroundColor(ui::Color::rgb255(28, 128, 255));
  nextButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  onTouchUpInside(nextButton_, self, &SVKETTestVC::pressNextBtn);
  view()->addSubview(nextButton_);
  // On a 320 by 568 screen with a status shift the badge spans y 500 to 530 and overlaps the next
  // button, which starts at 523. With its touches off, taps there still reach the button.
  countView_ = SVKESCountView::create(ui::RectMake(280, height - 58 + (englishStatusShift() > 0 ? 20 : 0) - 30, 30, 30), 0);
  countView_->setHidden(true);
  countView_->setUserInteractionEnabled(false);
  view()->addSubview(countView_);

  myIndicatorView_ = ui::View::make<MyIndicatorView>(ui::RectMake(0, 0, 30, 30));
  myIndicatorView_->setCenter(view()->center());
  view()->addSubview(myIndicatorView_);
  teacherStartMarquee(titleLabel_);
  // Comes last because the request starts the spinner only if it already exists. Type 2 is also
  // what pressTestBtn asks for, in line with the marker placed under testBtn_ above.
  requsetBookUnitByBookId(SVKECSXYY::shareSingleton()->bookId, 2);
}

// Centres the 12 by 6 marker on the button's bottom edge, inside its frame. With a width of 320
// its x is 74 under the left button and 234 under the right one.
void SVKETTestVC::placeMarker(const std::shared_ptr<ui::Button>& button) {
  const ui::Rect frame = button->frame();
  arrowImageView_->setFrame(ui::RectMake(frame.origin.x + frame.size.width / 2 - 6,
                                         frame.origin.y + frame.size.height - 6, 12, 6));
}

void SVKETTestVC::requsetBookUnitByBookId(long long bookId, int type) {
  // One loader serves all requests of this screen. It belongs to the screen, so its callback holds
  // the screen weakly to avoid a cycle of ownership.
  if (!loader_) {
    std::weak_ptr<SVKETTestVC> weak = this->self<SVKETTestVC>();
    loader_ = PaperListLoader::create([weak](const PaperListLoader::Report& report) {
      if (auto screen = weak.lock()) screen->loaded(report);
    });
  }
  if (myIndicatorView_) myIndicatorView_->startAnimating();
  loader_->request(bookId, type);
}

void SVKETTestVC::loaded(const PaperListLoader::Report& report) {
  // The spinner stops for every outcome, before the cases are told apart. Both failure cases
  // return with papers_ and the headers as they were.
  if (myIndicatorView_) myIndicatorView_->stopAnimating();
  switch (report.outcome) {
    case PaperListLoader::Outcome::Unreachable:
      teacherAlert("网络不可用", "OK");
      return;
    case PaperListLoader::Outcome::Failed:
      teacherAlert(report.error, "确定");
      return;
    case PaperListLoader::Outcome::Papers:
      papers_ = report.papers;
      // Headers come before the reload, because the table's row heights and header views are read
      // from headViewArray_.
      updateTheHeadView();
      if (tableView_) tableView_->reloadData();
      return;
  }
}

// Builds new headers for the current papers, so any earlier open state is dropped and the first
// group starts open. With 23 papers s is 2 and the titles run 1-10, 11-20 and 21-23.
void SVKETTestVC::updateTheHeadView() {
  headViewArray_.clear();
  const int n = static_cast<int>(papers_.size());
  const int s = n / ppd::kGroup;
  auto delegate = std::static_pointer_cast<TapTheHeadViewDelegate>(this->self<SVKETTestVC>());
  for (int i = 0; i <= s; ++i) {
    auto header = ui::View::make<SVKETHeadView>(ui::RectMake(0, 0, 320, ppd::kHeaderHeight));
    header->delegate = delegate;
    header->section = i;
    // The state has to be set before the layout, which places nothing for state 0.
    header->setState(1);
    header->layoutTheSubviews();
    header->imageViewForAccesory()->setImage(ui::Image::named("KEarrow_normal"));
    // A full group ends at the next multiple of ten; the last one ends at the number of papers, 20
    // + 3 = 23 in the example.
    const int last = i < s ? ppd::kGroup * i + ppd::kGroup : ppd::kGroup * s + n % ppd::kGroup;
    header->titleLabel()->setText("第" + std::to_string(ppd::kGroup * i + 1) + "-" + std::to_string(last) + "套");
    header->isSelected = i == 0;
    // The arrow turned by 90 degrees marks an open group, the untransformed one a closed group.
    header->imageViewForAccesory()->setTransform(i == 0 ? ui::AffineTransform::makeRotation(M_PI / 2)
                                                        : ui::AffineTransform());
    headViewArray_.push_back(header);
  }
}

// A section without a header counts as closed, so the bounds test also covers the time before the
// first list arrives.
bool SVKETTestVC::isOpen(int section) const {
  return section >= 0 && section < static_cast<int>(headViewArray_.size()) &&
         headViewArray_[static_cast<size_t>(section)]->isSelected;
}

int SVKETTestVC::numberOfSectionsInTableView(ui::TableView&) {
  const int n = static_cast<int>(papers_.size());
  // Rounds up: 20 papers make 2 sections, 23 make 3, none make 0.
  return n / ppd::kGroup + (n % ppd::kGroup ? 1 : 0);
}

int SVKETTestVC::numberOfRowsInSection(ui::TableView&, int section) {
  const int n = static_cast<int>(papers_.size());
  // Closed groups report their rows too and are folded by height 0, so index paths do not depend
  // on what is open. For 23 papers section 0 gives 23 clamped to 10, section 2 gives 3.
  return std::clamp(n - section * ppd::kGroup, 0, ppd::kGroup);
}

// Measures the text in a throwaway label as wide as the cell's title, 250. The text's height is
// capped at 100 and rounded up before the extra height is added: 33.4 with 30 extra gives 64, and
// 130 is the most a row can get.
double SVKETTestVC::validateTheHeightWithText(const std::string& text, const ui::Font& font, double height) {
  auto measure = ui::Label::create(ui::RectMake(0, 0, 250, 100));
  measure->setFont(font);
  measure->setNumberOfLines(0);
  measure->setText(text);
  return std::ceil(std::min(100.0, measure->sizeThatFits(ui::Size(250, 100)).height)) + height;
}

double SVKETTestVC::rowHeight(const ui::IndexPath& indexPath) const {
  // This zero is what folds a closed group; cellForRowAtIndexPath tests for the same zero to hide
  // the cell.
  if (!isOpen(indexPath.section)) return 0;
  const auto& paper = papers_.at(static_cast<size_t>(ppd::kGroup * indexPath.section + indexPath.row));
  return validateTheHeightWithText(paper.name, ui::Font::systemFont(14), 30);
}

std::optional<double> SVKETTestVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return rowHeight(indexPath);
}

std::optional<double> SVKETTestVC::heightForHeaderInSection(ui::TableView&, int) { return ppd::kHeaderHeight; }

std::shared_ptr<ui::View> SVKETTestVC::viewForHeaderInSection(ui::TableView&, int section) {
  // Before a list has loaded there are no headers, hence the null.
  if (section < 0 || section >= static_cast<int>(headViewArray_.size())) return nullptr;
  return headViewArray_[static_cast<size_t>(section)];
}

std::shared_ptr<ui::TableViewCell> SVKETTestVC::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::make<SVKETCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setState(6);
  cell->layoutTheSubviews();
  const double h = rowHeight(indexPath);
  // The cell is new each time, so its tick is taken from indexPathArray_; this is how ticks return
  // after a group is closed and opened again.
  const bool ticked = std::find(indexPathArray_.begin(), indexPathArray_.end(), indexPath) != indexPathArray_.end();
  cell->setFlag(ticked);
  cell->updateAfterSelected();
  cell->titleLabel()->setFont(ui::Font::systemFont(14));
  cell->titleLabel()->setTextColor(ui::Color::rgb255(51, 51, 51));
  cell->titleLabel()->setNumberOfLines(0);
  cell->titleLabel()->setText(papers_.at(static_cast<size_t>(ppd::kGroup * indexPath.section + indexPath.row)).name);
  // Set after layoutTheSubviews so that the row's own height decides: the title fills it, and the
  // 20 high tick image sits in its middle.
  cell->titleLabel()->setFrame(ui::RectMake(55, 0, 250, h));
  cell->imageViewForSelect()->setFrame(ui::RectMake(20, h / 2 - 10, 20, 20));
  // The lower bound keeps y from becoming -1 in a folded row.
  auto line = ui::View::create(ui::RectMake(0, std::max(0.0, h - 1), 320, 1));
  line->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
  cell->contentView()->addSubview(line);
  cell->contentView()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  cell->setBackgroundColor(ui::Color::rgb255(236, 236, 236));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A collapsed group's rows are hidden with their parts.
  cell->setHidden(h == 0);
  cell->titleLabel()->setHidden(h == 0);
  cell->imageViewForSelect()->setHidden(h == 0);
  line->setHidden(h == 0);
  return cell;
}

// Toggles the tick of one paper. New ticks go to the end of the array, so getTheTest lists the
// papers in the order they were ticked.
void SVKETTestVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  auto it = std::find(indexPathArray_.begin(), indexPathArray_.end(), indexPath);
  if (it == indexPathArray_.end()) {
    indexPathArray_.push_back(indexPath);
  } else {
    indexPathArray_.erase(it);
  }
  if (auto cell = std::dynamic_pointer_cast<SVKETCell>(tableView.cellForRowAtIndexPath(indexPath))) {
    cell->setFlag(it == indexPathArray_.end());
    cell->updateAfterSelected();
  }
  updateCount();
}

// The tip and the badge show only while something is ticked; ticks in closed groups count as well.
void SVKETTestVC::updateCount() {
  const int m = static_cast<int>(indexPathArray_.size());
  tipLabel_->setHidden(m == 0);
  countView_->setHidden(m == 0);
  countView_->updateTheMessageCount(m);
}

// Keeps at most one group open: the tapped header flips and all others close, so tapping the open
// one closes everything. Ticks are not touched.
void SVKETTestVC::tapTheHeadView(SVKETHeadView& tapped) {
  for (const auto& header : headViewArray_) {
    header->isSelected = header.get() == &tapped ? !header->isSelected : false;
    const bool open = header->isSelected;
    auto arrow = header->imageViewForAccesory();
    ui::View::animateWithDuration(0.1, [arrow, open] {
      arrow->setTransform(open ? ui::AffineTransform::makeRotation(M_PI / 2) : ui::AffineTransform());
    });
  }
  tableView_->reloadData();
  // The list shrinks when a group closes: show the tapped group's header, or the top.
  const double y = tapped.isSelected ? tapped.section * ppd::kHeaderHeight : 0;
  tableView_->setContentOffset(ui::Point(0, y));
}

void SVKETTestVC::switchList(const std::shared_ptr<ui::Button>& button, int type, int status) {
  ui::View::animateWithDuration(0.25, [this, button] { placeMarker(button); });
  // The stored index paths point into the list being left and would pick unrelated papers in the
  // next one.
  indexPathArray_.clear();
  detailLabel_->setText(kDetailText);
  requsetBookUnitByBookId(SVKECSXYY::shareSingleton()->bookId, type);
  // The same display that updateCount gives for an empty selection.
  tipLabel_->setHidden(true);
  countView_->setHidden(true);
  countView_->updateTheMessageCount(0);
  status_ = status;
}

void SVKETTestVC::pressTextBtn() {
  // Acts only while the other list is shown, so tapping the current one neither reloads it nor
  // loses the ticks. Type and status number the lists in opposite ways: texts are type 1 and
  // status 2, papers type 2 and status 1.
  if (status_ == 1) switchList(textBtn_, 1, 2);
}

void SVKETTestVC::pressTestBtn() {
  if (status_ == 2) switchList(testBtn_, 2, 1);
}

// Builds one object per tick with the book's id and name and the paper's id and name. Both ids are
// written as strings, the paper's through text whatever JSON type it came in.
rt::Json SVKETTestVC::getTheTest() const {
  rt::Json testArray = rt::Json::array();
  const std::string bookId = std::to_string(SVKECSXYY::shareSingleton()->bookId);
  for (const auto& path : indexPathArray_) {
    const size_t index = static_cast<size_t>(ppd::kGroup * path.section + path.row);
    // An index path beyond the current papers is left out instead of reading past the end.
    if (index >= papers_.size()) continue;
    testArray.push_back({{"m_Item1", bookId},
                         {"m_Item2", bookName},
                         {"m_Item3", ppd::text(papers_[index].id)},
                         {"m_Item4", papers_[index].name}});
  }
  return testArray;
}

void SVKETTestVC::pressNextBtn() {
  if (indexPathArray_.empty()) {
    teacherAlert("未选中章节", "OK");
    return;
  }
  const rt::Json testArray = getTheTest();
  // The next screen is made by name and may not be available; it is pushed only if both it and a
  // navigation controller exist.
  auto result = ui::makeScreen(HomeworkResultInputs::kHomeworkResult, [&](HomeworkResultInputs& in) {
    in.state = 2;
    in.titleString = "选择班级";
    in.bookName = bookName;
    in.testArray = testArray;
  });
  auto navigation = navigationController();
  if (result && navigation) navigation->pushViewController(result, true);
}

void SVKETTestVC::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
