// The study desk's edit mode (long press, shaking tiles, delete buttons that
// remove an app with request 113) and the built-in entries and header button
// that open the screens of other areas, registered as the client installs
// them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/desk/DeskEntries.h"
#include "apps/desk/DeskManager.h"
#include "apps/desk/SVMainApps.h"
#include "apps/screens/SVMDHonmeViewController.h"
#include "apps/screens/desk/SVMDAppCustrom.h"
#include "chat/screens/ChatScreens.h"
#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/BroadcastComposerInputs.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "common/web/DrawingShareService.h"
#include "drawing/DrawingServices.h"
#include "drawing/screens/DrawingScreens.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/navigation/PublicSearchInputs.h"
#include "relations/screens/accounts/AccountScreens.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/AppSystemRoutes.h"

namespace {

// This one path both selects the deletions in the server's log and aims the injected fault, so the
// two checks look at the same request.
constexpr const char* kDeletePath = "/v2/appsystem/client/delAddApp";

People deskApp(const std::string& id) {
  People p;
  p.appId = id;
  p.appName = "应用" + id;
  p.type = "Web";
  p.url = "http://apps/" + id;
  p.AppFrom = People::kPersonal;
  p.status = 1;
  return p;
}

// What the desk hands to the chat's sender.
class RecordedDrawingSends : public DrawingShareService {
 public:
  // One entry per call, not per receiver, so a test can tell one send to three people from three
  // sends.
  struct Sent {
    std::vector<std::string> receivers;
    Drawing drawing;
    int kind;
  };
  void sendToMoreUserForfriend(const std::vector<std::string>& receivers, const Drawing& drawing,
                               int kind) override {
    // Keeps its own copies and passes nothing on, so no conversation is touched while this sender
    // is installed.
    sent.push_back({receivers, drawing, kind});
  }
  std::vector<Sent> sent;
};

// Each test gets a desk table, app routes on the test server and a list of announced outcomes. The
// order inside a test matters: fill the store through deskWithApps, which also shows the desk,
// then press and hold to enter edit mode, then tap. The outcomes are written by the notification
// observer while the run loop runs, so a test has to pump or drain before reading them.
class DeskEditingTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SVMainApps::DbObject()->createTable();
    routes = backend::AppSystemRoutes::install(*server);
    rt::NotificationCenter::defaultCenter().addObserver(this, DeskManager::kAddNewAppSuccessed, nullptr,
                                                        [this](const rt::Notification& note) {
                                                          // An announcement that carries some other object, or
                                                          // none, is recorded as a question mark, so it shows
                                                          // up in a failed comparison and is not lost.
                                                          auto outcome = std::dynamic_pointer_cast<DeskEditOutcome>(note.object);
                                                          outcomes.push_back(outcome ? outcome->text : "?");
                                                        });
  }
  void TearDown() override {
    // The observer's closure holds a plain this pointer, so it has to be gone before the fixture
    // is destroyed.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }
  // The built-in entries, then the apps (known to the back end as the user's).
  std::shared_ptr<SVMDHonmeViewController> deskWithApps(const std::vector<std::string>& ids) {
    // The rows go in before the desk is shown. The grid then reads four built-in entries, the apps
    // in the order given, and 更多 at the end, so the app at index i of ids stands at tile 4 + i.
    for (const auto& entry : desk::kBuiltInEntries) SVMainApps::DbObject()->addPeople(*desk::builtInPeople(entry));
    for (const auto& id : ids) {
      SVMainApps::DbObject()->addPeople(deskApp(id));
      // The back end needs the app both in its catalogue and on this user's list, so that a later
      // deletion has something to remove there.
      routes->addCatalogueApp({{"appId", id}, {"appName", "应用" + id}, {"type", "Web"}, {"url", "http://apps/" + id}});
      routes->addForUser(pupil.userId, id);
    }
    return show(ui::ViewController::make<SVMDHonmeViewController>());
  }
  // Reads the grid as it is now. A list taken before a removal still holds the removed tile, so
  // tests call this again after each one.
  std::vector<std::shared_ptr<SVMDAppCustrom>> personalTiles(const std::shared_ptr<SVMDHonmeViewController>& desk) {
    return SVMDHonmeViewController::tilesOf(desk->personContentScrollView());
  }
  // The clock is set to manual before the touch starts, and this helper does not set it back. The
  // drain afterwards lets work queued by the press finish before the test looks at the tiles.
  void pressAndHold(const std::shared_ptr<ui::View>& view) {
    rt::Clock::shared().setManual(true);
    touch->longPress(ui::TouchSimulator::centerOf(view), 1.2);
    rt::RunLoop::main().drain();
  }
  // A tile counts as shaking while an animation is registered under the desk's shake key; its
  // movement is not measured.
  static bool shaking(const SVMDAppCustrom& tile) {
    return tile.animations().animationForKey(SVMDHonmeViewController::kShakeAnimationKey).has_value();
  }

  std::shared_ptr<backend::AppSystemRoutes> routes;
  std::vector<std::string> outcomes;
};

// A long press shakes only the removable tiles and shows their delete
// buttons; in edit mode a tap on a tile opens nothing and ends edit mode.
TEST_F(DeskEditingTest, ALongPressShakesTheRemovableTilesAndATapEndsIt) {
  auto desk = deskWithApps({"a", "b"});
  // Two apps give seven tiles: 0 to 3 are built in, 4 is a, 5 is b and 6 is 更多.
  auto tiles = personalTiles(desk);
  ASSERT_EQ(tiles.size(), 7u);
  // The press lands on a built-in tile, which shows that edit mode can start from a tile that
  // cannot itself be removed.
  pressAndHold(tiles[1]->appIcon());
  ASSERT_TRUE(desk->isEdit());
  for (size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(tiles[i]->appTitle()->text());
    const bool removable = i == 4 || i == 5;
    EXPECT_EQ(shaking(*tiles[i]), removable);
    EXPECT_EQ(tiles[i]->deleteButton()->isHidden(), !removable);
    // Every icon stops taking touches in edit mode, the built-in ones too; that is why the tap
    // further down opens nothing.
    EXPECT_FALSE(tiles[i]->appIcon()->isUserInteractionEnabled());
  }
  const auto shake = tiles[4]->animations().animationForKey(SVMDHonmeViewController::kShakeAnimationKey);
  EXPECT_EQ(shake->keyPath, "transform");
  // The tile swings evenly to both sides of its rest position. One way takes 0.13 seconds, so with
  // the automatic reverse a full swing takes 0.26.
  EXPECT_DOUBLE_EQ(shake->fromValue, -0.03);
  EXPECT_DOUBLE_EQ(shake->toValue, 0.03);
  EXPECT_DOUBLE_EQ(shake->duration, 0.13);
  EXPECT_TRUE(shake->autoreverses && shake->repeatsForever && !shake->removedOnCompletion);
  for (const auto& tile : SVMDHonmeViewController::tilesOf(desk->schoolContentScrollView()))
    EXPECT_TRUE(tile->deleteButton()->isHidden());

  touch->tapView(tiles[4]->appIcon());  // an app that opens a page outside edit mode
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk);
  EXPECT_FALSE(desk->isEdit());
  for (const auto& tile : tiles) {
    EXPECT_FALSE(shaking(*tile));
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    EXPECT_TRUE(tile->appIcon()->isUserInteractionEnabled());
  }
  // The same tap as before, now outside edit mode. It shows that edit mode, and not the tile, kept
  // the page from opening the first time.
  touch->tapView(tiles[4]->appIcon());
  EXPECT_NE(topScreen(), desk) << "tiles open again";
}

// Edit mode does not depend on there being something to remove: it starts with five built-in tiles
// and still needs a tap to end it.
TEST_F(DeskEditingTest, ALongPressOnOnlyBuiltInEntriesShowsNoDeleteButton) {
  auto desk = deskWithApps({});
  pressAndHold(personalTiles(desk)[0]->appIcon());
  EXPECT_TRUE(desk->isEdit());
  for (const auto& tile : personalTiles(desk)) {
    EXPECT_FALSE(shaking(*tile));
    EXPECT_TRUE(tile->deleteButton()->isHidden());
  }
  touch->tapView(personalTiles(desk)[0]->appIcon());
  EXPECT_EQ(topScreen(), desk) << "the tap ends edit mode and opens nothing";
  EXPECT_FALSE(desk->isEdit());
}

// Removing a tile: it leaves the grid, the store and the list at once, the
// tiles after it take the place of the one before them and their tags follow,
// the back end is told and its acceptance announced; the last app removed
// ends edit mode.
TEST_F(DeskEditingTest, ADeleteButtonRemovesTheAppAndTheTilesAfterItSlideBack) {
  auto desk = deskWithApps({"a", "b", "c"});
  auto before = personalTiles(desk);
  ASSERT_EQ(before.size(), 8u);
  // The frames are copied before the removal because the remaining tile views are moved, which
  // would change what the old list reports.
  std::vector<ui::Rect> frames;
  for (const auto& tile : before) frames.push_back(tile->frame());
  pressAndHold(before[0]->appIcon());

  // Tile 5 is b. Tiles 0 to 4 should stay put, while c moves from 6 to 5 and 更多 from 7 to 6.
  touch->tapView(before[5]->deleteButton());
  rt::RunLoop::main().drain();
  auto after = personalTiles(desk);
  ASSERT_EQ(after.size(), 7u);
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    // The entry behind a tap is found by the tag, so a tag left at its old value would open or
    // delete the neighbour. The delete button carries its own copy and is checked too.
    EXPECT_EQ(after[i]->tag(), static_cast<long>(i));
    EXPECT_EQ(after[i]->deleteButton()->tag(), static_cast<long>(i));
    EXPECT_EQ(after[i]->frame(), frames[i]) << "each tile stands in its place";
  }
  // The same view object has moved up one place; the grid was not built again.
  EXPECT_EQ(after[5], before[6]);
  EXPECT_EQ(after[6]->appTitle()->text(), "更多");
  EXPECT_EQ(desk->personAppArray().size(), 7u);
  EXPECT_EQ(SVMainApps::DbObject()->isAppExistsWithAppId("b"), std::nullopt);
  // The grid and the store were already right without waiting; the back end's answer arrives later
  // and has to be pumped for.
  ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 1; }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"deleteSuccess"});
  ASSERT_EQ(server->log().entriesFor(kDeletePath).size(), 1u);
  EXPECT_EQ(server->log().entriesFor(kDeletePath).front().queryValue("appId"), "b");
  EXPECT_EQ(routes->addedApps(pupil.userId), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(desk->isEdit());

  // Tile 4 is a. Once it is gone c slides into that place, so the next tap uses the same index on
  // a freshly read list.
  touch->tapView(personalTiles(desk)[4]->deleteButton());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(desk->isEdit()) << "an app is still left";
  touch->tapView(personalTiles(desk)[4]->deleteButton());
  rt::RunLoop::main().drain();
  // Five tiles remain, none of them removable, so the desk leaves edit mode without a further tap.
  EXPECT_FALSE(desk->isEdit()) << "only built-in entries are left";
  for (const auto& tile : personalTiles(desk)) EXPECT_TRUE(tile->deleteButton()->isHidden());
  EXPECT_EQ(personalTiles(desk).size(), 5u);
}

// A refused removal is not undone and announces nothing.
TEST_F(DeskEditingTest, ARefusedRemovalStaysRemovedAndIsNotAnnounced) {
  auto desk = deskWithApps({"a"});
  pressAndHold(personalTiles(desk)[0]->appIcon());
  // The fault has to be in place before the tap, because the tap itself sends the request.
  server->faults().inject(backend::HttpFault::Status500, kDeletePath);
  touch->tapView(personalTiles(desk)[4]->deleteButton());
  // Waiting for the fault to be used and for no request to be in flight makes the empty outcome
  // list meaningful. Checked any earlier, it would be empty merely because no reply had come.
  ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() == 1 && net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(SVMainApps::DbObject()->isAppExistsWithAppId("a"), std::nullopt);
  EXPECT_EQ(personalTiles(desk).size(), 5u);
}

// The paged area follows the personal grid's height after a removal while
// that grid is the taller one.
TEST_F(DeskEditingTest, ARemovalFitsThePagedAreaToThePersonalGrid) {
  std::vector<std::string> ids;
  for (int i = 0; i < 12; ++i) ids.push_back("p" + std::to_string(i));
  auto desk = deskWithApps(ids);  // 17 entries: five rows
  // Four columns share 320 points less five gaps of 5, which makes a tile 73.75 wide. Adding 30
  // gives a row step of 103.75.
  const double row = (320.0 - 25) / 4 + 30;
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->frame().size.height, row * 5 + 10);
  pressAndHold(personalTiles(desk)[0]->appIcon());
  // Removing one of 17 entries leaves 16, exactly four full rows, so the height falls from 528.75
  // to 425.
  touch->tapView(personalTiles(desk)[4]->deleteButton());
  rt::RunLoop::main().drain();
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->frame().size.height, row * 4 + 10);
  // The width stays at two pages of 320; a removal changes heights only.
  EXPECT_DOUBLE_EQ(desk->selectScrollView()->contentSize().width, 640);
  EXPECT_DOUBLE_EQ(desk->personContentScrollView()->frame().size.height, row * 4 + 10);
  // The outer scroll view follows as well: 167 above the grid and 425 for the grid make 592.
  EXPECT_DOUBLE_EQ(desk->backScrollView()->contentSize().height, 167 + row * 4 + 10);
}

// The built-in entries open the real screens of the chat and relations areas.
TEST_F(DeskEditingTest, BuiltInEntriesOpenTheBroadcastComposerAndThePublicAccountSearch) {
  // The desk makes these screens by class name, so the areas have to register them before the
  // first tap.
  registerChatScreens();
  registerContactsScreens();
  registerAccountScreens();
  auto desk = deskWithApps({});
  struct Case {
    size_t tile;
    const char* opened;
  };
  for (const Case c : {Case{1, "SVMoveBrowViewController"}, Case{3, "SVURPublicCodeSearchController"},
                       Case{2, "SVURContactViewController"}}) {
    SCOPED_TRACE(c.opened);
    touch->tapView(personalTiles(desk)[c.tile]->appIcon());
    rt::RunLoop::main().drain();
    auto top = topScreen();
    ASSERT_NE(top, desk);
    EXPECT_EQ(top->className(), c.opened);
    EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    // The cast selects the screen that takes these inputs, so the search settings are checked
    // without a separate test for each entry.
    if (auto search = std::dynamic_pointer_cast<PublicSearchInputs>(top)) {
      EXPECT_EQ(search->searchType, PublicSearchInputs::kSearchAccounts);
      EXPECT_EQ(search->pubType, PublicSearchInputs::kAnyAccount);
      EXPECT_EQ(top->title(), "查找公众号");
    }
    if (auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(top)) {
      EXPECT_EQ(picker->type, ContactPickerInputs::kStartDiscussion);
    }
    // Each case starts from the desk; with the opened screen still on top, the next tile could not
    // be tapped.
    navigation->popToViewController(desk, false);
    rt::RunLoop::main().drain();
  }
  // A class name that could not be resolved would have been noted here during any of the three
  // taps.
  EXPECT_TRUE(rt::takeMissedClassNames().empty());
}

// A drawing made from the desk: the receivers are chosen on a picker pushed
// over the drawing screen; the desk hands the drawing (whole seconds) to the
// chat's sender once with every receiver and comes back to the desk.
TEST_F(DeskEditingTest, ADrawingFromTheDeskGoesToTheChosenReceivers) {
  registerChatScreens();
  registerContactsScreens();
  installDrawingBoard();
  installDrawingScreens();
  auto sends = std::make_shared<RecordedDrawingSends>();
  // Installed after the registrations, so that this recorder is the sender the desk finds.
  DrawingShareService::install(sends);
  auto desk = deskWithApps({});

  struct Case {
    bool recording;
    std::vector<std::string> ids;
    int kind;
  };
  // The cases cover several receivers, one receiver and none, and both forms of drawing. The kind
  // is passed from the picker to the sender unchanged.
  for (const Case& c : {Case{true, {"7", "8", "9"}, 1}, Case{false, {"700"}, 2}, Case{true, {}, 1}}) {
    SCOPED_TRACE(c.ids.size());
    touch->tapView(desk->headerButton(SVMDHonmeViewController::kGraffitiButtonTag));
    rt::RunLoop::main().drain();
    auto drawingScreen = topScreen();
    auto inputs = std::dynamic_pointer_cast<GraffitiScreenInputs>(drawingScreen);
    ASSERT_TRUE(inputs);
    EXPECT_TRUE(inputs->showCamera);
    EXPECT_EQ(inputs->type, 0);
    // The screen holds its delegate weakly, so it has to be locked before use; it must be the desk
    // itself.
    auto delegate = inputs->delegate.lock();
    ASSERT_EQ(delegate, std::static_pointer_cast<GraffitiViewDelegate>(desk));
    if (c.recording) {
      // The duration is in milliseconds. 2999 has to arrive as 2, which tells cutting off from
      // rounding, since rounding would give 3.
      delegate->toSendGraffiti(*drawingScreen, 2999, "/tmp/sv.svpk");
    } else {
      // A picture uses the overload without a duration, and its drawing is expected to carry 0.
      delegate->toSendGraffiti(*drawingScreen, "/tmp/track.jpg");
    }
    rt::RunLoop::main().drain();
    auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(topScreen());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->type, ContactPickerInputs::kChooseReceivers);
    // The recorder keeps the sends of earlier cases, so each case compares with the count just
    // before its own choice.
    const size_t sentBefore = sends->sent.size();
    picker->resendBlock(c.kind, c.ids);
    rt::RunLoop::main().drain();
    EXPECT_EQ(topScreen(), desk) << "the picker and the drawing screen close";
    // Choosing nobody still closes both screens; only the send is left out.
    if (c.ids.empty()) {
      EXPECT_EQ(sends->sent.size(), sentBefore) << "no receiver, nothing sent";
      continue;
    }
    ASSERT_EQ(sends->sent.size(), sentBefore + 1);
    const auto& sent = sends->sent.back();
    EXPECT_EQ(sent.receivers, c.ids);
    EXPECT_EQ(sent.kind, c.kind);
    EXPECT_EQ(sent.drawing.type, c.recording ? DrawingShareService::kRecording : DrawingShareService::kPicture);
    EXPECT_EQ(sent.drawing.videoDuration, c.recording ? 2 : 0);
    EXPECT_EQ(sent.drawing.filePath, c.recording ? "/tmp/sv.svpk" : "/tmp/track.jpg");
  }
}

// Through the chat's own sender, a recording sent to three people lands in
// each person's conversation as a drawing.
TEST_F(DeskEditingTest, EachReceiverOfADeskDrawingFindsItInTheirConversation) {
  registerChatScreens();
  registerContactsScreens();
  installDrawingBoard();
  installDrawingScreens();
  auto desk = deskWithApps({});
  touch->tapView(desk->headerButton(SVMDHonmeViewController::kGraffitiButtonTag));
  rt::RunLoop::main().drain();
  auto drawingScreen = topScreen();
  // Only the path is handed over; the test puts no file there.
  const std::string package = (rt::Home::shared().documents() / "mediaCache" / "d.svpk").string();
  desk->toSendGraffiti(*drawingScreen, 2999, package);
  rt::RunLoop::main().drain();
  auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(topScreen());
  ASSERT_TRUE(picker);
  picker->resendBlock(1, {"71", "72", "73"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk);
  // The receivers were chosen as strings and are looked up here as numbers: "71" has to end up in
  // the conversation of person 71.
  for (int32_t person : {71, 72, 73}) {
    SCOPED_TRACE(person);
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(person, 0));
    ASSERT_TRUE(conversation);
    auto page = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 0);
    // Exactly one message each: a send repeated for every receiver would leave more.
    ASSERT_TRUE(page && page->size() == 1u);
    auto message = std::dynamic_pointer_cast<MessageData>(page->front());
    EXPECT_EQ(message->contentType, 3);
    EXPECT_EQ(message->mediaDuration, 2);
    // The text is made from the shortened duration, so 2999 milliseconds read as 00:02.
    EXPECT_EQ(message->msgContent, "视频文件\n时间00:02");
  }
}

}  // namespace
