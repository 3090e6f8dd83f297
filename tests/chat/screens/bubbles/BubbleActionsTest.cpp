// Taps and menus of the bubbles: the pages of later areas they open by class
// name (and with which arguments), copy, forward, delete and favourites.

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatFilePathOperation.h"
#include "chat/media/SVChatMediaDownloadHelper.h"
#include "chat/screens/broadcast/SVMoveBrowContenntViewController.h"
#include "chat/screens/bubbles/SVChatBroadcast.h"
#include "chat/screens/bubbles/SVChatCard.h"
#include "chat/screens/bubbles/SVChatLocation.h"
#include "chat/screens/bubbles/SVChatNameCard.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/bubbles/SVChatVideo.h"
#include "chat/screens/bubbles/SVChatWorkNotioceView.h"
#include "chat/screens/conversation/SVVideoPreviewViewController.h"
#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "common/navigation/LinkPageInputs.h"
#include "common/navigation/PlacePageInputs.h"
#include "chat/store/SessionHistory.h"
#include "common/base/SVUIViewController.h"
#include "common/richtext/SVTextImageRun.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "common/web/SVWorkNoticWebViewController.h"
#include "foundation/model/SVModels.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelPublic.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"

namespace {

using bubble_test::BubbleTest;

// Adds to the bubble fixture a manual clock, the media folder and helpers for touches, menus,
// notifications and favourites.
class BubbleActionsTest : public BubbleTest {
 protected:
  void SetUp() override {
    BubbleTest::SetUp();
    rt::Clock::shared().setManual(true);
    std::filesystem::create_directories(rt::Home::shared().documents() / "mediaCache");
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // Presses at the view's horizontal centre, 10 points below its top, converted to window
  // coordinates by the null target. A bubble 100 wide is pressed at (50, 10) of its own space.
  void longPress(const std::shared_ptr<ui::View>& view) {
    touch->longPress(view->convertPointToView({view->bounds().size.width / 2, 10}, nullptr), 0.5);
    rt::RunLoop::main().drain();
  }
  // Keeps the order of the items, so comparing with a list checks the order of the menu as well as
  // its contents.
  static std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    for (const auto& item : ui::MenuController::sharedMenuController().menuItems()) titles.push_back(item.title);
    return titles;
  }
  // Runs the action while listening and returns the object of the last matching notification. The
  // result is null when nothing was posted and also when the notification carried no object.
  std::shared_ptr<rt::Object> observe(const char* name, const std::function<void()>& action) {
    std::shared_ptr<rt::Object> seen;
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [&](const rt::Notification& n) { seen = n.object; });
    action();
    // The handler writes to a local variable by reference, so it has to be removed before this
    // function returns.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    return seen;
  }
  // Takes a path relative to the documents folder and creates the folders above it. A failed write
  // marks the test as failed but returns only from this helper.
  static void writeFile(const std::string& relative, const std::string& bytes) {
    const std::string path = BubbleSupport::documentsPath(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(rt::Files::writeAtomically(path, bytes).ok());
  }
  // The chat manager's queued writes run and their reports arrive.
  static void settle() {
    // The order matters: the queue must finish first, because only then are its reports waiting on
    // the main loop for the drain to deliver.
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    rt::RunLoop::main().drain();
  }
  // The favourites kept for the file once the chat manager's writes have run.
  static size_t favourites(const std::string& path) {
    // Settling here means that callers can count right after an action. A lookup that returns
    // nothing counts as zero.
    settle();
    auto found = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(path);
    return found ? found->size() : 0;
  }
};

// The message type decides which profile opens: type 1005 leads to information type 8, while 1001
// leads to type 0 for a received message and for an own one.
TEST_F(BubbleActionsTest, AvatarOpensTheProfileOfTheRightKind) {
  struct Case {
    bool own;
    int msgType;
    int informationType;
  };
  for (const auto& c : std::vector<Case>{{false, 1001, 0}, {false, 1005, 8}, {true, 1001, 0}}) {
    auto m = message(0, c.own, "hi");
    m->msgType = c.msgType;
    auto view = build<SVChatText>(m);
    std::shared_ptr<ui::ImageView> avatar;
    // The avatar has no accessor here, so it is found as the image view directly inside the bubble
    // view that is not the balloon itself.
    for (const auto& sub : view->subviews())
      if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub); image && image != view->bubble()) avatar = image;
    ASSERT_TRUE(avatar);
    const bool resigned = observe(SVChatContentBaseView::kResignKeyboardNotification, [&] { tap(avatar); }) == nullptr;
    auto page = topScreen<InformationScreenInputs>();
    ASSERT_TRUE(page) << c.msgType;
    // The page is reached through its inputs interface, and the class name confirms which screen
    // stands behind it.
    EXPECT_EQ(navigation->topViewController()->className(), "SVURInformationVC");
    EXPECT_EQ(page->type, c.informationType);
    // Only type 0 carries a friend model with the sender's id, so this check is limited to it.
    if (c.informationType == 0) {
      auto person = std::dynamic_pointer_cast<SVFriendModel>(page->model);
      ASSERT_TRUE(person);
      EXPECT_EQ(relations::textOf(person->userId), std::to_string(m->userId));
    }
    EXPECT_EQ(page->isMe, c.own);
    EXPECT_TRUE(resigned);
    // Every round must start from the host screen, or the next page would be stacked on this one.
    backToHost();
  }
}

TEST_F(BubbleActionsTest, TextMenuCopiesForwardsAndDeletes) {
  auto m = message(0, false, "看这个[微笑] http://kelpa.example/a");
  auto view = build<SVChatText>(m);
  longPress(view->bubble());
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"复制", "转发", "删除"}));
  EXPECT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem("复制"));
  // The copied text is the message as written, with the emoticon code and the address in it.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), m->msgContent);
  // Copying an empty text keeps what was copied before.
  auto empty = build<SVChatText>(message(0, false, ""));
  longPress(empty->bubble());
  EXPECT_TRUE(ui::MenuController::sharedMenuController().tapMenuItem("复制"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), m->msgContent);
  longPress(view->bubble());
  // The notification carries the message object itself, so whoever handles forward or delete knows
  // which message is meant.
  EXPECT_EQ(observe(SVChatContentBaseView::kForwardNotification,
                    [] { ui::MenuController::sharedMenuController().tapMenuItem("转发"); }),
            m);
  longPress(view->bubble());
  EXPECT_EQ(observe(SVChatContentBaseView::kDeleteNotification,
                    [] { ui::MenuController::sharedMenuController().tapMenuItem("删除"); }),
            m);
  // The link in the text opens the in-app browser with the address as written.
  view->openLink("http://kelpa.example/a");
  rt::RunLoop::main().drain();
  auto browser = std::dynamic_pointer_cast<SVHomeworkShowViewController>(navigation->topViewController());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->urlString, "http://kelpa.example/a");
  EXPECT_EQ(browser->topViewTitle, "");
}

TEST_F(BubbleActionsTest, TappingALinkInTheTextOpensTheBrowserOnIt) {
  auto view = build<SVChatText>(message(0, false, "看/微笑 http://kelpa.cn/a #话题#"));
  const auto& text = view->textView();
  // The emoticon code is drawn as its image; the text keeps the code as written.
  EXPECT_EQ(text->text(), "看/微笑 http://kelpa.cn/a #话题#");
  // The run rectangles and the analyzed text are read after a rendering pass, because the layout
  // they describe is worked out while the text is drawn.
  ASSERT_TRUE(ui::ScreenRenderer::render(*text).ok());
  // The three characters of the emoticon code become a single placeholder, so everything behind it
  // moves two characters forward in the analyzed text.
  EXPECT_EQ(text->analyzedText(), "看- http://kelpa.cn/a #话题#");
  // The emoticon is the first special run in this text, which is why the front of the array can be
  // cast to an image run.
  auto emoticon = std::dynamic_pointer_cast<SVTextImageRun>(text->textRunArray().front());
  ASSERT_TRUE(emoticon && emoticon->imageToDraw());
  EXPECT_EQ(emoticon->imageToDraw()->name(), "f000.png");

  // Finds where a run was drawn by its original text; nothing is returned when no run with that
  // text was laid out.
  auto rectOf = [&](const std::string& origin) -> std::optional<ui::Rect> {
    for (const auto& [rect, run] : text->textRunRectDictionary())
      if (run->originString() == origin) return rect;
    return std::nullopt;
  };
  auto tapIn = [&](const ui::Rect& rect) {
    // Hits the middle of the rectangle, converted from the text view's space to window
    // coordinates.
    touch->tap(text->convertPointToView({rect.midX(), rect.midY()}, nullptr));
    rt::RunLoop::main().drain();
  };
  const auto topic = rectOf("#话题#");
  const auto link = rectOf("http://kelpa.cn/a");
  // Both rectangles must exist before they are dereferenced in the taps below.
  ASSERT_TRUE(topic && link);
  // Plain text, the emoticon and a topic open nothing.
  tapIn({{0, 0}, {16, 20}});
  tapIn(*topic);
  // The host still being on top covers both taps above at once, since either would have pushed a
  // page.
  EXPECT_EQ(navigation->topViewController(), host);
  tapIn(*link);
  auto browser = std::dynamic_pointer_cast<SVHomeworkShowViewController>(navigation->topViewController());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->urlString, "http://kelpa.cn/a");
  EXPECT_EQ(browser->topViewTitle, "");
}

// The card holds no explicit kind, so the length of the id decides: the five digits of 12345 open
// a person, while the four of 1234 and an empty id open a public account.
TEST_F(BubbleActionsTest, CardOpensPersonOrPublicAccountByIdLength) {
  struct Case {
    std::string id;
    int informationType;
    const char* idKey;
  };
  for (const auto& c : std::vector<Case>{{"12345", 0, "userId"}, {"1234", 8, "publicId"}, {"", 8, "publicId"}}) {
    auto m = message(10, false);
    m->chatCard = cardModel(c.id, "韩梅梅", "http://a/b.png");
    auto view = build<SVChatCard>(m);
    tap(view->bubble());
    auto page = topScreen<InformationScreenInputs>();
    ASSERT_TRUE(page) << c.id;
    EXPECT_EQ(navigation->topViewController()->className(), "SVURInformationVC");
    EXPECT_EQ(page->type, c.informationType);
    auto record = std::dynamic_pointer_cast<SVTableModel>(page->model);
    ASSERT_TRUE(record);
    // An empty id has nothing to compare, so that case checks only the kind of page and the
    // account's fields.
    if (!c.id.empty()) {
      EXPECT_EQ(relations::textOf(c.informationType == 0 ? record->userId : record->publicId), c.id);
    }
    // A public account gets more than its id: the model also carries type 1 and the name from the
    // card.
    if (c.informationType == 8) {
      auto account = std::dynamic_pointer_cast<SVModelPublic>(page->model);
      ASSERT_TRUE(account);
      EXPECT_EQ(relations::textOf(account->type), "1");
      EXPECT_EQ(relations::textOf(account->publicName), "韩梅梅");
    }
    backToHost();
  }
}

TEST_F(BubbleActionsTest, ArticlesOpenTheLinkViewerOrTheBroadcastViewer) {
  auto article = [](const std::string& n) {
    return articleModel("t" + n, "d" + n, "", "http://a/" + n);
  };
  const auto list = articlesModel({article("0"), article("1"), article("2")});
  auto articles = message(5, false);
  articles->chatArticles = list;
  auto cover = build<SVChatBroadcast>(articles);
  // The second row opens the third article.
  cover->tapContent(1);
  auto page = topScreen<LinkPageInputs>();
  ASSERT_TRUE(page);
  EXPECT_EQ(navigation->topViewController()->className(), "SVFZLinkViewContrller");
  EXPECT_EQ(page->titile, "t2");
  EXPECT_EQ(page->type, 4);
  // Only the tapped article's address is handed over, although the message holds three articles.
  ASSERT_EQ(page->urlList.size(), 1u);
  EXPECT_EQ(page->urlList[0].url, "http://a/2");
  navigation->popViewControllerAnimated(false);

  // The same article list in a message of type 13 takes another path: its card opens the full
  // broadcast viewer instead of the link page.
  auto broadcast = message(13, false);
  broadcast->chatArticles = list;
  auto single = build<SVChatBroadcast>(broadcast);
  tap(single->card());
  rt::RunLoop::main().drain();
  auto full = std::dynamic_pointer_cast<SVMoveBrowContenntViewController>(navigation->topViewController());
  ASSERT_TRUE(full);
  EXPECT_EQ(full->contenttype, 0);
  // The viewer gets the same message object and not a copy of its articles.
  EXPECT_EQ(full->messageModel, broadcast);
  navigation->popViewControllerAnimated(false);

  // While the edit menu shows, a tap only hides it.
  longPress(single->card());
  EXPECT_TRUE(ui::MenuController::sharedMenuController().isMenuVisible());
  EXPECT_EQ(menuTitles(), std::vector<std::string>{"删除"});
  // The tap handler is called directly while the menu is up. It must use that call to hide the
  // menu and leave the host on top.
  single->readMoreInformation();
  EXPECT_FALSE(ui::MenuController::sharedMenuController().isMenuVisible());
  EXPECT_EQ(topScreen<ui::ViewController>(), host);
  // A cache name never leaves the user's folder.
  EXPECT_FALSE(SVChatBroadcast::getMediaCachePath("h:1|../../x"));
  EXPECT_FALSE(SVChatBroadcast::getMediaCachePath("no-separators"));
  // The part behind the bar becomes the file name, in a folder named after the user's own id: with
  // id 7 the result would be /mediaCache/7/key. A name without the separators yields no path.
  EXPECT_EQ(SVChatBroadcast::getMediaCachePath("h:1|key"), "/mediaCache/" + std::to_string(own) + "/key");
}

TEST_F(BubbleActionsTest, LinkWorkNoticeAndPlaceOpenTheirPages) {
  auto link = message(8, true);
  link->chatLinkInfo = linkModel("Kelpa", "about", "http://t", "http://k/1");
  tap(build<SVChatNameCard>(link)->bubble());
  auto page = topScreen<LinkPageInputs>();
  ASSERT_TRUE(page);
  EXPECT_EQ(navigation->topViewController()->className(), "SVFZLinkViewContrller");
  ASSERT_EQ(page->urlList.size(), 1u);
  EXPECT_EQ(page->urlList[0].url, "http://k/1");
  navigation->popViewControllerAnimated(false);

  // The two rounds differ only in the address: a notice that has one opens the web page, and one
  // without falls back to the full-text viewer.
  for (const std::string& url : {std::string("http://notice/1"), std::string()}) {
    auto notice = message(14, false);
    notice->chatWork = noticeModel("作业", "d", 0, url);
    tap(build<SVChatWorkNotioceView>(notice)->backImage());
    rt::RunLoop::main().drain();
    if (url.empty()) {
      auto full = std::dynamic_pointer_cast<SVMoveBrowContenntViewController>(navigation->topViewController());
      ASSERT_TRUE(full);
      // The viewer shows both kinds of message, with content type 1 for a notice and 0 for a
      // broadcast.
      EXPECT_EQ(full->contenttype, 1);
      EXPECT_EQ(full->messageModel, notice);
      EXPECT_EQ(full->title(), "作业");
    } else {
      auto web = std::dynamic_pointer_cast<SVWorkNoticWebViewController>(navigation->topViewController());
      ASSERT_TRUE(web);
      EXPECT_EQ(web->url(), url);
      EXPECT_EQ(web->pageTitle, "作业");
    }
    navigation->popViewControllerAnimated(false);
  }

  // Every place opens the position screen, one stored from this account as
  // well as one received: the sender's id, name, the label and the time.
  struct PlaceCase {
    // Pairs the sender name stored in the message with the one the position screen must show.
    bool own;
    std::string storedName;  // the message's sender name
    std::string shownName;
  };
  // Without a usable name the sender's id stands in: an empty name on an own message gives the own
  // id, and the text (nill) on a received one gives 4242.
  const PlaceCase places[] = {{true, "", std::to_string(own)}, {false, "李雷", "李雷"}, {false, "(nill)", "4242"}};
  for (const auto& c : places) {
    auto place = message(6, c.own);
    place->userName = c.storedName;
    place->chatLocation = locationModel("北京", 39.9, 116.4);
    auto bubble = build<SVChatLocation>(place);
    // Each in the same place under the bar, within the window.
    auto slot = bubble->superview();
    slot->setFrame({{0, 100}, slot->frame().size});
    tap(bubble->bubble());
    // The bubbles share one position, so the old one is taken away before the next round's tap.
    slot->removeFromSuperview();
    auto position = topScreen<PlacePageInputs>();
    ASSERT_TRUE(position) << c.storedName;
    EXPECT_EQ(navigation->topViewController()->className(), "SVCPWarningLocation");
    EXPECT_EQ(position->address, "北京");
    EXPECT_EQ(position->userId, place->userId);
    EXPECT_EQ(position->userName, c.shownName);
    EXPECT_EQ(position->time, place->creatTime);
    EXPECT_DOUBLE_EQ(position->latitude, 39.9);
    EXPECT_DOUBLE_EQ(position->longitude, 116.4);
    backToHost();
  }
}

TEST_F(BubbleActionsTest, PicturePreviewListsThePicturesOfTheConversation) {
  auto rows = std::make_shared<SVChatContentBaseView::Rows>();
  std::shared_ptr<MessageData> tapped;
  for (int row = 0; row < 10; ++row) {
    // Rows 2, 5 and 9 are pictures and the rest are text. All ten carry media information, so the
    // preview has to select by content type.
    auto m = message(row == 2 || row == 5 || row == 9 ? 1 : 0, false, "x");
    m->chatMsgMediaInfo = mediaModel("mediaCache/p" + std::to_string(row), "h:1|k" + std::to_string(row));
    rows->push_back(m);
    if (row == 5) tapped = m;
  }
  // The file exists but cannot be decoded as an image, which is a different case from a missing
  // thumbnail.
  writeFile("mediaCache/p5", "not a picture");
  auto view = build<SVChatPicture>(tapped);
  // Rows and index are set before the tap, since the preview gets its list of pictures and its
  // starting place from them.
  view->setDataArray(rows);
  view->setIndex(5);
  tap(view->bubble());
  auto page = topScreen<SVPhotoOperateViewController>();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->photos().size(), 3u);
  // The preview counts pictures and not rows: among rows 2, 5 and 9 the tapped row 5 comes second,
  // which is index 1.
  EXPECT_EQ(page->currentPhotoIndex(), 1u);
  EXPECT_EQ(page->photos()[1]->chat.autoID, static_cast<uint64_t>(tapped->autoID));
  EXPECT_EQ(page->photos()[2]->reqImage, "h:1|k9");
  // The unreadable stored thumbnail is deleted and fetched again.
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / "mediaCache/p5"));
  ASSERT_EQ(files->thumbnails.size(), 1u);
  EXPECT_EQ(files->thumbnails[0]->uniqueID, static_cast<uint64_t>(tapped->autoID));
}

TEST_F(BubbleActionsTest, PictureCopyAndFavouriteAfterTheFullDownload) {
  auto m = message(1, false);
  m->chatMsgMediaInfo = mediaModel("mediaCache/thumb", "10.1.1.1:8080|bigkey");
  auto view = build<SVChatPicture>(m);
  longPress(view->bubble());
  EXPECT_EQ(menuTitles(), (std::vector<std::string>{"复制", "收藏", "删除"}));
  ui::MenuController::sharedMenuController().tapMenuItem("复制");
  // Copying a picture remembers the message itself and puts no text on the pasteboard.
  EXPECT_EQ(SVChatPicture::copiedChatMessage(), m);
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "");
  ASSERT_EQ(files->full.size(), 1u);  // the full-size file is not cached yet

  // Favourite: the full picture is fetched, then stored once.
  longPress(view->bubble());
  ui::MenuController::sharedMenuController().tapMenuItem("收藏");
  // The favourite asks for the full picture again although the request made by the copy has not
  // been answered, so the count rises to two.
  ASSERT_EQ(files->full.size(), 2u);
  const auto cache = SVChatPicture::getMediaCachePath("10.1.1.1:8080|bigkey");
  ASSERT_TRUE(cache);
  // The file has to be in place before success is reported, because that report is what triggers
  // storing the favourite.
  writeFile(*cache, std::string(64, 'x'));  // the download's file
  const std::string path = SVChatFilePathOperation::getBigImagePathWithMessage(*m).value_or("");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(favourites(path), 0u);
  files->succeed(files->full.back());
  EXPECT_EQ(favourites(path), 1u);
  // The same download reports success a second time, and the favourite must still be stored only
  // once.
  files->succeed(files->full.back());
  EXPECT_EQ(favourites(path), 1u);
}

TEST_F(BubbleActionsTest, TheFavouriteNoticeFollowsOnlyAStoredRow) {
  // This kind of screen has a progress display, which is where the notice appears and can be read.
  auto screen = show(ui::ViewController::make<SVUIViewController>());
  auto m = message(1, false);
  m->chatMsgMediaInfo = mediaModel("mediaCache/thumb", "10.1.1.1:8080|favkey");
  // The bubble is built by hand and added to this screen, so that it can find the screen on which
  // to show its notice.
  auto view = SVChatContentBaseView::viewForContentType(m->contentType, {{0, 0}, {320, 40}});
  view->setMessage(m);
  screen->view()->addSubview(view);
  auto picture = std::dynamic_pointer_cast<SVChatPicture>(view);
  ASSERT_TRUE(picture);
  const std::string path = SVChatFilePathOperation::getBigImagePathWithMessage(*m).value_or("");

  // The download reports success but left no file: nothing stored, no notice.
  longPress(picture->bubble());
  ui::MenuController::sharedMenuController().tapMenuItem("收藏");
  ASSERT_EQ(files->full.size(), 1u);
  files->succeed(files->full.back());
  rt::RunLoop::main().drain();
  EXPECT_EQ(favourites(path), 0u);
  // Having no progress display at all is as good as one with another text; only the text for a
  // finished favourite would be wrong here.
  EXPECT_TRUE(!screen->progress() || screen->progress()->labelText() != SVChatPicture::kFavouriteDone);

  longPress(picture->bubble());
  ui::MenuController::sharedMenuController().tapMenuItem("收藏");
  // The failed attempt leaves no lasting mark, so asking again starts a second download.
  ASSERT_EQ(files->full.size(), 2u);
  writeFile(*SVChatPicture::getMediaCachePath("10.1.1.1:8080|favkey"), std::string(64, 'x'));
  files->succeed(files->full.back());
  EXPECT_EQ(favourites(path), 1u);
  ASSERT_TRUE(screen->progress());
  EXPECT_EQ(screen->progress()->labelText(), SVChatPicture::kFavouriteDone);
}

// At most one recording waits to become a favourite. Asking for B after A makes B the pending one,
// although both downloads have been started.
TEST_F(BubbleActionsTest, DrawingFavouriteStoresOnlyThePendingRecording) {
  auto a = message(3, false, "视频文件\n时间00:12");
  a->chatMsgMediaInfo = mediaModel("mediaCache/a.svpk", "h:1|a", 12);
  auto b = message(3, false, "视频文件\n时间00:20");
  b->chatMsgMediaInfo = mediaModel("mediaCache/b.svpk", "h:1|b", 20);
  auto viewA = build<SVChatVideo>(a);
  auto viewB = build<SVChatVideo>(b);
  viewA->favourite();
  viewB->favourite();
  ASSERT_EQ(files->full.size(), 2u);
  const std::string pathA = (rt::Home::shared().documents() / "mediaCache/a.svpk").string();
  const std::string pathB = (rt::Home::shared().documents() / "mediaCache/b.svpk").string();
  // A's package arrives first: A is no longer pending, and every flag clears.
  files->succeed(files->full[0]);
  EXPECT_EQ(favourites(pathA), 0u);
  EXPECT_FALSE(viewA->isWaitingForDownload());
  EXPECT_FALSE(viewB->isWaitingForDownload());
  // A's arrival cleared the waiting flags, so B's own success finds nothing pending and stores
  // nothing either.
  files->succeed(files->full[1]);
  EXPECT_EQ(favourites(pathB), 0u);

  // A package on the device is stored at once with the sender's name.
  writeFile("mediaCache/b.svpk", "package");
  viewB->favourite();
  settle();
  auto stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(pathB);
  ASSERT_TRUE(stored && stored->size() == 1u);
  EXPECT_EQ((*stored)[0]->fileName, "李雷");
  // The size field holds the 20 given in the media information and not the file's length, which is
  // 7 bytes for this content.
  EXPECT_EQ((*stored)[0]->fileSize, 20);
  EXPECT_EQ((*stored)[0]->contentType, 3);
  // Asking again for a stored recording adds no second row.
  viewB->favourite();
  EXPECT_EQ(favourites(pathB), 1u);

  // A tap on an unread recording clears the mark and opens the viewer on
  // the stored row.
  auto session = std::make_shared<SessionHistory>();
  // The message needs a stored session to belong to. The session is therefore inserted first, and
  // the id it receives is written into the message before that is stored.
  session->userId = 4242;
  session->sessionType = 0;
  (void)session->toInsertSql();
  ASSERT_NE(session->autoID, 0);
  a->sessionID = session->autoID;
  (void)a->addMessageData();
  ASSERT_NE(a->autoID, 0);
  tap(viewA->bubble());
  // The mark changes on the message object that the bubble was built with.
  EXPECT_EQ(a->isRead, 1);
  auto page = topScreen<SVVideoPreviewViewController>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->message);
  // Matching ids show that the viewer was given the stored row of this message.
  EXPECT_EQ(page->message->autoID, a->autoID);
  EXPECT_EQ(page->message->chatMsgMediaInfo.strMediaName, "mediaCache/a.svpk");
}

// While a recording's package is fetched its balloon shows only the progress
// label, in percent as reported, also in a bubble built meanwhile; the end of
// the download, success or failure, brings the balloon back.
TEST_F(BubbleActionsTest, ARecordingBeingFetchedShowsItsProgressUntilTheDownloadEnds) {
  // Lists the class names of the balloon's unhidden subviews in their order, so two snapshots can
  // be compared as a whole.
  auto visible = [](const std::shared_ptr<SVChatVideo>& view) {
    std::vector<std::string> shown;
    for (const auto& sub : view->bubble()->subviews())
      if (!sub->isHidden()) shown.push_back(sub->className());
    return shown;
  };
  // Both endings run through the same steps, because the balloon has to come back in either case.
  for (const bool succeeds : {true, false}) {
    auto a = message(3, false, "视频文件\n时间00:12");
    // A file of its own each round: the first round's success stores the
    // favourite on the manager's queue, and a stored favourite is not fetched.
    a->chatMsgMediaInfo = mediaModel(succeeds ? "mediaCache/c.svpk" : "mediaCache/d.svpk", "h:1|c", 12);
    auto view = build<SVChatVideo>(a);
    // Taken before the download starts, this is the state that the balloon must return to at the
    // end.
    const auto before = visible(view);
    EXPECT_FALSE(view->progressLabel());
    view->favourite();
    // Exactly one request is expected in each round, which holds because the list is emptied at
    // the end of the loop.
    ASSERT_EQ(files->full.size(), 1u);
    ASSERT_TRUE(view->progressLabel());
    EXPECT_EQ(view->progressLabel()->frame(), (ui::Rect{20, 15, 100, 30}));
    EXPECT_EQ(view->progressLabel()->textColor(), ui::Color::blue());
    // The usual contents are hidden and not removed, so the progress label is the only visible
    // subview left.
    EXPECT_EQ(visible(view), std::vector<std::string>{"Label"});
    // The percentage travels as a boxed value, and the message's id in the user info tells bubbles
    // whose download it is: 40 for this id appears as 40%.
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVChatMediaDownloadHelper::kProgressNotification, SVBoxedValue::create(40),
        {{"autoId", std::to_string(a->autoID)}});
    rt::RunLoop::main().drain();
    EXPECT_EQ(view->progressLabel()->text(), "40%");
    // The second bubble was not there when the favourite was requested, so it can know of the
    // running download only from state kept outside the first bubble.
    auto again = build<SVChatVideo>(a);
    EXPECT_TRUE(again->progressLabel()) << "a bubble built during the download";

    if (succeeds) {
      files->succeed(files->full[0]);
    } else {
      files->fail(files->full[0], 3000);
    }
    EXPECT_FALSE(view->progressLabel());
    // Removing the label is not enough; the parts hidden for the download must show again, in the
    // same order as before.
    EXPECT_EQ(visible(view), before);
    // The download's own end leaves the registry without the message.
    rt::NotificationCenter::defaultCenter().postNotificationName(
        SVChatMediaDownloadHelper::kSuccessNotification, nullptr, {{"autoId", std::to_string(a->autoID)}});
    EXPECT_FALSE(SVChatMediaDownloadHelper::shareSVChatVideoDownload()->entryFor(a->autoID));
    files->full.clear();
  }
}

}  // namespace
