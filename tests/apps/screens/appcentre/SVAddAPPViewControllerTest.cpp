#include "apps/screens/appcentre/SVAddAPPViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/desk/DeskManager.h"
#include "apps/desk/SVMainApps.h"
#include "apps/screens/appcentre/SVMDAddAppCell.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"

namespace {

constexpr const char* kCataloguePath = "/v2/appsystem/client/getHotsApps";

rt::Json catalogueApp(int n) {
  const std::string id = "c" + std::to_string(n);
  return {{"appId", id}, {"appName", "应用" + std::to_string(n)}, {"type", "Web"}, {"url", "http://apps/" + id}};
}

class SVAddAPPViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SVMainApps::DbObject()->createTable();
    routes = backend::AppSystemRoutes::install(*server);
  }
  // The status override is static and outlives the screen. It is cleared here too because a failed
  // ASSERT can leave a test before its own reset runs.
  void TearDown() override {
    net::Reachability::setStatusOverride(std::nullopt);
    ScreenTest::TearDown();
  }
  std::size_t catalogueCalls() const { return server->log().entriesFor(kCataloguePath).size(); }
  // Needs at least one logged catalogue request, since back() on an empty list is undefined;
  // callers wait for rows or a footer state first.
  std::string lastAskedPage() const { return server->log().entriesFor(kCataloguePath).back().queryValue("currentPage").value_or(""); }
  // Pulls the footer and waits for the reply to be handled.
  template <typename Done>
  void pullFooter(const std::shared_ptr<SVAddAPPViewController>& list, Done done) {
    list->svEgoRefreshTableDidTriggerRefresh(*list->tableView(), 1);
    // A failed ASSERT here returns from this helper only, and the calling test carries on with its
    // next line.
    ASSERT_TRUE(pumpUntil(done));
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<SVMDAddAppCell> cellAt(const std::shared_ptr<SVAddAPPViewController>& list, int row) {
    return std::dynamic_pointer_cast<SVMDAddAppCell>(list->cellForRowAtIndexPath(*list->tableView(), {0, row}));
  }
  std::shared_ptr<backend::AppSystemRoutes> routes;
};

TEST_F(SVAddAPPViewControllerTest, LaterPagesAppendAndOnlyALoadedPageMovesThePageOn) {
  // At ten rows a page, 23 apps make pages of 10, 10 and 3, and page 4 is empty.
  for (int i = 1; i <= 23; ++i) routes->addCatalogueApp(catalogueApp(i));
  auto list = show(ui::ViewController::make<SVAddAPPViewController>());
  ASSERT_TRUE(pumpUntil([&] { return list->dataArray().size() == 10; }));
  EXPECT_EQ(lastAskedPage(), "1");

  // A failed page leaves the page where it was: the next pull asks for page 2 again.
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  // Pulled directly instead of through pullFooter, because the sign of completion is an alert and
  // no rows arrive.
  list->svEgoRefreshTableDidTriggerRefresh(*list->tableView(), 1);
  ASSERT_TRUE(pumpUntil([&] { return !ui::AlertView::visibleAlerts().empty(); }));
  net::Reachability::setStatusOverride(std::nullopt);
  EXPECT_EQ(ui::AlertView::visibleAlerts().back()->title(), "请求错误");
  EXPECT_EQ(list->page(), 1);

  pullFooter(list, [&] { return list->dataArray().size() == 20; });
  EXPECT_EQ(lastAskedPage(), "2");
  pullFooter(list, [&] { return list->dataArray().size() == 23; });
  EXPECT_EQ(list->dataArray().back()->appId, "c23");
  EXPECT_EQ(list->page(), 3);

  // Past the end: rows kept, end-of-list footer, and the next pull asks for the same page.
  pullFooter(list, [&] { return list->tableView()->refreshFooterView()->state() == ui::PullRefreshState::NoMore; });
  EXPECT_EQ(lastAskedPage(), "4");
  EXPECT_EQ(list->dataArray().size(), 23u);
  EXPECT_EQ(list->page(), 3);
  // The footer already says NoMore and the rows stay at 23, so neither can show that another pull
  // went out; a grown request count can.
  const std::size_t asked = catalogueCalls();
  pullFooter(list, [&] { return catalogueCalls() > asked; });
  EXPECT_EQ(lastAskedPage(), "4");

  // Position 0 is the header, where 1 was the footer: the list starts over and its 23 rows give
  // way to the first 10.
  list->svEgoRefreshTableDidTriggerRefresh(*list->tableView(), 0);
  ASSERT_TRUE(pumpUntil([&] { return list->dataArray().size() == 10; }));
  EXPECT_EQ(lastAskedPage(), "1");
  EXPECT_EQ(list->page(), 1);
}

TEST_F(SVAddAPPViewControllerTest, AnEmptyFirstPageLeavesAnEmptyTableWithoutTheEndFooter) {
  auto list = show(ui::ViewController::make<SVAddAPPViewController>());
  // No row will ever appear to wait for. The logged call shows that the request was made, and the
  // zero in flight that it has ended; either alone could hold too early.
  ASSERT_TRUE(pumpUntil([&] { return catalogueCalls() == 1 && net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(list->dataArray().empty());
  EXPECT_NE(list->tableView()->refreshFooterView()->state(), ui::PullRefreshState::NoMore);
}

TEST_F(SVAddAPPViewControllerTest, TheButtonFollowsThePersonalDeskAndAsksTheDesk) {
  for (int i = 1; i <= 3; ++i) routes->addCatalogueApp(catalogueApp(i));
  People personal;
  personal.appId = "c1";
  personal.AppFrom = People::kPersonal;
  personal.status = 1;
  SVMainApps::DbObject()->addPeople(personal);
  // The copy differs from the personal app in id and origin only, so a different button on row 1
  // can come only from AppFrom.
  People school = personal;
  school.appId = "c2";
  school.AppFrom = People::kSchool;
  SVMainApps::DbObject()->addPeople(school);

  std::vector<std::string> posted;
  auto& center = rt::NotificationCenter::defaultCenter();
  for (const char* name : {SVMDAddAppCell::kAddNewApp, SVMDAddAppCell::kRemoveApp}) {
    // The handler holds a reference to the local posted list, so the observer has to be removed
    // before this test's scope ends.
    center.addObserver(this, name, nullptr, [&posted, name](const rt::Notification& note) {
      posted.push_back(std::string(name) + ":" + rt::stringValue(note.userInfo["model"]["appId"]));
    });
  }
  auto list = show(ui::ViewController::make<SVAddAPPViewController>());
  ASSERT_TRUE(pumpUntil([&] { return list->dataArray().size() == 3; }));

  const struct {
    int row;
    int isExist;
    const char* image;
    std::string posts;
  } cases[] = {
      {0, 1, SVMDAddAppCell::kOnDeskImage, std::string(SVMDAddAppCell::kRemoveApp) + ":c1"},
      {1, 0, SVMDAddAppCell::kNotOnDeskImage, std::string(SVMDAddAppCell::kAddNewApp) + ":c2"},  // school app only
      {2, 0, SVMDAddAppCell::kNotOnDeskImage, std::string(SVMDAddAppCell::kAddNewApp) + ":c3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto cell = cellAt(list, c.row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->isExist(), c.isExist);
    EXPECT_EQ(cell->appButton()->currentBackgroundImage()->name(), c.image);
    // Emptied before each press, so the one-element comparison also proves that the opposite
    // notification was not posted.
    posted.clear();
    cell->appButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(posted, std::vector<std::string>{c.posts});
  }
  center.removeObserver(this);

  // The desk answers: the rows look the store up again.
  People added = personal;
  // Row 2 read 0 in the loop above. The store is changed before the outcome is posted, because the
  // rows look it up in answer to that notification.
  added.appId = "c3";
  SVMainApps::DbObject()->addPeople(added);
  center.postNotificationName(SVAddAPPViewController::kOutcomeNotification,
                              std::make_shared<DeskEditOutcome>("addSuccess"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(cellAt(list, 2)->isExist(), 1);
  EXPECT_EQ(SVAddAPPViewController::outcomeText("error"), "操作失败");
  EXPECT_EQ(SVAddAPPViewController::outcomeText("deleteSuccess"), "取消添加");
}

// Each answer of the desk is told in a note of its own: the first one after
// the list has loaded shows, and a second replaces the first, never lies on it.
TEST_F(SVAddAPPViewControllerTest, EachOutcomeShowsOneNoteTheNewestInPlaceOfTheLast) {
  for (int i = 1; i <= 3; ++i) routes->addCatalogueApp(catalogueApp(i));
  auto list = show(ui::ViewController::make<SVAddAPPViewController>());
  ASSERT_TRUE(pumpUntil([&] { return list->dataArray().size() == 3; }));
  auto shownNotes = [&] {
    std::vector<std::string> texts;
    // A hidden or nearly transparent view ends the walk for its whole subtree, so a note that has
    // faded out is not counted even while still attached.
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
      if (view->isHidden() || view->alpha() <= 0.01) return;
      if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view)) return texts.push_back(hud->labelText());
      for (const auto& child : view->subviews()) walk(child);
    };
    walk(window);
    return texts;
  };
  auto& center = rt::NotificationCenter::defaultCenter();
  // The error comes twice on purpose: a second note lying on the first would give two equal texts,
  // where exactly one is expected. The first entry names std::pair so that the bare braces after
  // it take the same type.
  for (const auto& [outcome, note] : {std::pair{"addSuccess", "添加成功!"}, {"error", "操作失败"}, {"error", "操作失败"}}) {
    center.postNotificationName(SVAddAPPViewController::kOutcomeNotification, std::make_shared<DeskEditOutcome>(outcome));
    rt::RunLoop::main().drain();
    EXPECT_EQ(shownNotes(), std::vector<std::string>{note}) << outcome;
  }
}

}  // namespace
