/*
 * Exercises a request screen that serves three purposes: binding a family member, joining a class
 * and adding a friend. The first two start with a table of relations or roles, and a row must be
 * chosen before the right bar button sends anything; choosing one in the class case brings up the
 * message view. A friend request has no table and shows the message view at once. The tests follow
 * the chosen code and the typed message into the logged request, then check that success closes
 * the screen and failure keeps it.
 */
#include "relations/screens/verify/SVURVerifyViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/search/SVURUserInfoModel.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

class SVURVerifyViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  std::shared_ptr<SVURVerifyViewController> open(int kind, std::shared_ptr<SVModel> target) {
    auto screen = ui::ViewController::make<SVURVerifyViewController>();
    screen->setAddRelationType(kind);
    screen->setSourceInfo(std::move(target));
    navigation->pushViewController(screen, false);  // above the root, so a pop is seen
    rt::RunLoop::main().drain();
    return screen;
  }
  static std::shared_ptr<SVModel> person(const rt::Json& dict) { return SVURUserInfoModel::createWithDictionary(dict); }
  // Scrolls the row to the middle before tapping, since the family list can hold 46 rows. A failed
  // ASSERT here returns from this helper only, so the calling test carries on.
  void choose(const std::shared_ptr<SVURVerifyViewController>& screen, int row) {
    auto path = ui::IndexPath::indexPathForRow(row, 0);
    screen->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    ASSERT_TRUE(screen->tableView()->tapRow(path));
    rt::RunLoop::main().drain();
  }
};

TEST_F(SVURVerifyViewControllerTest, TheFamilyListFollowsTheTargetsSex) {
  struct Case {
    rt::Json sex;
    std::size_t count;
    const char* first;
  };
  // Sex arrives as a string or as a number and both forms must work. A man gets the 23 male
  // relations, a woman the 23 female ones, and an unknown sex gets both, 23 + 23 = 46, with the
  // male ones first.
  for (const Case& c : {Case{"1", 23, "丈夫"}, Case{0, 23, "妻子"}, Case{nullptr, 46, "丈夫"}}) {
    rt::Json dict{{"userId", "7"}, {"userName", "李雷"}};
    // Null marks the unknown case: the key is left out of the record entirely instead of being set
    // to null.
    if (!c.sex.is_null()) dict["sex"] = c.sex;
    auto screen = open(SVURVerifyViewController::kBindFamily, person(dict));
    EXPECT_EQ(screen->identityArray().size(), c.count);
    EXPECT_EQ(screen->identityArray().front(), c.first);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(c.count));
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  // The mother's father and the daughter's son are offered among the men.
  auto screen = open(SVURVerifyViewController::kBindFamily, person({{"userId", "7"}, {"sex", "1"}}));
  const auto& names = screen->identityArray();
  const auto& codes = screen->codeArray();
  // Names and codes are parallel lists, so a name's position also finds its code. The name must be
  // in the list, because a miss gives the position after the last one.
  auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_EQ(codes[static_cast<std::size_t>(at("外祖父"))], "117");
  EXPECT_EQ(codes[static_cast<std::size_t>(at("外孙"))], "119");
  EXPECT_EQ(names[8], "外祖父");
  EXPECT_EQ(codes.back(), "145");
}

TEST_F(SVURVerifyViewControllerTest, AClassJoinNeedsARoleThenSendsItWithTheMessage) {
  auto screen = open(SVURVerifyViewController::kJoinClass,
                     SVModelClassInfo::createWithDictionary({{"classId", "31"}, {"className", "三年二班"}}));
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "验证信息");
  EXPECT_EQ(screen->identityArray(), (std::vector<std::string>{"学生", "老师", "家长"}));
  auto header = std::dynamic_pointer_cast<ui::Label>(screen->viewForHeaderInSection(*screen->tableView(), 0));
  EXPECT_EQ(header->text(), "  选择角色:");

  // Without a role the screen answers with a short progress hint, not an alert, and sends nothing.
  tapRightBar(screen);
  ASSERT_NE(screen->progress(), nullptr);
  EXPECT_EQ(screen->progress()->labelText(), "请选择身份");
  EXPECT_TRUE(server->log().entriesFor("/v2/classes/members/join").empty());

  // Row 2 is the parent role. The value kept and sent is the role's code, "4", which follows
  // neither the row number nor the position in the list.
  choose(screen, 2);
  EXPECT_EQ(screen->RelationType(), "4");
  EXPECT_EQ(screen->messageView()->frame(), ui::RectMake(0, 0, 320, screen->view()->frame().height()));
  // The target is shown as its name followed by its ID in brackets.
  EXPECT_EQ(screen->nameLabel()->text(), "三年二班(31)");
  EXPECT_FALSE(screen->hintLabel()->isHidden());
  // The spaces and the ampersand are deliberate: an ampersand separates fields in a form body, so
  // the message arrives whole only if it is encoded. Typing also hides the hint.
  screen->textView()->typeText("我是小明的妈妈 & 老师");
  EXPECT_TRUE(screen->hintLabel()->isHidden());
  tapRightBar(screen);
  auto calls = callsTo("/v2/classes/members/join");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "classId"), "31");
  EXPECT_EQ(field(calls[0], "userrole"), "4");
  EXPECT_EQ(field(calls[0], "verifymsg"), "我是小明的妈妈 & 老师");
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "温馨提示");
  EXPECT_EQ(lastAlert()->message(), "发送成功");
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(SVURVerifyViewControllerTest, AFriendRequestSendsAtOnceAndAFailureKeepsTheScreen) {
  auto screen = open(SVURVerifyViewController::kAddFriend,
                     person({{"userId", "88"}, {"userName", ""}, {"realName", "王芳"}}));
  EXPECT_EQ(screen->tableView(), nullptr);
  // With no table, the message view starts at 64 here, while after choosing a class role it starts
  // at 0.
  EXPECT_EQ(screen->messageView()->frame().origin.y, 64);
  EXPECT_EQ(screen->nameLabel()->text(), "王芳");

  // The fault applies to one request, so the first send fails and the retry below succeeds.
  server->faults().inject(backend::HttpFault::Status500, "/v2/friends/members/join", 1);
  tapRightBar(screen);  // the empty message goes too, as the empty text
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "发送失败，请重新发送");
  lastAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), screen);
  // Touches must work again after a failure, or the user could not press send a second time.
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

  EXPECT_TRUE(hasField(server->log().entriesFor("/v2/friends/members/join").at(0), "verifymsg"));
  screen->textView()->typeText("你好");
  tapRightBar(screen);
  // The log keeps the failed request too. Two calls are therefore expected, and the retry is the
  // one at index 1.
  auto calls = callsTo("/v2/friends/members/join", 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(field(calls[1], "frienduserId"), "88");
  EXPECT_EQ(field(calls[1], "verifymsg"), "你好");
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->message(), "发送成功");
}

TEST_F(SVURVerifyViewControllerTest, AFamilyBindingSendsTheChosenRelation) {
  auto screen = open(SVURVerifyViewController::kBindFamily, person({{"userId", "9"}, {"sex", "0"}}));
  tapRightBar(screen);
  EXPECT_EQ(screen->progress()->labelText(), "请选择关系 ");
  // For a woman the list starts with wife, so row 1 is mother, and its code 102 is what the
  // request must carry.
  choose(screen, 1);  // 母亲
  tapRightBar(screen);
  auto calls = callsTo("/v2/familys/apply");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(field(calls[0], "familyUserId"), "9");
  EXPECT_EQ(field(calls[0], "relationTypeId"), "102");
}

}  // namespace
