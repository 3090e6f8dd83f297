#include "chat/media/SVChatMediaDownloadHelper.h"

#include <gtest/gtest.h>

#include "foundation/model/SVModels.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

class SVChatMediaDownloadHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = SVChatMediaDownloadHelper::shareSVChatVideoDownload();
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVChatMediaDownloadHelper::kProcessNotification, nullptr,
        [this](const rt::Notification& n) { relayed_.push_back(n); });
  }
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }

  // A message whose partial package lies at Documents/mediaCache/7/<name>.
  std::shared_ptr<MessageData> downloading(int32_t autoID, const std::string& name) {
    auto message = std::make_shared<MessageData>();
    message->autoID = autoID;
    message->mediaPath = "mediaCache/7/" + name;
    const auto file = fileOf(*message);
    EXPECT_TRUE(rt::Files::createDirectories(file.parent_path()).ok());
    EXPECT_TRUE(rt::Files::createFile(file, "partial").ok());
    registry_->registerDownload(message);
    return message;
  }
  static std::filesystem::path fileOf(const MessageData& message) {
    return rt::Home::shared().documents() / message.mediaPath;
  }
  static void post(const char* name, rt::Json userInfo, std::shared_ptr<rt::Object> object = nullptr) {
    rt::NotificationCenter::defaultCenter().postNotificationName(name, std::move(object), std::move(userInfo));
  }

  std::shared_ptr<SVChatMediaDownloadHelper> registry_;
  std::vector<rt::Notification> relayed_;
};

TEST_F(SVChatMediaDownloadHelperTest, ProgressIsRelayedForARegisteredMessageOnly) {
  auto message = downloading(12, "a.svpk");
  EXPECT_EQ(SVChatMediaDownloadHelper::shareSVChatVideoDownload(), registry_);
  EXPECT_EQ(registry_->downLoadDictionary().at("12"), message);

  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "12"}}, SVBoxedValue::create(0.5));
  // No entry under the text, and an entry under the text of another autoID.
  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "13"}}, SVBoxedValue::create(0.6));
  auto stray = std::make_shared<MessageData>();
  stray->autoID = 99;
  registry_->registerDownload(stray);
  stray->autoID = 98;  // the row was renumbered while its download ran
  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "99"}}, SVBoxedValue::create(0.7));
  ASSERT_EQ(relayed_.size(), 1u);
  EXPECT_EQ(relayed_[0].object, message);
  EXPECT_EQ(relayed_[0].userInfo, (rt::Json{{"process", 0.5}, {"autoId", "12"}}));
}

// Which endings delete the partial file and which drop the entry.
TEST_F(SVChatMediaDownloadHelperTest, EndingsDeleteTheFileAndDropTheEntryByTheirCode) {
  struct Case {
    const char* notification;
    int errorCode;
    bool fileDeleted;
    bool entryDropped;
  };
  const Case cases[] = {
      {SVChatMediaDownloadHelper::kDownloadErrorNotification, -1, true, true},
      {SVChatMediaDownloadHelper::kDownloadErrorNotification, 2, true, true},
      {SVChatMediaDownloadHelper::kDownloadErrorNotification, 3, true, true},
      {SVChatMediaDownloadHelper::kDownloadErrorNotification, 1, false, true},
      {SVChatMediaDownloadHelper::kErrorNotification, -1, true, true},
      {SVChatMediaDownloadHelper::kErrorNotification, 3, true, true},
      {SVChatMediaDownloadHelper::kErrorNotification, 2, false, false},
      {SVChatMediaDownloadHelper::kSuccessNotification, 0, false, true},
  };
  int32_t autoID = 100;
  for (const Case& c : cases) {
    ++autoID;
    auto message = downloading(autoID, "p" + std::to_string(autoID));
    post(c.notification, {{"autoId", std::to_string(autoID)}, {"errorCode", c.errorCode}});
    const std::string what = std::string(c.notification) + " " + std::to_string(c.errorCode);
    EXPECT_EQ(!rt::Files::exists(fileOf(*message)), c.fileDeleted) << what;
    EXPECT_EQ(registry_->entryFor(autoID) == nullptr, c.entryDropped) << what;
  }
}

TEST_F(SVChatMediaDownloadHelperTest, APathOutsideTheDocumentsIsNeverDeleted) {
  const auto outside = rt::Home::shared().documents().parent_path() / "keep.txt";
  ASSERT_TRUE(rt::Files::createFile(outside, "keep").ok());
  auto message = std::make_shared<MessageData>();
  message->autoID = 5;
  message->mediaPath = "../keep.txt";
  registry_->registerDownload(message);
  post(SVChatMediaDownloadHelper::kDownloadErrorNotification, {{"autoId", "5"}, {"errorCode", -1}});
  EXPECT_TRUE(rt::Files::exists(outside));
  EXPECT_EQ(registry_->entryFor(5), nullptr);
}

}  // namespace
