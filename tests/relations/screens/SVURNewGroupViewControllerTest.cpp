/*
 * Tests how a group is created, from the grid of types through the form to the stored result. The
 * form collects a name, a description, a period, an area, a size and a joining rule, and refuses
 * bad text before it sends anything. After an accepted request it may first fetch the group's
 * details, then stores the group with the user as its owner, and shows an alert whose button leads
 * back to the add-friend menu. Because that chain goes on after the tap, tests that send a
 * creation wait for the final alert before they end. The created group has the id 9001 on this
 * backend.
 */
#include "relations/screens/groups/SVURNewGroupViewController.h"

#include <gtest/gtest.h>

#include "common/navigation/AddFriendScreenInputs.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/groups/SVURCreateGroupViewController.h"
#include "relations/screens/groups/SVURPersonSignViewController.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/routes/GroupScreenRoutes.h"

namespace {

// Every test starts with school 25 in the user settings, which the form sends along as `schoolId`.
class SVURNewGroupViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  void SetUp() override {
    RelationScreenTest::SetUp();
    groups = backend::GroupScreenRoutes::install(*server);
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", "25"}});
  }
  // Builds the stack that the end of a creation needs: the add-friend screen below, the form on
  // top. The type index is set before the form is shown, as its type label depends on it.
  std::shared_ptr<SVURNewGroupViewController> openForm(int typeIndex) {
    // The add-friend menu the form returns to.
    relation_screens_test::installOpenedScreens();
    addFriend = ui::makeScreen(AddFriendScreenInputs::kAddFriend);
    navigation->pushViewController(addFriend, false);
    auto form = ui::ViewController::make<SVURNewGroupViewController>();
    form->setGroupTypeIndex(typeIndex);
    return show(form);
  }
  // Takes the section first, while the index path takes the row first: tapRow(form, 1, 2) is the
  // third row of section 1.
  void tapRow(const std::shared_ptr<SVURNewGroupViewController>& form, int section, int row) {
    ASSERT_TRUE(form->tableView()->tapRow(ui::IndexPath::indexPathForRow(row, section)));
    rt::RunLoop::main().drain();
  }
  // Chooses row `index` of the one-choice picker the form shows.
  void pick(const std::shared_ptr<SVURNewGroupViewController>& form, std::size_t index) {
    // The picker is a direct subview of the form's view and exists only after a row was tapped.
    // The loop does not stop at the first match, so with several pickers the last added, topmost
    // one is used.
    std::shared_ptr<SVSelectOneView> picker;
    for (const auto& view : form->view()->subviews())
      if (auto found = std::dynamic_pointer_cast<SVSelectOneView>(view)) picker = found;
    ASSERT_NE(picker, nullptr);
    touch->tapView(picker->rows().at(index));
    rt::RunLoop::main().drain();
  }
  // Returns once the tap is handled. A refusal has already shown its alert by then, while a sent
  // creation still has its reply to come.
  void create(const std::shared_ptr<SVURNewGroupViewController>& form) {
    touch->tapView(form->createButton());
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<backend::GroupScreenRoutes> groups;
  std::shared_ptr<ui::ViewController> addFriend;
};

// A form with nothing but a name is still complete: the period and area prompts are sent as "0",
// "200人" becomes "200", and the left rule button stands for rule "2". The type index is translated
// too, 8 being sent as 13.
TEST_F(SVURNewGroupViewControllerTest, AnUntouchedFormSendsTheDefaultsAndStoresTheUserAsOwner) {
  auto form = openForm(8);
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "创建群");
  EXPECT_EQ(form->typeLabel()->text(), "   类型:校园群");
  EXPECT_EQ(form->showTextData(), (std::vector<std::string>{"学段", "选择地区", "200人"}));
  EXPECT_TRUE(form->identityLeftButton()->isSelected());

  form->groupName()->typeText("三年二班 家长群");
  create(form);
  auto calls = callsTo("/v2/groups/create");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "groupName"), "三年二班 家长群");
  EXPECT_EQ(field(calls[0], "groupSize"), "200");
  EXPECT_EQ(field(calls[0], "groupVerify"), "2");
  EXPECT_EQ(field(calls[0], "period"), "0");
  EXPECT_EQ(field(calls[0], "groupArea"), "0");
  EXPECT_EQ(field(calls[0], "groupDues"), "0");
  EXPECT_EQ(field(calls[0], "groupNote"), "0");
  EXPECT_EQ(field(calls[0], "groupType"), "13");
  EXPECT_EQ(field(calls[0], "schoolId"), "25");
  // An empty description is left out of the request instead of being sent as an empty string.
  EXPECT_FALSE(hasField(calls[0], "groupDesc"));

  // The creation reply has no avatar here, so the form asks for the group's details once, and the
  // stored avatar comes from that second reply.
  ASSERT_EQ(callsTo("/v2/groups/get_group_info").size(), 1u);
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "温馨提示");
  EXPECT_EQ(lastAlert()->message(), "创建群成功");
  auto stored = SVListDB::shareListDB()->queryGroupInfoByGroupId("9001");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(rt::stringValue(stored->groupAvatar.value_or(rt::Json())), backend::GroupScreenRoutes::kCreatedAvatar);
  auto members = SVListDB::shareListDB()->queryFriendsByGroupId("9001", 1);
  ASSERT_NE(members, nullptr);
  // The owner row is written locally: a single member with the user's own id and role 3.
  ASSERT_EQ(members->items().size(), 1u);
  auto owner = std::dynamic_pointer_cast<SVFriendModel>(members->items()[0]);
  EXPECT_EQ(rt::stringValue(owner->userId.value_or(rt::Json())), std::to_string(pupil.userId));
  EXPECT_EQ(rt::intValue(owner->groupRole.value_or(rt::Json())), 3);
  EXPECT_EQ(owner->groupOrClassType, 1);

  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), addFriend);
}

// A creation reply that already carries its avatar still ends with the owner
// row and the success alert.
TEST_F(SVURNewGroupViewControllerTest, AReplyWithAnAvatarStillFinishesTheCreation) {
  // Must be set before the form is sent, since it changes the creation reply. With the avatar
  // already there, the details request is skipped, and the owner row must not depend on it.
  groups->setAvatarOnCreate(true);
  auto form = openForm(0);
  form->groupName()->typeText("Maths 101");
  create(form);
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "创建群成功");
  // Type index 0 is sent as 10.
  EXPECT_EQ(field(callsTo("/v2/groups/create").at(0), "groupType"), "10");
  EXPECT_TRUE(server->log().entriesFor("/v2/groups/get_group_info").empty());
  auto members = SVListDB::shareListDB()->queryFriendsByGroupId("9001", 1);
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->items().size(), 1u);
}

// Five inputs are refused and the last one is sent. The fifth has a valid name, so its alert can
// come only from the description. Letters, digits and spaces are accepted, as "Class 3 b" shows.
TEST_F(SVURNewGroupViewControllerTest, NamesAndDescriptionsWithForbiddenCharactersAreRefused) {
  struct Case {
    const char* name;
    const char* description;
    const char* alert;  // nullptr: sent
  };
  const Case cases[] = {{"", "", "群名称不能为空"},
                        {"a_b", "", "群名称含有非法字符"},
                        {"a(b", "", "群名称含有非法字符"},
                        {"a￥b", "", "群名称含有非法字符"},
                        {"ok", "第#1群", "群描述含有非法字符"},
                        {"Class 3 b", "", nullptr}};
  // One form serves all the cases, so a refusal must leave it usable. Both fields are overwritten
  // each time.
  auto form = openForm(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->groupName()->setText(c.name);
    form->explain()->setText(c.description);
    create(form);
    if (c.alert) {
      // No wait is needed, because the text is checked on the device and the alert is up when
      // create() returns.
      ASSERT_NE(lastAlert(), nullptr);
      EXPECT_EQ(lastAlert()->title(), "温情提示");
      EXPECT_EQ(lastAlert()->message(), c.alert);
      // Closed before the next case, so the alert neither covers the create button nor passes for
      // the next one.
      lastAlert()->tapButtonAtIndex(0);
      rt::RunLoop::main().drain();
    }
  }
  EXPECT_EQ(callsTo("/v2/groups/create").size(), 1u);
  // The accepted form's creation runs to its end, so no request is left in flight.
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr && lastAlert()->message() == "创建群成功"; }));
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  // The check is also called directly: the book title marks count as forbidden, while a comma, a
  // space and an exclamation mark do not.
  EXPECT_TRUE(SVURNewGroupViewController::isIncludeSpecialCharact("《书》"));
  EXPECT_FALSE(SVURNewGroupViewController::isIncludeSpecialCharact("Grade 3, class 2!"));
}

// Changes each default except the area and follows the choice into the request. In section 1 the
// row number is also the index in showTextData(): 0 is the period, 1 the area, 2 the size.
TEST_F(SVURNewGroupViewControllerTest, ChoicesOfPeriodSizeRuleAndDescriptionAreSent) {
  auto form = openForm(2);
  tapRow(form, 1, 0);
  // The label shows "初中", but the request carries its code "1003".
  pick(form, 2);  // 初中
  EXPECT_EQ(form->showTextData()[0], "初中");
  tapRow(form, 1, 2);
  pick(form, 1);  // 500
  EXPECT_EQ(form->showTextData()[2], "500");
  // The two buttons exclude each other, so selecting the right one sets the rule to "0" and clears
  // the left one.
  touch->tapView(form->identityRightButton());
  EXPECT_EQ(form->check(), "0");
  EXPECT_FALSE(form->identityLeftButton()->isSelected());

  // The description is not typed in the form itself. Its row opens an editor limited to 60
  // characters, and the text comes back when the right bar button is tapped.
  tapRow(form, 0, 1);
  auto editor = std::dynamic_pointer_cast<SVURPersonSignViewController>(navigation->topViewController());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->maxLength(), 60);
  EXPECT_EQ(editor->centerTitle(), "群描述");
  editor->textView()->typeText("周末一起做题");
  tapRightBar(editor);
  EXPECT_EQ(form->explain()->text(), "周末一起做题");

  form->groupName()->setText("兴趣小组");
  create(form);
  auto calls = callsTo("/v2/groups/create");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "period"), "1003");
  EXPECT_EQ(field(calls[0], "groupSize"), "500");
  EXPECT_EQ(field(calls[0], "groupVerify"), "0");
  EXPECT_EQ(field(calls[0], "groupType"), "4");
  EXPECT_EQ(field(calls[0], "groupDesc"), "周末一起做题");
  // The creation runs to its end, so no request is left in flight.
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr && lastAlert()->message() == "创建群成功"; }));
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
}

// The chosen area goes to three places: the form's row shows its name, the request carries its
// code, and the user settings keep the wheel positions.
TEST_F(SVURNewGroupViewControllerTest, TheAreaRowOpensTheAreaPickerAndItsChoiceIsSentAndKept) {
  auto form = openForm(2);
  tapRow(form, 1, 1);
  auto picker = form->areaPicker();
  ASSERT_NE(picker, nullptr);
  const double height = ui::Screen::mainScreen().bounds().size.height;
  // The picker leaves the top 64 points free and reaches the bottom edge: on a screen 568 high it
  // is 504 high.
  EXPECT_EQ(picker->frame(), ui::RectMake(0, 64, 320, height - 64));
  EXPECT_EQ(form->view()->subviews().back(), picker) << "over the form";
  // The first argument is the row and the second the wheel, so these calls choose row 1 on the
  // first two wheels. The third is not touched, hence the stored `countryIndex` of 0.
  picker->pickerView()->spinTo(1, 0);
  picker->pickerView()->spinTo(1, 1);
  // Both values are read while the picker is still open, since the tap below closes it.
  const std::string chosen = picker->selectArea();
  const std::string code = picker->selectCode();
  // With an empty code, the comparison with the request further down would prove little.
  ASSERT_FALSE(code.empty());

  // This point lies inside the picker's frame, above the wheels. The tap closes the picker and
  // takes over the choice.
  touch->tap({160, 120});
  rt::RunLoop::main().drain();
  EXPECT_EQ(picker->superview(), nullptr) << "the picker closes";
  EXPECT_EQ(form->showTextData()[1], chosen);
  const auto stored = SVKelpaUserInformationAndSetting().getUserInformationDictonary()["svAreaCodeSelect"];
  EXPECT_EQ(stored, (rt::Json{{"provinceIndex", 1}, {"cityIndex", 1}, {"countryIndex", 0}}));

  form->groupName()->setText("兴趣小组");
  create(form);
  auto calls = callsTo("/v2/groups/create");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "groupArea"), code);
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr && lastAlert()->message() == "创建群成功"; }));
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
}

// A reply that cannot be parsed counts as a failed request. The alert comes up and no member row
// is stored for the group.
TEST_F(SVURNewGroupViewControllerTest, AFailedCreationShowsTheServersMessage) {
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/groups/create", 1);
  auto form = openForm(0);
  form->groupName()->setText("数学群");
  create(form);
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(lastAlert()->tag(), 100);
  EXPECT_EQ(SVListDB::shareListDB()->queryFriendsByGroupId("9001", 1), nullptr);
}

using SVURCreateGroupViewControllerTest = SVURNewGroupViewControllerTest;

// The suite name is an alias, so this test shares the fixture above but is reported under its own
// name.
TEST_F(SVURCreateGroupViewControllerTest, TheGridOpensAFormForTheTappedType) {
  auto grid = show(ui::ViewController::make<SVURCreateGroupViewController>());
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "创建群");
  EXPECT_EQ(grid->promptLabel()->text(), "   选择你要创建的群类型");
  // A button's tag is 300 plus its type index, so 300 to 308 stand for types 0 to 8.
  auto first = std::dynamic_pointer_cast<ui::Button>(grid->scrollView()->viewWithTag(300));
  auto last = std::dynamic_pointer_cast<ui::Button>(grid->scrollView()->viewWithTag(308));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->frame(), ui::RectMake(10, 20, 100, 100));
  // Three buttons of 100 points to a row, starting at (10, 20). Index 8 is column 2 of row 2,
  // which gives x = 10 + 200 and y = 20 + 200.
  EXPECT_EQ(last->frame(), ui::RectMake(210, 220, 100, 100));
  EXPECT_EQ(last->currentTitle(), "校园群");
  EXPECT_EQ(grid->scrollView()->contentSize().height, 300);

  touch->tapView(last);
  rt::RunLoop::main().drain();
  auto form = std::dynamic_pointer_cast<SVURNewGroupViewController>(navigation->topViewController());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->groupTypeIndex(), 8);
  // Back to the grid, so that a second type can be tapped on the same screen.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  touch->tapView(first);
  rt::RunLoop::main().drain();
  auto second = std::dynamic_pointer_cast<SVURNewGroupViewController>(navigation->topViewController());
  ASSERT_NE(second, nullptr);
  // Each tap makes a new form, so nothing typed for one type shows up under another. `form` still
  // holds the first one, so the two addresses cannot be equal by reuse.
  EXPECT_NE(second, form);
  EXPECT_EQ(second->groupTypeIndex(), 0);
}

}  // namespace
