/*
 * Follows a QR card from the shown picture to the record its link leads to, and checks its title
 * and saving it to the album. The fixture installs the card routes on the test server, points the
 * card host at them and registers the screens, since a card is made by its registered name with
 * typed inputs. Pictures, replies and alerts arrive through the main loop, so each wait runs that
 * loop.
 */
#include "me/screens/qr/SVMSQRCodeViewController.h"

#include <gtest/gtest.h>

#include "common/qr/QRCodeReader.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "foundation/session/UserSession.h"
#include "me/screens/MeScreens.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/routes/MeRoutes.h"
#include "tools/backend/http/routes/QrCardRoutes.h"

namespace {

class SVMSQRCodeViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    // The base class has to go first, because the lines below already use the server it provides.
    ScreenTest::SetUp();
    cards = backend::QrCardRoutes::install(*server);
    backend::MeRoutes::install(*server, cards);
    // The link in the picture must lead to the routes installed above, or resolve() would get no
    // answer for the decoded text.
    SVCustomIos7ViewController::setCardHost(cards->hostAndPort());
    registerMeScreens();
    me = UserSession::currentUserId().value_or("");
  }
  std::shared_ptr<SVMSQRCodeViewController> open(const std::string& id, int type, const std::string& name) {
    auto made = ui::makeScreen(QRCodePageInputs::kScreen, [&](QRCodePageInputs& in) {
      in.userId = id;
      in.type = type;
      in.realName = name;
    });
    auto card = std::dynamic_pointer_cast<SVMSQRCodeViewController>(made);
    // ASSERT works only in functions that return nothing, so a wrong screen is reported here and
    // null is handed back for the caller to check.
    EXPECT_TRUE(card);
    if (card) {
      // Set before the card is shown, so the title test can tell that the screen replaces its
      // opener's title with its own.
      card->setTitle("opener's title");
      show(card);
    }
    return card;
  }
  // What the card link answers.
  rt::Json resolve(const std::string& link) {
    auto request = net::HttpRequest::requestWithURL(link);
    bool done = false;
    request->setCompletionBlock([&](net::HttpRequest&) { done = true; });
    request->startAsynchronous();
    EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(5)));
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing.
    return rt::Json::parse(request->responseString(), nullptr, false);
  }

  std::shared_ptr<backend::QrCardRoutes> cards;
  std::string me;
};

TEST_F(SVMSQRCodeViewControllerTest, TheCardIsAQRPictureThatLeadsBackToItsOwner) {
  struct Case {
    int type;
    std::string id;
    const char* kind;
  };
  // The request carries the type as a number and the link answers with a word: 0 is personal, 1 is
  // class and 2 is group.
  for (const auto& c : std::vector<Case>{{0, me, "personal"}, {1, "3101", "class"}, {2, "9101", "group"}}) {
    SCOPED_TRACE(c.kind);
    auto card = open(c.id, c.type, "三年级二班");
    ASSERT_TRUE(card);
    ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return card->codeView()->image() != nullptr; },
                                             std::chrono::seconds(5)));
    auto asked = server->log().entriesFor("/qr/gcard/");
    ASSERT_FALSE(asked.empty());
    // Requests from earlier rounds stay in the log, so the last one belongs to this card.
    EXPECT_EQ(asked.back().queryValue("type"), std::to_string(c.type));
    EXPECT_EQ(asked.back().queryValue("id"), c.id);
    EXPECT_EQ(asked.back().queryValue("stream"), "true");

    const auto text = QRCodeReader::decode(*card->codeView()->image());
    ASSERT_TRUE(text) << "the picture holds a QR code";
    EXPECT_TRUE(text->starts_with(SVCustomIos7ViewController::cardPrefix())) << *text;
    const rt::Json answer = resolve(*text);
    EXPECT_EQ(answer["data"]["type"], c.kind);
    EXPECT_EQ(answer["data"]["id"], c.id);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVMSQRCodeViewControllerTest, TheTitleNamesWhoseCardItIs) {
  auto own = open(me, 0, "");
  EXPECT_EQ(own->title(), "我的二维码");
  EXPECT_FALSE(own->nameLabel()->text().empty()) << "an own card opened without a name shows the profile's";
  // Another person's title is the given name followed by 的二维码, whereas the user's own card has a
  // fixed title.
  auto other = open("7001", 0, "林老师");
  EXPECT_EQ(other->title(), "林老师的二维码");
  EXPECT_EQ(other->nameLabel()->text(), "林老师");
}

TEST_F(SVMSQRCodeViewControllerTest, SavingWritesTheShownCardToTheAlbumOrSaysWhyNot) {
  auto& album = camera::PhotoLibrary::shared();
  // The refused round runs first, so the shared album is left available for later tests.
  for (bool available : {false, true}) {
    SCOPED_TRACE(available ? "album available" : "album refused");
    album.setAvailable(available);
    // The album may hold photos from before, so the check is on growth: none when refused, one
    // when available.
    const auto before = album.savedPhotos().size();
    auto card = open(me, 0, "王小明");
    card->clickRightButton();
    ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return !ui::AlertView::visibleAlerts().empty(); },
                                             std::chrono::seconds(5)));
    auto alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), available ? SVMSQRCodeViewController::kSaved : SVMSQRCodeViewController::kAlbumUnavailable);
    EXPECT_EQ(album.savedPhotos().size(), before + (available ? 1 : 0));
    // An alert left open would end the next round's wait at once, with the wrong message.
    alert->tapButtonAtIndex(0);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
