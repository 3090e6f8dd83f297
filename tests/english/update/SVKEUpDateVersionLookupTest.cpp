#include <memory>

#include "english/update/SVKEUpDateVersion.h"
#include "platform/device/Application.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

class SVKEUpDateVersionLookupTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    accounts = backend::EnglishAccountRoutes::install(*server, routes);
  }
  // Replaces the store's answer with a single result. It must be called before UpDate, since the
  // lookup reads whatever is set when the request arrives.
  void publish(const std::string& version, const std::string& notes,
               const std::string& page = "http://store.example/app/kelpa") {
    accounts->setStoreLookup({{"resultCount", 1},
                              {"results", rt::Json::array({{{"version", version},
                                                            {"trackViewUrl", page},
                                                            {"releaseNotes", notes}}})}});
  }
  std::shared_ptr<backend::EnglishAccountRoutes> accounts;
};

TEST_F(SVKEUpDateVersionLookupTest, ANewerVersionInTheStoreInvitesAndTheFirstButtonOpensItsPage) {
  // Version 99.0 stands far above any version the app is likely to have, so the test does not
  // depend on the current one.
  publish("99.0", "修复了一些问题");
  auto checker = SVKEUpDateVersion::create();
  checker->UpDate();
  waitForRequests(SVKEUpDateVersion::kLookupPath, 1);
  const auto sent = server->log().entriesFor(SVKEUpDateVersion::kLookupPath).back();
  EXPECT_EQ(sent.queryValue("id"), SVKEUpDateVersion::kAppStoreId);
  EXPECT_EQ(sent.header("User-Agent"), SVKEUpDateVersion::kUserAgent);
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), SVKEUpDateVersion::kTitle);
  EXPECT_EQ(alert->message(), "修复了一些问题");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"前往更新", "稍后更新"}));
  // Index 0 is the update button. The loop is drained afterwards so that work queued by the tap is
  // done before the opened addresses are read.
  alert->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  ASSERT_FALSE(device::Application::shared().openedURLs().empty());
  EXPECT_EQ(device::Application::shared().openedURLs().back(), "http://store.example/app/kelpa");
  EXPECT_TRUE(rt::UserDefaults::standard().objectForKey(SVKEUpDateVersion::kLastTimeKeyK).is_string());
}

TEST_F(SVKEUpDateVersionLookupTest, AStorePageThatIsNoWebAddressIsNotOpened) {
  publish("99.0", "修复了一些问题", "file:///etc/passwd");
  auto checker = SVKEUpDateVersion::create();
  checker->UpDate();
  waitForRequests(SVKEUpDateVersion::kLookupPath, 1);
  // Waiting for the alert itself matters here, because the next steps tap it through the pointer
  // without another check.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; },
                                           std::chrono::seconds(5)));
  // Opened addresses are kept by a shared object, so the test compares their number around the tap
  // and does not expect an empty list.
  const auto opened = device::Application::shared().openedURLs().size();
  ui::AlertView::topVisibleAlert()->tapButtonAtIndex(0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(device::Application::shared().openedURLs().size(), opened);
}

TEST_F(SVKEUpDateVersionLookupTest, AnOlderStoreVersionOrAStoppedLookupInvitesNobody) {
  // The notes mention data, the kind of text that forces an invitation for a newer version; an
  // older version must stay silent even so, and no day may be stored.
  publish("0.0.1", "数据");
  auto checker = SVKEUpDateVersion::create();
  checker->UpDate();
  waitForRequests(SVKEUpDateVersion::kLookupPath, 1);
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_TRUE(rt::UserDefaults::standard().objectForKey(SVKEUpDateVersion::kLastTimeKey).is_null());

  publish("99.0", "数据");
  checker->UpDate();
  // Stopping right after the start must clear the in-flight state at once, before any reply has
  // been handled.
  checker->stopRequest();
  EXPECT_FALSE(checker->requestInFlight());
  // The test lets all network work end and drains the loop, giving a late reply its chance to
  // raise an alert. Without this wait the last check would pass too early to prove anything.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; },
                                           std::chrono::seconds(5)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr);
}

}  // namespace
