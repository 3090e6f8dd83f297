#include "common/qr/QRResultRouting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/platform/net/http/HttpTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

class QRResultRoutingTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    server->api().route("GET", "/qr/card/", [](const backend::HttpCall&) {
      return backend::HttpReply::json({{"ret", 0}, {"data", {{"type", "personal"}, {"id", "42"}}}});
    });
  }
  // The card the reply of one request to the card path names.
  std::optional<QRResultRouting::Card> cardAnswered() {
    auto request = net::HttpRequest::requestWithURL(apiURL("/qr/card/?k=u42"));
    runToEnd(request);
    return QRResultRouting::cardFromReply(*request);
  }
};

// The card reply is read within the bounds of JSON from outside: a reply
// nested 200,000 deep names no card, as a broken one does.
TEST_F(QRResultRoutingTest, ACardReplyPastTheBoundsNamesNoCard) {
  const auto card = cardAnswered();
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->type, "personal");
  EXPECT_EQ(card->id, "42");
  for (const auto fault : {backend::HttpFault::DeepJson, backend::HttpFault::MalformedJson}) {
    server->faults().inject(fault, "/qr/card/", 1);
    EXPECT_FALSE(cardAnswered().has_value()) << static_cast<int>(fault);
  }
}

}  // namespace
