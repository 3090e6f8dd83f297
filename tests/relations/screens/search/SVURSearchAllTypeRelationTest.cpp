/*
 * Drives the relation search screen by touch and keyboard against a test server, for people,
 * classes and groups. A test opens the screen for one kind, types into the bar, waits until the
 * request is logged and the progress view is gone, and then reads the row, its button and the
 * screen that a tap opens. What a row offers depends both on the server's reply and on the local
 * list database, so the tests write relations into that database as well as seeding the server.
 * Request counts add up within one test, which is why later searches wait for a higher count.
 */
#include "relations/screens/search/SVURSearchAllTypeRelation.h"

#include <gtest/gtest.h>

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/groups/SVGropDetailInfoCell.h"
#include "relations/screens/search/SearchRelationRow.h"
#include "relations/screens/verify/SVURVerifyViewController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "tests/relations/screens/search/SearchScreenTestSupport.h"

namespace {

constexpr const char* kByIdPersonPath = "/user/info";
constexpr const char* kByIdClassPath = "/v2/classes/single";
constexpr const char* kByIdGroupPath = "/v2/groups/single";
constexpr const char* kByIdJoinPath = "/v2/groups/join";

// Kinds are plain numbers here: 0 searches a person, 1 a class and 3 a group. The helpers hide the
// run loop work, so a test body reads as a sequence of user actions.
class SVURSearchAllTypeRelationTest : public search_screens_test::SearchScreenTest {
 protected:
  // The base SetUp has to run first, because it fills myId, which becomes the owner of group 903.
  // The groups differ in what decides their button: 901 has qunType 0, 902 has qunType 2, and 903
  // has qunType 2 as well but belongs to the signed-in user.
  void SetUp() override {
    SearchScreenTest::SetUp();
    routes->addPerson({{"userId", 501}, {"realName", "李爸爸"}, {"userName", "li"}, {"sex", 1}, {"avatar", "http://a/1.png"}});
    routes->addPerson({{"userId", 502}, {"realName", "王妈妈"}, {"userName", "wang"}, {"sex", 0}});
    routes->addClass({{"classId", "801"}, {"className", "三年二班"}, {"schoolId", "301"}});
    routes->addGroup({{"groupId", "901"}, {"groupName", "英语角"}, {"schoolId", "301"}, {"qunType", "0"}, {"memberCount", "12"}});
    routes->addGroup({{"groupId", "902"}, {"groupName", "数学群"}, {"schoolId", "301"}, {"qunType", "2"}});
    routes->addGroup({{"groupId", "903"}, {"groupName", "我的群"}, {"schoolId", "301"}, {"qunType", "2"}, {"owner", myId}});
  }
  // The kind is set before the screen is shown, so the hint and the row type are checked on a
  // screen that had its kind from the start.
  std::shared_ptr<SVURSearchAllTypeRelation> open(int kind) {
    auto screen = ui::ViewController::make<SVURSearchAllTypeRelation>();
    screen->setContentType(kind);
    return show(screen);
  }
  // Types `text` into the bar (taking the keyboard if needed) and presses search.
  void search(const std::shared_ptr<SVURSearchAllTypeRelation>& screen, const std::string& text) {
    // The keyboard may already be up, as it is after opening or after coming back from another
    // screen, so the field is tapped only when it lacks focus. A failed ASSERT in here ends this
    // helper but not the calling test, which goes on to its next line.
    auto field = screen->searchBar()->textField();
    if (!field->isFirstResponder()) {
      touch->tapView(field);
      rt::RunLoop::main().drain();
    }
    ASSERT_TRUE(field->isFirstResponder());
    // Empty text is not typed at all, so that case presses return on an untouched field.
    if (!text.empty()) {
      ASSERT_TRUE(field->typeText(text));
    }
    field->tapReturn();
    rt::RunLoop::main().drain();
  }
  // Both conditions are needed. The call count alone is reached as soon as the server logs the
  // request, before the reply is shown, and a missing progress view alone could also mean that
  // nothing was sent yet. The count covers the whole test, so a second search on the same path
  // must wait for 2.
  bool settled(const std::shared_ptr<SVURSearchAllTypeRelation>& screen, const std::string& path, std::size_t calls) {
    return waitFor([&] { return callCount(path) >= calls && !screen->progress(); });
  }
  std::shared_ptr<ui::TableViewCell> rowAt(const std::shared_ptr<SVURSearchAllTypeRelation>& screen, int row) {
    auto table = screen->tableView();
    // Layout is forced first so that the table has built its cells for the latest results before
    // one is asked for.
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0));
  }
  // Looks at the direct subviews of the content view and returns the first button, or null when
  // the row has none. A hidden button is still returned, so tests for rows that hide it must ask
  // isHidden() instead of comparing with null.
  static std::shared_ptr<ui::Button> buttonOf(const std::shared_ptr<ui::TableViewCell>& cell) {
    for (const auto& view : cell->contentView()->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) return button;
    return nullptr;
  }
  // Counts separator lines by their height of exactly 0.5. The exact comparison works because 0.5
  // has an exact binary form.
  static int linesOf(const std::shared_ptr<ui::TableViewCell>& cell) {
    int lines = 0;
    for (const auto& view : cell->contentView()->subviews()) lines += view->frame().height() == 0.5 ? 1 : 0;
    return lines;
  }
  // Gives null when the screen on top is of another type, so the same call tells whether the
  // verification screen opened.
  std::shared_ptr<SVURVerifyViewController> topVerify() {
    return std::dynamic_pointer_cast<SVURVerifyViewController>(topScreen());
  }
  // Replaces the stored list `list` with the given ids. Despite the name it fills whichever list
  // is passed: "-1" holds family and "-2" holds friends who are not family. The list id is set on
  // the model by hand, since the dictionary does not carry it.
  static void storeFamily(const std::vector<std::string>& ids, const char* list) {
    auto models = SVModel::make<SVFriendModels>();
    for (const auto& id : ids) {
      auto model = SVFriendModel::createWithDictionary({{"userId", id}, {"userName", "x"}});
      model->groupId = list;
      models->items().push_back(model);
    }
    ASSERT_TRUE(SVListDB::shareListDB()->replaceListWithFriends(list, models));
  }
};

TEST_F(SVURSearchAllTypeRelationTest, OpensWithTheHintOfItsKindAndTheKeyboardUp) {
  // The kinds run one after the other on the same navigation stack, so the loop pops to the root
  // at its end and the next screen opens from the same state.
  for (const auto& [kind, hint] : std::vector<std::pair<int, std::string>>{
           {0, "请输入家人莱帕网ID"}, {1, "请输入班级ID"}, {3, "请输入群ID或者群名称"}}) {
    SCOPED_TRACE(kind);
    auto screen = open(kind);
    EXPECT_EQ(screen->title(), "搜索");
    EXPECT_EQ(screen->searchBar()->textField()->placeholder(), hint);
    EXPECT_EQ(screen->searchBar()->superview()->frame(), ui::RectMake(0, 64, 320, 40));
    // The bar's container starts at 64 and is 40 high, so the list begins right below it at 104.
    EXPECT_EQ(screen->tableView()->frame().origin.y, 104);
    EXPECT_TRUE(screen->searchBar()->textField()->isFirstResponder());
    // While typing the layer over the list is in front, and a tap on it ends the typing.
    EXPECT_EQ(screen->view()->subviews().back(), screen->backGroundView());
    EXPECT_TRUE(screen->searchBar()->showsCancelButton());
    ASSERT_TRUE(screen->searchBar()->textField()->typeText("12"));
    touch->tapView(screen->backGroundView());
    rt::RunLoop::main().drain();
    // The last subview is drawn in front and the first one behind the others, so this shows that
    // the layer went back under the list. The typed "12" is dropped along with the focus.
    EXPECT_EQ(screen->view()->subviews().front(), screen->backGroundView());
    EXPECT_EQ(screen->searchBar()->text(), "");
    EXPECT_FALSE(screen->searchBar()->textField()->isFirstResponder());
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// Nothing is sent for input that is empty once cleaned, for the user's own
// id, or for a class id that is no whole number; the user is told why.
TEST_F(SVURSearchAllTypeRelationTest, RefusesInputThatIsNoIdBeforeSending) {
  struct Case {
    int kind;
    std::string typed;
    std::string message;
  };
  // The user's own id is wrapped in blanks to show that the comparison runs on the cleaned text.
  // For classes, "-801" is refused although it is an integer, and the long run of nines is refused
  // although it has digits only, being far too large for a 64-bit integer.
  const std::vector<Case> cases = {
      {0, "", "请输入莱帕网ID"},
      {0, "   ", "请输入莱帕网ID"},
      {1, " \t ", "请输入班级ID"},
      {3, "  ", "请输入群ID或者群名称"},
      {0, " " + myId + " ", "不能搜索自己ID,请重新输入"},
      {1, "8a1", "班级ID只能是数字,请重新输入"},
      {1, "-801", "班级ID只能是数字,请重新输入"},
      {1, "99999999999999999999999", "班级ID只能是数字,请重新输入"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.typed);
    auto screen = open(one.kind);
    search(screen, one.typed);
    auto alert = lastAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), one.message);
    EXPECT_EQ(alert->tag(), 100);
    EXPECT_FALSE(screen->progress());
    // The bar is emptied on a refusal too, not just after a search that was sent.
    EXPECT_EQ(screen->searchBar()->text(), "");
    // The alert is closed before the next case, which needs to tap and type on a new screen.
    dismissAlerts();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  // The counts are unsigned, so a sum of zero proves that none of the three paths was called.
  EXPECT_EQ(callCount(kByIdPersonPath) + callCount(kByIdClassPath) + callCount(kByIdGroupPath), 0u);
}

TEST_F(SVURSearchAllTypeRelationTest, FindsAPersonAndOffersToBindThemAsFamily) {
  storeFamily({"502"}, "-1");
  storeFamily({"501"}, "-2");  // a friend who is not family can still be bound
  auto screen = open(0);
  // Blanks inside the id are removed as well as those around it: " 5 0 1 " goes out as "501", and
  // the same cleaned text is kept in lastSearchText().
  search(screen, " 5 0 1 ");
  ASSERT_TRUE(settled(screen, kByIdPersonPath, 1));
  EXPECT_EQ(field(server->log().entriesFor(kByIdPersonPath).back(), "userId"), "501");
  EXPECT_EQ(screen->lastSearchText(), "501");
  EXPECT_EQ(screen->searchBar()->text(), "");
  ASSERT_EQ(screen->dataArray().size(), 1u);
  auto row = std::dynamic_pointer_cast<SearchRelationRow>(rowAt(screen, 0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->frame().height(), 54);
  EXPECT_EQ(row->nameLabel()->text(), "李爸爸");
  // The person was seeded with sex 1, which the row shows as 男; person 502 with sex 0 gives 女
  // further down.
  EXPECT_EQ(row->dutiesLabel()->text(), "性 别: 男");
  EXPECT_EQ(row->avatarURL(), "http://a/1.png");
  EXPECT_TRUE(row->dateLabel()->isHidden());
  EXPECT_EQ(linesOf(row), 1);
  auto bind = buttonOf(row);
  ASSERT_NE(bind, nullptr);
  EXPECT_EQ(bind->titleForState(ui::ControlStateNormal), "绑定家人");
  EXPECT_EQ(bind->frame(), ui::RectMake(250, 10, 60, 32));
  touch->tapView(bind);
  rt::RunLoop::main().drain();
  auto verify = topVerify();
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->addRelationType(), SVURVerifyViewController::kBindFamily);
  // The verification screen receives the same record that the list shows, so it needs no search of
  // its own.
  EXPECT_EQ(verify->sourceInfo(), screen->dataArray().front());
  // Popping to this screen rather than to the root keeps it alive for the second search.
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();
  // Back from the verification screen the keyboard is up again.
  EXPECT_TRUE(screen->searchBar()->textField()->isFirstResponder());

  // Family already: the same row without the button, and one separator only.
  search(screen, "502");
  ASSERT_TRUE(settled(screen, kByIdPersonPath, 2));
  row = std::dynamic_pointer_cast<SearchRelationRow>(rowAt(screen, 0));
  EXPECT_EQ(row->dutiesLabel()->text(), "性 别: 女");
  // For a family member the button is missing altogether, unlike the class row, which keeps a
  // disabled one, and the group row, which hides it.
  EXPECT_EQ(buttonOf(row), nullptr);
  EXPECT_EQ(linesOf(row), 1);

  // A tap on the row opens the person's detail page.
  ASSERT_TRUE(screen->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto page = topInformation();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, 0);
  EXPECT_EQ(page->model, screen->dataArray().front());
}

TEST_F(SVURSearchAllTypeRelationTest, FindsAClassAndOffersToJoinUnlessTheUserIsIn) {
  auto screen = open(1);
  search(screen, "80 1");
  ASSERT_TRUE(settled(screen, kByIdClassPath, 1));
  // The parameter name is read in lower case here, as "classid".
  EXPECT_EQ(field(server->log().entriesFor(kByIdClassPath).back(), "classid"), "801");
  auto row = std::dynamic_pointer_cast<SearchRelationRow>(rowAt(screen, 0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel()->text(), "三年二班");
  EXPECT_EQ(row->dutiesLabel()->text(), "801");
  auto join = buttonOf(row);
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->titleForState(ui::ControlStateNormal), "加入班级");
  EXPECT_EQ(join->tag(), 3000);
  EXPECT_EQ(join->frame(), ui::RectMake(240, 10, 60, 30));
  touch->tapView(join);
  rt::RunLoop::main().drain();
  ASSERT_NE(topVerify(), nullptr);
  EXPECT_EQ(topVerify()->addRelationType(), SVURVerifyViewController::kJoinClass);
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  // Storing the class locally is what makes the user a member; the server's data stays the same.
  // The stored id is the number 801 while the server was seeded with the text "801", so the lookup
  // has to match across both forms.
  ASSERT_TRUE(SVListDB::shareListDB()->insertClassInfoWithClassInfo(
      SVModelClassInfo::createWithDictionary({{"classId", 801}, {"className", "三年二班"}, {"classType", 1}})));
  search(screen, "801");
  ASSERT_TRUE(settled(screen, kByIdClassPath, 2));
  row = std::dynamic_pointer_cast<SearchRelationRow>(rowAt(screen, 0));
  join = buttonOf(row);
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(join->titleForState(ui::ControlStateNormal), "已加入");
  EXPECT_FALSE(join->isEnabled());
  // A tap on the disabled button must leave the search screen on top.
  touch->tapView(join);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), screen);

  ASSERT_TRUE(screen->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(topInformation(), nullptr);
  // The detail page numbers its kinds differently from the search screen: a class is kind 1 in the
  // search but type 2 there, while a person is 0 in both.
  EXPECT_EQ(topInformation()->type, 2);
}

// An open group is joined at once, one that asks for verification goes
// through the verification screen, and the user's own group offers nothing.
TEST_F(SVURSearchAllTypeRelationTest, JoinsGroupsByTheirKind) {
  auto screen = open(3);
  search(screen, "901");
  ASSERT_TRUE(settled(screen, kByIdGroupPath, 1));
  // Groups use a cell class of their own, not the SearchRelationRow of people and classes.
  auto row = std::dynamic_pointer_cast<SVGropDetailInfoCell>(rowAt(screen, 0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->groupNameLabel()->text(), "英语角");
  EXPECT_EQ(row->groupMembersCount()->text(), "12");
  EXPECT_EQ(row->favCount()->text(), "0");
  auto join = buttonOf(row);
  ASSERT_NE(join, nullptr);
  EXPECT_FALSE(join->isHidden());
  EXPECT_EQ(join->frame(), ui::RectMake(240, 7, 80, 40));
  touch->tapView(join);
  rt::RunLoop::main().drain();
  // The request is already logged after one pass of the run loop. It names the group and the user
  // but carries no verifymsg, since qunType 0 skips the verification screen.
  const auto joined = callsTo(kByIdJoinPath).at(0);
  EXPECT_EQ(field(joined, "groupId"), "901");
  EXPECT_EQ(field(joined, "userId"), myId);
  EXPECT_FALSE(hasField(joined, "verifymsg"));
  // The join shows progress as well, so it must end before the next search, whose settled() also
  // waits for the progress view to go.
  ASSERT_TRUE(waitFor([&] { return !screen->progress(); }));
  EXPECT_EQ(topScreen(), screen);

  // The join's answer is an alert over the screen: answered before the next search.
  for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  search(screen, "902");
  ASSERT_TRUE(settled(screen, kByIdGroupPath, 2));
  touch->tapView(buttonOf(rowAt(screen, 0)));
  rt::RunLoop::main().drain();
  ASSERT_NE(topVerify(), nullptr);
  EXPECT_EQ(topVerify()->addRelationType(), SVURVerifyViewController::kJoinGroup);
  navigation->popToViewController(screen, false);
  rt::RunLoop::main().drain();

  search(screen, "903");
  ASSERT_TRUE(settled(screen, kByIdGroupPath, 3));
  // Group 903 has the same qunType as 902, so the owner field is what hides its button.
  EXPECT_TRUE(buttonOf(rowAt(screen, 0))->isHidden());
  // A group stored as the user's own hides the button too.
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "902"}, {"groupName", "数学群"}})));
  // The same id showed a usable button two searches ago. Nothing but the local database has
  // changed since, so the hidden button comes from the stored group.
  search(screen, "902");
  ASSERT_TRUE(settled(screen, kByIdGroupPath, 4));
  EXPECT_TRUE(buttonOf(rowAt(screen, 0))->isHidden());
  // The one join call is that of 901. Tapping the button of 902 opened the verification screen
  // without sending a join.
  EXPECT_EQ(callCount(kByIdJoinPath), 1u);
}

TEST_F(SVURSearchAllTypeRelationTest, UnknownIdsGiveTheNotFoundAlertOfTheirKind) {
  routes->setServerNotFoundReplies(true);
  struct Case {
    int kind;
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {{0, kByIdPersonPath, "亲,你搜索的好友不存在"},
                                   {1, kByIdClassPath, "亲,你搜索的班级不存在"},
                                   {3, kByIdGroupPath, "亲,你搜索的群不存在"}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.kind);
    auto screen = open(one.kind);
    search(screen, "4242");
    // Each kind has its own path, so waiting for one call is enough in every round of the loop.
    ASSERT_TRUE(settled(screen, one.path, 1));
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title(), "温馨提示");
    EXPECT_EQ(lastMessage(), one.message);
    EXPECT_TRUE(screen->dataArray().empty());
    dismissAlerts();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  // Other failures show the server's text.
  routes->setServerNotFoundReplies(false);
  auto screen = open(0);
  search(screen, "4242");
  // Two calls are awaited because the loop above already sent one to the person path. The id is
  // the same, so the changed title and message come from the kind of reply alone.
  ASSERT_TRUE(settled(screen, kByIdPersonPath, 2));
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(lastMessage(), "no such user");
}

}  // namespace
