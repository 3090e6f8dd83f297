#include <gtest/gtest.h>

#include "chat/store/SVCHChatDbOperation.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/store/SVUserDB.h"
#include "platform/media/SystemSound.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/app/Bundle.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/platform/media/DiskAudio.h"
#include "tests/support/TestHome.h"

namespace {

using media::SystemSound;

// The signed-in user's profile row holds the three switches the signal reads.
class NewMessageSignalTest : public ChatStoreFixture {
 protected:
  void SetUp() override {
    ChatStoreFixture::SetUp();
    ASSERT_TRUE(SVUserDB::sharedInstance()->createUserInfoDatabase(kUser));
    auto row = SVModelUserInfo::create();
    row->userId = kUser;
    ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(row));
  }
  // As the settings page stores them.
  static void setSwitches(bool shake, bool sound, bool group) {
    auto row = SVUserDB::sharedInstance()->getUserInfo();
    ASSERT_TRUE(row);
    row->shakeAlarm = shake;
    row->soundAlarm = sound;
    row->groupMsg = group;
    ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(row));
  }
  // Delivers one live message and answers what it made the phone do: "v" for
  // the vibration, "s" for the sound.
  std::string signalOf(const std::shared_ptr<SVChatMessaegModel>& message) {
    const std::size_t before = SystemSound::played().size();
    ChatPostings posts({SVCHChatDbOperation::kNewMessageNotification});
    pipeline_->insertNewMessagesWithArray(message);
    EXPECT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification)) << message->messageID();
    std::string did;
    const auto played = SystemSound::played();
    for (std::size_t i = before; i < played.size(); ++i) did += played[i] == SystemSound::kVibrate ? "v" : "s";
    return did;
  }
  static std::shared_ptr<SVTextChatMessaegModel> inKind(std::shared_ptr<SVTextChatMessaegModel> m, int32_t groupType,
                                                        int32_t groupId, uint32_t messageType = 1001) {
    m->groupType = groupType;
    m->groupID = groupId;
    m->messageType = messageType;
    return m;
  }
  std::shared_ptr<SVCHChatDbOperation> pipeline_ = SVCHChatDbOperation::sharedOperation();
};

TEST_F(NewMessageSignalTest, EachKindVibratesAndSoundsByTheSwitchesItReads) {
  struct Case {
    bool shake, sound, group;
    int32_t groupType, groupId;
    uint32_t messageType;
    const char* did;
  };
  const Case cases[] = {
      {true, true, false, 0, 0, 1001, "vs"},   // a friend: the group switch does not matter
      {false, true, false, 0, 0, 1001, "s"},
      {true, false, false, 0, 0, 1005, "v"},  // a subscription account
      {false, false, true, 0, 0, 1001, ""},
      {true, true, true, 0, 0, 1004, ""},      // service accounts are silent
      {true, true, false, 1, 500, 1001, ""},  // a group without the group switch
      {true, true, true, 1, 500, 1001, "vs"},
      {false, true, true, 4, 8101, 1001, "s"},  // a class
      {true, false, true, 2, 900, 1001, "v"},   // a discussion
      {true, true, true, 5, 0, 1008, "vs"},     // a campus notice
  };
  int n = 0;
  for (const auto& c : cases) {
    setSwitches(c.shake, c.sound, c.group);
    auto message = inKind(text("k-" + std::to_string(n++), 7, "hi"), c.groupType, c.groupId, c.messageType);
    EXPECT_EQ(signalOf(message), c.did) << "case " << n;
  }
}

TEST_F(NewMessageSignalTest, OwnMessagesInformationLinesAndRepeatsAreSilent) {
  setSwitches(true, true, true);
  auto mine = text("o-1", 42, "from my pad");
  mine->setToUserID(7);
  EXPECT_EQ(signalOf(mine), "");
  auto info = text("i-1", 7, "王妈妈加入了讨论组");
  info->contextType = -1;
  EXPECT_EQ(signalOf(info), "");
  EXPECT_EQ(signalOf(text("m-1", 7, "hello")), "vs");
  // The same message again is not stored: nothing is announced or signalled.
  const std::size_t before = SystemSound::played().size();
  pipeline_->insertNewMessagesWithArray(text("m-1", 7, "hello"));
  EXPECT_EQ(signalOf(text("m-2", 7, "next")), "vs");
  EXPECT_EQ(SystemSound::played().size(), before + 2);
}

// Offline messages signal once per user in a run, however many batches come.
TEST_F(NewMessageSignalTest, OfflineBatchesSignalOnceForTheUser) {
  setSwitches(true, true, true);
  ChatPostings posts({SVCHChatDbOperation::kLoadChatDataNotification});
  pipeline_->insertofLineMessage({text("a-1", 7, "one", 100), text("a-2", 8, "two", 200)});
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification));
  EXPECT_EQ(SystemSound::played().size(), 2U);  // one vibration, one sound
  pipeline_->insertofLineMessage({text("b-1", 7, "three", 300)});
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification, 2));
  EXPECT_EQ(SystemSound::played().size(), 2U);
  // A live message still signals.
  EXPECT_EQ(signalOf(text("c-1", 7, "live")), "vs");
}

// On a machine with a sound device the alert is the application's
// notification sound, sample for sample.
TEST_F(NewMessageSignalTest, TheSoundReachesTheDevice) {
  disk_audio::DiskAudio disk(testing_support::currentTestHome());
  setSwitches(false, true, false);
  EXPECT_EQ(signalOf(text("d-1", 7, "ding")), "s");
  ASSERT_TRUE(SystemSound::waitUntilQuiet(5000));
  const auto path = rt::Bundle::main().pathForResource("notification", "wav");
  ASSERT_TRUE(path);
  auto wav = media::WavFileSource::open(*path, 0);
  ASSERT_TRUE(wav.ok());
  const auto expected = disk_audio::fromFirstSound((*wav)->samples());
  const auto written = disk_audio::fromFirstSound(disk.written());
  ASSERT_GE(written.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
}

}  // namespace
