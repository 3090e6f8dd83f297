/*
 * Sends profile, avatar, reminder and chat-history changes through the manager and checks what
 * reached the test server and what the local stores hold afterwards. Asynchronous calls take a
 * completion from Heard, and wait turns the main run loop until it was called and the manager's
 * queued work is done; only then are the results read. Failures come from injected server faults
 * or from a trigger in the chat database, and they have to leave the stored data as it was. The
 * signed-in user's id, taken in SetUp, also names the chat database and the kept avatar.
 */
#include "me/manager/MeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chat/store/MessageData.h"
#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVDB.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "request/session/SVUserController.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using me::MeManager;
using me::MeResult;
using backend::HttpFault;

// What a completion heard.
struct Heard {
  // Counted instead of flagged, so that a completion called twice does not pass for one call.
  int calls = 0;
  bool onMain = true;
  MeResult last;
  MeManager::Completion completion() {
    // The function holds a pointer to this object, so a Heard must stay where it is and outlive
    // the call it was given to. Once one call has come off the main queue, onMain stays false.
    return [this](const MeResult& result) {
      ++calls;
      onMain = onMain && rt::mainQueue()->isCurrent();
      last = result;
    };
  }
};

// An unset field reads as empty text instead of being dereferenced.
std::string textOf(const SVField& field) { return field ? rt::stringValue(*field) : std::string(); }

class MeManagerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    me_ = UserSession::currentUserId().value_or("");
    ASSERT_FALSE(me_.empty());
    manager_ = MeManager::current();
    ASSERT_TRUE(manager_);
  }
  void TearDown() override {
    // The manager is let go before the base fixture takes its surroundings down.
    manager_.reset();
    ScreenTest::TearDown();
  }

  // The stored row with the device's own fields set as a user left them.
  void storeDeviceChoices() {
    auto row = SVUserController::SObject()->returnUserInfo();
    ASSERT_TRUE(row);
    // A first sign-in turns vibration on, so the stored false would be lost, and the loss seen, if
    // a profile refresh rebuilt the row from its starting values.
    row->shakeAlarm = false;
    row->soundAlarm = true;
    row->groupMsg = false;
    row->next_time = 1700000123;
    ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(row));
  }
  void expectDeviceChoicesKept() {
    auto row = SVUserController::SObject()->returnUserInfo();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->shakeAlarm);
    EXPECT_TRUE(row->soundAlarm);
    EXPECT_FALSE(row->groupMsg);
    EXPECT_EQ(row->next_time, 1700000123);
  }
  // The completion is due on the main queue, so nothing arrives unless this thread turns the loop;
  // five seconds is the limit. Finishing the queued work and draining once more gives an unwanted
  // second call the chance to show up before the test counts the calls.
  bool wait(const Heard& heard) {
    const bool came = rt::RunLoop::main().runUntil([&] { return heard.calls > 0; }, std::chrono::seconds(5));
    manager_->waitForQueuedWork();
    rt::RunLoop::main().drain();
    return came;
  }

  // A conversation with one message, through the chat store.
  static std::shared_ptr<SessionHistory> conversationWithMessage(int32_t peer) {
    auto row = std::make_shared<SessionHistory>();
    row->userId = peer;
    row->sessionType = 0;
    row->msgContent = "hello";
    (void)row->toInsertSql();
    // The insert fills in autoID, and the message below needs it as its sessionID; zero would mean
    // that no row was stored.
    EXPECT_NE(row->autoID, 0);
    MessageData message;
    message.sessionID = row->autoID;
    message.userId = peer;
    message.msgType = 1;
    message.msgID = "m-" + std::to_string(peer);
    message.msgContent = "hello";
    message.creatTime = 1700000000;
    EXPECT_NE(message.addMessageData(), 0);
    return row;
  }
  std::filesystem::path chatFile() const { return SVDB::storeFolder(me_) / ("chat_" + me_ + ".sqlite"); }
  // Reads the first column of the first row over a connection of its own, so the answer is what
  // the file holds and not what the chat store has in memory. Every failure gives -1, which cannot
  // be mistaken for a count.
  int scalar(const std::string& sql) const {
    SQLiteConnection db(chatFile());
    if (!db.open()) return -1;
    auto rows = db.executeQuery(sql);
    if (!rows || !rows->next()) return -1;
    return rows->intForColumn(rows->columnNameForIndex(0));
  }
  // Each conversation has its messages in a table of its own, so two conversations with a message
  // each give 2.
  int messageTables() const {
    return scalar("select count(*) from sqlite_master where type='table' and name like 't_message_data_%'");
  }

  std::string me_;
  std::shared_ptr<MeManager> manager_;
};

TEST_F(MeManagerTest, AChangeGoesOutAsSetInfoAndComesBackIntoTheRowWithTheDeviceChoicesKept) {
  storeDeviceChoices();
  Heard heard;
  manager_->changeProfile(rt::Json{{"userName", "王大明"}}, heard.completion());
  ASSERT_TRUE(wait(heard));
  ASSERT_EQ(heard.calls, 1);
  EXPECT_TRUE(heard.onMain);
  ASSERT_TRUE(heard.last.ok) << heard.last.error;

  auto sets = server->log().entriesFor("/v2/user/set_info");
  // The change must go out exactly once. The number of profile reads is left open, and only the
  // last one is looked at.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].formValue("userName"), "王大明");
  auto reads = server->log().entriesFor("/v2/user/get_info_base");
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.back().queryValue("userId"), me_);

  auto row = SVUserController::SObject()->returnUserInfo();
  ASSERT_TRUE(row);
  // The name is sent as userName, is held in the profile row as realName, and is userName again in
  // the account record, so all three places are checked.
  EXPECT_EQ(textOf(row->realName), "王大明");
  EXPECT_EQ(textOf(heard.last.profile->realName), "王大明");
  expectDeviceChoicesKept();
  EXPECT_EQ(textOf(SVUserController::SObject()->returnSelectUser()->userName), "王大明")
      << "the kept account record takes the new name";
}

TEST_F(MeManagerTest, ARefusedOrUnreadChangeLeavesTheRowAndSaysWhatToShow) {
  struct Case {
    const char* name;
    const char* path;
    std::string shown;
  };
  // A refused change brings a text to show. When the server took the change but the read-back
  // fails, the text is empty and only the ok flag tells of the failure. The row keeps the old
  // introduction in both cases, so it cannot have been filled from the request itself.
  const std::vector<Case> cases{
      {"set-info refused", "/v2/user/set_info", MeManager::kChangeFailed},
      {"read-back failed", "/v2/user/get_info_base", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->faults().inject(HttpFault::Status500, c.path, 1);
    Heard heard;
    manager_->changeProfile(rt::Json{{"introduce", "新签名"}}, heard.completion());
    ASSERT_TRUE(wait(heard));
    EXPECT_EQ(heard.calls, 1);
    EXPECT_FALSE(heard.last.ok);
    EXPECT_EQ(heard.last.error, c.shown);
    EXPECT_NE(textOf(SVUserController::SObject()->returnUserInfo()->myselfIntroduce), "新签名");
    // A fault left over from this case would otherwise be able to hit the next one.
    server->faults().clear();
    // The server took the change in the second case: reset it for the next.
    server->data().updateProfile(std::stoll(me_), rt::Json{{"myselfIntroduce", ""}});
  }
}

TEST_F(MeManagerTest, ANewAvatarIsReducedKeptUploadedAndReadBackWithTheDeviceChoicesKept) {
  storeDeviceChoices();
  // A picture of 640 by 640 comes down to 50 by 50, while one of 200 by 150 keeps its size, so not
  // every picture is reduced.
  EXPECT_EQ(MeManager::avatarPicture(ui::Image::imageWithColor(ui::Color::red(), {640, 640}))->size(), (ui::Size{50, 50}));
  EXPECT_EQ(MeManager::avatarPicture(ui::Image::imageWithColor(ui::Color::red(), {200, 150}))->size(), (ui::Size{200, 150}));

  Heard heard;
  manager_->changeAvatar(ui::Image::imageWithColor(ui::Color::blue(), {640, 640}), heard.completion());
  ASSERT_TRUE(wait(heard));
  ASSERT_TRUE(heard.last.ok) << heard.last.error;
  EXPECT_EQ(server->log().entriesFor("/uploadheadimage").size(), 1u);
  const std::string avatar = textOf(SVUserController::SObject()->returnUserInfo()->avatar);
  // The size in the name is that of the reduced picture, not of the 640 by 640 one handed in.
  EXPECT_TRUE(avatar.ends_with("_50x50.png")) << avatar;
  expectDeviceChoicesKept();
  // The device keeps a copy under the user's id, and that copy has the reduced size too.
  const auto kept = *SVUserController::SObject()->userImagesDic() + "/" + me_ + "Avatar.jpg";
  auto copy = ui::Image::imageWithContentsOfFile(kept);
  ASSERT_TRUE(copy.ok()) << kept;
  EXPECT_EQ(copy.value()->size(), (ui::Size{50, 50}));

  // The second upload fails after a first one that worked, so there is an earlier avatar in the
  // row that must survive.
  server->faults().inject(HttpFault::Status500, "/uploadheadimage", 1);
  Heard failed;
  manager_->changeAvatar(ui::Image::imageWithColor(ui::Color::green(), {100, 100}), failed.completion());
  ASSERT_TRUE(wait(failed));
  EXPECT_FALSE(failed.last.ok);
  EXPECT_EQ(failed.last.error, MeManager::kAvatarFailed);
  EXPECT_EQ(textOf(SVUserController::SObject()->returnUserInfo()->avatar), avatar);
}

TEST_F(MeManagerTest, TheReminderSwitchesAreTheRowsFlagsAndOffWithoutARow) {
  EXPECT_TRUE(manager_->vibrationOn()) << "a first sign-in turns reminders on";
  EXPECT_TRUE(manager_->soundOn());
  // The setter stores before it returns, so the row can be read at once without turning the run
  // loop.
  manager_->setVibrationOn(false);
  EXPECT_FALSE(manager_->vibrationOn());
  EXPECT_TRUE(manager_->soundOn()) << "one switch changes one flag";
  EXPECT_FALSE(SVUserController::SObject()->returnUserInfo()->shakeAlarm);

  // Without a row both getters answer false, although a fresh row would say true, and the setter
  // must not create a row just to hold its flag.
  ASSERT_TRUE(SVUserDB::sharedInstance()->deleteUserInfoTable());
  EXPECT_FALSE(manager_->vibrationOn());
  EXPECT_FALSE(manager_->soundOn());
  manager_->setSoundOn(true);
  EXPECT_FALSE(SVUserController::SObject()->returnUserInfo()) << "no row, nothing stored";
}

TEST_F(MeManagerTest, ClearingTheHistoryDropsEveryMessageTableAndTellsTheRecentList) {
  conversationWithMessage(801);
  auto hidden = conversationWithMessage(802);
  // Hiding takes the conversation out of the view but keeps its table, so the count is still two.
  // A clear that walked only the visible conversations would leave that table behind.
  ASSERT_TRUE(hidden->hiddenInView());
  ASSERT_EQ(messageTables(), 2);

  // Listening has to start before the clear, or the posting would be missed.
  ChatPostings postings({MeManager::kConversationsChanged});
  Heard heard;
  manager_->clearAllChatHistory(heard.completion());
  ASSERT_TRUE(wait(heard));
  EXPECT_TRUE(heard.last.ok);
  EXPECT_TRUE(heard.onMain);
  EXPECT_EQ(messageTables(), 0) << "hidden conversations' tables too";
  EXPECT_EQ(scalar("select count(*) from t_session_history"), 0);
  // One posting covers the whole clear, however many conversations went.
  EXPECT_EQ(postings.heard(MeManager::kConversationsChanged).size(), 1u);
}

TEST_F(MeManagerTest, AFailedClearKeepsEveryMessageAndSaysSo) {
  conversationWithMessage(811);
  conversationWithMessage(812);
  {
    // The store's last step fails: nothing of the clear may stay done.
    SQLiteConnection db(chatFile());
    // The trigger fires per deleted row, so it needs the two conversations stored above. SQLite
    // brings dropped tables back on a rollback, which is how both message tables can still be
    // there after the failure. The block closes this connection before the manager starts the
    // clear.
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate(
        "create trigger keep_sessions before delete on t_session_history begin select raise(abort, 'kept'); end"));
  }
  ChatPostings postings({MeManager::kConversationsChanged});
  Heard heard;
  manager_->clearAllChatHistory(heard.completion());
  ASSERT_TRUE(wait(heard));
  EXPECT_FALSE(heard.last.ok);
  EXPECT_EQ(heard.last.error, MeManager::kClearFailed);
  EXPECT_EQ(messageTables(), 2);
  EXPECT_EQ(scalar("select count(*) from t_session_history"), 2);
  EXPECT_TRUE(postings.heard(MeManager::kConversationsChanged).empty());
}

TEST_F(MeManagerTest, LoggingOutRaisesTheAppEventThroughTheShell) {
  // This check has to precede the installing of the hooks, because logout is static and finds them
  // without a manager object.
  EXPECT_FALSE(MeManager::logout()) << "no shell installed, nobody hears it";
  std::vector<std::string> raised;
  MeManager::installShellHooks({[&](const std::string& event) { raised.push_back(event); }});
  EXPECT_TRUE(MeManager::logout());
  EXPECT_EQ(raised, std::vector<std::string>{"USER_LOGOUT"});
}

}  // namespace
