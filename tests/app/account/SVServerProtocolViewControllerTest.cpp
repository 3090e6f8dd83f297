/*
 * Checks which addresses the terms screen's web view agrees to load. The bundled page is loaded on
 * opening; each case then clicks a link, drains the main loop and compares the last load's verdict
 * and the address on show.
 */
#include "app/account/SVServerProtocolViewController.h"

#include <filesystem>

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/web/WebView.h"
#include "tests/app/account/AccountScreenTestSupport.h"

namespace {

class SVServerProtocolViewControllerTest : public account_test::AccountScreenTest {};

// The terms page is the one file its web view opens: its links, like any
// address from data, open only as web addresses.
TEST_F(SVServerProtocolViewControllerTest, OpensItsBundledPageAndOnlyWebAddressesBesides) {
  auto terms = show(ui::ViewController::make<SVServerProtocolViewController>());
  auto web = terms->webView();
  ASSERT_EQ(web->loads().size(), 1u);
  EXPECT_TRUE(web->loads()[0].accepted);
  const std::string page = web->request().url;
  const auto shipped = rt::Bundle::main().pathForResource(SVServerProtocolViewController::kPage);
  ASSERT_TRUE(shipped);
  EXPECT_TRUE(page.starts_with("file:///")) << page;
  EXPECT_EQ(rt::percentUnescape(page.substr(7)), std::filesystem::absolute(*shipped).lexically_normal().string());

  const auto other = rt::Bundle::main().pathForResource("localizable.json");
  ASSERT_TRUE(other) << "another file of the bundle";
  struct Case {
    std::string link;
    bool opens;
  };
  const Case cases[] = {
      {"file:///etc/passwd", false},
      {"file://" + other->string(), false},
      {page.substr(0, page.rfind('/')) + "/../../../etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/terms", true},
      {page + "#section", true},
  };
  // Follows the last accepted address: a refused link must leave the page before it on show.
  std::string shown = page;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    web->clickLink(c.link);
    rt::RunLoop::main().drain();
    EXPECT_EQ(web->loads().back().accepted, c.opens);
    if (c.opens) shown = c.link;
    EXPECT_EQ(web->request().url, shown);
  }
}

}  // namespace
