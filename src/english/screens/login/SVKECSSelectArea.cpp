/*
 * Shows the cities in sections with a letter index, lays search results over them in a second
 * table, and turns a chosen city into a school request. Both tables share this object as data
 * source and delegate, so the callbacks compare the table they are given with tableView_ to tell
 * which rows are meant. A tap lowers enableRequest_ and puts up a spinner; the manager's reply
 * comes back through schoolsArrived, which undoes both and then alerts, pushes the school list or
 * pushes the apply page. The footer label is a single view that moves between the tables as
 * results open and close.
 */
#include "english/screens/login/SVKECSSelectArea.h"

#include "common/widgets/MyIndicatorView.h"
#include "english/login/EnglishLogin.h"
#include "english/manager/EnglishManager.h"
#include "english/screens/guide/SVKECSRisgn.h"
#include "english/screens/login/SVKECSSelectSchool.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Screen.h"

namespace {

constexpr double kCitySearchBarHeight = 44;

// Puts value in place of each "%@" mark. The search resumes after the inserted text, so a value
// that itself contains "%@" is not expanded again and the loop ends. With "A%@B%@" and "xy" the
// first mark at 1 gives "AxyB%@", the search goes on from 3, and the result is "AxyBxy".
std::string cityMarksReplaced(std::string text, const std::string& value) {
  for (auto at = text.find("%@"); at != std::string::npos; at = text.find("%@", at + value.size()))
    text.replace(at, 2, value);
  return text;
}

std::shared_ptr<ui::Label> cityListFooter(double width) {
  auto label = ui::Label::create(ui::RectMake(0, 0, width, 40));
  label->setText("以上为所有数据");
  label->setFont(ui::Font::systemFont(14));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

std::string SVKECSSelectArea::notOpenedMessage(const std::string& city) { return cityMarksReplaced(kNotOpened, city); }

void SVKECSSelectArea::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKECSSelectArea>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  view()->setBackgroundColor(ui::Color::white(0.925));
  titleView_ = EnglishTitleBar::create("选择城市", EnglishTitleBar::Left::Back, screen.width);
  englishAdjustTitleBar(titleView_);
  // The closure holds the screen weakly, because the screen owns the title bar and through it the
  // button; a strong pointer here would make a cycle that keeps the screen alive.
  titleView_->leftButton()->addTarget(this, [weak = std::weak_ptr<SVKECSSelectArea>(self)](ui::Control&) {
    if (auto alive = weak.lock()) alive->click();
  }, ui::ControlEventTouchUpInside);
  view()->addSubview(titleView_);
  // Read after englishAdjustTitleBar, so the search bar and the list are placed below whatever
  // height the adjustment leaves.
  const double top = titleView_->frame().size.height;

  auto bar = ui::View::create(ui::RectMake(0, top, screen.width, kCitySearchBarHeight));
  bar->setBackgroundColor(ui::Color::white(0.878));
  auto box = ui::View::create(ui::RectMake((screen.width - 300) / 2, 5, 300, 34));
  box->setBackgroundColor(ui::Color::white(1));
  // Half of the box's height of 34, which makes its ends round.
  box->layer().setCornerRadius(17);
  auto icon = ui::ImageView::create(ui::Image::named("KEicon-search"));
  icon->setFrame(ui::RectMake(10, 9, 16, 16));
  box->addSubview(icon);
  searchField_ = ui::TextField::create(ui::RectMake(32, 0, 258, 34));
  searchField_->setPlaceholder("请输入城市名称");
  searchField_->setFont(ui::Font::systemFont(15));
  searchField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  box->addSubview(searchField_);
  bar->addSubview(box);
  view()->addSubview(bar);

  dataArray_ = EnglishCities::sections();
  // Index titles run parallel to the sections: slot 0 stands for the hot cities of section 0 and
  // slot n for the nth letter. viewForHeaderInSection looks titles up by section number, so an
  // entry added or dropped here shifts the headings.
  suoyinarray_ = {"     #"};
  for (const char* letter = EnglishCities::kSectionLetters; *letter; ++letter)
    suoyinarray_.push_back(std::string("     ") + *letter);

  // The list takes the rest of the screen: with a title bar 64 high on a screen 568 high it starts
  // at 108 and is 460 high.
  const double listTop = top + kCitySearchBarHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, listTop, screen.width, screen.height - listTop),
                                     ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clear());
  tableView_->setSectionIndexBackgroundColor(ui::Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  // Kept in a member because the same label is later handed to the results table and back.
  tishi_ = cityListFooter(screen.width);
  tableView_->setTableFooterView(tishi_);
  view()->addSubview(tableView_);
  tableView_->reloadData();
}

// Runs on first showing and again on return from a pushed page. Open results are dropped, together
// with any selection in them, and the full list loses its highlighted row; the text in the search
// field stays.
void SVKECSSelectArea::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  removeResults();
  if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
}

void SVKECSSelectArea::click() {
  if (auto navigation = navigationController()) (void)navigation->popViewControllerAnimated(true);
}

// The results table has no member of its own: its presence in the view under kResultsTag is the
// record that a search is open, and null means none is.
std::shared_ptr<ui::TableView> SVKECSSelectArea::resultsTable() {
  return std::dynamic_pointer_cast<ui::TableView>(view()->viewWithTag(kResultsTag));
}

// Does nothing when no results are open. Otherwise the footer label goes back to the full list,
// which gave it up when the results were shown.
void SVKECSSelectArea::removeResults() {
  if (auto results = resultsTable()) {
    results->removeFromSuperview();
    tableView_->setTableFooterView(tishi_);
  }
}

// Picks the rows behind either table. A table other than tableView_ is taken for the results,
// whose single section makes the section number irrelevant. The return is a reference, so an
// out-of-range section needs the static empty vector, which outlives the call; a reference to
// array5_ shows new contents after the next search.
const std::vector<EnglishCities::City>& SVKECSSelectArea::rowsOf(ui::TableView& tableView, int section) const {
  static const std::vector<EnglishCities::City> kNone;
  if (&tableView != tableView_.get()) return array5_;
  return section >= 0 && static_cast<std::size_t>(section) < dataArray_.size() ? dataArray_[section] : kNone;
}

int SVKECSSelectArea::numberOfSectionsInTableView(ui::TableView& tableView) {
  return &tableView == tableView_.get() ? static_cast<int>(dataArray_.size()) : 1;
}

int SVKECSSelectArea::numberOfRowsInSection(ui::TableView& tableView, int section) {
  return static_cast<int>(rowsOf(tableView, section).size());
}

std::shared_ptr<ui::TableViewCell> SVKECSSelectArea::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // A reused cell still carries its former row's text, so text, font and colours are set again
  // below for new and reused cells alike.
  auto cell = tableView.dequeueReusableCellWithIdentifier("city");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "city");
  const auto& rows = rowsOf(tableView, indexPath.section);
  cell->textLabel()->setText(static_cast<std::size_t>(indexPath.row) < rows.size() ? rows[indexPath.row].zonestr : "");
  cell->textLabel()->setFont(ui::Font::systemFont(14));
  cell->textLabel()->setTextColor(ui::Color::white(0.2));
  cell->setBackgroundColor(ui::Color::white(1));
  return cell;
}

// The results get an empty list of titles, since they have one section and no letters to jump to.
std::vector<std::string> SVKECSSelectArea::sectionIndexTitlesForTableView(ui::TableView& tableView) {
  return &tableView == tableView_.get() ? suoyinarray_ : std::vector<std::string>{};
}

std::optional<double> SVKECSSelectArea::heightForHeaderInSection(ui::TableView&, int) { return 20.0; }

std::shared_ptr<ui::View> SVKECSSelectArea::viewForHeaderInSection(ui::TableView& tableView, int section) {
  std::string title = "     搜索结果";
  // Section 0 shows the hot cities heading in place of its "#" index title; later sections reuse
  // their index title, and a section past the titles gets an empty heading.
  if (&tableView == tableView_.get())
    title = section == 0 ? "     热门城市" : (static_cast<std::size_t>(section) < suoyinarray_.size() ? suoyinarray_[section] : "");
  auto header = ui::Label::create(ui::RectMake(0, 0, tableView.bounds().size.width, 20));
  header->setText(title);
  header->setFont(ui::Font::systemFont(10));
  header->setTextColor(ui::Color::white(1));
  header->setBackgroundColor(ui::Color::rgb(0.604, 0.671, 0.761, 1));
  return header;
}

void SVKECSSelectArea::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Taps are ignored while a school request is under way, in the full list and in the results
  // alike.
  if (!enableRequest_) return;
  const auto& rows = rowsOf(tableView, indexPath.section);
  // The cast turns a negative row into a huge number, so this one comparison rejects rows off
  // either end.
  if (static_cast<std::size_t>(indexPath.row) >= rows.size()) return;
  auto manager = english::EnglishManager::current();
  // Checked before enableRequest_ is lowered: leaving after that point without a request would
  // block later taps, as only schoolsArrived raises the flag again.
  if (!manager) return;
  // A copy, because rows may refer to array5_, which the next search overwrites.
  const EnglishCities::City city = rows[indexPath.row];
  zonedist_ = city.zonestr;
  enableRequest_ = false;
  const ui::Size size = view()->bounds().size;
  // Centred in the view: at a width of 320 the 40-point spinner starts at 140. The tag is how
  // schoolsArrived finds it again. Flag and spinner are both in place before the request starts,
  // so even an immediate reply would find them.
  auto spinner = ui::View::make<MyIndicatorView>(ui::RectMake((size.width - 40) / 2, (size.height - 40) / 2, 40, 40));
  spinner->setTag(kSpinnerTag);
  spinner->startAnimating();
  view()->addSubview(spinner);
  std::weak_ptr<SVKECSSelectArea> weak = this->self<SVKECSSelectArea>();
  // The reply carries its own copy of the city name and a weak pointer to the screen; if the
  // screen has gone by then, the reply is dropped.
  manager->fetchSchools(std::to_string(city.zonenum), [weak, name = city.zonestr](const english::SchoolsResult& result) {
    if (auto screen = weak.lock()) screen->schoolsArrived(name, result);
  });
}

void SVKECSSelectArea::schoolsArrived(const std::string& city, const english::SchoolsResult& result) {
  // Flag and spinner are reset before the outcome is looked at, so each return below leaves the
  // screen ready for another choice.
  enableRequest_ = true;
  if (auto spinner = view()->viewWithTag(kSpinnerTag)) spinner->removeFromSuperview();
  auto navigation = navigationController();
  switch (result.outcome) {
    case english::SchoolsOutcome::Failed:
      ui::AlertView::create("提示", result.alert, nullptr, "确定")->show();
      return;
    case english::SchoolsOutcome::List: {
      // Outside a navigation controller there is nowhere to push the page, so the result is
      // dropped.
      if (!navigation) return;
      auto schools = ui::ViewController::make<SVKECSSelectSchool>();
      // The page's fields are filled before the push, because its viewDidLoad reads area and
      // schoolLs once to build the title and the list.
      schools->area = city;
      schools->schoolLs = result.schools;
      schools->previewController = this->self<SVKECSSelectArea>();
      navigation->pushViewController(schools, true);
      return;
    }
    case english::SchoolsOutcome::NotOpened: {
      if (!navigation) return;
      auto page = ui::ViewController::make<SVKECSRisgn>();
      page->cityName = city;
      page->message = notOpenedMessage(city);
      page->previewController = std::static_pointer_cast<EnglishRowOwner>(this->self<SVKECSSelectArea>());
      navigation->pushViewController(page, true);
      return;
    }
    // No page and no alert; the list is simply usable again.
    case english::SchoolsOutcome::Nothing: return;
  }
}

bool SVKECSSelectArea::textFieldShouldReturn(ui::TextField& field) {
  // Ending the edit is what starts the search, through textFieldDidEndEditing.
  field.endEditing(true);
  return true;
}

void SVKECSSelectArea::textFieldDidEndEditing(ui::TextField& field) {
  // Ending with an empty field starts no search and leaves the screen as it is.
  if (field.text().empty()) return;
  array5_ = EnglishCities::search(field.text());
  // One results list at a time: a new search replaces the earlier one.
  removeResults();
  auto results = ui::TableView::create(tableView_->frame(), ui::TableViewStyle::Plain);
  results->setTag(kResultsTag);
  results->setBackgroundColor(ui::Color::white(0.925));
  results->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(this->self<SVKECSSelectArea>()));
  results->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(this->self<SVKECSSelectArea>()));
  // The label is taken off the full list before the results get it, since one view cannot sit in
  // two tables. The results use the full list's frame and so cover it.
  tableView_->setTableFooterView(nullptr);
  results->setTableFooterView(tishi_);
  view()->addSubview(results);
  results->reloadData();
}

// Closes the results when an edit removes or replaces text from the first character on, such as
// deleting the last one left (location 0, length 1). Typing at the front has length 0 and keeps
// them. The edit itself is let through in either case.
bool SVKECSSelectArea::textField(ui::TextField&, rt::Range range, const std::string&) {
  if (range.location == 0 && range.length > 0) removeResults();
  return true;
}
