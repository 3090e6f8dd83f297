/*
 * Checks the poller that asks two servers for news, friend zone and class circle, and announces
 * the sum of both parts. Each query starts from a mark kept in the user defaults. Each answer
 * updates its own part and posts a notification with the current total, so one check normally
 * gives two announcements. The route handlers record what was asked and answer from fields the
 * tests fill in first.
 */
#include "friendzone/poll/SVFDNewMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "tests/request/RequestTestSupport.h"

namespace {

class SVFDNewMessageTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    server->addApiRoute("GET", "/friendscircle/querynewmsg", [this](backend::ApiCall& call) {
      std::lock_guard lock(mutex);
      fzSeen.push_back(call.http.queryValue("maxSeq").value_or("<none>"));
      return fzFailing ? backend::ApiReply::failure(500, "服务器出错") : backend::ApiReply::ok(fzReply);
    });
    server->addApiRoute("POST", "/v2/t/new", [this](backend::ApiCall& call) {
      std::lock_guard lock(mutex);
      czSeen.push_back(call.http.form);
      return backend::ApiReply::ok(czReply);
    });
    // Registered with the fixture as observer, which lets TearDown remove it before the fixture
    // goes away.
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVFDNewMessage::kNewItemsNotification, nullptr,
        [this](const rt::Notification& note) { heard.push_back(note.userInfo); });
  }
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    StandInTest::TearDown();
  }
  // Checks and waits for both announcements (or one when the other fails).
  void checkAndWait(std::size_t announcements) {
    // Counted from what was heard so far, so a test can check more than once.
    const std::size_t wanted = heard.size() + announcements;
    SVFDNewMessage::getInstance()->check();
    // The announcements alone would not do when one query fails: the other could arrive before the
    // failing request has reached the server. Two logged requests are therefore awaited as well.
    ASSERT_TRUE(pumpUntil([&] { return heard.size() >= wanted && server->log().size() >= 2; }));
    // Runs what is still queued, so that one announcement too many shows up in the exact count
    // below.
    rt::RunLoop::main().drain();
    EXPECT_EQ(heard.size(), wanted);
  }

  std::mutex mutex;
  std::vector<std::string> fzSeen;
  std::vector<backend::HttpFields> czSeen;
  rt::Json fzReply = rt::Json::object();
  rt::Json czReply = rt::Json::object();
  bool fzFailing = false;
  std::vector<rt::Json> heard;
};

// The friend zone reports its count, 3, as text; the class circle names a latest post with an
// author, which counts as 1. Together they make the 4 announced last.
TEST_F(SVFDNewMessageTest, AsksBothServersFromTheStoredMarksAndAnnouncesTheSum) {
  auto& defaults = rt::UserDefaults::standard();
  defaults.setInteger(SVFDNewMessage::kFriendZoneMaxSeqKey, 731);
  defaults.setString(SVFDNewMessage::kClassCircleMaxTimeKey, "1700000000001");
  fzReply = {{"existNewMsg", "3"}, {"userID", 1002}};
  czReply = {{"createDate", "1700000000500"}, {"uid", 1003}, {"avatar", "http://img/a.jpg"}};

  checkAndWait(2);
  ASSERT_EQ(fzSeen.size(), 1u);
  EXPECT_EQ(fzSeen[0], "731");
  ASSERT_EQ(czSeen.size(), 1u);
  const backend::HttpFields expected = {{"fid", "0"}, {"filter", "class"}, {"time", "1700000000001"}};
  auto form = czSeen[0];
  // Sorted because the order of the form fields does not matter.
  std::sort(form.begin(), form.end());
  EXPECT_EQ(form, expected);

  auto poller = SVFDNewMessage::getInstance();
  EXPECT_EQ(poller->fzNewMsg(), 3);
  EXPECT_EQ(poller->czNewMsg(), 1);
  EXPECT_EQ(rt::longLongValue(poller->fzlastUserId()), 1002);
  EXPECT_EQ(poller->czlastUserAvatar(), "http://img/a.jpg");
  EXPECT_EQ(heard.back(), "4") << "the last announcement carries both parts";
}

// Without a stored mark the friend zone is asked from 0, while the class circle query leaves the
// time out altogether. A creation date without a uid does not count as a new post.
TEST_F(SVFDNewMessageTest, WithoutMarksAsksFromTheStartAndNothingNewCountsZero) {
  fzReply = {{"existNewMsg", "0"}};
  czReply = {{"createDate", "1700000000500"}};  // no author: no post
  checkAndWait(2);
  ASSERT_EQ(fzSeen.size(), 1u);
  EXPECT_EQ(fzSeen[0], "0");
  ASSERT_EQ(czSeen.size(), 1u);
  for (const auto& [key, value] : czSeen[0]) EXPECT_NE(key, "time") << "no time is sent without a mark";
  auto poller = SVFDNewMessage::getInstance();
  EXPECT_EQ(poller->fzNewMsg(), 0);
  EXPECT_EQ(poller->czNewMsg(), 0);
  EXPECT_FALSE(poller->czlastUserAvatar());
  for (const auto& count : heard) EXPECT_EQ(count, "0");
}

TEST_F(SVFDNewMessageTest, AFailedQueryKeepsItsPartAndAnnouncesOnlyTheOther) {
  auto poller = SVFDNewMessage::getInstance();
  // Stands for the count of an earlier check. The failed query leaves it at 2, and the class
  // circle's 1 makes the announced total 3.
  poller->setFzNewMsg(2);
  fzFailing = true;
  czReply = {{"createDate", "1"}, {"uid", 5}};
  checkAndWait(1);
  EXPECT_EQ(poller->fzNewMsg(), 2);
  EXPECT_EQ(poller->czNewMsg(), 1);
  EXPECT_EQ(heard.back(), "3");
}

}  // namespace
