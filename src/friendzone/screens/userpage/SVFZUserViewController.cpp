/*
 * Shows one user's posts as a table: a profile header, then one row per day. Posts come first from
 * a per-user store and then from the server; both go through postsOf and setModels, which groups
 * them into items_ and moves minSeq_, the mark for the next older page. talkModels_ is the flat
 * list handed to the store, while items_ is the grouped one that the table callbacks and the cells
 * read. userID has to be set before the view loads, because the header, the cache key and the
 * first request use it.
 */
#include "friendzone/screens/userpage/SVFZUserViewController.h"

#include <algorithm>
#include <limits>

#include "common/navigation/CustomBarButtonItem.h"
#include "common/photo/SVFZIconLoader.h"
#include "friendzone/data/SVFZContentModelManager.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "friendzone/screens/notice/NoticeListInputs.h"
#include "friendzone/screens/userpage/SVFZUserTableViewCell.h"
#include "friendzone/screens/userpage/UserPostDays.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// The error of a list with nothing more to give.
constexpr long kUserNoMoreCode = 7;

}  // namespace

// tableView_ is null when the view was never loaded. A table still held elsewhere would outlive
// the screen, so its three links back are cut here.
SVFZUserViewController::~SVFZUserViewController() {
  if (tableView_) {
    tableView_->setSvDelegate(nullptr);
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

std::string SVFZUserViewController::cacheKey() const {
  return "SVFZUserViewController_" + std::to_string(userID);
}

void SVFZUserViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  // The table has to exist before initData, which reloads it, shows its loading state and starts
  // the first request.
  initViews();
  initData();
  initNav();
}

void SVFZUserViewController::initViews() {
  auto self = this->self<SVFZUserViewController>();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect bounds = view()->bounds();
  tableView_ = ui::TableView::make<SVFZEGOTableView>(ui::RectMake(0, 64, bounds.width(), bounds.height() - 64),
                                                    ui::TableViewStyle::Plain);
  tableView_->dateIdentifier = "SVFZUserViewController";
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView_->setSvDelegate(std::static_pointer_cast<SVFZEGOTableViewDelegate>(self));
  view()->addSubview(tableView_);

  headerView_ = ui::View::create(ui::RectMake(0, 0, bounds.width(), kHeaderHeight));
  imageViewCovert_ = ui::ImageView::create(ui::Image::named("libs_default_pic"));
  imageViewCovert_->setFrame(ui::RectMake(0, 0, bounds.width(), kHeaderHeight - 30));
  imageViewCovert_->setClipsToBounds(true);
  headerView_->addSubview(imageViewCovert_);
  // The cover ends 30 points above the header's bottom, so this 74-point box lies 50 points over
  // the cover and 24 below it.
  viewAvatar_ = ui::View::create(ui::RectMake(bounds.width() - 90, kHeaderHeight - 80, 74, 74));
  viewAvatar_->setBackgroundColor(ui::Color::whiteColor());
  headerView_->addSubview(viewAvatar_);
  imageViewAvatar_ = ui::ImageView::create(ui::Image::named("svfz_icon_header"));
  imageViewAvatar_->setFrame(ui::RectMake(2, 2, 70, 70));
  imageViewAvatar_->setClipsToBounds(true);
  viewAvatar_->addSubview(imageViewAvatar_);
  labelUserName_ = ui::Label::create(ui::RectMake(10, kHeaderHeight - 62, bounds.width() - 110, 22));
  labelUserName_->setFont(ui::Font::boldSystemFont(16));
  labelUserName_->setTextColor(ui::Color::whiteColor());
  labelUserName_->setTextAlignment(ui::TextAlignment::Right);
  labelUserName_->setBackgroundColor(ui::Color::clear());
  headerView_->addSubview(labelUserName_);

  const auto profile = SVFZParseController::getUserInfoByUserId(userID);
  // A missing realName falls back to the user's number, for the label and both titles alike.
  const std::string name = profile.realName.value_or(std::to_string(userID));
  labelUserName_->setText(name);
  setTitle(name);
  setBarTitle(name);
  ui::Rect avatar = imageViewAvatar_->frame();
  avatar.origin = {(viewAvatar_->bounds().width() - avatar.width()) / 2,
                   (viewAvatar_->bounds().height() - avatar.height()) / 2};
  imageViewAvatar_->setFrame(avatar);
  if (profile.avatar && !profile.avatar->empty()) SVFZIconLoader::getInstance()->loadIconUrl(*profile.avatar, imageViewAvatar_);
}

void SVFZUserViewController::initData() {
  store_ = std::make_unique<SVFZContentModelManager>(cacheKey());
  store_->load();
  talkModels_ = store_->models();
  // Stored posts fill the table while the request runs; a successful reply to load(0) clears their
  // groups before adding its own.
  if (talkModels_ && talkModels_->count() > 0) {
    setModels(postsOf(*talkModels_));
    tableView_->reloadData();
  } else {
    // An empty list takes the place of a missing one, since received counts and extends
    // talkModels_ without a null check.
    talkModels_ = std::make_shared<SVFZContentModels>();
    talkModels_->init();
  }
  tableView_->showLoading();
  load(0);
}

void SVFZUserViewController::initNav() {
  setBarLeftTarget(self<SVFZUserViewController>(), &SVFZUserViewController::back);
  // The button hangs on this screen's own navigation item, so its handler holds the screen weakly
  // to avoid a cycle.
  std::weak_ptr<SVFZUserViewController> weak = self<SVFZUserViewController>();
  CustomBarButtonItem::setBarRightCustomTarget(*navigationItem(), [weak] {
    if (auto screen = weak.lock()) screen->openNotices();
  }, "shenhui5040@2x", "hui5040@2x");
}

void SVFZUserViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVFZUserViewController::openNotices() {
  auto notices = ui::makeScreen(NoticeListInputs::kScreen);
  if (auto navigation = navigationController(); notices && navigation) navigation->pushViewController(notices, true);
}

SVFZUserViewController::Group SVFZUserViewController::postsOf(const SVFZContentModels& list) {
  Group posts;
  for (std::size_t i = 0; i < list.count(); ++i)
    if (auto post = list.objectAtIndexAs<SVFZContentModel>(i)) posts.push_back(post);
  return posts;
}

// Position 0 asks for the first page, with no bound; any other value asks for older posts below
// minSeq_. The reply carries the same position on to received, which replaces or extends the list
// accordingly.
void SVFZUserViewController::load(int position) {
  auto* manager = friendzone::FriendZoneManager::current();
  if (!manager) return;
  std::weak_ptr<SVFZUserViewController> weak = self<SVFZUserViewController>();
  std::optional<std::string> below;
  // The older page is asked below the lowest sendSeq shown: the server lists
  // posts strictly below the given one, so asking below minSeq - 1 would
  // skip the post at minSeq - 1.
  if (position != 0) below = std::to_string(minSeq_);
  manager->loadUserPosts(std::to_string(userID), below,
                         [weak, position](const friendzone::FriendZoneManager::Result& result) {
                           // The reply may come after the screen is gone; it is then dropped.
                           auto screen = weak.lock();
                           if (!screen) return;
                           if (result.ok) {
                             auto page = result.posts;
                             if (!page) {
                               page = std::make_shared<SVFZContentModels>();
                               page->init();
                             }
                             screen->received(position, page);
                           } else if (result.errorCode == kUserNoMoreCode) {
                             // Running out of posts ends the refresh as a success and marks the
                             // footer; any other error ends it as failed and leaves the shown
                             // posts as they are.
                             screen->tableView_->didEndRefresh(true);
                             screen->tableView_->noMoreFooterView();
                           } else {
                             screen->tableView_->didEndRefresh(false);
                           }
                         });
}

void SVFZUserViewController::svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) {
  aRefreshPos_ = direction;
  load(direction);
}

void SVFZUserViewController::received(int position, const std::shared_ptr<SVFZContentModels>& page) {
  const Group posts = postsOf(*page);
  if (position != 0) {
    // The count is tested before the page is added, so the stored list can pass kCacheLimit by up
    // to one page. After that, older pages still reach the table through items_ but are no longer
    // stored.
    if (talkModels_->count() <= kCacheLimit) {
      for (const auto& post : posts) talkModels_->addObject(post);
      store_->setModels(talkModels_);
      store_->save();
    }
  } else {
    // setModels adds to the groups already in items_, so the old ones must go first. The vector is
    // cleared in place, not replaced, because cells hold a pointer to it.
    items_->clear();
    talkModels_ = page;
  }
  setModels(posts);
  tableView_->reloadData();
  tableView_->didEndRefresh(true);
  if (posts.empty()) tableView_->noMoreFooterView();
}

void SVFZUserViewController::setModels(const Group& page) {
  // An empty page leaves minSeq_ alone. Otherwise the page's own lowest sendSeq replaces it: 120,
  // 118 and 115 give 115, and the next older request asks below 115.
  if (!page.empty()) {
    long long lowest = std::numeric_limits<long long>::max();
    for (const auto& post : page) lowest = std::min(lowest, post->sendSeq.value_or(0));
    minSeq_ = lowest;
  }
  UserPostDays::addPage(*items_, page);
}

int SVFZUserViewController::numberOfSectionsInTableView(ui::TableView&) {
  // Section 0 stays even without groups, because it carries the profile header. Sections and
  // items_ share one index: five groups give five sections.
  return items_->size() < 2 ? 1 : static_cast<int>(items_->size());
}

// Section 0 shows the header alone, so the group at index 0 of items_ never gets a row; the day
// rows start at index 1.
int SVFZUserViewController::numberOfRowsInSection(ui::TableView&, int section) { return section == 0 ? 0 : 1; }

std::optional<double> SVFZUserViewController::heightForHeaderInSection(ui::TableView&, int section) {
  return section == 0 ? headerView_->frame().height() : 0;
}

std::shared_ptr<ui::View> SVFZUserViewController::viewForHeaderInSection(ui::TableView&, int section) {
  return section == 0 ? headerView_ : nullptr;
}

std::optional<double> SVFZUserViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto section = static_cast<std::size_t>(indexPath.section);
  if (section >= items_->size()) return 0;
  // Uses the same sum by which the cell sizes its content, so the two agree: a day with one
  // picture post gives 92 + 8 + 20 = 120.
  return SVFZUserTableViewCell::sizeOfModelsForView((*items_)[section]) + SVFZUserTableViewCell::kRowExtra;
}

std::shared_ptr<ui::TableViewCell> SVFZUserViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVFZUserTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(SVFZUserTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = ui::TableViewCell::make<SVFZUserTableViewCell>(ui::TableViewCellStyle::Default,
                                                          SVFZUserTableViewCell::kReuseIdentifier);
  }
  const auto section = static_cast<std::size_t>(indexPath.section);
  // The cell gets the items_ vector itself, not a copy, so a tap can page through posts loaded
  // after the cell was filled.
  cell->setAllModels(items_);
  // A section past the end gives an empty group, which clears the tiles and day labels a reused
  // cell still has.
  cell->setModels(section < items_->size() ? (*items_)[section] : Group{});
  return cell;
}
