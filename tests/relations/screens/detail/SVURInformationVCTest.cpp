#include "relations/screens/detail/SVURInformationVC.h"

#include <gtest/gtest.h>

#include <atomic>

#include "common/navigation/AlbumListInputs.h"
#include "common/navigation/UserPostsInputs.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/scroll/ScrollView.h"
#include "relations/screens/accounts/SVURpublicHistoryViewController.h"
#include "tests/relations/screens/detail/DetailPageTestSupport.h"

namespace {

using detail_test::DetailPageTest;

class SVURInformationVCTest : public DetailPageTest {};

// Person pages: the role decides the rows, the requests, the bar button and
// the footer.
TEST_F(SVURInformationVCTest, APersonPageTakesItsRowsRequestsAndButtonsFromTheRole) {
  struct Case {
    const char* what;
    const char* list;  // where the person is stored: friends, family, both or nowhere
    bool self;
    std::vector<std::string> rows;
    bool posts;
    bool albums;
    std::vector<std::string> footer;
  };
  // "-2" stores the person as a friend and "-1" as family. Posts are shown to friends and to
  // oneself, albums to family too. The footer offers the tie that is still missing: a friend can
  // be bound as family, family can be added as a friend, somebody who is both gets only the
  // message button, and a stranger can only be added.
  const std::vector<Case> cases{
      {"me", nullptr, true, {"个性签名", "朋友圈", "个人相册"}, true, true, {}},
      {"a friend", "-2", false, {"个性签名", "朋友圈", "个人相册"}, true, true, {"发消息", "绑定为家人"}},
      {"family", "-1", false, {"个性签名", "个人相册"}, false, true, {"发消息", "加为好友"}},
      {"friend and family", "both", false, {"个性签名", "朋友圈", "个人相册"}, true, true, {"发消息"}},
      {"a stranger", nullptr, false, {"个性签名"}, false, false, {"添加到通讯录"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists are emptied so that the role of the case before does not carry over to the same
    // person.
    SVListDB::shareListDB()->deleteAllFriend();
    SVListDB::shareListDB()->deleteAllFamily();
    const std::string id = c.self ? me : other;
    // The pointer is tested first because building a std::string from null is undefined; for "me"
    // and the stranger nothing is stored.
    if (c.list && std::string(c.list) == "both") {
      storeFriend(id, "王小明", "-2");
      storeFriend(id, "王小明", "-1");
    } else if (c.list) {
      storeFriend(id, "王小明", c.list);
    }
    // The log is cleared so that the first calls and the totals below count this case alone.
    server->log().clear();
    auto page = open(SVURInformationVC::kPersonPage,
                     [&](SVURInformationVC& p) { p.model = personRecord(id, "王小明"); });
    EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "个人详情");
    ASSERT_EQ(page->titleArray().size(), 1u);
    EXPECT_EQ(page->titleArray()[0], c.rows);
    // One's own page has neither the bar button nor a footer view at all, rather than an empty
    // one.
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem() != nullptr, !c.self);
    EXPECT_EQ(page->mainTableView()->tableFooterView() != nullptr, !c.self);
    EXPECT_EQ(footerTitles(page), c.footer);
    auto info = callsTo("/v2/user/get_info").at(0);
    EXPECT_EQ(field(info, "userId"), id);
    if (c.albums) {
      auto albums = callsTo("/v2/albums").at(0);
      EXPECT_EQ(field(albums, "userId"), id);
      EXPECT_EQ(field(albums, "pageSize"), "15");
    }
    if (c.posts) {
      EXPECT_EQ(field(callsTo("/friendscircle/getusernewmsg").at(0), "userID"), id);
    }
    // The fetched person is merged before the next case changes the store.
    ASSERT_TRUE(waitFor([&] {
      auto shown = std::dynamic_pointer_cast<SVFriendModel>(page->model);
      // The user's own page was opened under 王小明 while the server knows the account as 韩梅梅, so in
      // that case the changed name shows that the profile has come in.
      return shown && shown->displayName() == (c.self ? "韩梅梅" : "王小明");
    }));
    // Checks both directions: a role with the row asks exactly once, and a role without it sends
    // no request.
    EXPECT_EQ(server->log().entriesFor("/v2/albums").size(), c.albums ? 1u : 0u);
    EXPECT_EQ(server->log().entriesFor("/friendscircle/getusernewmsg").size(), c.posts ? 1u : 0u);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The posts and album rows hand the person to the post page and the album
// list (screens of areas not built yet: the recording page stands there).
TEST_F(SVURInformationVCTest, ThePostAndAlbumRowsHandOverThePerson) {
  struct Case {
    const char* list;
    int row;
    std::string opens;
  };
  // The album row moves with the role: it is row 2 for a friend but row 1 for family, whose page
  // has no posts row.
  const Case cases[] = {{"-2", 1, UserPostsInputs::kScreen.className()},
                        {"-2", 2, AlbumListInputs::kScreen.className()},
                        {"-1", 1, AlbumListInputs::kScreen.className()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opens);
    SVListDB::shareListDB()->deleteAllFriend();
    SVListDB::shareListDB()->deleteAllFamily();
    storeFriend(other, "王小明", c.list);
    auto page = open(SVURInformationVC::kPersonPage,
                     [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
    tapRow(page, 0, c.row);
    auto shown = topScreen();
    // Were the tap ignored, the top screen would still be this page.
    ASSERT_NE(shown, page);
    EXPECT_EQ(shown->className(), c.opens);
    EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    // The cast alone does not choose the branch; the class name has to match as well, so that a
    // page offering both kinds of input is checked for the one this case opens.
    if (auto* posts = dynamic_cast<UserPostsInputs*>(shown.get()); posts && c.opens == "SVFZUserViewController") {
      // The post page takes the id as a number and the album list takes it as text, so only this
      // side is converted before comparing.
      EXPECT_EQ(std::to_string(posts->userID), other);
    } else {
      auto* albums = dynamic_cast<AlbumListInputs*>(shown.get());
      ASSERT_NE(albums, nullptr);
      EXPECT_EQ(albums->userId, other);
    }
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// A fetched person replaces the stored rows' details and the card shows them,
// under the person's name: the profile carries no login account to show.
TEST_F(SVURInformationVCTest, TheFetchedPersonIsMergedIntoTheStoresAndShown) {
  // The stored row and the page both start with the old name, so the new one can have come only
  // from the server.
  storeFriend(other, "旧名字", "-2");
  relations->setAlbums(other, rt::Json::array({{{"coverUrl", "http://a/1.png"}}, {{"coverUrl", ""}},
                                               {{"coverUrl", "http://a/3.png"}}, {{"coverUrl", "http://a/4.png"}},
                                               {{"coverUrl", "http://a/5.png"}}}));
  relations->setNewestPost(other, "今天去春游");
  bool refreshed = false;
  rt::NotificationCenter::defaultCenter().addObserver(this, "NotificationRefreshFriend", nullptr,
                                                      [&](const rt::Notification&) { refreshed = true; });
  auto page = open(SVURInformationVC::kPersonPage,
                   [&](SVURInformationVC& p) { p.model = personRecord(other, "旧名字"); });
  // Profile, albums and newest post are separate requests that may finish in any order, so the
  // wait covers all three before anything is compared.
  ASSERT_TRUE(waitFor([&] {
    auto shown = std::dynamic_pointer_cast<SVFriendModel>(page->model);
    return shown && shown->displayName() == "王小明" && page->albums().size() == 5 && page->newMsg() == "今天去春游";
  }));
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(refreshed);
  auto stored = SVListDB::shareListDB()->queryFriendWithFriendId(other);
  // Both the shown name and the real name of the stored row are replaced, so lists reading either
  // one agree with the card.
  EXPECT_EQ(stored->displayName(), "王小明");
  EXPECT_EQ(relations::textOf(stored->realName), "王小明");
  auto texts = headerTexts(page);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "王小明");
  // The account line is made from the user id.
  EXPECT_EQ(texts[2], "莱帕号:" + other);

  // Three covers of the five, 66 points apart.
  auto albums = cellAt(page, 0, 2);
  auto strip = std::dynamic_pointer_cast<ui::ScrollView>(albums->contentView()->viewWithTag(SVURInformationVC::kAlbumStripTag));
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->isHidden());
  ASSERT_EQ(strip->subviews().size(), 3u);
  EXPECT_EQ(strip->subviews()[0]->frame().minX(), 0);
  EXPECT_EQ(strip->subviews()[1]->frame().minX(), 66);
  EXPECT_EQ(strip->subviews()[2]->frame().minX(), 132);
  // With covers to show, the album row is 88 points high.
  EXPECT_EQ(page->mainTableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(2, 0)).height(), 88);
  EXPECT_EQ(valueLabelOf(cellAt(page, 0, 1))->text(), "今天去春游");
  // This stock sentence fills the row of a person who has written no signature.
  EXPECT_EQ(valueLabelOf(cellAt(page, 0, 0))->text(), "这个人很懒，什么都没留下~");
}

// A fetched profile without a name leaves the stored names as they were: the
// list and the conversation keep the person's name.
TEST_F(SVURInformationVCTest, AFetchedPersonWithoutANameKeepsTheStoredName) {
  storeFriend(other, "王小明", "-2");
  // The null name is put into the server's profile, not into the local row. The assertion stops
  // the test if that failed, as the check at the end would then prove nothing.
  ASSERT_TRUE(server->data().updateProfile(classmate.userId, {{"realName", nullptr}}));
  std::atomic<bool> merged{false};  // posted from the page's queue
  rt::NotificationCenter::defaultCenter().addObserver(this, "NotificationRefreshFriend", nullptr,
                                                      [&](const rt::Notification&) { merged = true; });
  auto page = open(SVURInformationVC::kPersonPage,
                   [&](SVURInformationVC& p) { p.model = personRecord(other, "王小明"); });
  // The name is expected to stay as it is and so gives nothing to wait for; the notification is
  // what tells that the merge has run.
  ASSERT_TRUE(waitFor([&] { return merged.load(); }));
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(SVListDB::shareListDB()->queryFriendWithFriendId(other)->displayName(), "王小明");
}

// Class and group rows; the class's milliseconds and the group's seconds show one date.
TEST_F(SVURInformationVCTest, ClassAndGroupRowsShowCountsDatesAndDescriptions) {
  const std::int64_t lastDay = 1388505599;  // 2013-12-31 23:59:59 in the device zone
  // The class gets its date in milliseconds: 1388505599 * 1000 + 999 = 1388505599999, the last
  // millisecond of 2013 in the device zone. Rounding up by one would already show 2014-01-01. The
  // value needs 64 bits.
  routes->addClass({{"classId", "3001"}, {"className", "三年二班"}, {"schoolId", "25"}, {"classType", "2"},
                    {"createDate", std::to_string(lastDay * 1000 + 999)}});
  // The group gets the same moment in plain seconds. Dividing it by 1000 like the class's value
  // would land in January 1970.
  relations->setGroups(classmate.userId, rt::Json::array({{{"groupId", "4001"}, {"groupName", "篮球群"},
                                                            {"count", 12}, {"creatorId", other},
                                                            {"groupDesc", "每周六打球"},
                                                            {"createDate", lastDay}, {"groupVerify", "0"}}}));
  auto klass = open(SVURInformationVC::kClassPage, [](SVURInformationVC& p) {
    p.model = SVModelClassInfo::createWithDictionary({{"classId", "3001"}, {"className", "三年二班"}});
  });
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "班级详情");
  EXPECT_EQ(field(callsTo("/v2/classes/single").at(0), "classid"), "3001");
  // The record handed to the page has no date, so this label can be filled only by the reply.
  ASSERT_TRUE(waitFor([&] { return valueLabelOf(cellAt(klass, 1, 0))->text() == "2013-12-31"; }));
  // A class shows its bare count, whereas the group below adds 人 to it.
  EXPECT_EQ(valueLabelOf(cellAt(klass, 0, 0))->text(), "0");
  EXPECT_EQ(footerTitles(klass), std::vector<std::string>{"发消息"});
  navigation->popToRootViewControllerAnimated(false);

  // Only the id is given, so the count, the date and the description checked below come from the
  // server.
  auto group = open(SVURInformationVC::kGroupPage, [](SVURInformationVC& p) {
    p.model = SVModelGroupInfo::createWithDictionary({{"groupId", "4001"}});
  });
  EXPECT_NE(group->navigationItem()->rightBarButtonItem(), nullptr);
  ASSERT_TRUE(waitFor([&] { return valueLabelOf(cellAt(group, 0, 0))->text() == "12人"; }));
  EXPECT_EQ(valueLabelOf(cellAt(group, 1, 0))->text(), "2013-12-31");
  EXPECT_EQ(valueLabelOf(cellAt(group, 1, 1))->text(), "每周六打球");
  // The user is not in this group, so the footer offers joining and not the message button.
  EXPECT_EQ(footerTitles(group), std::vector<std::string>{"加入群"});
  // A non-member's tap on a row only explains.
  tapRow(group, 0, 0);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message(), "请先加入群");
  // The page is still on top, so the tap has pushed nothing besides showing the alert.
  EXPECT_EQ(navigation->topViewController(), group);
}

// Covers two refusals. A group page holding a class record gets no bar button, since the record
// does not match the page's kind. A class with classType "1" gets no footer button, while the
// class of type "2" in the test above has one for messages.
TEST_F(SVURInformationVCTest, PagesWithoutTheirRecordKindGetNoMoreButtonAndAClassOfType1NoFooterButton) {
  auto notGroup = open(SVURInformationVC::kGroupPage, [](SVURInformationVC& p) {
    p.model = SVModelClassInfo::createWithDictionary({{"classId", "1"}});
  });
  EXPECT_EQ(notGroup->navigationItem()->rightBarButtonItem(), nullptr);
  navigation->popToRootViewControllerAnimated(false);
  auto plain = open(SVURInformationVC::kClassPage, [](SVURInformationVC& p) {
    p.model = SVModelClassInfo::createWithDictionary({{"classId", "1"}, {"classType", "1"}});
  });
  EXPECT_TRUE(footerTitles(plain).empty());
  // The stand-in knows no such class: the failure is shown with its message.
  ASSERT_TRUE(waitFor([] {
    // Looks through all visible alerts and not just the last, so the order in which they come up
    // does not matter.
    for (const auto& alert : ui::AlertView::visibleAlerts())
      if (alert->title() == "温馨提示" && alert->message() == "no such class") return true;
    return false;
  }));
}

// "查看历史消息" opens the account's history page, which asks the site for
// that account's messages.
TEST_F(SVURInformationVCTest, TheHistoryRowOpensTheAccountsHistory) {
  relations->setPublics(1, rt::Json::array({{{"publicId", "77"}, {"publicName", "学校通知"}, {"type", "1"}}}));
  auto page = open(SVURInformationVC::kPublicAccountPage, [](SVURInformationVC& p) {
    p.model = SVModelPublic::createWithDictionary({{"publicId", "77"}, {"type", "1"}});
  });
  // The history row is in the second section, so the tap has to wait until the page has at least
  // two.
  ASSERT_TRUE(waitFor([&] { return page->titleArray().size() >= 2; }));
  tapRow(page, 1, 0);
  // The wait looks for the type of the top controller, because the push need not have happened
  // when the tap returns; after it the cast below cannot give null.
  ASSERT_TRUE(waitFor([&] {
    return std::dynamic_pointer_cast<SVURpublicHistoryViewController>(navigation->topViewController()) != nullptr;
  }));
  auto history = std::dynamic_pointer_cast<SVURpublicHistoryViewController>(navigation->topViewController());
  EXPECT_EQ(history->title(), "历史消息");
  ASSERT_NE(history->model(), nullptr);
  EXPECT_EQ(relations::textOf(history->model()->publicId), "77");
  EXPECT_NE(history->historyAddress().find("publicId=77"), std::string::npos) << history->historyAddress();
}

// Following an account adds the third section and turns the footer; a failed
// unfollow enables its button again.
TEST_F(SVURInformationVCTest, FollowingAnAccountStoresItAndShowsItsMessageRows) {
  relations->setPublics(1, rt::Json::array({{{"publicId", "77"}, {"publicName", "学校通知"}, {"type", "1"},
                                             {"introduce", "发布学校的通知"}}}));
  auto page = open(SVURInformationVC::kPublicAccountPage, [](SVURInformationVC& p) {
    p.model = SVModelPublic::createWithDictionary({{"publicId", "77"}, {"type", "1"}});
  });
  // The page was opened without a name, so the name's arrival shows that the account's details are
  // in before the sections are counted.
  ASSERT_TRUE(waitFor([&] {
    auto account = std::dynamic_pointer_cast<SVModelPublic>(page->model);
    return account && relations::textOf(account->publicName) == "学校通知";
  }));
  EXPECT_EQ(page->titleArray().size(), 2u);
  // The footer holds a single button, whose title and tag both change with the follow state. It is
  // fetched again after each change, since a button held from before may no longer be the one on
  // the page.
  auto buttons = footerButtons(page);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->tag(), SVURInformationVC::kFollowTag);
  EXPECT_EQ(footerTitles(page), std::vector<std::string>{"添加关注"});
  touch->tapView(buttons[0]);
  EXPECT_EQ(field(callsTo("/v2/publicnum/add_follow").at(0), "publicId"), "77");
  // The third section appears only once the server has accepted the request, so the store and the
  // footer are checked after this wait.
  ASSERT_TRUE(waitFor([&] { return page->titleArray().size() == 3; }));
  EXPECT_NE(SVListDB::shareListDB()->queryPublicWithPublicId("77", 1), nullptr);
  EXPECT_EQ(footerTitles(page), std::vector<std::string>{"取消关注"});
  EXPECT_EQ(footerButtons(page)[0]->tag(), SVURInformationVC::kUnfollowTag);

  // "仍然关注" keeps everything; "不再关注" disables the button, and a refused
  // request enables it again and keeps the account.
  touch->tapView(footerButtons(page)[0]);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->message(), "取消关注后将不再收到其下发的消息");
  lastAlert()->tapButtonWithTitle("仍然关注");
  EXPECT_TRUE(footerButtons(page)[0]->isEnabled());
  // The fault has to be in place before the second try, as the request leaves as soon as "不再关注" is
  // tapped.
  server->faults().inject(backend::HttpFault::Status500, "/v2/publicnum/del_follow");
  touch->tapView(footerButtons(page)[0]);
  lastAlert()->tapButtonWithTitle("不再关注");
  // The button is disabled from the confirmation until the reply, which prevents a second unfollow
  // in between. It has to be checked before the wait, which ends when the button is enabled again.
  EXPECT_FALSE(footerButtons(page)[0]->isEnabled());
  ASSERT_TRUE(waitFor([&] { return footerButtons(page)[0]->isEnabled(); }));
  EXPECT_NE(SVListDB::shareListDB()->queryPublicWithPublicId("77", 1), nullptr);
  // After the refusal the page stays open and the account is still stored, just as before the
  // attempt.
  EXPECT_EQ(navigation->topViewController(), page);
}

}  // namespace
