/*
 * Opens the favourites screen by its registered name and works it by taps, swipes and alert
 * buttons, then checks both what the screen shows and what the manager reads from the store.
 * Pictures and recordings share the screen, and the tests reach the recordings through the switch.
 * What the right button does depends on the kind shown and on whether editing is under way. In
 * send mode the choice leaves the screen as a notification, which the fixture records the way a
 * chat would receive it.
 */
#include "me/screens/favourites/QVStoreViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/photo/SVIMGPhotoBrowser.h"
#include "drawing/DrawingServices.h"
#include "drawing/preview/TskPreviewView.h"
#include "foundation/store/rows/Favorite.h"
#include "me/favourites/FavouritesManager.h"
#include "me/screens/MeScreens.h"
#include "me/screens/favourites/QVPicImageView.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/me/favourites/FavouritesTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using favourites_test::setOrder;
using favourites_test::storeFavourite;
using me::FavouritesManager;

class QVStoreViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The open helper makes the screen by name, which works only after this registration.
    registerMeScreens();
    installDrawingBoard();
  }
  void TearDown() override {
    // The observer's function points to this fixture, so it has to be gone before the fixture is.
    // Tests that never listened pass through here too.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }
  // Opened by name, as the me tab and the chat's more panel open it.
  std::shared_ptr<QVStoreViewController> open(int type) {
    // The type is set while the screen is being made, before it is shown, so its first load
    // already knows the mode.
    auto made = ui::makeScreen(FavoritesScreenInputs::kScreen, [type](FavoritesScreenInputs& in) { in.type = type; });
    auto screen = std::dynamic_pointer_cast<QVStoreViewController>(made);
    if (!screen) return nullptr;
    return show(screen);
  }
  void storePictures(int count) {
    // Only rows are stored and no image files are written. Pictures are listed in store order, so
    // the number in the path is also the position on the screen: position 4 is pics/4.jpg.
    for (int i = 0; i < count; ++i) storeFavourite(FavouritesManager::kPicture, "pics/" + std::to_string(i) + ".jpg");
  }
  std::vector<std::string> picturePaths() {
    std::vector<std::string> paths;
    // This asks the manager and not the screen, so it tells what is stored even if the screen
    // shows something else.
    for (const auto& row : FavouritesManager::current()->pictures()) paths.push_back(*row->filePath);
    return paths;
  }
  void tapSquare(const std::shared_ptr<QVStoreViewController>& screen, int position) {
    auto square = screen->pictureViewAt(position);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(square) << position;
    touch->tapView(square);
    rt::RunLoop::main().drain();
  }
  // Records what the open chat would receive.
  void listenForSends() {
    rt::NotificationCenter::defaultCenter().addObserver(this, QVStoreViewController::kSendNotification, nullptr,
                                                        [this](const rt::Notification& note) {
                                                          // The shared pointer keeps the posted object alive
                                                          // after the screen that sent it has closed.
                                                          sent = std::dynamic_pointer_cast<Favorite>(note.object);
                                                          sentInfo = note.userInfo;
                                                        });
  }
  std::shared_ptr<Favorite> sent;
  rt::Json sentInfo;
};

TEST_F(QVStoreViewControllerTest, WithNothingStoredBothKindsShowTheEmptyPicture) {
  auto screen = open(FavoritesScreenInputs::kBrowse);
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->nothingView()->isHidden());
  EXPECT_EQ(screen->pictureTable()->numberOfRowsInSection(0), 0);
  screen->recordingSwitch()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_TRUE(screen->showsRecordings());
  // One empty view serves both kinds, so it has to stay visible across the switch while the
  // picture table goes away.
  EXPECT_FALSE(screen->nothingView()->isHidden());
  EXPECT_TRUE(screen->pictureTable()->isHidden());
}

TEST_F(QVStoreViewControllerTest, SelectedPicturesAreDeletedOnlyWhenConfirmed) {
  // Cancelling and confirming run through the same steps, each from four fresh pictures, so that
  // only the answer to the question can make the difference.
  for (const bool confirm : {false, true}) {
    SVSqliteMgr::sharedInstance()->clearFavorite();
    storePictures(4);
    auto screen = open(FavoritesScreenInputs::kBrowse);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->pictureTable()->numberOfRowsInSection(0), 2) << "four pictures, two rows";
    // There are three slots to a row. Four pictures fill positions 0 to 3, which leaves 4 and 5 in
    // the second row empty.
    EXPECT_FALSE(screen->pictureViewAt(5)->isUserInteractionEnabled()) << "an empty slot takes no tap";

    auto button = screen->rightButton();
    ASSERT_TRUE(button);
    // Converting to no view gives window coordinates, so the place can be compared with the
    // screen's width and, after the title has changed, with itself.
    const ui::Rect placed = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_LT(placed.maxX(), 320) << "the bar keeps the button off the screen's edge";
    // The first press starts editing and turns the button into the delete button; the press after
    // the selection brings up the question.
    screen->rightButtonClick();
    EXPECT_EQ(screen->rightButtonTitle(), "删除");
    EXPECT_EQ(button->convertRectToView(button->bounds(), nullptr), placed) << "a new title leaves it in its place";
    tapSquare(screen, 0);
    tapSquare(screen, 2);
    tapSquare(screen, 1);
    tapSquare(screen, 1);  // chosen and unchosen again
    // The selection holds positions, not ids. Position 1 was tapped twice and dropped out again,
    // so two pictures are left and the question below has to say 2.
    EXPECT_EQ(screen->selectedPictures(), (std::set<int>{0, 2}));
    EXPECT_FALSE(screen->pictureViewAt(0)->markView()->isHidden());
    screen->rightButtonClick();
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "确定要删除这2张图片吗？");
    ASSERT_TRUE(alert->tapButtonWithTitle(confirm ? "确定" : "取消"));
    rt::RunLoop::main().drain();

    // Either answer ends editing and empties the selection; cancelling does not lead back to the
    // marked pictures.
    EXPECT_FALSE(screen->isEditingPictures());
    EXPECT_TRUE(screen->selectedPictures().empty());
    EXPECT_EQ(screen->rightButtonTitle(), "编辑");
    const auto expected = confirm ? std::vector<std::string>{"pics/1.jpg", "pics/3.jpg"}
                                  : std::vector<std::string>{"pics/0.jpg", "pics/1.jpg", "pics/2.jpg", "pics/3.jpg"};
    EXPECT_EQ(picturePaths(), expected) << "confirmed " << confirm;
    ASSERT_EQ(screen->pictures().size(), expected.size());
    EXPECT_EQ(*screen->pictures()[0]->filePath, expected[0]);
    // The next round opens its own screen, so this one is taken off the stack first.
    navigation->popToRootViewControllerAnimated(false);
  }
}

TEST_F(QVStoreViewControllerTest, APictureTappedInBrowseModeOpensTheBrowserOnEveryPicture) {
  storePictures(7);
  auto screen = open(FavoritesScreenInputs::kBrowse);
  ASSERT_TRUE(screen);
  tapSquare(screen, 4);
  std::shared_ptr<SVIMGPhotoBrowser> browser;
  // The browser is attached to the window's root controller as a child and not pushed, so it is
  // looked for there and not at the top of the navigation stack.
  for (const auto& child : window->rootViewController()->childViewControllers()) {
    if (auto found = std::dynamic_pointer_cast<SVIMGPhotoBrowser>(child)) browser = found;
  }
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->photos().size(), 7u);
  EXPECT_EQ(browser->currentPhotoIndex(), 4u);
  // The stored path is relative, and the browser gets it resolved under the current Documents
  // folder.
  EXPECT_EQ(browser->photos()[4]->localImg, (rt::Home::shared().documents() / "pics/4.jpg").string());
}

TEST_F(QVStoreViewControllerTest, PickToSendHandsTheChatACopyWithItsPathAndCloses) {
  storePictures(1);
  // The stored path carries an old folder, so the path to be sent differs from it. That makes the
  // check at the end meaningful: if the stored row itself were posted and changed, it would show.
  storeFavourite(FavouritesManager::kRecording, "/var/mobile/Applications/OLD/Documents/7/track.svpk", "track", 75);
  listenForSends();
  struct Case {
    bool recording;
    std::string path;
    int chatType;
  };
  const Case cases[] = {{false, (rt::Home::shared().documents() / "pics/0.jpg").string(), 1},
                        {true, "7/track.svpk", 3}};
  for (const auto& c : cases) {
    // Without this, a round that posted nothing would pass with the object of the round before.
    sent.reset();
    auto screen = open(FavoritesScreenInputs::kSendToChat);
    ASSERT_TRUE(screen);
    if (c.recording) {
      screen->recordingSwitch()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      // In this mode a tap on the row itself picks the recording, and nothing is sent until the
      // alert is confirmed.
      ASSERT_TRUE(screen->recordingTable()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
    } else {
      tapSquare(screen, 0);
    }
    rt::RunLoop::main().drain();
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "确定将该内容发送到当前聊天？");
    ASSERT_TRUE(alert->tapButtonWithTitle("确认"));
    rt::RunLoop::main().drain();
    ASSERT_TRUE(sent) << "recording " << c.recording;
    EXPECT_EQ(*sent->filePath, c.path);
    EXPECT_EQ(sent->contentType, c.chatType);
    EXPECT_EQ(sentInfo, (rt::Json{{"type", "favourite"}}));
    EXPECT_NE(topScreen(), screen) << "the screen closed";
  }
  EXPECT_EQ(*FavouritesManager::current()->recordings()[0]->filePath,
            "/var/mobile/Applications/OLD/Documents/7/track.svpk")
      << "the store keeps the path as stored";
}

TEST_F(QVStoreViewControllerTest, RecordingsAreReorderedRenamedAndDeleted) {
  const std::pair<const char*, int> rows[] = {{"A", 9}, {"B", 7}, {"C", 4}};
  for (const auto& [name, order] : rows)
    setOrder(storeFavourite(FavouritesManager::kRecording, std::string(name) + ".svpk", name, 59), order);
  auto screen = open(FavoritesScreenInputs::kBrowse);
  ASSERT_TRUE(screen);
  screen->recordingSwitch()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  auto table = screen->recordingTable();
  // The cell is asked for each time, because a move, a rename or a deletion can change which cell
  // stands in a row.
  auto cell = [&](int row) {
    return std::dynamic_pointer_cast<QVVideoCell>(table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
  };
  ASSERT_TRUE(cell(0));
  EXPECT_EQ(cell(0)->durationLabel()->text(), "00:59");

  screen->rightButtonClick();
  EXPECT_EQ(screen->rightButtonTitle(), "完成");
  // A goes from the first place to the last, so A, B, C becomes B, C, A. The store is checked
  // first and then the table, where A now has to stand in row 2.
  ASSERT_TRUE(table->simulateMoveRow(ui::IndexPath::indexPathForRow(0, 0), ui::IndexPath::indexPathForRow(2, 0)));
  rt::RunLoop::main().drain();
  std::string order;
  for (const auto& row : FavouritesManager::current()->recordings()) order += *row->fileName;
  EXPECT_EQ(order, "BCA");
  EXPECT_EQ(cell(2)->titleField()->text(), "A");
  // This ends the reordering before the rename starts.
  screen->rightButtonClick();

  // Renaming: an empty title is refused on Return and editing goes on.
  auto field = cell(0)->titleField();
  touch->tapView(field);
  ASSERT_TRUE(field->isFirstResponder());
  field->setText("");
  field->tapReturn();
  auto notice = ui::AlertView::topVisibleAlert();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message(), "名字不能为空");
  notice->tapButtonWithTitle("确定");
  // Dismissing the notice must not end the editing, because the text typed next goes into the same
  // field.
  EXPECT_TRUE(field->isFirstResponder());
  // The field is empty at this point, so its text is "  trip " and the stored name shows that the
  // blanks were cut.
  field->typeText("  trip ");
  field->tapReturn();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(*FavouritesManager::current()->recordings()[0]->fileName, "trip");

  // Deleting, after the question.
  ASSERT_TRUE(table->simulateSwipeToDelete(ui::IndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(table->tapDeleteConfirmation());
  auto question = ui::AlertView::topVisibleAlert();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->message(), "确定要删除吗？");
  question->tapButtonWithTitle("确定");
  rt::RunLoop::main().drain();
  order.clear();
  for (const auto& row : FavouritesManager::current()->recordings()) order += *row->fileName;
  EXPECT_EQ(order, "tripA");
  EXPECT_EQ(screen->recordings().size(), 2u);
}

TEST_F(QVStoreViewControllerTest, ARecordingPlaysInTheReplayViewUnderAHiddenBar) {
  storeFavourite(FavouritesManager::kRecording, "7/track.svpk", "track", 3);
  // A second type is tried beside browsing, because the play icon must not depend on the mode.
  for (const int type : {FavoritesScreenInputs::kBrowse, 5}) {
    auto screen = open(type);
    ASSERT_TRUE(screen);
    screen->recordingSwitch()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto row = std::dynamic_pointer_cast<QVVideoCell>(
        screen->recordingTable()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    touch->tapView(row->playButton());
    rt::RunLoop::main().drain();
    std::shared_ptr<ui::View> replay;
    for (const auto& child : screen->view()->subviews()) {
      // The replay view lies directly in the screen's view and is recognised by the inputs it
      // implements.
      if (dynamic_cast<DrawingReplayInputs*>(child.get())) replay = child;
    }
    ASSERT_TRUE(replay) << "type " << type << ": the icon plays in every mode";
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The test's pointer keeps the view alive after it has been taken off the screen, so its
    // missing superview can still be checked.
    std::dynamic_pointer_cast<TskPreviewView>(replay)->doReturn();
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the replay's back button shows the bar again";
    EXPECT_FALSE(replay->superview());
    navigation->popToRootViewControllerAnimated(false);
  }
}

TEST_F(QVStoreViewControllerTest, AFavouriteStoredElsewhereShowsAtOnce) {
  auto screen = open(FavoritesScreenInputs::kBrowse);
  ASSERT_TRUE(screen);
  // The rows are stored after the screen has loaded, so it cannot know of them until the
  // notification below.
  storePictures(2);
  rt::NotificationCenter::defaultCenter().postNotificationName(QVStoreViewController::kChangeNotification);
  // The run loop is not turned in between, so the screen has to reload while the notification is
  // being posted. Two pictures fit into one row of three slots.
  EXPECT_EQ(screen->pictures().size(), 2u);
  EXPECT_TRUE(screen->nothingView()->isHidden());
  EXPECT_EQ(screen->pictureTable()->numberOfRowsInSection(0), 1);
}

}  // namespace
