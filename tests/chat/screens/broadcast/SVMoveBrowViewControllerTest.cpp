/*
 * Exercises the page on which a broadcast is written: title, text, up to nine photos, receivers,
 * emoticons, sending and leaving. Tests drive it through taps and a few direct calls, follow it
 * into the receiver picker, album picker and photo browser, and come back to check its lists.
 * Photos and their buttons are kept in step, with the add button last. Sending uploads any photos,
 * stores a row in the chat database and then sends the message with that row's id, so the tests
 * look at the model, the stored row and the test servers in turn. Much of this finishes on the
 * main run loop, which has to be pumped before checking.
 */
#include "chat/screens/broadcast/SVMoveBrowViewController.h"

#include <gtest/gtest.h>

#include "chat/screens/OpenedScreenInputs.h"
#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "chat/store/content/SVArticleModel.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SVKPManager.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "tests/support/TestHome.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMoveBrowViewControllerTest : public screen_test::ScreenTest {
 protected:
  // Transfers of one test must not reach into the next one's stand-in.
  void TearDown() override {
    // The transfer queue is shared by the whole process. Cancelled operations leave it only as the
    // main loop runs, hence the capped wait before the fixture goes down.
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    ScreenTest::TearDown();
  }
  void SetUp() override {
    ScreenTest::SetUp();
    // Has to come before a test taps the receiver row, which opens a picker that the contacts
    // module provides through this registration.
    registerContactsScreens();
    composer = show(ui::ViewController::make<SVMoveBrowViewController>());
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    // Runs what the tap queued on the main loop, so that pushed or dismissed screens are in place
    // when the call returns.
    rt::RunLoop::main().drain();
  }
  // Goes through the real picker page but answers with its callback instead of tapping contacts.
  // In these tests kind 1 goes with single persons and kind 2 with a class. A failed ASSERT leaves
  // this helper, not the calling test.
  void chooseReceivers(int kind, const std::vector<std::string>& ids) {
    tap(composer->selectBtn());
    auto picker = std::dynamic_pointer_cast<ContactPickerInputs>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->type, 8);
    picker->resendBlock(kind, ids);
    rt::RunLoop::main().drain();
    ASSERT_EQ(navigation->topViewController(), composer);
  }
  void fill(const std::string& title, const std::string& text) {
    composer->titleField()->setText(title);
    composer->decriTextView()->setText(text);
  }
  // The stored broadcasts, newest first.
  std::vector<std::shared_ptr<MessageData>> storedBroadcasts() {
    std::vector<std::shared_ptr<MessageData>> out;
    auto conversation = std::dynamic_pointer_cast<SessionHistory>(
        SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(8, 8));
    // Before the first broadcast there is no conversation, and the result is an empty list. Tests
    // rely on this to show that nothing was stored.
    if (!conversation) return out;
    auto rows = SVChatDB::shareChatDB()->queryLastMessageWithAutoID(0, conversation->autoID, 10);
    if (rows)
      for (const auto& row : *rows) out.push_back(std::dynamic_pointer_cast<MessageData>(row));
    return out;
  }
  // Adds up both servers, so it does not matter which of them receives the message. Compare it
  // with a count taken before sending, not with a fixed number.
  std::size_t savedOnServer() {
    return im->imServer().receivedCount(wire::CommandId::SaveMessage) +
           im->messageStoreServer().receivedCount(wire::CommandId::SaveMessage);
  }

  // Searches depth first, starting with the root itself, for a label whose text matches exactly.
  // Gives null when there is none.
  static std::shared_ptr<ui::Label> findLabel(const std::shared_ptr<ui::View>& root, const std::string& text) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(root); label && label->text() == text) return label;
    for (const auto& sub : root->subviews())
      if (auto found = findLabel(sub, text)) return found;
    return nullptr;
  }
  // Views of a class, in tree order.
  static std::vector<std::shared_ptr<ui::View>> findViews(const std::shared_ptr<ui::View>& root,
                                                          const std::string& className) {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& sub : root->subviews()) {
      if (sub->className() == className) out.push_back(sub);
      auto deeper = findViews(sub, className);
      out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
  }
  // Appends to the caller's list in tree order, so the list should be empty at the outermost call.
  // Buttons nested inside other buttons are collected too.
  static void collectButtons(const std::shared_ptr<ui::View>& root, std::vector<std::shared_ptr<ui::Button>>& out) {
    for (const auto& sub : root->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) out.push_back(button);
      collectButtons(sub, out);
    }
  }

  // The fixture's own strong reference. One test drops it to show that a closed page is released.
  std::shared_ptr<SVMoveBrowViewController> composer;
};

TEST_F(SVMoveBrowViewControllerTest, ThePageShowsItsInputsGridAndReceiverRow) {
  EXPECT_EQ(composer->titleField()->placeholder(), "标题");
  EXPECT_EQ(composer->decriLabel()->text(), "内容");
  EXPECT_EQ(composer->label()->text(), "发送给:");
  EXPECT_FALSE(composer->addPicLabel()->isHidden());
  ASSERT_EQ(composer->arrayBtn().size(), 1u);
  // Tag 1000 marks the add button, while photo buttons are tagged with their index from 0. The add
  // button is always the last entry of arrayBtn.
  EXPECT_EQ(composer->arrayBtn()[0]->tag(), 1000);
  EXPECT_EQ(composer->arrayBtn()[0]->frame(), (ui::Rect{16, 16, 60, 60}));
  // One row: a margin of 16, a 60-point button and another 16 make 92. The receiver row follows 10
  // below the grid and moves with its height.
  EXPECT_EQ(composer->photoGrid()->frame().size.height, 92);
  EXPECT_EQ(composer->selectBtn()->frame().origin.y, composer->photoGrid()->frame().origin.y + 92 + 10);
  const double H = ui::Screen::mainScreen().bounds().size.height;
  // The emoticon panel starts exactly at the bottom edge of the screen and so is out of sight at
  // first.
  EXPECT_EQ(composer->faceView()->frame().origin.y, H);
}

TEST_F(SVMoveBrowViewControllerTest, NinePhotosFillThreeRowsAndTheAddButtonThenOnlyWarns) {
  for (int i = 0; i < 9; ++i) composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {40, 40}));
  EXPECT_TRUE(composer->addPicLabel()->isHidden());
  ASSERT_EQ(composer->arrayBtn().size(), 10u);
  // Nine photos and the add button are ten cells, four to a row, so three rows of 92. The add
  // button, index 9, sits in column 1 of row 2: x is 16 + 76 = 92 and y is 16 + 184 = 200.
  EXPECT_EQ(composer->photoGrid()->frame().size.height, 276);
  auto add = composer->arrayBtn().back();
  EXPECT_EQ(add->tag(), 1000);
  EXPECT_EQ(add->frame().origin, (ui::Point{16 + 76, 16 + 2 * 92}));
  // addPhoto enforces the limit itself, apart from the warnings shown by the two buttons, so a
  // picture arriving another way is dropped as well.
  composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {40, 40}));
  EXPECT_EQ(composer->imageArray().size(), 9u) << "no tenth photo";
  tap(add);
  EXPECT_TRUE(findLabel(composer->view(), "最多选择9张图片"));
  EXPECT_FALSE(composer->presentedViewController()) << "no album picker";
  tap(composer->cameraButton());
  EXPECT_TRUE(findLabel(composer->view(), "图片选择已超过上限"));
}

// After a deletion the remaining tags must be numbered again without a gap, because a button's tag
// says which photo it opens. Deleting index 1 of the widths 10, 20, 30, 40 leaves 10, 30, 40 with
// tags 0, 1, 2.
TEST_F(SVMoveBrowViewControllerTest, DeletingInTheBrowserTakesPhotoAndButtonAndRetagsTheRest) {
  registerFriendZoneScreens();
  const double sides[] = {10, 20, 30, 40};
  for (double side : sides) composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {side, side}));
  tap(composer->arrayBtn()[1]);
  auto browser = std::dynamic_pointer_cast<PickImageBrowserInputs>(navigation->topViewController());
  ASSERT_TRUE(browser) << "the photo browser is pushed";
  EXPECT_EQ(browser->index, 1u);
  // Kept for all four deletions, so the browser must go on using the same button while photos
  // remain.
  auto remove = navigation->topViewController()->navigationItem()->rightBarButtonItem()->customView();
  tap(remove);  // the 20-point photo
  ASSERT_EQ(composer->imageArray().size(), 3u);
  EXPECT_EQ(composer->imageArray()[1]->size().width, 30);
  ASSERT_EQ(composer->arrayBtn().size(), 4u);
  for (std::size_t i = 0; i + 1 < composer->arrayBtn().size(); ++i) {
    EXPECT_EQ(composer->arrayBtn()[i]->tag(), static_cast<long>(i));
    // Compares the image objects themselves: each button must show the very photo that stands at
    // its index in the list.
    EXPECT_EQ(composer->arrayBtn()[i]->backgroundImageForState(ui::ControlStateNormal), composer->imageArray()[i]);
  }
  EXPECT_EQ(composer->arrayBtn().back()->tag(), 1000);
  // One photo is already gone, so three more taps empty the list, and the last one must also close
  // the browser.
  for (int i = 0; i < 3; ++i) tap(remove);
  EXPECT_TRUE(composer->imageArray().empty());
  EXPECT_EQ(composer->arrayBtn().size(), 1u);
  EXPECT_FALSE(composer->addPicLabel()->isHidden());
  EXPECT_EQ(navigation->topViewController(), composer) << "the emptied browser went back";
}

TEST_F(SVMoveBrowViewControllerTest, AlbumPhotosGetButtonsAtOnceAndJoinTheListInPickingOrder) {
  registerFriendZoneScreens();
  // Three album pictures, told apart by their width.
  const double widths[] = {100, 200, 300};
  int saved = 0;
  for (double width : widths)
    camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
        ui::Image::imageWithColor(ui::Color::green(), {width, 100}), [&](const rt::Status& s) { saved += s.ok(); });
  // Saving reports back on the run loop, and just successful saves are counted, so the album is
  // known to hold all three pictures before the picker opens.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return saved == 3; }, std::chrono::seconds(5)));
  composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {50, 50}));

  tap(composer->arrayBtn().back());
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(composer->presentedViewController());
  ASSERT_TRUE(stack) << "the album picker is presented in a navigation controller";
  EXPECT_EQ(stack->navigationBar()->titleTextAttributes().textColor, ui::Color::rgb255(76, 76, 75));
  ASSERT_TRUE(stack->navigationBar()->backgroundImage());
  auto picker = std::dynamic_pointer_cast<AssetPickerInputs>(stack);
  ASSERT_TRUE(picker) << "the picker is its own navigation controller";
  // The picker is told that one photo is already chosen, next to the overall limit of nine, so
  // that it can count what is still allowed.
  EXPECT_EQ(picker->count, 1);
  EXPECT_EQ(picker->maximumNumberOfSelection, 9);
  EXPECT_EQ(picker->assetsFilter, camera::AssetsFilter::AllPhotos);
  EXPECT_FALSE(picker->showEmptyGroups);
  ASSERT_TRUE(picker->selectionFilter);
  // A picture passes, and a movie passes from five seconds on: 4.9 is refused, 5 is admitted.
  const struct {
    AlbumAsset asset;
    bool admitted;
  } filter[] = {{{"a.png", false, 0}, true}, {{"v.mov", true, 4.9}, false}, {{"v.mov", true, 5}, true}};
  for (const auto& c : filter) EXPECT_EQ(picker->selectionFilter(c.asset), c.admitted) << c.asset.duration;

  // The album list first; its first row is the saved photos.
  auto albums = findViews(stack->topViewController()->view(), "TableView");
  ASSERT_EQ(albums.size(), 1u);
  ASSERT_TRUE(std::static_pointer_cast<ui::TableView>(albums[0])->tapRow({0, 0}));
  rt::RunLoop::main().drain();
  auto items = findViews(stack->topViewController()->view(), "SVFZTapAssetView");
  ASSERT_GE(items.size(), 3u);
  // The third picture is tapped before the first, so picking order and album order differ. The
  // composer's list must become the 50, 300 and 100 wide pictures.
  touch->tapView(items[2]);
  touch->tapView(items[0]);
  rt::RunLoop::main().drain();
  std::vector<std::shared_ptr<ui::Button>> buttons;
  collectButtons(stack->topViewController()->view(), buttons);
  // Matches the start of the title, so any text after the word for done does not matter. Buttons
  // without a title count as empty and are passed over.
  auto done = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) {
    return b->titleForState(ui::ControlStateNormal).value_or("").rfind("完成", 0) == 0;
  });
  ASSERT_NE(done, buttons.end());
  tap(*done);
  EXPECT_FALSE(composer->presentedViewController()) << "the picker went";

  ASSERT_EQ(composer->arrayBtn().size(), 4u) << "a button per picked photo, then the add button";
  auto add = composer->arrayBtn().back();
  EXPECT_EQ(add->tag(), 1000);
  // The buttons appear at once but the pictures load later. The add button is enabled again when
  // they have joined the list, which makes it the signal to wait for.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return add->isEnabled(); }, std::chrono::seconds(5)));
  ASSERT_EQ(composer->imageArray().size(), 3u);
  EXPECT_EQ(composer->imageArray()[1]->pixelWidth(), 300) << "picking order";
  EXPECT_EQ(composer->imageArray()[2]->pixelWidth(), 100);
  EXPECT_TRUE(composer->addPicLabel()->isHidden());
}

TEST_F(SVMoveBrowViewControllerTest, TheCameraTakesAPhotoOrSaysItIsMissing) {
  camera::CaptureSession::setCameraAvailable(false);
  tap(composer->cameraButton());
  EXPECT_TRUE(findLabel(composer->view(), "摄像头不可用"));
  EXPECT_EQ(camera::PhotoLibrary::shared().pickerShownCount(), 0);

  camera::CaptureSession::setCameraAvailable(true);
  const auto file = testing_support::currentTestHome() / "shot.png";
  ASSERT_TRUE(rt::Files::writeAtomically(file, ui::Image::imageWithColor(ui::Color::blue(), {2000, 1000})->pngData().value()).ok());
  // The answer has to be scripted before the tap, since the tap is what makes the picker ask for a
  // picture.
  camera::PhotoLibrary::shared().scriptPick(file);
  tap(composer->cameraButton());
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !composer->imageArray().empty(); }, std::chrono::seconds(5)));
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // The shot is 2000 points wide and is reduced to the width of the screen when it is added.
  EXPECT_EQ(composer->imageArray()[0]->size().width, screen.width) << "fitted to the screen";
  EXPECT_EQ(composer->arrayBtn().size(), 2u);
  EXPECT_TRUE(composer->addPicLabel()->isHidden());
}

// Title and receivers are given and just the text is missing, so one empty part must be enough to
// stop the send. Nothing is stored and the page stays open with its input.
TEST_F(SVMoveBrowViewControllerTest, MissingTitleTextOrReceiversOnlyAlert) {
  fill("标题一", "");
  chooseReceivers(1, {"70000001"});
  tap(composer->navigationItem()->rightBarButtonItem()->customView());
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->title(), "提示");
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message(), "标题和详情以及接收者均不能为空!");
  EXPECT_TRUE(storedBroadcasts().empty());
  EXPECT_EQ(navigation->topViewController(), composer);
}

// Follows one message through its whole path: page, model, stored row, server and acknowledgement.
// The page is closed and released on the way, so the later steps must not depend on it.
TEST_F(SVMoveBrowViewControllerTest, AClassBroadcastWithoutPhotosIsStoredAndSentOnce) {
  fill("春游", "明天/微笑");
  chooseReceivers(2, {"70000001"});
  EXPECT_EQ(composer->label()->text(), "发送给: 已选择(1)");
  EXPECT_EQ(composer->sendType(), 2);
  EXPECT_EQ(composer->arrayId(), (std::vector<int64_t>{70000001}));
  // Taken before the tap, so that the message's arrival shows as an increase over whatever the
  // servers have already counted.
  const std::size_t before = savedOnServer();
  auto send = composer->navigationItem()->rightBarButtonItem()->customView();
  tap(send);
  // Calls the handler directly, since the first tap may already have closed the page. The second
  // call must not add another message to sendMessageArray.
  composer->sendbtn();  // a second tap
  rt::RunLoop::main().drain();

  ASSERT_EQ(composer->sendMessageArray().size(), 1u);
  auto model = std::dynamic_pointer_cast<SVArticlesChatMessageModel>(composer->sendMessageArray()[0]);
  ASSERT_TRUE(model);
  // The row is stored first; the message then goes with its id.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return model->uniqueID != 0; }, std::chrono::seconds(5)));
  EXPECT_EQ(model->contextType, 13);
  EXPECT_EQ(model->articles, (std::vector<SVArticle>{{"春游", "明天/微笑", "", ""}}));
  // A class broadcast puts the class id into groupID as well as into the acceptors. A broadcast to
  // single persons leaves groupID at 0, as the test with photos shows.
  EXPECT_EQ(model->groupID, 70000001);
  EXPECT_EQ(model->groupType, 4);
  EXPECT_EQ(model->acceptors, (std::vector<uint32_t>{70000001}));
  EXPECT_EQ(model->messageType, 1009);
  EXPECT_EQ(model->appPWD, "804172");

  auto rows = storedBroadcasts();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->contentType, 13);
  EXPECT_EQ(rows[0]->msgType, 1009);
  EXPECT_EQ(rows[0]->msgContent, "春游");
  ASSERT_EQ(rows[0]->chatArticles.arrArticlesArray.size(), 1u);
  EXPECT_EQ(rows[0]->chatArticles.arrArticlesArray[0]->strPicUrl, "");
  // The message is sent under the id of its stored row, which is how an acknowledgement can find
  // the row to update.
  EXPECT_EQ(model->uniqueID, static_cast<uint64_t>(rows[0]->autoID));
  EXPECT_NE(navigation->topViewController(), composer) << "the composer closed";
  // Nothing keeps the closed composer: the result still reaches the stored row.
  std::weak_ptr<SVMoveBrowViewController> closed = composer;
  // The model and the page are both let go, so that the weak pointer reports whether anything else
  // still holds the page.
  model.reset();
  composer.reset();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(closed.expired());

  // The stand-in takes the message; its acknowledgement moves the row from sending to sent.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return savedOnServer() > before; }, std::chrono::seconds(5)));
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { auto r = storedBroadcasts(); return !r.empty() && r[0]->msgSendStatus != 3; }, std::chrono::seconds(10)));
  EXPECT_EQ(storedBroadcasts()[0]->msgSendStatus, 1);
}

// Covers how uploaded photos become articles: one per photo, in the order they were added, with
// the title on the first alone. The stored row keeps the local names, while the outgoing message
// carries the addresses the uploads returned.
TEST_F(SVMoveBrowViewControllerTest, PhotosGoUpOneByOneAndTheArticlesPairThem) {
  // The file service's address arrives after the login; an upload before it cannot connect.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [] { return SVKPManager::sharedInstance()->fileTransferEnterServerPort() != 0; }, std::chrono::seconds(10)));
  fill("展览", "作品");
  chooseReceivers(1, {"70000002", "70000003"});
  composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {40, 30}));
  composer->addPhoto(ui::Image::imageWithColor(ui::Color::blue(), {30, 40}));
  // The message is added once the uploads are complete, so the wait that follows covers both
  // transfers and the building of the model.
  composer->sendbtn();
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return !composer->sendMessageArray().empty(); },
                                           std::chrono::seconds(10)))
      << "the photos were not uploaded";
  auto batch = composer->imgModel();
  ASSERT_TRUE(batch);
  EXPECT_TRUE(batch->isComplete());
  EXPECT_EQ(batch->toUserId, (std::vector<int64_t>{70000002, 70000003}));
  auto model = std::dynamic_pointer_cast<SVArticlesChatMessageModel>(composer->sendMessageArray()[0]);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return model->uniqueID != 0; }, std::chrono::seconds(5)));
  ASSERT_EQ(model->articles.size(), 2u);
  EXPECT_EQ(model->groupID, 0);
  EXPECT_EQ(model->articles[0].title, "展览");
  EXPECT_EQ(model->articles[1].title, "");
  auto rows = storedBroadcasts();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->chatArticles.arrArticlesArray.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string name = rows[0]->chatArticles.arrArticlesArray[i]->strPicUrl;
    // mapUrls leads from a photo's local name to its uploaded address. Looking it up through the
    // stored row shows that row and message list the photos in the same order, even if the uploads
    // were to finish in another.
    ASSERT_TRUE(batch->mapUrls.contains(name)) << name;
    EXPECT_EQ(model->articles[i].pictureURL, batch->mapUrls.at(name).get<std::string>()) << "same photo at the same index";
    EXPECT_NE(model->articles[i].pictureURL.find('|'), std::string::npos);
  }
}

TEST_F(SVMoveBrowViewControllerTest, EmoticonsInsertAtTheCaretAndDeleteWholeAtTheEnd) {
  composer->decriTextView()->setText("ab");
  composer->decriTextView()->setSelectedRange({0, 0});
  // The text must go in at the caret, not at the end, and the caret must move behind it: the
  // second emoticon lands after the first and still before ab. Inserting also clears the hint
  // label, as typing would.
  composer->intputFaceCodeStr("/微笑");  // the caret is at 0
  EXPECT_EQ(composer->decriTextView()->text(), "/微笑ab");
  EXPECT_EQ(composer->decriLabel()->text(), "");
  composer->intputFaceCodeStr("/大哭");
  EXPECT_EQ(composer->decriTextView()->text(), "/微笑/大哭ab");
  // A complete emoticon at the end goes as a whole. With another character after it just that
  // character goes, a lone slash is an ordinary character, and an empty text stays empty.
  const std::pair<std::string, std::string> deletes[] = {
      {"xx/微笑", "xx"}, {"xx/微笑a", "xx/微笑"}, {"xx/", "xx"}, {"", ""}};
  for (const auto& [before, after] : deletes) {
    composer->decriTextView()->setText(before);
    // setText is called afresh for each case, so the deletions do not build on one another.
    composer->clickFaceDeleteButton();
    EXPECT_EQ(composer->decriTextView()->text(), after) << before;
  }
}

TEST_F(SVMoveBrowViewControllerTest, LeavingWithPhotosTitleAndTextAsksFirst) {
  fill("t", "d");
  composer->addPhoto(ui::Image::imageWithColor(ui::Color::red(), {20, 20}));
  composer->back();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  auto alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->message(), "确定要放弃发送吗?");
  // Declining closes the alert and keeps the page, and the next back() must ask again rather than
  // leave at once.
  alert->tapButtonAtIndex(0);  // 否
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), composer);
  composer->back();
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(1);  // 是
  rt::RunLoop::main().drain();
  EXPECT_NE(navigation->topViewController(), composer);
}

}  // namespace
