/*
 * Lists topics with their post counts in a table and opens the posts of the one chosen.
 * viewDidLoad builds the table and fills it from the manager's cached list; viewWillAppear and a
 * pull-down then go through load(), whose answer replaces topics_ as a whole. The cell and
 * selection callbacks read topics_ without a null check, so it must be set, if only to an empty
 * list, before the first reload.
 */
#include "friendzone/screens/classcircle/SVHTMainViewController.h"

#include "common/helpers/SVFDNoteView.h"
#include "friendzone/classcircle/ClassCircleManager.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"

namespace {

using friendzone::ClassCircleManager;
constexpr const char* kTopicCellId = "SVHTMainCell";

}  // namespace

SVHTMainViewController::~SVHTMainViewController() {
  // table_ is still null here if the view was never loaded.
  if (table_) table_->setSvDelegate(nullptr);
}

void SVHTMainViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = this->self<SVHTMainViewController>();
  setTitle(kTitle);
  setBarTitle(kTitle);
  setBarLeftTarget(self, &SVHTMainViewController::back);
  const double width = view()->bounds().width();
  // Starts 64 points down and gives up the same 64 in height, so the bottom edges meet: in a view
  // 568 high the table covers 64 to 568.
  table_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, width, view()->bounds().height() - 64),
                                                 ui::TableViewStyle::Plain);
  table_->isNotFooter = true;
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(table_);
  auto* manager = ClassCircleManager::current();
  topics_ = manager ? manager->cachedTopics() : nullptr;
  if (!topics_) topics_ = SVModel::make<SVCZTopicModels>();
  table_->reloadData();
}

void SVHTMainViewController::viewWillAppear(bool animated) {
  SVUIViewController::viewWillAppear(animated);
  // Must come before load(): without a manager load() ends the refresh before it returns, and a
  // loading state shown after that would stay.
  table_->showLoading();
  load();
}

void SVHTMainViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVHTMainViewController::load() {
  auto* manager = ClassCircleManager::current();
  if (!manager) {
    table_->didEndRefresh(false);
    return;
  }
  // The request may outlive the screen, so the callback holds it weakly and drops an answer that
  // comes too late.
  std::weak_ptr<SVHTMainViewController> weak = self<SVHTMainViewController>();
  manager->loadTopics([weak](const ClassCircleManager::Result& result) {
    auto screen = weak.lock();
    if (!screen) return;
    // An answer marked ok but without a list counts as a failure too, so topics_ is not replaced
    // by null.
    if (!result.ok || !result.topics) {
      screen->table_->didEndRefresh(false);
      // The list stays as it was; the note says why.
      if (!result.error.empty()) SVFDNoteView::showMsgInView(screen->view(), result.error);
      return;
    }
    screen->topics_ = result.topics;
    screen->table_->reloadData();
    screen->table_->didEndRefresh(true);
  });
}

void SVHTMainViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int) { load(); }

int SVHTMainViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int SVHTMainViewController::numberOfRowsInSection(ui::TableView&, int) {
  return topics_ ? static_cast<int>(topics_->count()) : 0;
}

std::shared_ptr<ui::TableViewCell> SVHTMainViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kTopicCellId);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kTopicCellId);
  auto topic = topics_->topicAt(static_cast<std::size_t>(indexPath.row));
  // A reused cell still carries its former row's texts, so both labels are set even when there is
  // no topic.
  cell->textLabel()->setText(topic ? topic->name() : "");
  if (cell->detailTextLabel()) cell->detailTextLabel()->setText(topic ? topic->postCount() + "条" : "");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void SVHTMainViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the checks below, so the row doesn't stay highlighted when nothing opens.
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto topic = topics_->topicAt(static_cast<std::size_t>(indexPath.row));
  auto navigation = navigationController();
  if (!topic || !navigation) return;
  auto posts = ui::ViewController::make<SVHTItemViewController>();
  posts->setModel(topic);
  navigation->pushViewController(posts, true);
}
