/*
 * Drives a change of avatar from the picture's bytes to the stored user row. The chain posts the
 * bytes to /uploadheadimage, sends the resulting URL to /v2/user/set_info, reads the user back
 * from /v2/user/get_info and stores that record, and then posts one notification whose object is
 * "success" or "failure". The fixture signs in, begins the session and creates that user's
 * database before a chain runs, and a recorder collects the notification while the test pumps the
 * run loop. The last test needs none of this and checks which texts selvarencrypt digests.
 */
#include "foundation/session/UserSession.h"
#include "request/user/SVUserUploadAvatar.h"

#include <gtest/gtest.h>

#include "foundation/store/SVUserDB.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/session/SVUserController.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::HttpFault;

class SVUserUploadAvatarTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    // The id exists only after signIn, and the session and the database must both be opened for
    // the same one.
    userId = std::to_string(user.userId);
    UserSession::begin(userId);
    ASSERT_TRUE(SVUserDB::sharedInstance()->createUserInfoDatabase(userId));
    recorder = std::make_unique<NotificationRecorder>(std::vector<std::string>{SVUserUploadAvatar::kNotification});
  }
  void TearDown() override {
    // The recorder goes first, so it does not outlive what the base class tears down.
    recorder.reset();
    StandInTest::TearDown();
  }
  // Runs a chain to its notification.
  NotificationRecorder::Posted upload(std::string bytes) {
    // The recorder must be empty before this call, or the pump would return at once with an older
    // notification. The drain afterwards lets a second one, if queued, arrive and fail the count.
    SVUserUploadAvatar::SObject()->UploadRequestAvatar(std::move(bytes));
    EXPECT_TRUE(pumpUntil([&] { return !recorder->posted.empty(); }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(recorder->posted.size(), 1u);
    return recorder->posted.empty() ? NotificationRecorder::Posted{} : recorder->posted.front();
  }

  std::string userId;
  std::unique_ptr<NotificationRecorder> recorder;
};

TEST_F(SVUserUploadAvatarTest, ChainStoresTheNewAvatarBeforeSuccess) {
  // The device's own fields of the row survive the record the server sends.
  auto stored = SVModelUserInfo::create();
  // The switches are set to a mix of false and true, so a row refilled with one default for all of
  // them would fail the checks below.
  stored->userId = rt::Json(userId);
  stored->shakeAlarm = false;
  stored->soundAlarm = true;
  stored->groupMsg = false;
  stored->next_time = 1700000123;
  ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(stored));
  // Filled inside the notification, because a look at the row after the chain could not tell
  // whether it was stored before or after the success was posted.
  std::optional<std::string> avatarSeenOnSuccess;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVUserUploadAvatar::kNotification, nullptr,
                                                      [&](const rt::Notification&) {
                                                        auto row = SVUserController::SObject()->returnUserInfo();
                                                        if (row && row->avatar) avatarSeenOnSuccess = rt::stringValue(*row->avatar);
                                                      });
  auto posted = upload("\x89PNG picture bytes");
  // The observer refers to a local variable, so it must be removed before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);

  EXPECT_EQ(posted.object, "success");
  EXPECT_TRUE(posted.userInfo.is_null());
  const std::string digest = rt::md5Hex(userId, true);
  auto uploads = server->log().entriesFor("/uploadheadimage");
  ASSERT_EQ(uploads.size(), 1u);
  // The body is the bare picture, with no multipart form around it.
  EXPECT_EQ(uploads[0].body, "\x89PNG picture bytes");
  auto sets = server->log().entriesFor("/v2/user/set_info");
  ASSERT_EQ(sets.size(), 1u);
  const std::string avatar = sets[0].formValue("avatar").value_or("");
  // The URL has the form base, "/headimage/", digest of the user id, "/", key, "_50x50.png".
  EXPECT_TRUE(avatar.starts_with(server->endpoints().imageBaseURL() + "/headimage/" + digest + "/")) << avatar;
  EXPECT_TRUE(avatar.ends_with("_50x50.png")) << avatar;
  EXPECT_EQ(server->log().entriesFor("/v2/user/get_info").size(), 1u);
  EXPECT_EQ(server->log().entriesFor("/v2/user/get_info")[0].queryValue("client_id"), "100018");
  // Had no row with an avatar been seen, the optional would be empty and would not equal the URL.
  EXPECT_EQ(avatarSeenOnSuccess, avatar);
  auto row = SVUserController::SObject()->returnUserInfo();
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->shakeAlarm);
  EXPECT_TRUE(row->soundAlarm);
  EXPECT_FALSE(row->groupMsg);
  EXPECT_EQ(row->next_time, 1700000123);
  // The stored avatar is served where the URL points.
  const std::string key = avatar.substr(avatar.rfind('/') + 1, avatar.size() - avatar.rfind('/') - 1 - 10);
  // The key is the part after the last slash without the ten characters of "_50x50.png": a name
  // "abc_50x50.png" has 13 characters, of which the first three, "abc", are kept.
  EXPECT_EQ(server->data().avatar(digest, key), "\x89PNG picture bytes");
}

TEST_F(SVUserUploadAvatarTest, EveryFailureEndsTheChainWithFailureAndSaysWhere) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string bytes;
    std::string step;
  };
  // The empty picture needs no fault to be refused. The get_info case must stay last, because the
  // check after the loop reads the notification it posted.
  const std::vector<Case> cases = {
      {"upload reply not JSON", [&] { server->faults().inject(HttpFault::MalformedJson, "/uploadheadimage", 1); },
       "png", "upload"},
      {"upload refused", [] {}, "", "upload"},
      {"upload connection reset", [&] { server->faults().inject(HttpFault::ResetConnection, "/uploadheadimage", 1); },
       "png", "upload"},
      {"set_info server error", [&] { server->faults().inject(HttpFault::Status500, "/v2/user/set_info", 1); }, "png",
       "set_info"},
      {"set_info without envelope",
       [&] { server->faults().inject(HttpFault::MissingEnvelope, "/v2/user/set_info", 1); }, "png", "set_info"},
      {"get_info answers ret 1", [&] { UserSession::begin("424242"); }, "png",
       "get_info"},
  };
  for (const auto& c : cases) {
    // upload waits for the recorder to fill and expects exactly one entry, so the previous case's
    // must go.
    recorder->posted.clear();
    server->faults().clear();
    UserSession::begin(userId);
    // Runs after the faults and the session are reset, as the reset would undo what it arranges.
    c.arrange();
    auto posted = upload(c.bytes);
    EXPECT_EQ(posted.object, "failure") << c.name;
    EXPECT_EQ(rt::stringValue(rt::valueForKey(posted.userInfo, "step")), c.step) << c.name;
  }
  // The read-back of an unknown user carries the server's message.
  EXPECT_EQ(rt::stringValue(rt::valueForKey(recorder->posted.front().userInfo, "msg")), "no such user");
}

TEST_F(SVUserUploadAvatarTest, EachRequestTimesOutAfterFifteenSeconds) {
  auto& clock = rt::Clock::shared();
  // Time is taken over before the chain starts, so its timeouts run on the clock that the test
  // moves.
  clock.setManual(true);
  server->faults().inject(HttpFault::Delay, "/v2/user/set_info");
  SVUserUploadAvatar::SObject()->UploadRequestAvatar("png");
  // Once set_info is logged the upload step is over, and the clock has not moved yet, so the steps
  // below count against set_info.
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor("/v2/user/set_info").empty(); }));
  rt::RunLoop::main().drain();
  // 14.5 s must not end the request, and one more second, 15.5 s in all, must; this brackets the
  // limit without resting on the exact tick.
  clock.advance(rt::seconds(14.5));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(recorder->posted.empty());
  clock.advance(rt::seconds(1));
  ASSERT_TRUE(pumpUntil([&] { return !recorder->posted.empty(); }));
  server->faults().clear();
  EXPECT_EQ(recorder->posted.front().object, "failure");
  EXPECT_EQ(rt::valueForKey(recorder->posted.front().userInfo, "step"), "set_info");
  EXPECT_EQ(rt::intValue(rt::valueForKey(recorder->posted.front().userInfo, "code")),
            static_cast<int>(net::HttpErrorKind::TimedOut));
}

TEST(SVUserUploadAvatarDigestTest, DigestsTextsOfThirteenTo4095Units) {
  struct Case {
    std::string text;
    bool digested;
  };
  // Both edges are tried from both sides, and the Chinese texts show that length is not counted in
  // bytes: each character takes three, so 12 make 36 bytes and are still too short, while 13 are
  // enough.
  const std::vector<Case> cases = {
      {std::string(12, 'a'), false},
      {std::string(13, 'a'), true},
      {std::string(4095, 'a'), true},
      {std::string(4096, 'a'), false},
      {"一二三四五六七八九十甲乙", false},  // 12 units though 36 bytes
      {"一二三四五六七八九十甲乙丙", true},
  };
  for (const auto& c : cases) {
    const std::string digest = SVUserUploadAvatar::selvarencrypt(c.text);
    if (!c.digested) {
      // A text outside the range gives an empty string and no error, so callers have to check for
      // it.
      EXPECT_EQ(digest, "") << c.text.size();
      continue;
    }
    ASSERT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    EXPECT_NE(digest, rt::md5Hex(c.text)) << "the key must change the bytes";
  }
  // The text has 15 characters, above the lower bound; a shorter one would give two empty strings
  // and prove nothing. Equal texts give equal digests, and one changed letter gives another.
  EXPECT_EQ(SVUserUploadAvatar::selvarencrypt("a password text"), SVUserUploadAvatar::selvarencrypt("a password text"));
  EXPECT_NE(SVUserUploadAvatar::selvarencrypt("a password text"), SVUserUploadAvatar::selvarencrypt("a password texu"));
}

}  // namespace
}  // namespace request_test
