#include "location/screens/binding/SVLIstChirenOrParent.h"

#include <algorithm>

#include "location/screens/binding/SVChirenOrParentCell.h"
#include "location/screens/home/SVCPMainController.h"
#include "location/screens/settings/SVCSMapSetting.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "relations/list/SVListDB.h"
#include "tests/location/screens/ChildLocationScreenTest.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class SVLIstChirenOrParentTest : public ChildLocationScreenTest {
 protected:
  // A family member of the signed-in user in the relation store.
  static void storeChild(const std::string& id, int relationRole, int type = 0) {
    ASSERT_TRUE(SVListDB::shareListDB()->insertFriendWithFriend(SVFriendModel::createWithDictionary(
        {{"userId", id}, {"groupId", "-1"}, {"groupOrClassType", type}, {"userName", "孩子" + id},
         {"relationRole", relationRole}})));
  }
  static std::vector<std::string> storedIds(int type) {
    std::vector<std::string> ids;
    if (auto rows = SVListDB::shareListDB()->queryFriendsByGroupId("-1", type))
      for (const auto& item : rows->items())
        ids.push_back(rt::stringValue(std::dynamic_pointer_cast<SVFriendModel>(item)->userId.value_or(rt::Json())));
    return ids;
  }
  std::shared_ptr<SVLIstChirenOrParent> open(int type, std::optional<std::vector<std::int64_t>> bound = std::nullopt) {
    auto picker = ui::makeScreen(ChildBindingInputs::kScreen, [&](ChildBindingInputs& in) {
      in.type = type;
      in.parents_Chiren = bound;
    });
    navigation->pushViewController(picker, false);
    rt::RunLoop::main().drain();
    return std::dynamic_pointer_cast<SVLIstChirenOrParent>(picker);
  }
  std::shared_ptr<SVChirenOrParentCell> cell(SVLIstChirenOrParent& picker, int row) {
    picker.table()->layoutIfNeeded();
    return std::dynamic_pointer_cast<SVChirenOrParentCell>(
        picker.table()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  }
  void tapRow(SVLIstChirenOrParent& picker, int row) {
    picker.table()->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0),
                                           ui::TableViewScrollPosition::None, false);
    touch->tapView(cell(picker, row));
    rt::RunLoop::main().drain();
  }
  // The row of the child with that id.
  static int rowOf(const SVLIstChirenOrParent& picker, int id) {
    for (std::size_t row = 0; row < picker.listData().size(); ++row)
      if (picker.listData()[row]["userId"] == id) return static_cast<int>(row);
    ADD_FAILURE() << "no row of " << id;
    return 0;
  }
  static bool showsMark(const SVChirenOrParentCell& shown, bool on) {
    return !shown.selectStauts()->isHidden() &&
           shown.selectStauts()->image()->argb32() == ui::Image::named(on ? "KEicon_sel" : "KEicon_normal")->argb32();
  }
};

// The settings' button opens the picker in release mode with nobody shown
// bound; two marked children go in one del_bind, and once it is accepted the
// store keeps them as family members no longer bound; the picker leaves.
TEST_F(SVLIstChirenOrParentTest, ReleaseFromTheSettingsSendsTheMarkedChildrenInOneRequest) {
  storeChild("8001", 105, 10);
  storeChild("8002", 106, 10);
  storeChild("8003", 105);
  auto settings = show(ui::ViewController::make<SVCSMapSetting>());
  touch->tapView(settings->releaseButton());
  auto picker = std::dynamic_pointer_cast<SVLIstChirenOrParent>(topScreen());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->type, 1);
  EXPECT_EQ(picker->navigationItem()->title(), "选择解除绑定子女");
  EXPECT_TRUE(picker->haveLoc());
  ASSERT_EQ(picker->listData().size(), 3u);
  for (int row = 0; row < 3; ++row) {
    auto shown = cell(*picker, row);
    EXPECT_TRUE(showsMark(*shown, false)) << row;
    EXPECT_EQ(shown->bindLabel()->text(), "") << row;
    // Only a son wears the relation badge.
    EXPECT_EQ(shown->relation()->isHidden(), shown->relationType() != 105) << row;
  }
  // The sons come first, as the store lists them.
  EXPECT_EQ(cell(*picker, 2)->nameLabel()->text(), "孩子8002");

  tapRow(*picker, rowOf(*picker, 8001));
  tapRow(*picker, rowOf(*picker, 8003));
  tapRow(*picker, rowOf(*picker, 8002));
  tapRow(*picker, rowOf(*picker, 8003));
  EXPECT_TRUE(showsMark(*cell(*picker, rowOf(*picker, 8001)), true));
  EXPECT_TRUE(showsMark(*cell(*picker, rowOf(*picker, 8003)), false));
  picker->doneSetting();
  waitForRequests(path("del_bind"), 1);
  // Ids go in list order.
  const std::string expected = rowOf(*picker, 8001) < rowOf(*picker, 8002) ? "8001,8002" : "8002,8001";
  EXPECT_EQ(server->log().entriesFor(path("del_bind")).back().queryValue("bindUserIds"), expected);
  EXPECT_EQ(picker->selectIds().size(), 2u);
  EXPECT_EQ(requestsTo("/v2/familys/get_my_familys"), 0u);
  EXPECT_EQ(topScreen(), settings);
  // 8003 was never bound and stays so.
  EXPECT_TRUE(storedIds(10).empty());
  auto family = storedIds(0);
  std::sort(family.begin(), family.end());
  EXPECT_EQ(family, (std::vector<std::string>{"8001", "8002", "8003"}));
}

// In add mode a child already bound is shown bound, without a mark, and its
// row takes no taps; it goes again with the newly marked one, the store
// records both once the bind is accepted and the home below reloads.
TEST_F(SVLIstChirenOrParentTest, AddModeSendsTheBoundChildWithTheNewOneAndReloadsTheHome) {
  storeChild("8001", 105);
  storeChild("8002", 105);
  storeChild("8003", 106);
  auto home = show(ui::ViewController::make<SVCPMainController>());
  waitForRequests(path("get_bind_child"), 1);
  auto picker = open(0, std::vector<std::int64_t>{8002});
  EXPECT_EQ(picker->navigationItem()->title(), "选择添加子女");
  const int boundRow = rowOf(*picker, 8002);
  auto bound = cell(*picker, boundRow);
  EXPECT_EQ(bound->bindLabel()->text(), "已绑定");
  EXPECT_TRUE(bound->selectStauts()->isHidden());
  EXPECT_FALSE(bound->isUserInteractionEnabled());
  picker->didSelectRowAtIndexPath(*picker->table(), ui::IndexPath::indexPathForRow(boundRow, 0));
  EXPECT_TRUE(picker->isMarked(boundRow));
  tapRow(*picker, rowOf(*picker, 8003));

  picker->doneSetting();
  waitForRequests(path("bind"), 1);
  waitForRequests(path("get_bind_child"), 2);
  // The sons come before the daughter.
  EXPECT_EQ(server->log().entriesFor(path("bind")).back().queryValue("bindUserIds"), "8002,8003");
  EXPECT_EQ(topScreen(), home);
  auto recorded = storedIds(10);
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, (std::vector<std::string>{"8002", "8003"}));
}

// The store records a binding only when the service accepted it: a refusal
// still closes the picker, a request without any reply keeps it open.
TEST_F(SVLIstChirenOrParentTest, ARefusedOrLostBindRecordsNothing) {
  struct Case {
    backend::HttpFault fault;
    bool leaves;
  };
  for (const Case& c : {Case{backend::HttpFault::Status500, true}, Case{backend::HttpFault::ResetConnection, false}}) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    storeChild("8001", 105);
    auto below = topScreen();
    auto picker = open(0);
    tapRow(*picker, 0);
    server->faults().inject(c.fault, path("bind"), 1);
    const std::size_t sent = requestsTo(path("bind"));
    picker->doneSetting();
    waitForRequests(path("bind"), sent + 1);
    EXPECT_EQ(topScreen() == below, c.leaves);
    EXPECT_TRUE(storedIds(10).empty());
    navigation->popToViewController(below, false);
    rt::RunLoop::main().drain();
  }
}

// With no child in the store the service's family list fills the picker;
// marks belong to their rows, also those scrolled out of view; with nothing
// marked "完成" only alerts.
TEST_F(SVLIstChirenOrParentTest, TheFamilyListFillsAnEmptyStoreAndMarksStayWithTheirRows) {
  auto relations = backend::RelationRoutes::install(*server);
  rt::Json family = rt::Json::array();
  for (int i = 0; i < 12; ++i)
    family.push_back({{"userId", 9000 + i}, {"userName", "家人" + std::to_string(i)}, {"relationRole", 105}});
  relations->setFamily(me(), family);
  auto picker = open(0);
  waitForRequests("/v2/familys/get_my_familys", 1);
  const auto query = server->log().entriesFor("/v2/familys/get_my_familys").back();
  EXPECT_EQ(query.queryValue("termtype"), "2");
  EXPECT_EQ(query.queryValue("client_id"), "100018");
  EXPECT_FALSE(picker->haveLoc());
  ASSERT_EQ(picker->listData().size(), 12u);

  picker->doneSetting();
  EXPECT_EQ(takeAlert(), SVLIstChirenOrParent::kNothingMarked);
  tapRow(*picker, 0);
  tapRow(*picker, 11);
  EXPECT_TRUE(showsMark(*cell(*picker, 11), true));
  EXPECT_TRUE(showsMark(*cell(*picker, 10), false));
  picker->doneSetting();
  waitForRequests(path("bind"), 1);
  EXPECT_EQ(server->log().entriesFor(path("bind")).back().queryValue("bindUserIds"), "9000,9011");
}

}  // namespace
