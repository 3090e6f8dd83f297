/*
 * Opens record pages on hand-built records and checks the card at the top of the table: its
 * colour, the order of its labels and the centring of an account's name. A page first shows what
 * its record holds and then asks the server for more, so the tests look at the card before or
 * after the reply, depending on which source should win. Where the server must not win, it is left
 * without the record or given data that disagrees. The last test starts from a scanned card and
 * has only an id to go on.
 */
#include <gtest/gtest.h>

#include "platform/ui/views/ImageView.h"
#include "tests/relations/screens/detail/DetailPageTestSupport.h"

namespace {

using detail_test::DetailPageTest;

class SVURInformationVCHeaderTest : public DetailPageTest {};

// The card of each record kind: its colour, name and account lines.
TEST_F(SVURInformationVCHeaderTest, TheCardShowsTheRecordOfEachKind) {
  struct Case {
    const char* what;
    SVURInformationVC::PageType type;
    std::shared_ptr<SVModel> record;
    ui::Color ground;
    std::vector<std::string> texts;  // the labels straight inside the card, in order
  };
  // A person's card has three labels: name, sex and account. Sex "1" reads 男, and a record without
  // a sex keeps an empty label in the middle instead of moving the account line up. A class adds
  // its school as a third line, while a group has only two.
  const std::vector<Case> cases{
      {"a man without an address",
       SVURInformationVC::kMemberPage,
       SVFriendModel::createWithDictionary(
           {{"userId", "20001"}, {"realName", "李雷"}, {"sex", "1"}}),
       ui::Color::rgb255(56, 186, 160),
       {"李雷", "男", "莱帕号:20001"}},
      {"a discussion member",
       SVURInformationVC::kMemberPage,
       SVDiscussionMember::createWithDictionary({{"userId", "20002"}, {"userName", "韩梅梅"}}),
       ui::Color::rgb255(56, 186, 160),
       {"韩梅梅", "", "莱帕号:20002"}},
      {"a class",
       SVURInformationVC::kClassPage,
       SVModelClassInfo::createWithDictionary(
           {{"classId", "3002"},
            {"className", "一年一班"},
            {"school", {{"schoolId", 25}, {"schoolName", "实验小学"}}}}),
       ui::Color::rgb255(119, 179, 75),
       {"一年一班", "莱帕号:3002", "实验小学"}},
      {"a group",
       SVURInformationVC::kGroupPage,
       SVModelGroupInfo::createWithDictionary({{"groupId", "4005"}, {"groupName", "足球群"}}),
       ui::Color::rgb255(228, 200, 89),
       {"足球群", "莱帕号:4005"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = open(c.type, [&](SVURInformationVC& p) { p.model = c.record; });
    auto header = page->mainTableView()->tableHeaderView();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().height(), 190);
    EXPECT_EQ(header->backgroundColor(), c.ground);
    // The labels are compared once right after opening and again after the failed fetch, so an
    // error reply that blanked the card would be noticed.
    EXPECT_EQ(headerTexts(page), c.texts);
    // The stand-in knows none of these records: the page says so and keeps its card.
    ASSERT_TRUE(waitFor([] { return lastAlert() != nullptr; }));
    EXPECT_EQ(headerTexts(page), c.texts);
    // The alert has to go before the next pass, whose wait would otherwise be met at once by this
    // one.
    lastAlert()->tapButtonAtIndex(0);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// A discussion without a name is named by its members, each followed by "、";
// the member list that follows the discussion's information changes nothing.
TEST_F(SVURInformationVCHeaderTest, AnUnnamedDiscussionIsNamedByItsMembers) {
  auto members = std::make_shared<SVDiscussionMembers>();
  members->init();
  members->addObject(rt::Json{{"userId", me}, {"userName", "小明"}, {"groupId", "9902"}, {"role", "3"}});
  members->addObject(rt::Json{{"userId", other}, {"userName", "小红"}, {"groupId", "9902"}, {"role", "1"}});
  // The names must be in the store before the page opens, since the record it gets carries nothing
  // but the group id.
  SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members);
  relations->setDiscussions(pupil.userId, rt::Json::array({{{"groupId", "9902"}, {"groupName", ""},
                                                            {"creatorId", me}, {"count", 2}}}));
  // The server's member list disagrees on purpose: were it taken over, the card would read "别人、"
  // and the store would no longer hold these two members.
  relations->setDiscussionMembers("9902", rt::Json::array({{{"userId", "1"}, {"userName", "别人"}}}));
  auto page = open(SVURInformationVC::kDiscussionPage, [](SVURInformationVC& p) {
    p.model = SVModelDiscussInfo::createWithDictionary({{"groupId", "9902"}});
  });
  // Makes sure the member list has been asked for; without this the checks below could pass before
  // the list had any chance to do harm.
  callsTo("/v2/discu/get_members");
  ASSERT_TRUE(waitFor([&] { return valueLabelOf(cellAt(page, 0, 0))->text() == "2人"; }));
  rt::RunLoop::main().drain();
  // The separator after the last name is kept, so two members give two of them.
  EXPECT_EQ(headerTexts(page).at(0), "小明、小红、");
  EXPECT_EQ(SVListDB::shareListDB()->queryDiscussionMembersWithGroupId("9902")->count(), 2u);
}

// An account's name is centred with its badge about x 160 on a 320-point screen.
TEST_F(SVURInformationVCHeaderTest, AnAccountsNameAndBadgeAreCentredTogether) {
  auto page = open(SVURInformationVC::kPublicAccountPage, [](SVURInformationVC& p) {
    p.model = SVModelPublic::createWithDictionary({{"publicId", "78"}, {"publicName", "家长学校"}, {"type", "2"}});
  });
  auto header = page->mainTableView()->tableHeaderView();
  std::shared_ptr<ui::Label> name;
  std::shared_ptr<ui::ImageView> badge;
  for (const auto& sub : header->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub); label && label->text() == "家长学校") name = label;
    // The badge is told from other images in the header by its width of 15 points.
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub); image && image->frame().width() == 15) badge = image;
  }
  ASSERT_NE(name, nullptr);
  ASSERT_NE(badge, nullptr);
  const double width = name->frame().width();
  // Name, a gap of 3 and a badge of 15 are together width + 18 wide, so the left edge is 160 -
  // (width + 18) / 2 = 151 - width / 2. A name 80 wide runs from 111 to 191 and its badge from 194
  // to 209, with the middle at 160.
  EXPECT_EQ(name->frame().minX(), 151 - width / 2);
  EXPECT_EQ(badge->frame().minX(), name->frame().maxX() + 3);
  EXPECT_DOUBLE_EQ((name->frame().minX() + badge->frame().maxX()) / 2, 160);
}

// A page made for a scanned card asks for the record the card names.
TEST_F(SVURInformationVCHeaderTest, AScannedCardOpensThePageOfItsId) {
  relations->setGroups(classmate.userId, rt::Json::array({{{"groupId", "4006"}, {"groupName", "合唱群"}}}));
  auto page = ui::ViewController::make<SVURInformationVC>();
  // The card has to be set before the page is shown: there is no model here, so the id for the
  // request can come only from the card.
  page->setCard("group", "4006", SVURInformationVC::kGroupPage);
  show(page);
  EXPECT_EQ(field(callsTo("/v2/groups/get_group_info").at(0), "groupId"), "4006");
  // The header may have no labels until the reply is in, so emptiness is tested before the first
  // element is read.
  ASSERT_TRUE(waitFor([&] { return !headerTexts(page).empty() && headerTexts(page)[0] == "合唱群"; }));
}

}  // namespace
