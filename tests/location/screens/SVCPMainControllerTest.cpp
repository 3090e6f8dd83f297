#include "location/screens/home/SVCPMainController.h"

#include <algorithm>

#include "apps/screens/SVMDHonmeViewController.h"
#include "common/navigation/ContactPickerInputs.h"
#include "foundation/helpers/UIImageCSExtension.h"
#include "location/LocationUserIds.h"
#include "location/SVCSCPMapView.h"
#include "im/module/push/PushContent.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/manager/ChildLocationManager.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "location/screens/home/SVMapFooterView.h"
#include "location/store/SVPlacesManager.h"
#include "platform/map/MapView.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "tests/location/screens/ChildLocationScreenTest.h"

namespace {

using location_screen_test::ChildLocationScreenTest;

class SVCPMainControllerTest : public ChildLocationScreenTest {
 protected:
  // Shows the home and lets the children's requests be answered.
  std::shared_ptr<SVCPMainController> openHome(std::size_t children) {
    const std::size_t asked = requestsTo(path("footprint"));
    auto home = show(ui::ViewController::make<SVCPMainController>());
    waitForRequests(path("get_bind_child"), 1);
    waitForRequests(path("footprint"), asked + children);
    return home;
  }
  void tapFooter(SVCPMainController& home, long tag) {
    for (const auto& button : home.footer()->buttons())
      if (button->tag() == tag) touch->tapView(button);
    rt::RunLoop::main().drain();
  }
  static std::vector<int> childIdsOf(const SVCPMainController& home) {
    std::vector<int> ids;
    for (const auto& entry : home.users()) ids.push_back(entry["chilId"].get<int>());
    return ids;
  }
};

// The study desk's tile opens the home, without the bottom bar; its
// settings button opens the location settings, its back button returns.
TEST_F(SVCPMainControllerTest, TheStudyDeskOpensTheHome) {
  auto desk = show(ui::ViewController::make<SVMDHonmeViewController>());
  touch->tapView(desk->locationTile());
  auto home = std::dynamic_pointer_cast<SVCPMainController>(topScreen());
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->hidesBottomBarWhenPushed());
  EXPECT_EQ(home->navigationItem()->title(), "亲子定位");
  waitForRequests(path("get_bind_child"), 1);
  tapFooter(*home, SVMapFooterView::kSettingTag);
  EXPECT_EQ(topScreen()->className(), "SVCSMapSetting");
  navigation->popViewControllerAnimated(false);
  home->backTo();
  EXPECT_EQ(topScreen(), desk);
}

// The strip grows with the children (each case binds one more), scrolls from
// three on, and its slots and add button stand 60 points apart; a second tap
// folds it back.
TEST_F(SVCPMainControllerTest, TheStripOpensToItsChildrenAndTheAddButton) {
  struct Case {
    double height;
    double content;
  };
  const Case cases[] = {{110, 110}, {170, 170}, {230, 230}, {230, 290}};
  std::int64_t next = 5000;
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(std::to_string(n) + " children");
    if (n > 0) bindChild(next++, "学校路1号");
    auto home = openHome(n);
    ASSERT_EQ(home->users().size(), n);
    auto& strip = *home->userListScroll();
    touch->tapView(home->stripButton());
    rt::RunLoop::main().drain();
    EXPECT_EQ(strip.frame(), ui::RectMake(10, 74, 50, cases[n].height));
    EXPECT_EQ(strip.contentSize().height, cases[n].content);
    const auto slots = home->slots();
    ASSERT_EQ(slots.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(slots[i]->tag(), static_cast<long>(100 + i));
      EXPECT_EQ(slots[i]->frame(), ui::RectMake(0, 60.0 * static_cast<double>(i) + 60, 50, 50));
    }
    auto add = strip.viewWithTag(SVCPMainController::kAddFamilyTag);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->frame().origin.y, 60.0 * static_cast<double>(n) + 60);
    EXPECT_FALSE(home->isFirstLoadUserList());

    touch->tapView(home->stripButton());
    rt::RunLoop::main().drain();
    EXPECT_EQ(strip.frame(), ui::RectMake(10, 74, 50, 50));
    EXPECT_EQ(strip.contentSize().height, 50);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// A strip opened before the children's positions arrive lists them as they
// come, and so does the next opening after it was closed meanwhile.
TEST_F(SVCPMainControllerTest, AStripOpenedBeforeItsChildrenArriveListsThemWhenTheyDo) {
  bindChild(5000, "学校路1号");
  bindChild(5001, "学校路2号");
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed meanwhile" : "open");
    const std::size_t asked = requestsTo(path("footprint"));
    auto home = show(ui::ViewController::make<SVCPMainController>());
    touch->tapView(home->stripButton());
    rt::RunLoop::main().drain();
    if (closeFirst) {
      touch->tapView(home->stripButton());
      rt::RunLoop::main().drain();
    }
    waitForRequests(path("footprint"), asked + 2);
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return home->users().size() == 2u; }, std::chrono::seconds(10)));
    rt::RunLoop::main().drain();
    if (closeFirst) {
      touch->tapView(home->stripButton());
      rt::RunLoop::main().drain();
    }
    EXPECT_EQ(home->slots().size(), 2u);
    EXPECT_EQ(home->userListScroll()->frame(), ui::RectMake(10, 74, 50, 230));
    ASSERT_NE(home->userListScroll()->viewWithTag(SVCPMainController::kAddFamilyTag), nullptr);
    EXPECT_EQ(home->userListScroll()->viewWithTag(SVCPMainController::kAddFamilyTag)->frame().origin.y, 180);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// A child's slot is named from the relation store, else by its id.
TEST_F(SVCPMainControllerTest, ASlotShowsTheChildsNameOrItsId) {
  bindChild(pupil.userId + 100, "学校路1号");
  auto home = openHome(1);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  const auto slots = home->slots();
  ASSERT_EQ(slots.size(), 1u);
  std::vector<std::string> texts;
  std::function<void(const ui::View&)> collect = [&](const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) texts.push_back(label->text());
    for (const auto& subview : view.subviews()) collect(*subview);
  };
  collect(*slots[0]);
  EXPECT_EQ(texts, std::vector<std::string>{std::to_string(pupil.userId + 100)});
}

// Selecting a child centres the map on its latest position and marks it with
// its unescaped address and the time; a child without a position alerts and
// leaves the map, and the footer then tells what is missing.
TEST_F(SVCPMainControllerTest, SelectingAChildShowsItsLatestPositionOrSaysThereIsNone) {
  rt::TimeZone::setDefault(rt::TimeZone::forSecondsFromGMT(8 * 3600));
  bindChild(6001, "%E5%AD%A6%E6%A0%A1%E8%B7%AF", 22.55, 114.06, 1700000000);
  bindChild(6002);  // bound, never uploaded: the service answers {}
  auto home = openHome(2);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();

  // Nothing selected yet.
  tapFooter(*home, SVMapFooterView::kFootMarkTag);
  EXPECT_EQ(takeAlert(), "尚未选择子女，请先选择子女");
  tapFooter(*home, SVMapFooterView::kMapRegionTag);
  EXPECT_EQ(takeAlert(), "尚未选择子女，请先选择子女");

  auto slotOf = [&](int child) {
    const auto ids = childIdsOf(*home);
    const auto at = std::find(ids.begin(), ids.end(), child) - ids.begin();
    return home->slots().at(static_cast<std::size_t>(at));
  };
  touch->tapView(slotOf(6001));
  rt::RunLoop::main().drain();
  EXPECT_EQ(takeAlert(), "");
  EXPECT_TRUE(home->haveLocation());
  EXPECT_EQ(home->selectId(), 6001);
  const mapkit::Coordinate there{22.55, 114.06};
  EXPECT_EQ(home->currentUserLocation(), there);
  auto& map = *home->maMapView()->myMapView();
  EXPECT_EQ(map.region(), mapkit::regionWithDistances(there, 2800, 4000));
  ASSERT_NE(home->newPlace(), nullptr);
  EXPECT_EQ(home->newPlace()->title(), "学校路");
  EXPECT_EQ(home->newPlace()->subtitle(), "2023-11-15 06:13:20");
  EXPECT_EQ(home->newPlace()->userId(), "6001");
  EXPECT_EQ(home->selectionMark()->superview(), slotOf(6001));

  touch->tapView(slotOf(6002));
  rt::RunLoop::main().drain();
  EXPECT_EQ(takeAlert(), "尚未有位置数据");
  EXPECT_FALSE(home->haveLocation());
  EXPECT_EQ(home->selectId(), 6002);
  EXPECT_EQ(map.region(), mapkit::regionWithDistances(there, 2800, 4000)) << "the map stays";
  const auto annotations = map.annotations();
  EXPECT_EQ(std::count(annotations.begin(), annotations.end(), home->newPlace()), 1);

  tapFooter(*home, SVMapFooterView::kFootMarkTag);
  EXPECT_EQ(takeAlert(), "暂无该用户数据");
  // The safe range needs no position: it opens for the selected child.
  tapFooter(*home, SVMapFooterView::kMapRegionTag);
  EXPECT_EQ(takeAlert(), "");
  auto* range = topInputs<MapRegionInputs>();
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->selectUserId, "6002");
  EXPECT_EQ(rt::intValue(range->childInfo["userId"]), 6002);
}

// Deleting the middle one of three: the third slot moves up into the second's
// frame and tag, the add button into the third's, and only the second child
// is unbound. A touch elsewhere then ends delete mode.
TEST_F(SVCPMainControllerTest, DeletingAChildShiftsTheLaterSlotsAndUnbindsOnlyIt) {
  rt::Clock::shared().setManual(true);
  for (const std::int64_t child : {7001, 7002, 7003}) bindChild(child, "学校路1号");
  auto home = openHome(3);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  const auto slots = home->slots();
  ASSERT_EQ(slots.size(), 3u);
  const auto ids = childIdsOf(*home);
  const ui::Rect thirdFrame = slots[2]->frame();

  touch->touchDown(ui::TouchSimulator::centerOf(slots[0]));
  rt::Clock::shared().advance(std::chrono::milliseconds(600));
  rt::RunLoop::main().drain();
  touch->touchesUp();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(home->bigSurface()->isHidden());
  for (const auto& slot : slots) {
    auto cover = slot->viewWithTag(SVCPMainController::kCoverTag);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->frame(), ui::RectMake(0, 0, 50, 50));
  }

  touch->tapView(slots[1]);
  rt::RunLoop::main().drain();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "确定删除此好友？");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"按错了", "确定删除"}));
  ASSERT_TRUE(alert->tapButtonWithTitle("确定删除"));
  waitForRequests(path("del_bind"), 1);

  EXPECT_EQ(slots[1]->superview(), nullptr);
  EXPECT_EQ(slots[2]->tag(), 101);
  EXPECT_EQ(slots[2]->frame(), ui::RectMake(0, 120, 50, 50));
  EXPECT_EQ(home->userListScroll()->viewWithTag(SVCPMainController::kAddFamilyTag)->frame(), thirdFrame);
  EXPECT_EQ(server->log().entriesFor(path("del_bind")).back().queryValue("bindUserIds"), std::to_string(ids[1]));
  EXPECT_EQ(childIdsOf(*home), (std::vector<int>{ids[0], ids[2]}));
  const auto left = routes->childrenOf(me());
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count(left.begin(), left.end(), ids[1]), 0);

  // A touch on the map area ends delete mode.
  touch->tap({160, 400});
  rt::RunLoop::main().drain();
  EXPECT_TRUE(home->bigSurface()->isHidden());
  for (const auto& slot : home->slots()) EXPECT_EQ(slot->viewWithTag(SVCPMainController::kCoverTag), nullptr);
}

// "按错了" deletes nothing.
TEST_F(SVCPMainControllerTest, CancellingTheDeletionKeepsTheChild) {
  bindChild(7101, "学校路1号");
  auto home = openHome(1);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  home->removeUser(home->slots()[0]);
  touch->tapView(home->slots()[0]);
  rt::RunLoop::main().drain();
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(alert->tapButtonWithTitle("按错了"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(home->slots().size(), 1u);
  EXPECT_EQ(requestsTo(path("del_bind")), 0u);
  EXPECT_EQ(home->users().size(), 1u);
}

// The add button opens the family picker with the bound children; its bind
// notification binds the picked users in order and reloads the strip, which
// shows them when next opened.
TEST_F(SVCPMainControllerTest, PickedFamilyMembersAreBoundAndTheStripReloads) {
  registerContactsScreens();
  bindChild(8001, "学校路1号");
  auto home = openHome(1);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  touch->tapView(home->userListScroll()->viewWithTag(SVCPMainController::kAddFamilyTag));
  auto* picker = topInputs<ContactPickerInputs>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->type, 7);
  EXPECT_EQ(picker->userIdArray, std::vector<std::string>{"8001"});
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
  navigation->popToViewController(home, false);
  rt::RunLoop::main().drain();

  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVCPMainController::kBindUserNotification, nullptr, {{"userIdArray", {"8003", "8002"}}});
  waitForRequests(path("bind"), 1);
  waitForRequests(path("get_bind_child"), 2);
  waitForRequests(path("footprint"), 4);
  EXPECT_EQ(server->log().entriesFor(path("bind")).back().queryValue("bindUserIds"), "8003,8002");
  EXPECT_TRUE(home->isFirstLoadUserList());
  EXPECT_EQ(home->userListScroll()->frame(), ui::RectMake(10, 74, 50, 50));
  EXPECT_TRUE(home->userListScroll()->subviews().empty());
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  EXPECT_EQ(home->slots().size(), 3u);
}

// A reply of the children list that is not JSON alerts and empties the list;
// a failed request shows nothing.
TEST_F(SVCPMainControllerTest, AnUnreadableChildrenListAlertsAndAFailureIsSilent) {
  bindChild(9001, "学校路1号");
  server->faults().inject(backend::HttpFault::MalformedJson, path("get_bind_child"), 1);
  auto home = show(ui::ViewController::make<SVCPMainController>());
  waitForRequests(path("get_bind_child"), 1);
  EXPECT_EQ(takeAlert(), "无法连接服务器");
  EXPECT_TRUE(home->users().empty());

  server->faults().inject(backend::HttpFault::ResetConnection, path("get_bind_child"), 1);
  home->reloadBindUser();
  waitForRequests(path("get_bind_child"), 2);
  EXPECT_EQ(takeAlert(), "");
}

// A children list from a hostile service (one child thousands of times, ids
// that name no one, more children than a family has) asks each child's
// position once, for at most the bound's number of children.
TEST_F(SVCPMainControllerTest, AHostileChildrenListAsksEachChildOnceWithinTheBound) {
  bindChild(7001, "学校路1号");
  bindChild(7002, "学校路2号");
  rt::Json repeated = rt::Json::array();
  for (int i = 0; i < 300; ++i) repeated.push_back(7001);
  for (const rt::Json& noOne : {rt::Json(0), rt::Json(-7001), rt::Json("abc"), rt::Json(7001.5), rt::Json(nullptr),
                                rt::Json(2147483648LL), rt::Json("")})
    repeated.push_back(noOne);
  repeated.push_back("7002");
  rt::Json crowd = rt::Json::array();
  for (int id = 1; id <= 100; ++id) crowd.push_back(7000 + id);
  struct Case {
    const char* name;
    rt::Json ids;
    std::vector<int> asked;
  };
  std::vector<int> first(LocationUserIds::kMaxBoundUsers);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = 7001 + static_cast<int>(i);
  const Case cases[] = {{"one child repeated", repeated, {7001, 7002}}, {"a crowd", crowd, first}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->addApiRoute("GET", path("get_bind_child"),
                        [ids = c.ids](backend::ApiCall&) { return backend::ApiReply::ok(ids); }, false);
    const std::size_t asked = requestsTo(path("footprint"));
    const std::size_t listed = requestsTo(path("get_bind_child"));
    auto home = show(ui::ViewController::make<SVCPMainController>());
    waitForRequests(path("get_bind_child"), listed + 1);
    waitForRequests(path("footprint"), asked + c.asked.size());
    EXPECT_EQ(requestsTo(path("footprint")) - asked, c.asked.size());
    std::vector<int> children = childIdsOf(*home);
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, c.asked);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The message button shows the new-message mark only while a stored
// location message is unread; the flag is kept in the user defaults.
TEST_F(SVCPMainControllerTest, TheMessageButtonIsMarkedOnlyForAnUnreadMessage) {
  struct Case {
    std::vector<bool> read;
    const char* icon;
  };
  const Case cases[] = {{{}, "通知@2x"}, {{true, true}, "通知@2x"}, {{true, false}, "通知3@2x"}};
  ASSERT_NE(UIImageCSExtension::imageWithNamePNG("通知@2x")->argb32(),
            UIImageCSExtension::imageWithNamePNG("通知3@2x")->argb32())
      << "the marked icon looks different";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    auto store = SVPlacesManager::shareManager();
    ASSERT_TRUE(store->creatMessageTable());
    if (auto all = store->getMessageAll())
      for (const auto& m : *all) store->clearMessage(m.messageId);
    for (const bool read : c.read) {
      SVLocationMessageModel message;
      message.userId = 6001;
      message.time = "1700000000";
      message.type = 2;
      ASSERT_TRUE(store->insertlocationMessage(message));
      if (read) store->updateMessage(store->getMessageAll()->front().messageId, true);
    }
    auto home = openHome(0);
    auto item = home->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_NE(button, nullptr);
    const auto shown = button->imageForState(ui::ControlStateNormal);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->argb32(), UIImageCSExtension::imageWithNamePNG(c.icon)->argb32());
    EXPECT_EQ(rt::UserDefaults::standard().boolForKey(ChildLocationManager::kHaveNewLocationMessage),
              std::string(c.icon) == "通知3@2x");
    // The message button hands every stored message to the list.
    home->getMessages();
    EXPECT_EQ(home->newMessage().size(), c.read.size());
    auto* list = topInputs<WarningListInputs>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->messageArray.size(), c.read.size());
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// A location message stored while the home is open marks the message
// button and moves the shown child's marker to where the service now has it;
// back from the list, where it was read, the mark goes.
TEST_F(SVCPMainControllerTest, AMessageWhileOpenMarksTheButtonAndMovesTheChild) {
  bindChild(6001, "%E5%AD%A6%E6%A0%A1%E8%B7%AF", 22.55, 114.06, 1700000000);
  auto home = openHome(1);
  touch->tapView(home->stripButton());
  rt::RunLoop::main().drain();
  touch->tapView(home->slots().at(0));
  rt::RunLoop::main().drain();
  ASSERT_EQ(home->currentUserLocation(), (mapkit::Coordinate{22.55, 114.06}));
  EXPECT_FALSE(home->haveNewMessage());

  // The child's upload moved it; its alert reaches this phone as a push.
  routes->addPosition(6001, {{"latitude", 22.5401}, {"longitude", 114.0655}, {"address", "彩田路"},
                             {"startTime", 1700000600}});
  const std::size_t asked = requestsTo(path("footprint"));
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVUserInfoSingenton::kLocationPushNotification,
      PushContent::bytes(R"({"actionType":2,"userId":6001,"time":1700000600})"));
  waitForRequests(path("footprint"), asked + 1);
  ASSERT_TRUE(pumpUntil([&] { return home->currentUserLocation() == mapkit::Coordinate{22.5401, 114.0655}; }));
  EXPECT_TRUE(home->haveNewMessage());
  EXPECT_EQ(home->newPlace()->title(), "彩田路");
  EXPECT_EQ(home->maMapView()->myMapView()->annotations().size(), 1u) << "the marker moved, not doubled";

  // A message about a child not bound here marks the button only.
  rt::NotificationCenter::defaultCenter().postNotificationName(
      SVUserInfoSingenton::kLocationPushNotification,
      PushContent::bytes(R"({"actionType":2,"userId":7777,"time":1700000600})"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(requestsTo(path("footprint")), asked + 1);

  home->getMessages();
  auto* list = topInputs<WarningListInputs>();
  ASSERT_NE(list, nullptr);
  for (const auto& message : list->messageArray) ChildLocationManager::markMessageRead(message.messageId);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(home->haveNewMessage());
}

}  // namespace
