/*
 * Checks that contact requests map to the right endpoints, first in the endpoint table alone and
 * then through a real send. The table test needs no server: it looks endpoints up by request and
 * by number and compares path, method and reply. The send test signs in, sends one request through
 * the controller, and waits for the delegate to record the answer. It then compares both ends, the
 * call the server logged and the answer the delegate received.
 */
#include "relations/contact/ContactRequest.h"

#include <gtest/gtest.h>

#include "relations/contact/SVURContactDatasController.h"
#include "relations/contact/SVURContactRequestHandle.h"
#include "request/core/AnswerClass.h"
#include "tests/request/RequestTestSupport.h"

namespace {

using Method = ContactEndpoint::Method;

TEST(ContactRequestTest, EachRequestNamesItsPathMethodAndReplyType) {
  struct Case {
    ContactRequest request;
    std::int32_t type;
    const char* path;
    Method method;
    AnswerClass::Kind reply;
    const char* replyName;
  };
  // The rows cover each of the three reply kinds twice, over both GET and POST and both the /v2
  // and /v3 path prefixes.
  const Case cases[] = {
      {ContactRequest::kVerifyPassword, 1, "/v2/user/verify_pwd", Method::kPost, AnswerClass::Kind::Dictionary,
       "NSDictionary"},
      {ContactRequest::kCreateGroup, 14, "/v2/groups/create", Method::kPost, AnswerClass::Kind::Model,
       "SVModelGroupInfo"},
      {ContactRequest::kMyFriends, 31, "/v2/friends/get_my_friends", Method::kGet, AnswerClass::Kind::Models,
       "SVFriendModels"},
      {ContactRequest::kAccountMenu, 45, "/v2/publicnum/menu/get", Method::kGet, AnswerClass::Kind::Dictionary,
       "NSDictionary"},
      {ContactRequest::kDiscussionMembers, 48, "/v2/discu/get_members", Method::kGet, AnswerClass::Kind::Models,
       "SVDiscussionMembers"},
      {ContactRequest::kRefuseNotice, 54, "/v3/notice/refuse", Method::kGet, AnswerClass::Kind::Model, "SVModel"},
  };
  for (const auto& c : cases) {
    const ContactEndpoint& endpoint = endpointOf(c.request);
    SCOPED_TRACE(c.path);
    EXPECT_EQ(endpoint.type(), c.type);
    // Wrapping the path in std::string makes this a comparison of text; two plain char pointers
    // would be compared by address.
    EXPECT_EQ(std::string(endpoint.path), c.path);
    EXPECT_EQ(SVURContactRequestHandle::pathForType(c.type), c.path) << "the handle takes the endpoint's path";
    EXPECT_EQ(endpoint.method, c.method);
    EXPECT_EQ(endpoint.reply().kind(), c.reply);
    EXPECT_EQ(endpoint.reply().name(), c.replyName);
  }
  // Request numbers must run from 0 to 54 without a gap, and each endpoint must report the number
  // it was found under. A request added at the end moves the limits here and below. ASSERT_NE
  // stops the test before a null endpoint is dereferenced.
  for (std::int32_t type = 0; type <= 54; ++type) {
    ASSERT_NE(endpointOfType(type), nullptr) << type;
    EXPECT_EQ(endpointOfType(type)->type(), type);
  }
  EXPECT_EQ(endpointOfType(55), nullptr);
  EXPECT_EQ(endpointOfType(-1), nullptr);
  EXPECT_EQ(SVURContactRequestHandle::pathForType(55), std::nullopt);
}

class ContactRequestSendTest : public request_test::StandInTest {};

// A typed request goes out with its endpoint's method and path, and its reply
// comes back as the endpoint's type under the request's number.
TEST_F(ContactRequestSendTest, ATypedRequestTakesItsEndpoint) {
  signIn();
  auto controller = SVURContactDatasController::create();
  auto delegate = std::make_shared<request_test::RecordingRequestDelegate>();
  // The controller is given only a weak pointer, so the local shared_ptr has to live until the
  // answer has been recorded.
  controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));
  ASSERT_TRUE(controller->send(ContactRequest::kVerifyPassword, rt::Json{{"pwd", "secret1"}}, "mine"));
  ASSERT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); }));
  const auto calls = server->log().entries();
  ASSERT_FALSE(calls.empty());
  // The first log entry is the one checked, so nothing sent earlier in the test may appear in the
  // log.
  EXPECT_EQ(calls[0].method, "POST");
  EXPECT_EQ(calls[0].path, "/v2/user/verify_pwd");
  const auto& answer = delegate->answers.front();
  ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "no error");
  ASSERT_TRUE(answer.request);
  EXPECT_EQ(answer.request->type(), SVURContactRequestHandle::kVerifyPassword);
  EXPECT_EQ(answer.userInfo, "mine");
  EXPECT_EQ(answer.result.dictionary()["ret"], 0);
}

}  // namespace
