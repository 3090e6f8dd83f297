/*
 * Fetches the school's competitions once, when the view loads, and shows each as a table section
 * of its own with a single row. The reply replaces competitions_, and the table callbacks then
 * read from it by section index, so the table is reloaded right after the replacement. init() must
 * come before viewDidLoad(), which sends the request through the data controller made there.
 * Choosing a row hands that competition's id, title, count and member item to the detail page.
 */
#include "apps/screens/competition/SVCompetitionQueryViewController.h"

#include "apps/competition/CompMembersModel.h"
#include "apps/competition/CompetitionJsonList.h"
#include "apps/competition/CompetitionRecords.h"
#include "apps/screens/competition/SVCompetitionQueryCell.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

// The delegate is cleared before the cancel, so that ending the request cannot call back into a
// page being destroyed. The null test covers a page whose init() never ran.
SVCompetitionQueryViewController::~SVCompetitionQueryViewController() {
  if (dataController_) {
    dataController_->setDelegate({});
    dataController_->cancelRequests();
  }
}

void SVCompetitionQueryViewController::init() {
  SVUIViewController::init();
  dataController_ = SVRequestController::make<SVCoDataController>();
  dataController_->setDelegate(
      std::static_pointer_cast<SVRequestControllerDelegate>(self<SVCompetitionQueryViewController>()));
}

void SVCompetitionQueryViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVCompetitionQueryViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVCompetitionQueryViewController::doNav);
  view()->setBackgroundColor(ui::Color::white(0.9));
  const ui::Rect screen = ui::Screen::mainScreen().bounds();

  schoolLabel_ = ui::Label::create(ui::RectMake(0, 64, screen.width(), 30));
  schoolLabel_->setFont(ui::Font::systemFont(13));
  schoolLabel_->setTextColor(ui::Color::rgb255(51, 129, 227));
  schoolLabel_->setText("    " + CompetitionRecords::schoolName().value_or(""));
  view()->addSubview(schoolLabel_);

  // Starts at 94, right under the school label (64 + 30). The width of 320 fits the cell's five
  // columns of 64.
  tableView_ = ui::TableView::make<ui::TableView>(ui::RectMake(0, 94, 320, screen.height() - 94), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clear());
  // The table's own separators are off because each cell draws its own bottom line.
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  emptyImageView_ = ui::ImageView::create(ui::Image::named("nothing.png"));
  emptyImageView_->setFrame(ui::RectMake(0, 0, 100, 100));
  emptyImageView_->setContentMode(ui::ContentMode::Center);
  emptyImageView_->setCenter({tableView_->frame().width() / 2, tableView_->frame().height() / 2});
  // Hidden until a reply or a failure arrives, so a list still being fetched does not look like an
  // empty one.
  emptyImageView_->setHidden(true);
  view()->addSubview(emptyImageView_);
  // Sent last, because the reply handler uses the table and the empty picture without testing them
  // for null.
  sendHttpRequest();
}

void SVCompetitionQueryViewController::sendHttpRequest() {
  dataController_->sendGetSchoolAllCompetition(CompetitionRecords::schoolId());
}

void SVCompetitionQueryViewController::doNav() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVCompetitionQueryViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                                          const RequestResult& result) {
  const rt::Json& reply = result.dictionary();
  // Anything but an object holding "data" is passed on as a null value instead of being indexed.
  competitions_ = getObjectFromJsonDictionaryArray<SVCompetitionItem>(
      reply.is_object() && reply.contains("data") ? reply["data"] : rt::Json());
  tableView_->reloadData();
  emptyImageView_->setHidden(!competitions_.empty());
}

void SVCompetitionQueryViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                                          const std::optional<rt::Status>&) {
  // competitions_ is left alone, so after a failure the picture appears only if no competition was
  // loaded before.
  if (emptyImageView_) emptyImageView_->setHidden(!competitions_.empty());
}

int SVCompetitionQueryViewController::numberOfSectionsInTableView(ui::TableView&) {
  // One section per competition makes indexPath.section the index into competitions_; the row is
  // always 0 and is not used for lookup.
  return static_cast<int>(competitions_.size());
}

int SVCompetitionQueryViewController::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> SVCompetitionQueryViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 60;
}

std::optional<double> SVCompetitionQueryViewController::heightForHeaderInSection(ui::TableView&, int) { return 39; }

// The 39 points are a clear gap of 15 and a bar of 24. The gap lets the page's background show and
// sets one competition apart from the one above it.
std::shared_ptr<ui::View> SVCompetitionQueryViewController::viewForHeaderInSection(ui::TableView&, int section) {
  const double width = ui::Screen::mainScreen().bounds().width();
  auto header = ui::View::make(ui::RectMake(0, 0, width, 39));
  header->setBackgroundColor(ui::Color::clear());
  auto bar = ui::Label::create(ui::RectMake(0, 15, width, 24));
  bar->setBackgroundColor(ui::Color::white(247.0 / 255));
  bar->setUserInteractionEnabled(false);
  bar->setFont(ui::Font::systemFont(13));
  const auto index = static_cast<size_t>(section);
  // A section past the end of the list, or a competition without a name, gets a bar holding only
  // the indent.
  bar->setText("   " + (index < competitions_.size() ? competitions_[index]->name.value_or("") : std::string()));
  header->addSubview(bar);
  return header;
}

std::shared_ptr<ui::TableViewCell> SVCompetitionQueryViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVCompetitionQueryCell>(
      tableView.dequeueReusableCellWithIdentifier(SVCompetitionQueryCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVCompetitionQueryCell>(ui::TableViewCellStyle::Default,
                                                           SVCompetitionQueryCell::kReuseIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    // Added only when a cell is made; adding it on reuse would pile up lines in the same cell. Its
    // place, 59.5 + 0.5, ends exactly at the row height of 60, so the two must change together.
    auto line = ui::View::make(ui::RectMake(0, 59.5, ui::Screen::mainScreen().bounds().width(), 0.5));
    line->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
    cell->contentView()->addSubview(line);
  }
  const auto index = static_cast<size_t>(indexPath.section);
  cell->setCompetitionItem(index < competitions_.size() ? competitions_[index] : nullptr);
  return cell;
}

void SVCompetitionQueryViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the checks below, so the row loses its highlight even when no page opens.
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto index = static_cast<size_t>(indexPath.section);
  auto navigation = navigationController();
  if (index >= competitions_.size() || !navigation) return;
  const auto& competition = competitions_[index];
  // The page is made through its inputs type, so this code does not depend on the detail
  // controller's class. A null result means there is nothing to push.
  auto detail = ui::makeScreen(CompetitionDetailInputs::kScreen, [&](CompetitionDetailInputs& in) {
    in.competitionID = competition->compId;
    in.competitionTitle = competition->name.value_or("");
    in.presentAmount = competition->number;
    in.item = competition->toMember();
  });
  if (detail) navigation->pushViewController(detail, true);
}
