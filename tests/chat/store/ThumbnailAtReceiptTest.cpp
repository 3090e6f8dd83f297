#include <gtest/gtest.h>

#include "chat/store/SVCHChatDbOperation.h"
#include "im/center/SVChatMessageCenter.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

// Records the downloads the message centre reports, on the main queue.
struct DownloadLog : SVChatMessageCenterDelegate {
  void fileDownSuccessed(const Model& model) override { asked.push_back(model); }
  void fileDownError(const Model& model, int32_t /*errorCode*/) override { asked.push_back(model); }
  std::vector<Model> asked;
};

using ThumbnailAtReceiptTest = ChatStoreFixture;

// A received picture on the file service asks for its thumbnail when it is
// stored, so the conversation shows it without a tap; a picture on a web
// host, a repeat and other kinds ask for nothing.
TEST_F(ThumbnailAtReceiptTest, AStoredPictureAsksForItsThumbnailOnce) {
  auto log = std::make_shared<DownloadLog>();
  SVChatMessageCenter::sharedInstance()->addDelegate(log, rt::mainQueue());
  auto picture = [](const std::string& id, const std::string& url) {
    auto m = SVMediaChatMessageModel::create(1);
    m->setMessageID(id);
    m->fromUserID = 7;
    m->groupType = 1;
    m->groupID = 500;
    m->setToUserID(500);
    m->mediaURL = url;
    m->setCreateTime(1700000000);
    return m;
  };
  auto pipeline = SVCHChatDbOperation::sharedOperation();
  ChatPostings posts({SVCHChatDbOperation::kNewMessageNotification});
  auto onFileService = picture("p-1", "127.0.0.1:9|a/b/c.jpg");
  pipeline->insertNewMessagesWithArray(onFileService);
  pipeline->insertNewMessagesWithArray(picture("p-2", "http://host/p/q.jpg"));
  pipeline->insertNewMessagesWithArray(text("t-1", 7, "text"));
  pipeline->insertNewMessagesWithArray(picture("p-1", "127.0.0.1:9|a/b/c.jpg"));  // a repeat
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification, 3));
  ASSERT_TRUE(pipeline->waitUntilIdle(std::chrono::seconds(5)));
  ASSERT_TRUE(eventually([&] { return !log->asked.empty(); }));
  rt::RunLoop::main().drain();
  ASSERT_EQ(log->asked.size(), 1U);
  EXPECT_EQ(log->asked[0], onFileService);
  // The thumbnail goes to the signed-in user's media folder.
  EXPECT_EQ(log->asked[0]->toUserID(), 42);
}

}  // namespace
