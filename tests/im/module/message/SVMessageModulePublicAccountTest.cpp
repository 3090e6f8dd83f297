/*
 * Checks that messages to public accounts travel over HTTP instead of the message store's socket.
 * SetUp starts a local HTTP service and points the shared endpoints at it; a test then sends a
 * model, pumps the main run loop until the expected event is logged, and examines the request the
 * service recorded or the reply the recorder kept. Each send gives a "save:" event, and an answer
 * that holds a usable message adds an "http:" event after it.
 */
#include <gtest/gtest.h>

#include "im/module/message/SVMessageModule.h"
#include "im/module/message/PublicAccountEndpoints.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/im/module/message/MessageModuleTestSupport.h"
#include "tools/backend/http/routes/PublicAccountRoutes.h"

namespace {

using Fault = backend::PublicAccountRoutes::Fault;

// HTTP callbacks arrive on the main queue: these tests pump it while waiting.
class SVMessageModulePublicAccountTest : public MessageModuleFixture {
 protected:
  void SetUp() override {
    MessageModuleFixture::SetUp();
    // Values that need escaping in a URL.
    SVKPManager::sharedInstance()->setOpenID("open id/&=?");
    SVKPManager::sharedInstance()->setAccessToken("tok+en%");
    auto started = backend::PublicAccountRoutes::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    service_ = *started;
    // The service's ports are known once it has started, so the endpoints are configured last.
    PublicAccountEndpoints::configure({service_->host(), static_cast<uint16_t>(service_->messagePort()),
                                         static_cast<uint16_t>(service_->menuPort()), 8086});
  }
  void TearDown() override { service_->stop(); }

  // Returns as soon as the exact event is in the log, or false after five seconds. A plain wait on
  // the log would block this thread, and the HTTP callbacks it has to run would never arrive.
  bool pumpUntil(const std::string& event) {
    return rt::RunLoop::main().runUntil([&] { return recorder_->log.count(event) > 0; }, std::chrono::seconds(5));
  }
  // Both message types used here, 1004 and 1005, are sent over HTTP.
  template <typename M>
  std::shared_ptr<M> toAccount(std::shared_ptr<M> model, uint64_t uniqueID, int32_t messageType = 1004) {
    model->setToUserID(300);
    model->fromUserID = kUserID;
    model->messageType = messageType;
    model->uniqueID = uniqueID;
    return model;
  }
  std::shared_ptr<SVTextChatMessaegModel> textTo(uint64_t uniqueID, int32_t messageType = 1004) {
    auto m = toAccount(SVTextChatMessaegModel::create(), uniqueID, messageType);
    m->content = "hello";
    return m;
  }

  std::shared_ptr<backend::PublicAccountRoutes> service_;
};

TEST_F(SVMessageModulePublicAccountTest, ATextIsPostedAsXmlAndTheAnswerArrivesAsAMessage) {
  const uint64_t wideID = 0x500000007ULL;  // its low 32 bits alone would name another message
  module_->SendChatMessage(textTo(wideID, 1005));
  ASSERT_TRUE(pumpUntil("save:0:" + std::to_string(wideID) + ":"));
  ASSERT_TRUE(pumpUntil("http:1005"));

  const auto posts = service_->log().entriesFor(backend::PublicAccountRoutes::kMessagePath);
  ASSERT_EQ(posts.size(), 1u);
  const auto& post = posts.front();
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.queryValue("client_id"), std::to_string(kClientID));
  // The values are compared as the server decodes them, which proves the escaping: a bare & would
  // end the value early, and a bare + could be read as a space.
  EXPECT_EQ(post.queryValue("openid"), "open id/&=?");
  EXPECT_EQ(post.queryValue("access_token"), "tok+en%");
  EXPECT_EQ(post.queryValue("scope"), "all");
  EXPECT_EQ(post.queryValue("oauth_version"), "2.0");
  EXPECT_EQ(post.queryValue("SVMessageTpye"), "1005");
  // The id must arrive whole: 5 × 2^32 + 7 is 21474836487, while its low 32 bits alone would give
  // 7.
  EXPECT_NE(post.body.find("<MsgType>text</MsgType><Content>hello</Content><Random>21474836487</Random>"),
            std::string::npos)
      << post.body;

  const auto replies = recorder_->replies();
  ASSERT_EQ(replies.size(), 1u);
  auto reply = std::dynamic_pointer_cast<SVTextChatMessaegModel>(replies.front());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->content, "收到：hello");
  EXPECT_EQ(reply->fromUserID, 300);
  EXPECT_EQ(reply->toUserID(), static_cast<int32_t>(kUserID));
  // The reply takes the type of the message that was sent, here 1005 and not the helper's default
  // of 1004.
  EXPECT_EQ(reply->messageType, 1005);
  EXPECT_EQ(reply->groupType, 0);
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), 0u);  // never the message store
}

TEST_F(SVMessageModulePublicAccountTest, AMenuEventGoesToItsEndpointWithEscapedPathValues) {
  auto event = toAccount(SVEventChatMessageModel::create(), 8);
  // The space and the accented letter both need percent-encoding in a URL path.
  event->eventKey = "K 1é";
  module_->SendChatMessage(event);
  ASSERT_TRUE(pumpUntil("http:1004"));
  const auto posts = service_->log().entries();
  // A single entry over all services shows that the event was not posted to the message endpoint
  // as well.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts.front().service, "public-account menu");
  EXPECT_EQ(posts.front().path, "/v2/mpserver/300/K 1é");  // as the server decodes it
  auto news = std::dynamic_pointer_cast<SVArticlesChatMessageModel>(recorder_->replies().at(0));
  ASSERT_TRUE(news);
  ASSERT_EQ(news->articles.size(), 2u);
  EXPECT_EQ(news->articles[0].title, "K 1é 1");
  EXPECT_EQ(recorder_->log.count("save:0:8:"), 1u);
}

// The mended fault: any reply used to count as saved. Results and replies
// reach the listener in order, so the one reply heard is the last case's.
TEST_F(SVMessageModulePublicAccountTest, OnlyA2xxAnswerCountsAsSaved) {
  struct Case {
    std::string name;
    Fault fault;
    std::string heard;
  };
  // An HTTP error status is passed on as the save's result. Malformed or empty answers with a good
  // status still count as saved, with result 0, but bring no reply.
  const Case cases[] = {
      {"status 500", Fault::Status500, "save:500:21:"},
      {"malformed XML", Fault::MalformedXml, "save:0:22:"},
      {"empty body", Fault::EmptyBody, "save:0:23:"},
      {"a reply", Fault::None, "save:0:24:"},
  };
  uint64_t id = 20;
  for (const auto& c : cases) {
    service_->setFault(c.fault);
    // The id is raised before use, so the cases get 21 to 24 in table order; reordering the table
    // means changing the expected strings.
    module_->SendChatMessage(textTo(++id));
    ASSERT_TRUE(pumpUntil(c.heard)) << c.name;
  }
  ASSERT_TRUE(pumpUntil("http:1004"));
  const auto events = recorder_->log.events();
  // Comparing the whole log also shows that none of the earlier cases produced a reply.
  EXPECT_EQ(events, (std::vector<std::string>{"save:500:21:", "save:0:22:", "save:0:23:", "save:0:24:", "http:1004"}));
}

TEST_F(SVMessageModulePublicAccountTest, AFailedRequestReportsResultOne) {
  // With the service stopped there is no HTTP status to report, so the result is 1. TearDown stops
  // it once more, so stop() has to bear a second call.
  service_->stop();
  module_->SendChatMessage(textTo(31));
  EXPECT_TRUE(pumpUntil("save:1:31:"));
  EXPECT_EQ(recorder_->log.countPrefix("http:"), 0u);
}

}  // namespace
