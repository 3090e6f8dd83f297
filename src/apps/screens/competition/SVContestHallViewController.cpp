/*
 * Runs the hall's load and feeds the table from it. sendRequest sends two requests, whose replies
 * arrive in finishRequestDatas; the reply with the groups is stored and sets off a third request,
 * for the scores, which setTableItem writes into the stored member models. The table's methods
 * read those models through groupAt and memberAt, and the same objects are handed on to the cells
 * and the detail page. init has to come first, since it makes the data controller that every
 * request uses.
 */
#include "apps/screens/competition/SVContestHallViewController.h"

#include "apps/competition/CompetitionRecords.h"
#include "apps/screens/competition/SVContestCell.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "request/core/SVRequestConnection.h"

namespace {

// Gives the field's text only if it is present and holds a string; a number or a null value gives
// an empty text instead of a failed conversion.
std::string hallText(const SVField& field) { return field && field->is_string() ? field->get<std::string>() : ""; }

}  // namespace

void SVContestHallViewController::init() {
  SVUIViewController::init();
  dataControl_ = SVRequestController::make<SVContestDataController>();
  dataControl_->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(self<SVContestHallViewController>()));
}

void SVContestHallViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVContestHallViewController>();
  view()->setBackgroundColor(ui::Color::rgb255(37, 45, 59));
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVContestHallViewController::BackNav);

  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto header = ui::View::make(ui::RectMake(0, 0, screen.width(), 100));
  carousel_ = ui::View::make<SVCycleScrollView>(ui::RectMake(0, 0, screen.width(), 100));
  carousel_->setType(SVCycleScrollView::kTypeURLs);
  carousel_->setDelegate(std::static_pointer_cast<SVCycleScrollViewDelegate>(self));
  header->addSubview(carousel_);

  // The table is shorter by the 64 points it starts down the view, so its lower edge meets the
  // screen's: on a screen 568 high it is 504 high.
  tableView_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, screen.width(), screen.height() - 64),
                                                     ui::TableViewStyle::Plain);
  tableView_->isNotFooter = true;
  tableView_->dateIdentifier = "SVContestHallViewController";
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setTableHeaderView(header);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void SVContestHallViewController::viewDidAppear(bool animated) {
  SVUIViewController::viewDidAppear(animated);
  // Loads only while no groups are stored. Coming back from a detail page therefore sends nothing,
  // while a first load that was cancelled or failed is tried again.
  if (!dataSources_) sendRequest();
}

void SVContestHallViewController::viewWillDisappear(bool animated) {
  SVUIViewController::viewWillDisappear(animated);
  dataControl_->cancelRequests();
}

void SVContestHallViewController::sendRequest() {
  showWaitingWithTitle("加载中...", true);
  // The replies to these two are handled apart, so neither has to come first; only the scores
  // depend on the groups.
  dataControl_->doRequestcompetition(CompetitionRecords::hallQuery());
  dataControl_->doRequestGuangGao(CompetitionRecords::bannerQuery());
}

// Asks for the scores of all the stored rows in one request, with their ids joined by commas. It
// is sent even when there are no rows, since the answer to it is what takes the wait panel down
// after a successful load.
void SVContestHallViewController::sendGetHightScoreRequests() {
  std::string ids;
  if (dataSources_) {
    for (const auto& object : *dataSources_) {
      auto group = std::dynamic_pointer_cast<SVModelContest>(object);
      if (!group || !group->compMembers) continue;
      for (const auto& memberObject : *group->compMembers) {
        auto member = std::dynamic_pointer_cast<CompMembersModel>(memberObject);
        // Each id is added with a comma before it and the first comma is cut off below: 12 and 15
        // give ",12,15" and then "12,15". A member without an id adds just its comma.
        if (member) ids += "," + (member->compId ? rt::stringValue(*member->compId) : std::string());
      }
    }
  }
  if (!ids.empty()) ids.erase(0, 1);
  dataControl_->doRequestHightScore(rt::Json{{"compId", ids}});
}

// Merges the scores into the models in place, so both lists must be there. Each entry is checked
// against all rows, which gives a competition listed in several groups its score in each of them.
// Rows that no entry names keep the values they had.
void SVContestHallViewController::setTableItem() {
  if (!dataHight_ || !dataSources_) return;
  for (const auto& entryObject : *dataHight_) {
    auto entry = std::dynamic_pointer_cast<SVModelHightSoce>(entryObject);
    if (!entry || !entry->compId) continue;
    const long long id = rt::longLongValue(*entry->compId);
    for (const auto& object : *dataSources_) {
      auto group = std::dynamic_pointer_cast<SVModelContest>(object);
      if (!group || !group->compMembers) continue;
      for (const auto& memberObject : *group->compMembers) {
        auto member = std::dynamic_pointer_cast<CompMembersModel>(memberObject);
        // The ids are compared as integers, not as the raw fields of the two models.
        if (!member || member->compIdValue() != id) continue;
        // Both fields are taken over as they are, so an entry that lacks one clears it in the row.
        member->highScore = entry->highScore;
        member->number = entry->number;
      }
    }
  }
}

void SVContestHallViewController::reloadPoster(const SVModelContestScrolls& banners) {
  // An empty list leaves the carousel with the pages it already shows.
  if (banners.count() == 0) return;
  std::vector<SVCycleScrollView::Page> pages;
  std::vector<std::string> titles;
  for (const auto& object : banners) {
    auto banner = std::dynamic_pointer_cast<SVModelContestScroll>(object);
    if (!banner) continue;
    // Page and title are added together, so both lists stay equally long and an index means the
    // same banner in each.
    pages.emplace_back(hallText(banner->adPhoto));
    titles.push_back(hallText(banner->adName));
  }
  carousel_->setCycleWithImageSArray(std::move(pages), std::move(titles));
}

void SVContestHallViewController::BackNav() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Gives null before the groups have arrived and for a section out of range, so callers need to
// test only the result.
std::shared_ptr<SVModelContest> SVContestHallViewController::groupAt(int section) const {
  if (!dataSources_ || section < 0 || static_cast<size_t>(section) >= dataSources_->count()) return nullptr;
  return dataSources_->objectAtIndexAs<SVModelContest>(static_cast<size_t>(section));
}

// Adds the row's checks to those of groupAt. Null means that there is no such row, and each caller
// has to allow for it.
std::shared_ptr<CompMembersModel> SVContestHallViewController::memberAt(const ui::IndexPath& indexPath) const {
  auto group = groupAt(indexPath.section);
  if (!group || !group->compMembers || indexPath.row < 0 ||
      static_cast<size_t>(indexPath.row) >= group->compMembers->count())
    return nullptr;
  return group->compMembers->objectAtIndexAs<CompMembersModel>(static_cast<size_t>(indexPath.row));
}

// Before the groups arrive the table has no sections, so only its header with the carousel shows.
int SVContestHallViewController::numberOfSectionsInTableView(ui::TableView&) {
  return dataSources_ ? static_cast<int>(dataSources_->count()) : 0;
}

int SVContestHallViewController::numberOfRowsInSection(ui::TableView&, int section) {
  auto group = groupAt(section);
  return group && group->compMembers ? static_cast<int>(group->compMembers->count()) : 0;
}

std::optional<double> SVContestHallViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> SVContestHallViewController::heightForHeaderInSection(ui::TableView&, int) {
  return kHeaderHeight;
}

std::shared_ptr<ui::View> SVContestHallViewController::viewForHeaderInSection(ui::TableView&, int section) {
  auto label = ui::Label::create(ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), kHeaderHeight));
  label->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::rgb255(128, 128, 128));
  auto group = groupAt(section);
  // The spaces serve as the left margin, as the text is otherwise drawn from the label's edge. A
  // missing group leaves the header blank.
  label->setText("   " + (group ? hallText(group->compName) : std::string()));
  return label;
}

std::shared_ptr<ui::TableViewCell> SVContestHallViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  // Colours and selection style are the same for all rows and are set once, when a cell is made.
  // What depends on the row, the member and the separator, is set on every call, because a reused
  // cell still carries its former row's.
  auto cell = std::dynamic_pointer_cast<SVContestCell>(tableView.dequeueReusableCellWithIdentifier(SVContestCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVContestCell>(ui::TableViewCellStyle::Default, SVContestCell::kReuseIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto selected = ui::View::make(ui::Rect{});
    selected->setBackgroundColor(ui::Color::rgb255(234, 240, 243));
    cell->setSelectedBackgroundView(selected);
  }
  // The separator of the cell's earlier use goes first.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews())) {
    // The loop runs over a copy of the subviews, because removing one changes the list. The
    // separator is known by its height; the exact comparison works because 0.5 has an exact binary
    // form and is the value set below.
    if (std::dynamic_pointer_cast<ui::ImageView>(sub) && sub->frame().height() == 0.5) sub->removeFromSuperview();
  }
  cell->bindCellWithData(memberAt(indexPath));
  // The last row of a section gets no line: with three rows, row 2 gives 3 < 3.
  if (indexPath.row + 1 < numberOfRowsInSection(tableView, indexPath.section)) {
    auto line = ui::ImageView::create(nullptr);
    // 59.5 + 0.5 is the row height of 60, so the line lies on the cell's lower edge. It keeps the
    // full screen width although it starts at 65, and so reaches past the right edge.
    line->setFrame(ui::RectMake(65, 59.5, ui::Screen::mainScreen().bounds().width(), 0.5));
    line->setBackgroundColor(ui::Color::rgb255(200, 199, 204));
    cell->contentView()->addSubview(line);
  }
  return cell;
}

void SVContestHallViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto member = memberAt(indexPath);
  auto navigation = navigationController();
  if (!member || !navigation) return;
  // The page is made by its typed name, which keeps its class out of this file; if none is made,
  // the hall stays in front. It gets the member object itself beside the single values, and a
  // missing number is passed as 0.
  auto detail = ui::makeScreen(CompetitionDetailInputs::kScreen, [&](CompetitionDetailInputs& in) {
    in.competitionID = static_cast<long>(member->compIdValue());
    in.competitionTitle = member->nameText();
    in.presentAmount = member->number ? rt::intValue(*member->number) : 0;
    in.item = member;
  });
  if (detail) navigation->pushViewController(detail, true);
}

void SVContestHallViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  // Unlike viewDidAppear, this loads again even when groups are stored; they stay in use until a
  // reply replaces them.
  if (direction == 0) sendRequest();
}

void SVContestHallViewController::clickadvertisementWithIndex(int index) {
  // The carousel may still show older pages after an empty reply has replaced dataScroll_. The
  // range check makes a tap on such a page do nothing.
  if (!dataScroll_ || index < 0 || static_cast<size_t>(index) >= dataScroll_->count()) return;
  auto banner = dataScroll_->objectAtIndexAs<SVModelContestScroll>(static_cast<size_t>(index));
  auto navigation = navigationController();
  if (!banner || !navigation) return;
  auto page = ui::ViewController::make<SVHomeworkShowViewController>();
  page->topViewTitle = hallText(banner->adName);
  page->urlString = hallText(banner->adUrl);
  navigation->pushViewController(page, true);
}

void SVContestHallViewController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                                     const rt::Json&, const RequestResult& result) {
  // A null request is given the type -1, so the switch needs no separate check.
  switch (request ? request->type() : -1) {
    case SVContestDataController::kCompetitions:
      dataSources_ = result.objectAs<SVModelContests>();
      // The table is not reloaded here; that is left to the replies below. The ids are read from
      // dataSources_, so it has to be stored first.
      sendGetHightScoreRequests();
      break;
    case SVContestDataController::kAdvertisements:
      dataScroll_ = result.objectAs<SVModelContestScrolls>();
      // The wait panel is left up, as the scores may still be on their way. If this reply comes
      // between the groups and the scores, the reload shows the rows before their new scores are
      // merged.
      if (dataScroll_) reloadPoster(*dataScroll_);
      tableView_->didEndRefresh(true);
      tableView_->reloadData();
      break;
    case SVContestDataController::kHighScores:
      hide(true);
      dataHight_ = result.objectAs<SVModelHightSoces>();
      // The merge has to come before reloadData, because the cells take their texts from the
      // member models when they are bound.
      setTableItem();
      tableView_->didEndRefresh(true);
      tableView_->reloadData();
      break;
    default:
      break;
  }
}

void SVContestHallViewController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                                     const std::optional<rt::Status>&) {
  // One failed request is enough to end the waiting, whichever it was. The table is tested because
  // it exists only from viewDidLoad on, while the data controller is there from init.
  hide(true);
  if (tableView_) tableView_->didEndRefresh(false);
}
