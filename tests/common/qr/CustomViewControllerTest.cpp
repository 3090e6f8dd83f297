/*
 * Runs the scanner screen with a scripted camera, a scripted photo album and a test server that
 * answers card links. Codes come in through camera frames, through an album pick or straight
 * through QRlink, and lead to a browser page, a person's page or an alert. The tests then look at
 * the top of the navigation stack and at whether scanning goes on. Several stop the capture first,
 * so that scanning seen later must have been started again by the step under test.
 */
#include "common/qr/CustomViewController.h"

#include <gtest/gtest.h>

#include "common/qr/QRCodeReader.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "tests/common/qr/QrTestSupport.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/QrCardRoutes.h"

namespace {

class CustomViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cards = backend::QrCardRoutes::install(*server);
    // The address comes from the routes just installed, and it has to be known before the scanner
    // reads a card link.
    SVCustomIos7ViewController::setCardHost(cards->hostAndPort());
    qr_test::installCardPages();
    scanner = show(ui::ViewController::make<CustomViewController>());
  }
  void cameraSees(const std::string& text) {
    ASSERT_TRUE(scanner->captureSession()->captureFrame(QRCodeReader::imageWithText(text, 240)))
        << "the camera is off";
  }
  // The camera sees the code turned a quarter.
  void cameraSeesTurned(const std::string& text) {
    auto code = QRCodeReader::imageWithText(text, 240);
    ASSERT_TRUE(scanner->captureSession()->captureFrame(code->rotated(ui::ImageOrientation::Right)));
  }
  template <typename T>
  std::shared_ptr<T> waitForTop() {
    std::shared_ptr<T> top;
    // The condition also stores the controller it finds. If none of this type comes up in time the
    // result is null, so callers check it before use.
    pumpUntil([&] { return (top = std::dynamic_pointer_cast<T>(navigation->topViewController())) != nullptr; });
    rt::RunLoop::main().drain();
    return top;
  }

  std::shared_ptr<backend::QrCardRoutes> cards;
  std::shared_ptr<CustomViewController> scanner;
};

TEST_F(CustomViewControllerTest, ScansWhileShownWithTheBarHiddenAndTheLineMovingDownFirst) {
  // With a manual clock the line moves by the time the test advances and not by real time.
  rt::Clock::shared().setManual(true);
  EXPECT_TRUE(scanner->isScanning());
  EXPECT_TRUE(scanner->captureSession()->isRunning());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_TRUE(CustomViewController::scanLineMovesDown());
  const double height = ui::Screen::mainScreen().bounds().size.height;
  const bool shortScreen = height == 480;
  // A screen 480 high starts the line at 27 and others at 90. It travels 210 points on both, to
  // 237 or 300.
  EXPECT_EQ(scanner->scanImageView()->frame(), (ui::Rect{48, shortScreen ? 27.0 : 90.0, 224, 8}));
  EXPECT_EQ(scanner->albumButton()->superview()->frame(), (ui::Rect{0, height - 49, 320, 49}));
  EXPECT_NE(scanner->albumButton()->backgroundImageForState(ui::ControlStateHighlighted), nullptr);
  rt::Clock::shared().advance(std::chrono::milliseconds(600));
  rt::RunLoop::main().drain();
  EXPECT_EQ(scanner->scanImageView()->frame().origin.y, shortScreen ? 237.0 : 300.0);
  // Together with the first 600 this makes 2800 milliseconds, by which time the line is back at
  // its start.
  rt::Clock::shared().advance(std::chrono::milliseconds(2200));
  rt::RunLoop::main().drain();
  EXPECT_EQ(scanner->scanImageView()->frame().origin.y, shortScreen ? 27.0 : 90.0);

  // The fixture still holds the scanner, so it is leaving the screen that ends scanning, not the
  // controller's destruction.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(scanner->isScanning());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(CustomViewControllerTest, OnlyTheFirstCodeOfTheCameraFramesCounts) {
  // The address stands inside a sentence, and the browser must get it without the words around it.
  cameraSeesTurned("see https://example.com/older and more");
  // The running session accepts this frame as well, so it is the scanner that ignores the second
  // code.
  cameraSees("https://example.com/second");
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->urlString, "https://example.com/older");
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->viewControllers().size(), 3u) << "only the first code counts";
  EXPECT_FALSE(scanner->isScanning());
}

TEST_F(CustomViewControllerTest, ACodeReadDuringACardRequestScansAgainWithoutASecondRequest) {
  cards->putCard("p1", "personal", "42");
  scanner->stopCapture();
  scanner->QRlink(cards->cardLink("p1"));
  ASSERT_NE(scanner->kelpaRequest(), nullptr);
  // The first request is still pending here. The repeated link restarts the camera, and the log at
  // the end shows one request for both reads.
  scanner->QRlink(cards->cardLink("p1"));
  EXPECT_TRUE(scanner->isScanning()) << "scanning again";
  scanner->stopCapture();
  auto page = waitForTop<SVURInformationVC>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->type, 0);
  ASSERT_NE(page->model, nullptr);
  EXPECT_EQ(qr_test::idOf(page->model->toDictionary(), "userId"), "42");
  EXPECT_EQ(page->title(), "个人详情");  // the page's own title for a person
  EXPECT_EQ(server->log().entriesFor("/qr/card/").size(), 1u);
}

TEST_F(CustomViewControllerTest, PlainTextShowsOneAlertAndDismissingItScansAgain) {
  scanner->stopCapture();
  scanner->QRlink("只是一句话");
  // The first alert is still up, so this text is dropped and the message stays that of the first.
  scanner->QRlink("又一句话");
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << "no second alert over the first";
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "扫描结果");
  EXPECT_EQ(alert->message(), "只是一句话");
  EXPECT_TRUE(scanner->alertShow());
  EXPECT_FALSE(scanner->isScanning());
  alert->tapButtonAtIndex(0);
  // Scanning is checked after a drain, so work that the dismissal queued has run.
  rt::RunLoop::main().drain();
  EXPECT_FALSE(scanner->alertShow());
  EXPECT_TRUE(scanner->isScanning());
}

TEST_F(CustomViewControllerTest, AnAlbumPictureWithoutACodeSaysSoAndScanningResumes) {
  auto& album = camera::PhotoLibrary::shared();
  const auto path = rt::Home::shared().tmp() / "older-pick.png";
  ASSERT_TRUE(ui::Image::imageWithColor(ui::Color::whiteColor(), {100, 100})->writePng(path.string()).ok());
  // The picked file is written and registered before the tap, because the album answers with this
  // path.
  album.scriptPick(path);
  scanner->stopCapture();
  ASSERT_TRUE(scanner->albumButton()->tap());
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "没有发现二维码");
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(scanner->isScanning());

  // The second pick starts while the camera runs again, and its code opens the browser just as one
  // from a frame does.
  const auto coded = rt::Home::shared().tmp() / "older-code.png";
  ASSERT_TRUE(QRCodeReader::imageWithText("http://album.example.com/y", 300)->writePng(coded.string()).ok());
  album.scriptPick(coded);
  ASSERT_TRUE(scanner->albumButton()->tap());
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->urlString, "http://album.example.com/y");
}

}  // namespace
