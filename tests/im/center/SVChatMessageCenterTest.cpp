#include "im/center/SVChatMessageCenter.h"

#include <gtest/gtest.h>

#include "im/message/SVChatMessageCoder.h"
#include "im/module/message/SVMessageModule.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/center/ChatCenterTestSupport.h"

namespace {

using wire::CommandId;

class SVChatMessageCenterTest : public ChatCenterFixture {
 protected:
  size_t stored() const { return backend_->directory().messages().size(); }
  bool storeReceived(CommandId command, size_t count = 1) {
    return backend_->messageStoreServer().waitUntil([&](const std::vector<backend::ImReceivedFrame>& frames) {
      return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const auto& f) {
               return f.command == wire::value(command);
             })) >= count;
    });
  }
};

TEST_F(SVChatMessageCenterTest, ATextMessageIsSavedAndReportedWithTheServersId) {
  center_->sendChatMessage(text(7, 99));
  ASSERT_TRUE(pumpUntil("sent:7:msg-1"));
  ASSERT_EQ(stored(), 1u);
  const auto message = backend_->directory().messages().front();
  EXPECT_EQ(message.acceptors, std::vector<uint32_t>{99});
  EXPECT_EQ(message.senderUserId, kUserID);
  auto content = SVChatMessageCoder::decode(message.content);
  ASSERT_TRUE(content.ok());
  EXPECT_EQ(std::dynamic_pointer_cast<SVTextChatMessaegModel>(*content)->content, "hello");
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

TEST_F(SVChatMessageCenterTest, SendsInQuickSuccessionAreAllSaved) {
  for (uint64_t id = 1; id <= 5; ++id) center_->sendChatMessage(text(id, 99));
  for (uint64_t id = 1; id <= 5; ++id) EXPECT_TRUE(pumpUntil("sent:" + std::to_string(id) + ":msg-" + std::to_string(id)));
  EXPECT_EQ(stored(), 5u);
}

TEST_F(SVChatMessageCenterTest, KindsWithoutASendRoadFailAtOnce) {
  auto articles = SVArticlesChatMessageModel::create(5);
  articles->uniqueID = 11;
  center_->sendChatMessage(articles);
  auto music = SVMusicInfoChatMessageModel::create();
  music->uniqueID = 12;
  center_->sendChatMessage(music);
  EXPECT_TRUE(pumpUntil("failed:11:" + std::to_string(SVChatMessageCenter::kErrorNoSendRoad)));
  EXPECT_TRUE(pumpUntil("failed:12:" + std::to_string(SVChatMessageCenter::kErrorNoSendRoad)));
  EXPECT_EQ(backend_->messageStoreServer().acceptedCount(), 0u);
}

TEST_F(SVChatMessageCenterTest, NoAcknowledgementTimesOutOnceAfterThirtySeconds) {
  rt::Clock::shared().setManual(true);
  backend_->messageStoreServer().setFaults({.cutAtCommand = wire::value(CommandId::SaveMessage)});
  center_->sendChatMessage(text(3, 99));
  ASSERT_TRUE(storeReceived(CommandId::SaveMessage));
  rt::Clock::shared().advance(rt::seconds(29));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->log.count("timeout:3"), 0u);
  rt::Clock::shared().advance(rt::seconds(1));
  ASSERT_TRUE(pumpUntil("timeout:3"));
  rt::Clock::shared().advance(rt::seconds(60));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->log.count("timeout:3"), 1u);
  EXPECT_EQ(stored(), 0u);  // cut before saving: never reported as sent
  EXPECT_EQ(recorder_->log.count("sent:3:msg-1"), 0u);
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

TEST_F(SVChatMessageCenterTest, ALateAcknowledgementStillReportsTheSavedMessageWithinTheWindow) {
  rt::Clock::shared().setManual(true);
  // The store saves but stays silent; its answer is handed to the centre by
  // hand below, as the module would hand it over when it finally arrived.
  backend_->messageStoreServer().on(CommandId::SaveMessage, [](backend::ImRequest&) {});
  struct Case {
    uint64_t id;
    double lateBy;
    std::string heard;
  };
  const Case cases[] = {{4, 10, "sent:4:late-4"}, {5, 599, "sent:5:late-5"}, {6, 601, "sent:nil"}};
  for (const auto& c : cases) {
    center_->sendChatMessage(text(c.id, 99));
    rt::Clock::shared().advance(rt::seconds(30));
    ASSERT_TRUE(pumpUntil("timeout:" + std::to_string(c.id)));
    rt::Clock::shared().advance(rt::seconds(c.lateBy));
    center_->responeSaveMessage(0, c.id, "late-" + std::to_string(c.id), 1000);
    EXPECT_TRUE(pumpUntil(c.heard)) << c.id;
  }
  // A refused save that comes late is a failure of that message, not of nobody.
  center_->sendChatMessage(text(7, 99));
  rt::Clock::shared().advance(rt::seconds(31));
  ASSERT_TRUE(pumpUntil("timeout:7"));
  center_->responeSaveMessage(9, 7, "", 0);
  EXPECT_TRUE(pumpUntil("failed:7:9"));
}

TEST_F(SVChatMessageCenterTest, ARefusedSaveIsReportedWithTheResult) {
  backend_->messageStoreServer().on(CommandId::SaveMessage, [](backend::ImRequest& r) {
    wire::saveMessageAck ack;
    ack.set_dwresult(17);
    ack.set_ddwid64(r.decode<wire::saveMessageReq>()->ddwid64());
    r.reply(CommandId::SaveMessageAck, ack);
  });
  center_->sendChatMessage(text(6, 99));
  EXPECT_TRUE(pumpUntil("failed:6:17"));
}

TEST_F(SVChatMessageCenterTest, FileKindsWithoutAFileTransferFail) {
  auto picture = SVMediaChatMessageModel::create(1);
  picture->uniqueID = 8;
  center_->sendChatMessage(picture);
  EXPECT_TRUE(pumpUntil("failed:8:" + std::to_string(SVChatMessageCenter::kErrorNoFileTransfer)));
  EXPECT_TRUE(center_->chatMessageQueue()->queue().empty());
}

TEST_F(SVChatMessageCenterTest, OfflineLoopFetchesAndMarksEveryPageThenTheGroups) {
  auto& directory = backend_->directory();
  for (int i = 0; i < 12; ++i) {
    auto m = text(100 + i, kUserID, "offline " + std::to_string(i));
    backend::ImStoredMessage stored;
    stored.senderUserId = 99;
    stored.acceptors = {kUserID};
    stored.messageType = 1001;
    stored.content = *SVChatMessageCoder::encode(*m);
    directory.saveMessage(stored);
  }
  backend::ImStoredMessage group;
  group.senderUserId = 99;
  group.groupId = 5;
  group.groupType = 1;
  group.messageType = 1001;
  group.content = *SVChatMessageCoder::encode(*text(200, 0));
  directory.saveMessage(group);
  backend::ImStoredMessage notice;
  notice.senderUserId = 99;
  notice.acceptors = {kUserID};
  notice.messageType = 1003;
  notice.content = "[]";
  const std::string noticeID = directory.saveMessage(notice);

  center_->requestQueryMessage();
  ASSERT_TRUE(pumpUntil("page:5005:10:13"));
  ASSERT_TRUE(pumpUntil("notice:" + noticeID));
  ASSERT_TRUE(pumpUntil("page:5005:2:3"));
  ASSERT_TRUE(pumpUntil("page:5005:0:0"));
  ASSERT_TRUE(pumpUntil("page:5007:1:1"));
  ASSERT_TRUE(pumpUntil("page:5007:0:0"));
  for (const auto& m : directory.messages()) EXPECT_TRUE(m.read) << m.messageID;
}

TEST_F(SVChatMessageCenterTest, DownloadReferencesMustNameAFileBelowTheMediaFolder) {
  struct Case {
    std::string reference;
  };
  const Case cases[] = {{"no-separators"}, {"host:80"}, {"host|a/b/c"}, {"host:80|/etc/passwd"}, {"host:80|a/../../x"}};
  uint64_t id = 300;
  for (const auto& c : cases) {
    auto picture = SVMediaChatMessageModel::create(1);
    picture->uniqueID = ++id;
    picture->mediaURL = c.reference;
    center_->fileDown(picture);
    EXPECT_TRUE(pumpUntil("downError:" + std::to_string(id) + ":1")) << c.reference;
  }
}

}  // namespace
