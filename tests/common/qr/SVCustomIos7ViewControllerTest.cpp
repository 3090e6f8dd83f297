/*
 * Drives the scanner screen from a text to the screen or alert it leads to. The text comes from a
 * scripted camera frame, an album picture or a direct QRlink call. A card link goes to the test
 * server, whose reply picks the detail page; a web address opens the browser; other text is shown
 * in an alert. The fixture sets the card and video hosts before it shows the scanner, and the
 * tests pump the main run loop until the request, page or alert they wait for has settled.
 */
#include "common/qr/SVCustomIos7ViewController.h"

#include <gtest/gtest.h>

#include "common/qr/QRCodeReader.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "request/graph/SVRequestHelper.h"
#include "relations/screens/detail/SVURInformationVC.h"
#include "tests/common/qr/QrTestSupport.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/QrCardRoutes.h"

namespace {

using namespace std::chrono_literals;

// Keeps the card routes and the scanner for the whole test, since tests add cards and read back
// the scanner's state after other pages have covered it.
class SVCustomIos7ViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cards = backend::QrCardRoutes::install(*server);
    // The hosts are set on the class, not on one scanner, so tests that point the card host
    // elsewhere rely on this line to set it again for the next test.
    SVCustomIos7ViewController::setCardHost(cards->hostAndPort());
    SVCustomIos7ViewController::setVideoHost("video.example");
    qr_test::installCardPages();
    scanner = show(ui::ViewController::make<SVCustomIos7ViewController>());
  }

  // The camera sees a QR code of the text.
  void cameraSees(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // wait and fails there.
    ASSERT_TRUE(scanner->session()->captureFrame(QRCodeReader::imageWithText(text, 240))) << "the camera is off";
  }
  template <typename T>
  std::shared_ptr<T> waitForTop() {
    std::shared_ptr<T> top;
    // The cast is tried on each pass, so the wait ends once the top controller is a T. On a
    // timeout the result is null, which callers must check before using it. The drain afterwards
    // runs what is still queued on the main loop, so the page is inspected in a settled state.
    pumpUntil([&] { return (top = std::dynamic_pointer_cast<T>(navigation->topViewController())) != nullptr; });
    rt::RunLoop::main().drain();
    return top;
  }
  std::filesystem::path pictureFile(const std::shared_ptr<ui::Image>& image) {
    // The name is fixed, so a second picture overwrites the first: each scripted pick must be used
    // up before the next file is written.
    const auto path = rt::Home::shared().tmp() / "album-pick.png";
    EXPECT_TRUE(image->writePng(path.string()).ok());
    return path;
  }

  std::shared_ptr<backend::QrCardRoutes> cards;
  std::shared_ptr<SVCustomIos7ViewController> scanner;
};

TEST_F(SVCustomIos7ViewControllerTest, LaysOutTheOverlayAndScansWhileOnTop) {
  EXPECT_EQ(scanner->title(), "扫一扫");
  EXPECT_EQ(scanner->scanFrameView()->frame(), (ui::Rect{0, 64, 320, 455}));
  // 48 points on either side of the 224 wide image make up the 320 of the scan frame, so it is
  // centred.
  EXPECT_EQ(scanner->scanImageView()->frame(), (ui::Rect{48, 90, 224, 8}));
  EXPECT_EQ(scanner->albumButton()->frame(), (ui::Rect{12, 6, 91, 37}));
  EXPECT_EQ(scanner->myCardButton()->titleForState(ui::ControlStateNormal), "我的二维码");
  EXPECT_TRUE(scanner->isScanning());
  EXPECT_TRUE(scanner->session()->isRunning());
  EXPECT_EQ(camera::CaptureSession::runningSessions().size(), 1u);
}

TEST_F(SVCustomIos7ViewControllerTest, AWebAddressInACameraFrameOpensTheBrowser) {
  cameraSees("see https://example.com/page?x=1 and more");
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  // Only the address is taken from the sentence: neither "see " before it nor " and more" after it
  // may reach the browser.
  EXPECT_EQ(browser->urlString, "https://example.com/page?x=1");
  EXPECT_EQ(browser->topViewTitle, "");
  EXPECT_FALSE(scanner->isScanning());

  // Back on the scanner: scanning again; a "www." address without a scheme matches too.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(scanner->isScanning());
  cameraSees("www.example.org/a");
  browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->webView()->loads().front().request.url, "http://www.example.org/a");
}

TEST_F(SVCustomIos7ViewControllerTest, CardLinksOpenTheDetailPageByClassName) {
  // infoType is the value the detail page's own type must hold. idKey is the key its record keeps
  // the id under, which differs from kind to kind.
  struct Case {
    std::string key, type, id;
    int infoType;
    std::string title, idKey;
  };
  // The page titles itself by its kind when it loads.
  const std::vector<Case> cases{{"p1", "personal", "42", 0, "个人详情", "userId"},
                                {"g1", "group", "7", 3, "群组详情", "groupId"},
                                {"n1", "publicnum", "9", 8, "公众号详情", "publicId"}};
  // Each round registers a card, scans its link and follows the reply. For "p1" the reply says
  // "personal" and "42", so the page must have type 0 and a record whose userId is "42". The pop
  // at the end brings the scanner back on top, because the next frame needs a running camera.
  for (const auto& c : cases) {
    cards->putCard(c.key, c.type, c.id);
    cameraSees(cards->cardLink(c.key));
    auto page = waitForTop<SVURInformationVC>();
    ASSERT_NE(page, nullptr) << c.key;
    EXPECT_EQ(page->type, c.infoType);
    ASSERT_NE(page->model, nullptr);
    EXPECT_EQ(qr_test::idOf(page->model->toDictionary(), c.idKey), c.id);
    EXPECT_EQ(page->title(), c.title);
    // The scanner drops its request once the reply has been dealt with; other tests wait for this
    // null as the sign that a request is over.
    EXPECT_EQ(scanner->kelpaRequest(), nullptr);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  const auto asked = server->log().entriesFor("/qr/card/");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].queryValue("app"), "kelpa");

  // A class card or an unknown one opens nothing.
  cards->putCard("c1", "class", "3");
  const std::size_t depth = navigation->viewControllers().size();
  scanner->QRlink(cards->cardLink("c1"));
  scanner->QRlink(cards->cardLink("c1"));  // one request at a time
  ASSERT_TRUE(pumpUntil([&] { return scanner->kelpaRequest() == nullptr; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->viewControllers().size(), depth);
  // Three requests from the loop and one from here make 4: the second QRlink call came while the
  // first request was under way and sent nothing.
  EXPECT_EQ(server->log().entriesFor("/qr/card/").size(), 4u);

  // An address that only looks like a card (https) is a web address.
  SVCustomIos7ViewController::setCardHost("qr.example.com");
  // The card host now equals the host in this link, so the scheme alone keeps it from being
  // treated as a card.
  scanner->QRlink("https://qr.example.com/qr/card/?k=p1");
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
}

TEST_F(SVCustomIos7ViewControllerTest, AFailedCardRequestSaysSoAndScansAgain) {
  server->faults().inject(backend::HttpFault::Status500, "/qr/card/");
  // Scanning is stopped by hand so that the last check proves a restart and not merely the state
  // left by SetUp.
  scanner->stopCapture();
  scanner->QRlink(cards->cardLink("x"));
  // A 500 is a reply: nothing opens, the wait panel goes.
  ASSERT_TRUE(pumpUntil([&] { return scanner->kelpaRequest() == nullptr; }));
  server->faults().clear();
  // No answer at all: "请求失败", and scanning restarts.
  SVCustomIos7ViewController::setCardHost("127.0.0.1:1");
  scanner->QRlink("http://127.0.0.1:1/qr/card/?k=x");
  ASSERT_TRUE(pumpUntil([&] { return scanner->kelpaRequest() == nullptr; }));
  ASSERT_NE(scanner->progress(), nullptr);
  EXPECT_EQ(scanner->progress()->labelText(), "请求失败");
  EXPECT_TRUE(scanner->isScanning());
}

TEST_F(SVCustomIos7ViewControllerTest, TheVideoLinkOpensSignedInAndPlainTextShowsAnAlert) {
  SVRequestHelper::installGraphSession();
  scanner->QRlink("http://video.example/videoapp/home?c=1");
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  // The browser gets a jump address instead of the link itself. The link travels percent-encoded
  // in the callback parameter, so its own "?c=1" becomes "%3Fc%3D1" and cannot be mistaken for
  // parameters of the jump address.
  EXPECT_NE(browser->urlString.find("oauth/jump?"), std::string::npos);
  EXPECT_NE(browser->urlString.find("callback=http%3A%2F%2Fvideo.example%2Fvideoapp%2Fhome%3Fc%3D1"), std::string::npos);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  cameraSees("只是一句话");
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "扫描结果");
  EXPECT_EQ(alert->message(), "只是一句话");
  // Scanning stays off while the alert is up, so the same code cannot raise a second one; the
  // button tap starts it again.
  EXPECT_FALSE(scanner->isScanning());
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(scanner->isScanning());
}

TEST_F(SVCustomIos7ViewControllerTest, AlbumPicturesAreDecodedToo) {
  auto& album = camera::PhotoLibrary::shared();
  // The pick is scripted before the tap, because the tap is what asks the library for a picture.
  album.scriptPick(pictureFile(QRCodeReader::imageWithText("http://album.example.com/x", 300)));
  ASSERT_TRUE(scanner->albumButton()->tap());
  auto browser = waitForTop<SVHomeworkShowViewController>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->urlString, "http://album.example.com/x");
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  album.scriptPick(pictureFile(ui::Image::imageWithColor(ui::Color::whiteColor(), {100, 100})));
  ASSERT_TRUE(scanner->albumButton()->tap());
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->title(), "没有发现二维码");
  ui::AlertView::topVisibleAlert()->tapButtonAtIndex(0);

  // Cancelling the picker scans again.
  album.scriptCancel();
  ASSERT_TRUE(scanner->albumButton()->tap());
  // The cancellation arrives through the main loop. Between the tap and the drain the scanner must
  // therefore be paused, and only the drain brings it back.
  EXPECT_FALSE(scanner->isScanning());
  rt::RunLoop::main().drain();
  EXPECT_TRUE(scanner->isScanning());
}

TEST_F(SVCustomIos7ViewControllerTest, RepeatedTapsOnMyCardOpenOneCardAndNoCameraIsSaid) {
  // With a manual clock, time moves only through advance. The taps fall at 0, 100 and 200 ms after
  // this point, and the clock ends at 500 ms, by which time exactly one card may have been pushed.
  rt::Clock::shared().setManual(true);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(scanner->myCardButton()->tap());
    rt::Clock::shared().advance(100ms);
    rt::RunLoop::main().drain();
  }
  rt::Clock::shared().advance(200ms);
  rt::RunLoop::main().drain();
  auto card = navigation->topViewController();
  // The page is reached through its inputs interface, so the test does not depend on the concrete
  // class that is registered for it.
  auto* inputs = dynamic_cast<QRCodePageInputs*>(card.get());
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(card->title(), "我的二维码");
  EXPECT_EQ(inputs->userId, UserSession::currentUserId().value_or(""));
  EXPECT_EQ(navigation->viewControllers().size(), 3u);  // root, scanner, one card
  // Two pops, first the card and then the scanner, lead back to the root before the camera is
  // switched off.
  navigation->popViewControllerAnimated(false);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // The camera must be off before the new scanner is shown: the alert is read right after show
  // returns, with no further pumping.
  camera::CaptureSession::setCameraAvailable(false);
  auto blind = show(ui::ViewController::make<SVCustomIos7ViewController>());
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "照相机不可用,可能在'隐私->相机'中未授权");
  EXPECT_FALSE(blind->session()->captureFrame(QRCodeReader::imageWithText("x", 100)));
}

}  // namespace
