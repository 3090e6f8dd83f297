/*
 * Runs the class list page against the local list database and checks which stored classes and
 * groups become rows, which page a row opens, and what is shown when no row is left. Both page
 * tests fill SVListDB::shareListDB() before they call open(), since the rows are read right after
 * the page is shown, without waiting for a request. Pushes, pops and taps are followed by a drain
 * of the main run loop, so that queued work is done before the result is read. The last test uses
 * no page: it sends an SVMSclassInfoModel through the keyed archive and back.
 */
#include "relations/screens/classinfo/SVMSClassListViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/list/SVListDB.h"
#include "relations/screens/classinfo/ClassInfoScreens.h"
#include "relations/screens/classinfo/SVMSClassTableCell.h"
#include "relations/screens/classinfo/SVMSclassInfoModel.h"
#include "relations/screens/classinfo/SVMSgroupInfoViewController.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

class SVMSClassListViewControllerTest : public relation_screens_test::RelationScreenTest {
 protected:
  std::shared_ptr<SVMSClassListViewController> open() {
    registerClassInfoScreens();
    // Opened as a personal space opens it: by its typed name, with the space's user.
    auto page = std::dynamic_pointer_cast<SVMSClassListViewController>(ui::makeScreen(
        ClassListPageInputs::kScreen, [](ClassListPageInputs& inputs) { inputs.userId = "someone else"; }));
    EXPECT_NE(page, nullptr);
    // EXPECT_NE records a failure but lets the function go on, so the user id is read only when
    // the cast gave a page.
    if (page) {
      EXPECT_EQ(page->userId, "someone else");
    }
    return show(page);
  }
  // ASSERT_TRUE returns from the enclosing function, which is why this helper returns void. A
  // failed insert ends only the helper: the calling test is marked as failed but carries on.
  static void storeGroup(const std::string& id, const std::string& name, int count) {
    ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
        SVModelGroupInfo::createWithDictionary({{"groupId", id}, {"groupName", name}, {"count", count}})));
  }
};

TEST_F(SVMSClassListViewControllerTest, ListsTheStoredClassesAndGroupsAndOpensTheirPages) {
  ASSERT_TRUE(SVListDB::shareListDB()->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary(
      {{"classId", "801"}, {"className", "三年级二班"}, {"classType", "1"}, {"classMemberNum", "30"}})));
  // Four groups are stored, but only "901" may become a row. "-1", "-2" and "6" are expected to be
  // left out, so one class plus one group gives the two rows checked below.
  storeGroup("901", "英语角", 12);
  storeGroup("-1", "我的家人", 3);
  storeGroup("-2", "我的好友", 9);
  storeGroup("6", "旧分组", 1);
  auto page = open();
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "班级列表");
  ASSERT_EQ(page->dataArray().size(), 2u);
  EXPECT_EQ(page->nothingView(), nullptr);
  // The class comes first and the group second although both share one section. The loop over the
  // cases further down relies on this order as well.
  auto first = std::dynamic_pointer_cast<SVMSClassTableCell>(
      page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->classNameLabel()->text(), "三年级二班");
  EXPECT_EQ(first->memberCount()->text(), "30");
  EXPECT_EQ(first->frame().height(), 53);
  auto second = std::dynamic_pointer_cast<SVMSClassTableCell>(
      page->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
  EXPECT_EQ(second->classNameLabel()->text(), "英语角");
  EXPECT_EQ(second->memberCount()->text(), "12");

  struct Case {
    int row;
    const char* id;
    int type;
  };
  // Row 0 must open the info page as a class with id 801, row 1 as a group with id 901. Each pass
  // pops the info page again, because the next tap needs the list on top.
  for (const Case& c : {Case{0, "801", SVMSgroupInfoViewController::kClass}, Case{1, "901", SVMSgroupInfoViewController::kGroup}}) {
    page->tableView()->tapRow(ui::IndexPath::indexPathForRow(c.row, 0));
    rt::RunLoop::main().drain();
    auto info = std::dynamic_pointer_cast<SVMSgroupInfoViewController>(navigation->topViewController());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->groupId, c.id);
    EXPECT_EQ(info->type, c.type);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }

  // A group left meanwhile is gone when the list shows again.
  ASSERT_TRUE(SVListDB::shareListDB()->deleteGroupInfowithGroupID("901"));
  // Covering the page with an empty controller and popping it makes the list appear again, which
  // is when it must read the database anew. Only the class is left then, so the count falls from 2
  // to 1.
  navigation->pushViewController(ui::ViewController::create(), false);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(page->dataArray().size(), 1u);
}

TEST_F(SVMSClassListViewControllerTest, NothingStoredShowsThePicture) {
  // The database is not empty here. It holds one group of the kind the list leaves out, so the
  // picture has to depend on the rows that remain and not on what is stored.
  storeGroup("-2", "我的好友", 9);
  auto page = open();
  EXPECT_TRUE(page->dataArray().empty());
  ASSERT_NE(page->nothingView(), nullptr);
  // The left edge is 160 minus half the width: 207 / 2 = 103.5, so x is 56.5 and the picture is
  // centred on x = 160.
  EXPECT_EQ(page->nothingView()->frame(), ui::RectMake(160 - 103.5, 200, 207, 156));
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
}

TEST(SVMSclassInfoModelTest, KeepsEveryFieldThroughTheArchive) {
  registerClassInfoScreens();
  auto record = std::make_shared<SVMSclassInfoModel>();
  record->className_ = "三年级二班";
  record->classId = "801";
  record->schoolNanme = "实验小学";
  record->owner = "77";
  record->ownerName = "李老师";
  record->memberCount = "30";
  record->roomUserID = "5";
  const std::string data = rt::KeyedArchiver::archivedData(record);
  auto back = std::dynamic_pointer_cast<SVMSclassInfoModel>(rt::KeyedUnarchiver::unarchiveObjectWithData(data));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->className_, record->className_);
  EXPECT_EQ(back->classId, record->classId);
  EXPECT_EQ(back->schoolNanme, record->schoolNanme);
  EXPECT_EQ(back->owner, record->owner);
  EXPECT_EQ(back->ownerName, record->ownerName);
  EXPECT_EQ(back->memberCount, record->memberCount);
  EXPECT_EQ(back->roomUserID, record->roomUserID);
  // periodName was not set before archiving, so it must come back without a value and not as an
  // empty string.
  EXPECT_FALSE(back->periodName.has_value());
}

}  // namespace
