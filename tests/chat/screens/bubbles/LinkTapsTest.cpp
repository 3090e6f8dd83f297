// Links tapped in the running client, in chat messages and in the pages they
// open, with a web engine that records what the web views hand it: only web
// addresses reach it; a file, script or data address is refused, and the
// screen says so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/screens/bubbles/SVChatNameCard.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "friendzone/screens/link/SVFZLinkViewContrller.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/ProgressHUD.h"
#include "platform/ui/web/RecordingWebEngine.h"
#include "platform/ui/web/WebView.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Addresses a peer or a page may hand over as links, and what of each the
// engine gets.
struct Address {
  std::string link;
  Calls reaches;
};

const std::vector<Address>& addresses() {
  static const std::vector<Address> all = {
      {"http://kelpa.example/a", {"load http://kelpa.example/a"}},
      {"https://kelpa.example/b", {"load https://kelpa.example/b"}},
      {"HTTPS://KELPA.EXAMPLE/C", {"load HTTPS://KELPA.EXAMPLE/C"}},
      {"file:///etc/passwd", {}},
      {"javascript:alert(document.cookie)", {}},
      {"data:text/html,<script>alert(1)</script>", {}},
      {"file://localhost/etc/hosts", {}},
  };
  return all;
}

class LinkTapsTest : public bubble_test::BubbleTest {
 protected:
  void SetUp() override {
    BubbleTest::SetUp();
    // Before any screen makes its web view.
    engine = std::make_shared<ui::RecordingWebEngine>();
    ui::WebEngine::install(engine);
  }

  // Taps the view in the middle of the host's content, then takes it away.
  void tapAlone(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& target) {
    auto slot = ui::View::create({{0, 70}, {320, view->frame().size.height}});
    slot->addSubview(view);
    host->view()->addSubview(slot);
    // Drawn once, as on screen: a text's links have their places once it is drawn.
    ASSERT_TRUE(ui::ScreenRenderer::render(*view).ok());
    touch->tapView(target);
    rt::RunLoop::main().drain();
    slot->removeFromSuperview();
  }

  // What reached the engine since the last call.
  Calls handed() {
    rt::RunLoop::main().drain();
    Calls now(engine->handedOver().begin() + static_cast<std::ptrdiff_t>(seen_), engine->handedOver().end());
    seen_ = engine->handedOver().size();
    return now;
  }

  // The refusal's message shown over the window.
  bool saysRefused() {
    for (const auto& panel : ui::ProgressHUD::shownHUDsWithin(window))
      if (panel->labelText() == ui::WebView::kRefusedAddressMessage) return true;
    return false;
  }

  std::shared_ptr<ui::RecordingWebEngine> engine;

 private:
  std::size_t seen_ = 0;
};

TEST_F(LinkTapsTest, ALinkMessageOpensOnlyAWebAddress) {
  for (const auto& address : addresses()) {
    SCOPED_TRACE(address.link);
    auto m = message(8, false);
    m->chatLinkInfo = linkModel("Kelpa", "about", "", address.link);
    auto card = build<SVChatNameCard>(m, 0, false);
    ASSERT_TRUE(card);
    tapAlone(card, card->bubble());
    auto viewer = std::dynamic_pointer_cast<SVFZLinkViewContrller>(navigation->topViewController());
    ASSERT_TRUE(viewer) << "the link viewer opens";
    EXPECT_EQ(handed(), address.reaches);
    EXPECT_EQ(saysRefused(), address.reaches.empty());
    backToHost();
  }
}

TEST_F(LinkTapsTest, TheBrowserOpensAWebLinkAndItsPageFollowsOnlyWebLinks) {
  auto m = message(0, false, "https://kelpa.cn/a");
  auto text = build<SVChatText>(m, 0, false);
  ASSERT_TRUE(text);
  tapAlone(text, text->textView());
  auto browser = std::dynamic_pointer_cast<SVHomeworkShowViewController>(navigation->topViewController());
  ASSERT_TRUE(browser) << "the browser opens on the link";
  EXPECT_EQ(handed(), (Calls{"load https://kelpa.cn/a"}));
  EXPECT_FALSE(saysRefused());

  // Links tapped in the page: the engine asks the web view before it goes.
  for (const auto& address : addresses()) {
    SCOPED_TRACE(address.link);
    browser->webView()->clickLink(address.link);
    EXPECT_EQ(handed(), address.reaches);
    EXPECT_EQ(saysRefused(), address.reaches.empty());
    for (const auto& panel : ui::ProgressHUD::shownHUDsWithin(window)) panel->hide(false);
  }
  EXPECT_EQ(browser->webView()->request().url, "HTTPS://KELPA.EXAMPLE/C") << "the last page opened stays";
}

}  // namespace
