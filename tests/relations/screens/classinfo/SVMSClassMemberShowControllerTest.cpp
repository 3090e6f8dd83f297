/*
 * Checks the member list of a group or class, from the request through the sorted sections to
 * cells, index titles and taps, and then the MemberSections rules on their own. The page tests
 * give the backend its members or a fault first, open the page with a type and an id, and wait for
 * the answer before they read any section. Type 0 asks for a group's members and pulls the user
 * and the administrators to the front; type 1 asks for a class's members and leaves everybody
 * under a letter. Section numbers in the checks therefore depend on the type and on the names
 * supplied.
 */
#include "relations/screens/classinfo/SVMSClassMemberShowController.h"

#include <gtest/gtest.h>

#include "common/navigation/PersonalSpaceInputs.h"
#include "platform/runtime/core/Object.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/classinfo/MemberSections.h"
#include "relations/screens/classinfo/SVMSClassMemberDataController.h"
#include "relations/screens/classinfo/SVMSclassMemberCell.h"
#include "tests/relations/screens/RelationScreenSupport.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

class SVMSClassMemberShowControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  bool installsSearchRoutes() const override { return false; }
  // The base SetUp has to run first, because the relation routes are installed on the server that
  // is dereferenced here.
  void SetUp() override {
    RelationScreenTest::SetUp();
    relations = backend::RelationRoutes::install(*server);
  }
  std::shared_ptr<SVMSClassMemberShowController> open(int type, const std::string& id) {
    auto page = ui::ViewController::make<SVMSClassMemberShowController>();
    page->type = type;
    page->groupId = id;
    return show(page);
  }
  // Waits until the request holds a models list. An empty answer counts too, since the list is
  // then present but has no entries; the failed load below is awaited through its alert instead.
  bool listed(const std::shared_ptr<SVMSClassMemberShowController>& page) {
    return waitFor([&] { return page->doRequest()->models() != nullptr; });
  }
  // Scrolls before asking for the cell, because a table view hands out cells only for rows on
  // screen. Callers pass the section first, while indexPathForRow takes the row first. The result
  // is nullptr if there is no such cell or it has another type.
  std::shared_ptr<SVMSclassMemberCell> cellAt(const std::shared_ptr<SVMSClassMemberShowController>& page, int section,
                                              int row) {
    auto path = ui::IndexPath::indexPathForRow(row, section);
    page->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    return std::dynamic_pointer_cast<SVMSclassMemberCell>(page->tableView()->cellForRowAtIndexPath(path));
  }
  // In a group, admin 1 is shown as "管理员", 2 as "群主", and 0 gets no tag. In a class, role 2 is
  // shown as "任课老师".
  static rt::Json member(std::int64_t id, const std::string& name, int admin, int role = 1) {
    return {{"userId", id}, {"userName", name}, {"isadmin", admin}, {"userRole", role}, {"avatar", ""}};
  }
  std::shared_ptr<backend::RelationRoutes> relations;
};

TEST_F(SVMSClassMemberShowControllerTest, AGroupListsTheUserAndTheAdministratorsFirst) {
  // The seven members spread over five sections: the pupil alone under "自己", 李雷 and 阿明 under
  // "管理员", Amy under "A", 张三 under "Z", and both "9号" and the empty name under "#". 阿明 would sort
  // under "A" if he were not an administrator, which is why that section has one row.
  relations->setGroupMembers("901", rt::Json::array({member(41, "张三", 0), member(pupil.userId, "韩梅梅", 1),
                                                     member(42, "李雷", 2), member(43, "Amy", 0),
                                                     member(44, "阿明", 1), member(45, "9号", 0),
                                                     member(46, "", 0)}));
  // The tap on a member further down leads to a page of another area, so those screens have to be
  // registered before it.
  relation_screens_test::registerScreensOfOtherAreas();
  auto page = open(0, "901");
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "群成员");
  ASSERT_TRUE(listed(page));
  EXPECT_EQ(field(callsTo("/v2/groups/members").at(0), "groupID"), "901");
  const auto& sections = page->sections();
  EXPECT_EQ(sections.headerTitles, (std::vector<std::string>{"自己", "管理员", "A", "Z", "#"}));
  // The index shows only the first character of each header, so "自己" becomes "自" and "管理员" becomes
  // "管".
  EXPECT_EQ(page->sectionIndexTitlesForTableView(*page->tableView()),
            (std::vector<std::string>{"自", "管", "A", "Z", "#"}));
  ASSERT_EQ(sections.sections.size(), 5u);
  ASSERT_EQ(sections.sections[1].size(), 2u);
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(2), 1);

  auto mine = cellAt(page, 0, 0);
  EXPECT_EQ(mine->nameLabel()->text(), "韩梅梅");
  // The pupil is an administrator too, but is listed once, under "自己", and keeps the tag there.
  EXPECT_FALSE(mine->rolelabel()->isHidden());
  EXPECT_EQ(mine->rolelabel()->text(), "管理员");
  auto owner = cellAt(page, 1, 0);
  auto other = cellAt(page, 1, 1);
  // The order inside the administrators' section is left open: whichever of the two cells shows
  // 李雷, who has admin 2, must carry the "群主" tag.
  EXPECT_EQ(owner->nameLabel()->text() == "李雷" ? owner->rolelabel()->text() : other->rolelabel()->text(), "群主");
  EXPECT_TRUE(cellAt(page, 2, 0)->rolelabel()->isHidden());
  EXPECT_EQ(cellAt(page, 2, 0)->frame().height(), 50);
  auto header = std::dynamic_pointer_cast<ui::Label>(page->viewForHeaderInSection(*page->tableView(), 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), "   自己");

  // Row 0 of section 2 is Amy, so the page that opens must receive her id, 43, as a string.
  page->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 2));
  rt::RunLoop::main().drain();
  auto* space = dynamic_cast<PersonalSpaceInputs*>(navigation->topViewController().get());
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(navigation->topViewController()->className(), "SVMSMeInfoViewController");
  EXPECT_EQ(space->userID, "43");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Coming back from the member's page must not ask for the list again, so the log still holds the
  // single request from opening.
  EXPECT_EQ(server->log().entriesFor("/v2/groups/members").size(), 1u);
}

// The pupil has admin 1 here as well, but in a class that neither moves her to the front nor shows
// a tag. She stays under "H", between Bob under "B" and 王老师 under "W", and only the teacher is
// tagged.
TEST_F(SVMSClassMemberShowControllerTest, AClassTagsItsTeachersAndPullsNobodyOut) {
  relations->setClassMembers("801", rt::Json::array({member(pupil.userId, "韩梅梅", 1), member(51, "王老师", 0, 2),
                                                     member(52, "Bob", 0)}));
  auto page = open(1, "801");
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "班级成员");
  ASSERT_TRUE(listed(page));
  auto call = callsTo("/v2/classes/members").at(0);
  EXPECT_EQ(field(call, "classId"), "801");
  EXPECT_EQ(field(call, "flag"), "1");
  EXPECT_EQ(field(call, "Role"), "0");
  EXPECT_EQ(page->sections().headerTitles, (std::vector<std::string>{"B", "H", "W"}));
  EXPECT_TRUE(cellAt(page, 1, 0)->rolelabel()->isHidden());
  EXPECT_FALSE(cellAt(page, 2, 0)->rolelabel()->isHidden());
  EXPECT_EQ(cellAt(page, 2, 0)->rolelabel()->text(), "任课老师");
}

TEST_F(SVMSClassMemberShowControllerTest, AnEmptyOrFailedListShowsNoSections) {
  auto empty = open(0, "902");
  ASSERT_TRUE(listed(empty));
  EXPECT_EQ(empty->tableView()->numberOfSections(), 0);
  // The height is asked for section 0 although there are no sections, so the page has to answer 0
  // for an index beyond its list.
  EXPECT_EQ(empty->heightForHeaderInSection(*empty->tableView(), 0), 0.0);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // The fault is put in place before the page opens, since opening already sends the request. No
  // models list is awaited after it: the sign that the load has ended is the alert.
  server->faults().inject(backend::HttpFault::Status500, "/v2/groups/members", 1);
  auto failed = open(0, "903");
  ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "请求失败");
  EXPECT_EQ(lastAlert()->tag(), 10);
  EXPECT_EQ(failed->tableView()->numberOfSections(), 0);
}

// The section rules on their own, including names in every script.
TEST(MemberSectionsTest, SortsByInitialWithHashLastAndPullsOutOnlyTheFirstSelf) {
  auto make = [](std::int64_t id, const std::string& name, int admin) {
    return SVModelClassMember::createWithDictionary({{"userId", id}, {"userName", name}, {"isadmin", admin}});
  };
  // Sorting alone gives A (Adam), G (管), W (both entries of user 7), Z (zoe and 张伟) and "#" (_x).
  // Lower case counts as upper case, and a Chinese name goes under the first letter of its pinyin.
  MemberSections::Members members{make(1, "zoe", 0), make(2, "张伟", 0), make(3, "_x", 0), make(4, "Adam", 0),
                                  make(7, "我", 0),   make(7, "我二", 0), make(8, "管", 2)};
  auto sorted = MemberSections::sort(members);
  EXPECT_EQ(sorted.headerTitles, (std::vector<std::string>{"A", "G", "W", "Z", "#"}));
  ASSERT_EQ(sorted.sections[3].size(), 2u);
  // Pulling out is a separate step after sorting. 管 was alone under "G", so that section
  // disappears. Index 3 was "Z" before this call and is "W" after it, because two sections were
  // added in front and one was removed.
  sorted.pullOutSelfAndAdmins("7");
  EXPECT_EQ(sorted.headerTitles, (std::vector<std::string>{"自己", "管理员", "A", "W", "Z", "#"}));
  ASSERT_EQ(sorted.sections[0].size(), 1u);
  ASSERT_EQ(sorted.sections[3].size(), 1u);  // the user's second entry stays under its letter
  // With only the user and one administrator, both letter sections run empty and must vanish from
  // the headers and from the index titles alike.
  auto onlyStaff = MemberSections::sort({make(7, "我", 0), make(8, "管", 1)});
  onlyStaff.pullOutSelfAndAdmins("7");
  EXPECT_EQ(onlyStaff.headerTitles, (std::vector<std::string>{"自己", "管理员"}));
  EXPECT_EQ(onlyStaff.indexTitles, (std::vector<std::string>{"自", "管"}));
}

}  // namespace
