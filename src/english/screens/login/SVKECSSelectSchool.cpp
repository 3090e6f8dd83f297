/*
 * Lists a city's schools, narrows them by name and hands the chosen one to the login screen. The
 * screen that pushes this one sets area, schoolLs and previewController before the view loads.
 * schoolLs stays the full list, while schoolList_ is the filtered copy that the table callbacks
 * read, so row numbers refer to schoolList_. A choice goes straight to the login controller found
 * in the navigation stack, past the city list. A finished search without matches puts a panel in
 * the table's footer that leads to the same apply page as the title bar's button.
 */
#include "english/screens/login/SVKECSSelectSchool.h"

#include "common/base/ControlActions.h"
#include "english/screens/guide/SVKECSRisgn.h"
#include "english/screens/login/SVKECSLoginViewController.h"
#include "english/screens/shell/EnglishLayout.h"
#include "english/screens/shell/EnglishTitleBar.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

namespace {

// Cuts spaces, tabs and line ends off both ends; blanks inside the text stay. For " ab " first is
// 1 and the last kept position is 2, so substr(1, 2) gives "ab". Text made up of blanks alone
// returns early as "", since npos would be no valid start for substr.
std::string schoolSearchTrimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void SVKECSSelectSchool::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKECSSelectSchool>();
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  view()->setFrame(ui::RectMake(0, 0, screen.width, screen.height));
  view()->setBackgroundColor(ui::Color::white(0.925));
  // The title is taken from area once, here; setting area after the view has loaded does not
  // change it.
  auto title = EnglishTitleBar::create(area, EnglishTitleBar::Left::Back, screen.width);
  applyButton_ = ui::Button::create(ui::RectMake(screen.width - 100, 7, 100, 30));
  applyButton_->setTitle("申请开通", ui::ControlStateNormal);
  applyButton_->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
  applyButton_->titleLabel()->setFont(ui::Font::boldSystemFont(14));
  onTouchUpInside(applyButton_, self, &SVKECSSelectSchool::apply);
  title->addSubview(applyButton_);
  englishAdjustTitleBar(title);
  onTouchUpInside(title->leftButton(), self, &SVKECSSelectSchool::click);
  view()->addSubview(title);
  const double top = title->frame().size.height;

  auto bar = ui::View::create(ui::RectMake(0, top, screen.width, 44));
  bar->setBackgroundColor(ui::Color::white(0.878));
  auto box = ui::View::create(ui::RectMake((screen.width - 300) / 2, 5, 300, 34));
  box->setBackgroundColor(ui::Color::white(1));
  box->layer().setCornerRadius(17);
  searchField_ = ui::TextField::create(ui::RectMake(32, 0, 258, 34));
  searchField_->setPlaceholder("在此输入学校名称");
  searchField_->setFont(ui::Font::systemFont(15));
  searchField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  box->addSubview(searchField_);
  bar->addSubview(box);
  view()->addSubview(bar);

  const double listTop = top + 44;
  tableView_ = ui::TableView::create(ui::RectMake(0, listTop, screen.width, screen.height - listTop),
                                     ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setTableFooterView(ui::Label::create(ui::RectMake(0, 0, screen.width, 1)));
  view()->addSubview(tableView_);
  // Anything but an array, such as null, counts as no schools, so the code that reads schoolList_
  // can rely on an array.
  schoolList_ = schoolLs.is_array() ? schoolLs : rt::Json::array();
  tableView_->reloadData();
}

void SVKECSSelectSchool::click() {
  auto navigation = navigationController();
  if (!navigation) return;
  (void)navigation->popViewControllerAnimated(true);
  // The city list that opened this screen is held weakly and may be gone, and it may have no table
  // yet. If both exist, its highlighted row is cleared so the city does not stay marked after the
  // return.
  if (auto owner = previewController.lock()) {
    auto table = owner->tableView();
    if (auto selected = table ? table->indexPathForSelectedRow() : std::nullopt) table->deselectRowAtIndexPath(*selected, true);
  }
}

// Serves the title bar's button and the one in the empty-result panel. The page gets the fixed
// words for applying where the city list would pass a city name, and the login screen's message,
// which names no city.
void SVKECSSelectSchool::apply() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto page = ui::ViewController::make<SVKECSRisgn>();
  page->cityName = "申请开通";
  page->message = SVKECSLoginViewController::kApplyMessage;
  navigation->pushViewController(page, true);
}

// Rebuilds schoolList_ from the full list on each call, so a shorter text brings schools back. A
// school stays if its name contains the trimmed text anywhere, with case mattering; blank text
// keeps them all. The flag ended says that editing is over, and only then may the empty-result
// panel appear.
void SVKECSSelectSchool::search(const std::string& text, bool ended) {
  const std::string wanted = schoolSearchTrimmed(text);
  schoolList_ = rt::Json::array();
  for (const auto& school : schoolLs.is_array() ? schoolLs : rt::Json::array()) {
    const std::string name = rt::stringValue(rt::valueForKey(school, "schoolName"));
    if (wanted.empty() || name.find(wanted) != std::string::npos) schoolList_.push_back(school);
  }
  const double width = view()->bounds().size.width;
  // This also holds for blank text when the city came with no schools at all.
  if (ended && schoolList_.empty()) {
    auto panel = ui::View::create(ui::RectMake(0, 0, width, 300));
    auto line = ui::Label::create(ui::RectMake(0, 20, width, 30));
    line->setText(kNothingFound);
    line->setFont(ui::Font::systemFont(14));
    line->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(line);
    // Centred below the message: at a width of 320 the button starts at 90, and at 60 down it
    // clears the line that ends at 50.
    auto ask = ui::Button::create(ui::RectMake((width - 140) / 2, 60, 140, 30));
    ask->setTitle("没有开通，点击申请", ui::ControlStateNormal);
    ask->setTitleColor(ui::Color::rgb(0, 0, 1, 1), ui::ControlStateNormal);
    ask->titleLabel()->setFont(ui::Font::systemFont(14));
    auto underline = ui::View::create(ui::RectMake(0, 28, 140, 0.5));
    underline->setBackgroundColor(ui::Color::rgb(0, 0, 1, 1));
    ask->addSubview(underline);
    onTouchUpInside(ask, this->self<SVKECSSelectSchool>(), &SVKECSSelectSchool::apply);
    panel->addSubview(ask);
    // The panel is the table's footer, so it shows in the list's own area while there are no rows.
    tableView_->setTableFooterView(panel);
  } else {
    // Also takes away a panel left by an earlier search.
    tableView_->setTableFooterView(ui::Label::create(ui::RectMake(0, 0, width, 1)));
  }
  tableView_->reloadData();
}

int SVKECSSelectSchool::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(schoolList_.size()); }

std::shared_ptr<ui::TableViewCell> SVKECSSelectSchool::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("school");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "school");
  const std::size_t row = static_cast<std::size_t>(indexPath.row);
  // A row past the filtered list gives an empty text; the text is set either way because a reused
  // cell keeps its old one.
  cell->textLabel()->setText(row < schoolList_.size() ? rt::stringValue(rt::valueForKey(schoolList_[row], "schoolName")) : "");
  cell->textLabel()->setFont(ui::Font::systemFont(15));
  cell->textLabel()->setTextColor(ui::Color::white(0.2));
  cell->setBackgroundColor(ui::Color::white(1));
  return cell;
}

void SVKECSSelectSchool::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const std::size_t row = static_cast<std::size_t>(indexPath.row);
  auto navigation = navigationController();
  // The row is checked against the filtered list, the one the table shows.
  if (!navigation || row >= schoolList_.size()) return;
  // Walks the stack from its root and stops at the first login screen. The school is handed over
  // before the pop, so the form already has it when the login screen comes back. With no login
  // screen in the stack the tap changes nothing.
  for (const auto& screen : navigation->viewControllers()) {
    auto login = std::dynamic_pointer_cast<SVKECSLoginViewController>(screen);
    if (!login) continue;
    login->chooseSchool(schoolList_[row]);
    (void)navigation->popToViewController(login, true);
    return;
  }
}

bool SVKECSSelectSchool::textFieldShouldReturn(ui::TextField& field) {
  // Filters without the panel first; ending the edit then leads to textFieldDidEndEditing, which
  // filters again with ended set and so decides whether the panel shows.
  search(field.text(), false);
  field.endEditing(true);
  return true;
}

// Reached also when editing ends without the return key, so the filter follows the field's final
// text either way.
void SVKECSSelectSchool::textFieldDidEndEditing(ui::TextField& field) { search(field.text(), true); }
