/*
 * Covers the page that shows a user's QR card, keeps the downloaded picture as a file under
 * Documents and saves the card to the photo album. The fixture serves a real QR picture from the
 * test server, so the tests can decode what is on screen or in the album instead of comparing
 * images. openCard sets the inputs before it shows the page and waits for the download to end;
 * save then runs the bar button's action and waits for the alert that reports the outcome.
 */
#include "common/qr/SVTwo_dimensionCodeViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/qr/QRCodeReader.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/PictureRoutes.h"

namespace {

const std::string kCardText = "http://qr.example.com/qr/card/?k=u42";

class SVTwo_dimensionCodeViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    pictures = backend::PictureRoutes::install(*server);
    cardURL = pictures->putPicture("cards/42.png", QRCodeReader::imageWithText(kCardText, 280)->pngData().value());
  }
  std::shared_ptr<SVTwo_dimensionCodeViewController> openCard(const std::string& userId, const std::string& url) {
    auto card = ui::ViewController::make<SVTwo_dimensionCodeViewController>();
    card->userId = userId;
    card->realName = "韩梅梅";
    card->cardImageURL = url;
    show(card);
    // A null request means that a download has ended, well or badly, or that none was needed
    // because the picture was already kept. Callers tell these apart by the image and the server
    // log.
    pumpUntil([&] { return card->request() == nullptr; });
    rt::RunLoop::main().drain();
    return card;
  }
  void save(SVTwo_dimensionCodeViewController& card) {
    auto item = card.navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), "保存");
    // The action is called directly with the item as its sender; the title check before it makes
    // sure that this is the save button.
    item->action()(*item);
    ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  }

  std::shared_ptr<backend::PictureRoutes> pictures;
  std::string cardURL;
};

TEST_F(SVTwo_dimensionCodeViewControllerTest, ShowsTheCardKeepsItAndSavesTheWholeCardToTheAlbum) {
  auto card = openCard("42", cardURL);
  ASSERT_NE(card->codeImageView()->image(), nullptr);
  EXPECT_EQ(QRCodeReader::decode(*card->codeImageView()->image()), kCardText);
  const auto cache = rt::Home::shared().documents() / "42-usererweimaImage";
  // The bytes must equal those the server sent: the file holds the download as it came, not a
  // picture encoded anew.
  EXPECT_EQ(rt::Files::readAll(cache).value(), pictures->picture("cards/42.png").value());
  // The code is 280 points square with 20 points to its left. Its height on the page follows from
  // the background: one 504 points high would put it at (504 - 370) / 2 = 67.
  EXPECT_EQ(card->codeImageView()->frame(), (ui::Rect{20, (card->backGroundView()->bounds().size.height - 370) / 2, 280, 280}));

  save(*card);
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "保存图片到相册成功");
  ui::AlertView::topVisibleAlert()->tapButtonAtIndex(0);
  const auto saved = camera::PhotoLibrary::shared().savedPhotos();
  ASSERT_EQ(saved.size(), 1u);
  auto picture = ui::Image::imageWithContentsOfFile(saved[0].string());
  ASSERT_TRUE(picture.ok());
  const double scale = ui::Screen::mainScreen().scale();
  // The whole background view is saved, not just the code, and at screen resolution: 320 points at
  // a scale of 2 give 640 pixels.
  EXPECT_EQ(picture.value()->pixelWidth(), static_cast<int>(card->backGroundView()->bounds().size.width * scale));
  EXPECT_EQ(picture.value()->pixelHeight(), static_cast<int>(card->backGroundView()->bounds().size.height * scale));
  // The saved picture holds the card's code: it scans.
  EXPECT_EQ(QRCodeReader::decode(*picture.value()), kCardText);

  // A second opening shows the kept picture without a download.
  navigation->popViewControllerAnimated(false);
  // Counted before the second opening, so the comparison holds however many requests the first one
  // made.
  const std::size_t downloads = server->log().entriesFor("/pictures/cards/42.png").size();
  auto again = openCard("42", cardURL);
  ASSERT_NE(again->codeImageView()->image(), nullptr);
  EXPECT_EQ(server->log().entriesFor("/pictures/cards/42.png").size(), downloads);
}

TEST_F(SVTwo_dimensionCodeViewControllerTest, AFailedDownloadKeepsNoFileAndUnsafeIdsKeepNone) {
  // No picture is registered under this path, so the download brings nothing to show and must
  // leave no file that a later opening would take for the card.
  auto missing = openCard("43", server->endpoints().imageBaseURL() + "/pictures/none.png");
  EXPECT_EQ(missing->codeImageView()->image(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / "43-usererweimaImage"));
  navigation->popViewControllerAnimated(false);

  // The id becomes part of a file name. Joined to Documents, this one would lead a level up, to
  // "outside-usererweimaImage" in the root, which is why the check below looks there. Without a
  // cache path the picture is still downloaded and shown.
  auto unsafe = openCard("../outside", cardURL);
  EXPECT_EQ(unsafe->cacheFilePath(), std::nullopt);
  ASSERT_NE(unsafe->codeImageView()->image(), nullptr);  // shown, not kept
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().root() / "outside-usererweimaImage"));
}

TEST_F(SVTwo_dimensionCodeViewControllerTest, AnUnavailableAlbumSaysSo) {
  camera::PhotoLibrary::shared().setAvailable(false);
  auto card = openCard("42", cardURL);
  save(*card);
  // save still gets its alert, with the refusal as its message, and the album stays empty.
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "相册不可用，可能在‘隐私->照片’中未授权");
  EXPECT_TRUE(camera::PhotoLibrary::shared().savedPhotos().empty());
}

}  // namespace
