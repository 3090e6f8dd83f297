/*
 * Drives the chat's picture preview through its buttons, menu sheet and direct calls, and checks
 * the results from outside: notifications posted, screens left on the navigation stack, rows in
 * the favourites store, photos in the album and text shown to the user. The fixture writes a real
 * picture file, and a helper pushes a preview onto the root screen. Work finishes on the main run
 * loop, so a test drains the loop after an action before it looks at the outcome. Favourites also
 * pass through the chat manager's queue, which has to be emptied first.
 */
#include "chat/screens/preview/SVPhotoOperateViewController.h"

#include <gtest/gtest.h>

#include "chat/manager/ChatManager.h"
#include "chat/media/SVChatHelper.h"
#include "foundation/model/SVModels.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/rows/Favorite.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "drawing/screens/SVGraffitiViewController.h"
#include "tests/chat/screens/OtherAreaScreens.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

// Holds one 40 by 30 picture on disk for each test. Tests recognise it later by those pixel sizes,
// so another picture used beside it needs different ones.
class SVPhotoOperateViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    chat_test::registerOtherAreaScreens();
    picture_ = SVChatHelper::getDocumentImageFilePath();
    ASSERT_TRUE(SVChatHelper::writeImage(ui::Image::create(40, 30), picture_));
  }
  // The preview of the pictures at the paths, opened as the chat opens it.
  std::shared_ptr<SVPhotoOperateViewController> preview(std::vector<std::string> paths = {},
                                                         unsigned current = 0) {
    // An empty list stands for the fixture's picture, so this helper cannot open a preview with no
    // pictures at all.
    if (paths.empty()) paths = {picture_};
    std::vector<std::shared_ptr<SVIMGPhoto>> pictures;
    for (const auto& path : paths) {
      auto photo = std::make_shared<SVIMGPhoto>();
      photo->localImg = path;
      photo->requestType = true;
      pictures.push_back(photo);
    }
    auto screen = ui::ViewController::make<SVPhotoOperateViewController>();
    screen->setPhotos(pictures);
    screen->setCurrentPhotoIndex(current);
    screen->showCon(root, 1);
    rt::RunLoop::main().drain();
    return screen;
  }
  // The chat manager's queued writes run and their reports arrive.
  static void settle() {
    // The order matters: the queued work has to end before the drain, or its reports would reach
    // the main loop after the drain and the test would read the old state.
    if (auto manager = chat::ChatManager::current()) manager->waitForQueuedWork();
    rt::RunLoop::main().drain();
  }
  // Favourites are looked up by the path below the documents directory. The extra 1 drops the
  // separator: with documents at "/a/Documents" (12 characters), "/a/Documents/img/p.jpg" gives
  // "img/p.jpg". The picture must lie under that directory.
  std::string relative() const {
    return picture_.substr(rt::Home::shared().documents().string().size() + 1);
  }

  std::string picture_;
};

TEST_F(SVPhotoOperateViewControllerTest, SendPostsThePictureAndLeaves) {
  ChatPostings postings({SVPhotoOperateViewController::kSendNotification});
  auto screen = preview();
  const double height = screen->view()->bounds().size.height;
  // The bar takes the bottom 42 points: in a view 480 high it starts at 438. The send button ends
  // flush with the right edge, as 213 + 107 = 320.
  EXPECT_EQ(screen->bottomView()->frame(), (ui::Rect{0, height - 42, 320, 42}));
  EXPECT_EQ(screen->buttonOfSend()->frame(), (ui::Rect{213, 11, 107, 20}));
  touch->tapView(screen->buttonOfSend());
  rt::RunLoop::main().drain();
  auto sent = postings.heard(SVPhotoOperateViewController::kSendNotification);
  ASSERT_EQ(sent.size(), 1u);
  auto payload = std::dynamic_pointer_cast<SVBoxedValue>(sent[0].object);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->value, (rt::Json{{"filePath", picture_}, {"type", "1"}}));
  EXPECT_EQ(sent[0].userInfo, (rt::Json{{"type", "imagePreview"}}));
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(SVPhotoOperateViewControllerTest, PagingChangesThePictureTheActionsWorkOn) {
  ChatPostings postings({SVPhotoOperateViewController::kSendNotification});
  // The suffix keeps this path different from the fixture's even if the helper returns the same
  // name twice.
  const std::string second = SVChatHelper::getDocumentImageFilePath() + ".second.jpg";
  ASSERT_TRUE(SVChatHelper::writeImage(ui::Image::create(20, 60), second));
  auto screen = preview({picture_, second}, 0);
  ASSERT_EQ(navigation->topViewController(), screen);
  ASSERT_TRUE(screen->photoScrollView());
  EXPECT_EQ(screen->view()->subviews().back(), screen->bottomView()) << "the bar stays above the pages";
  const double width = screen->photoScrollView()->frame().size.width;
  EXPECT_EQ(screen->photoScrollView()->contentSize().width, 2 * width);

  // An offset of one full page width puts the second page on screen, so the index becomes 1.
  screen->photoScrollView()->setContentOffset({width, 0});
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->currentPhotoIndex(), 1u);
  touch->tapView(screen->buttonOfTsk());
  rt::RunLoop::main().drain();
  auto drawing = std::dynamic_pointer_cast<SVGraffitiViewController>(navigation->topViewController());
  ASSERT_TRUE(drawing);
  ASSERT_TRUE(drawing->previewImage);
  // A width of 20 identifies the second picture; the first would give 40.
  EXPECT_EQ(drawing->previewImage->pixelWidth(), 20) << "the drawing screen gets the page on screen";
  // The preview must be on top again before its send button is tapped.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  touch->tapView(screen->buttonOfSend());
  rt::RunLoop::main().drain();
  auto sent = postings.heard(SVPhotoOperateViewController::kSendNotification);
  // One posting in total also shows that opening and leaving the drawing screen sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<SVBoxedValue>(sent[0].object)->value,
            (rt::Json{{"filePath", second}, {"type", "1"}}));
}

TEST_F(SVPhotoOperateViewControllerTest, AGraffitiResultIsSentOnlyWithAScreenBelowThePreview) {
  ChatPostings postings({SVPhotoOperateViewController::kSendNotification});
  auto screen = preview();
  touch->tapView(screen->buttonOfTsk());
  rt::RunLoop::main().drain();
  auto drawing = std::dynamic_pointer_cast<SVGraffitiViewController>(navigation->topViewController());
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->type, 0);
  ASSERT_TRUE(drawing->previewImage);
  EXPECT_EQ(drawing->previewImage->pixelWidth(), 40);

  // The duration is too large for 32 bits, so narrowing anywhere on the way would change the
  // digits expected below. It arrives as decimal text in the payload.
  drawing->delegate.lock()->toSendGraffiti(*drawing, 5'000'000'000'123LL, "/d/x.svpk");
  rt::RunLoop::main().drain();
  auto sent = postings.heard(SVPhotoOperateViewController::kSendNotification);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<SVBoxedValue>(sent[0].object)->value,
            (rt::Json{{"filePath", "/d/x.svpk"}, {"type", "3"}, {"duration", "5000000000123"}}));
  EXPECT_EQ(navigation->topViewController(), root)
      << "the drawing screen and the preview both leave";

  // With the preview second on its stack, a result is dropped.
  navigation->setViewControllers({screen});
  rt::RunLoop::main().drain();
  // The preview is now the only controller on the stack, with nothing beneath it to return to. The
  // local pointer keeps the drawing screen alive for this call.
  screen->toSendGraffiti(*drawing, "/d/y.jpg");
  // The count covers the whole test, so 1 is the earlier result and the second added nothing.
  EXPECT_EQ(postings.heard(SVPhotoOperateViewController::kSendNotification).size(), 1u);
}

TEST_F(SVPhotoOperateViewControllerTest, AFavouriteIsReportedOnlyOnceStoredAndCanBeRemoved) {
  ChatPostings postings({SVPhotoOperateViewController::kFavoriteChangeNotification});
  auto screen = preview();
  screen->showMenusSheet();
  ASSERT_TRUE(screen->menuSheet());
  EXPECT_EQ(screen->menuSheet()->buttonTitles(),
            (std::vector<std::string>{"保存到收藏夹", "分享到朋友圈", "保存到相册", "取消"}));
  ASSERT_TRUE(screen->menuSheet()->tapButtonWithTitle("保存到收藏夹"));
  // Storing is queued, so the label, the row and the notification can be checked only after this.
  settle();
  ASSERT_TRUE(screen->progress());
  EXPECT_EQ(screen->progress()->labelText(), "收藏成功");
  auto stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(relative());
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front()->contentType, 1);
  EXPECT_EQ(postings.heard(SVPhotoOperateViewController::kFavoriteChangeNotification).size(), 1u);

  // The sheet is opened again because its first title depends on whether the picture is stored at
  // that moment.
  screen->showMenusSheet();
  EXPECT_EQ(screen->menuSheet()->buttonTitles(),
            (std::vector<std::string>{"从收藏夹中移除", "分享到朋友圈", "保存到相册", "取消"}));
  ASSERT_TRUE(screen->menuSheet()->tapButtonWithTitle("从收藏夹中移除"));
  settle();
  stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(relative());
  // No list and an empty list both count as removed.
  EXPECT_TRUE(!stored || stored->empty());
  // One posting for the addition and one for the removal.
  EXPECT_EQ(postings.heard(SVPhotoOperateViewController::kFavoriteChangeNotification).size(), 2u);
}

TEST_F(SVPhotoOperateViewControllerTest, AFavouriteThatCannotBeStoredIsNotReportedAsSaved) {
  auto screen = preview();
  // The other store lets its user go: nothing can be written.
  SVSqliteMgr::sharedInstance()->clearSharedInstance();
  // Called directly rather than through the sheet, so the test covers just the storing step and
  // its failure text.
  screen->addFavouite(true);
  settle();
  ASSERT_TRUE(screen->progress());
  EXPECT_EQ(screen->progress()->labelText(), "收藏失败");
}

TEST_F(SVPhotoOperateViewControllerTest, SavingToTheAlbumStoresThePictureOrReportsTheRefusal) {
  auto& album = camera::PhotoLibrary::shared();
  album.reset();
  struct Case {
    bool available;
    std::size_t saved;
    const char* message;
  };
  const Case cases[] = {{true, 1, "保存图片到相册成功"},
                        {false, 0, "相册不可用，可能在‘隐私->照片’中未授权"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The album is shared, so the photo saved by the first case would otherwise break the second
    // case's expected count of 0.
    album.reset();
    album.setAvailable(c.available);
    // Alerts outlive the preview that raised them; one left over would make the count below 2.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    auto screen = preview();
    screen->showMenusSheet();
    ASSERT_TRUE(screen->menuSheet()->tapButtonWithTitle("保存到相册"));
    rt::RunLoop::main().drain();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), c.message);
    auto saved = album.savedPhotos();
    ASSERT_EQ(saved.size(), c.saved);
    // Reading the file back shows that the album received the picture at its full size. A refused
    // save leaves no file to read.
    if (c.saved) {
      auto stored = ui::Image::imageWithContentsOfFile(saved[0].string());
      ASSERT_TRUE(stored.ok());
      EXPECT_EQ(stored.value()->pixelWidth(), 40);
      EXPECT_EQ(stored.value()->pixelHeight(), 30);
    }
    // Each case starts its preview from the root screen alone.
    navigation->popToViewController(root, false);
    rt::RunLoop::main().drain();
  }
  // The last case leaves the shared album unavailable, which would carry over into later tests.
  album.reset();
}

TEST_F(SVPhotoOperateViewControllerTest, APictureThatCannotBeReadIsNotSaved) {
  camera::PhotoLibrary::shared().reset();
  // Nothing was written at this path, so the preview opens on a picture with no file behind it.
  auto screen = preview({picture_ + ".missing"});
  screen->showMenusSheet();
  ASSERT_TRUE(screen->menuSheet()->tapButtonWithTitle("保存到相册"));
  rt::RunLoop::main().drain();
  // The album was just reset, yet neither the success nor the refusal message appears: the save
  // stops without an alert.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_TRUE(camera::PhotoLibrary::shared().savedPhotos().empty());
}

}  // namespace
