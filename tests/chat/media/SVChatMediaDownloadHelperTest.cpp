/*
 * Checks the registry that follows running media downloads and reacts to their notifications. A
 * message is registered under its autoID; progress notifications are relayed with that message
 * attached, and ending notifications drop the entry, delete the partial file, do both or do
 * neither, depending on kind and code. The first tests post the notifications by hand and see the
 * effect as soon as the post returns. The last one goes through the message centre with a fake
 * file transfer, where results arrive on another queue and must be waited for. The registry is a
 * shared object, so entries can outlive a test.
 */
#include "chat/media/SVChatMediaDownloadHelper.h"

#include <gtest/gtest.h>

#include <mutex>

#include "foundation/model/SVModels.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Collects what the registry relays and offers helpers to set up a download and post its
// notifications. Tests use different autoIDs because they share one registry.
class SVChatMediaDownloadHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = SVChatMediaDownloadHelper::shareSVChatVideoDownload();
    // A null object means no filter on the sender, so progress relayed for a wrong message would
    // be recorded too.
    rt::NotificationCenter::defaultCenter().addObserver(
        this, SVChatMediaDownloadHelper::kProcessNotification, nullptr,
        [this](const rt::Notification& n) { relayed_.push_back(n); });
  }
  // The notification centre outlives the fixture and the observer captures this, so it has to be
  // removed before the fixture is destroyed.
  void TearDown() override { rt::NotificationCenter::defaultCenter().removeObserver(this); }

  // A message whose partial package lies at Documents/mediaCache/7/<name>.
  std::shared_ptr<MessageData> downloading(int32_t autoID, const std::string& name) {
    auto message = std::make_shared<MessageData>();
    message->autoID = autoID;
    message->mediaPath = "mediaCache/7/" + name;
    const auto file = fileOf(*message);
    EXPECT_TRUE(rt::Files::createDirectories(file.parent_path()).ok());
    // The file exists before the message is registered, so a later check that it is gone proves a
    // deletion and not a file that never was.
    EXPECT_TRUE(rt::Files::createFile(file, "partial").ok());
    registry_->registerDownload(message);
    return message;
  }
  // mediaPath is relative to the documents folder; joining it here gives the tests the same place
  // the registry is expected to act on.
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
  // The dictionary is keyed by the decimal text of the autoID, the same form in which
  // notifications carry "autoId".
  EXPECT_EQ(registry_->downLoadDictionary().at("12"), message);

  // Progress travels as the boxed object of the notification, not in its userInfo; the relay turns
  // this round and puts the number under "process" and the message in the object.
  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "12"}}, SVBoxedValue::create(0.5));
  // No entry under the text, and an entry under the text of another autoID.
  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "13"}}, SVBoxedValue::create(0.6));
  auto stray = std::make_shared<MessageData>();
  stray->autoID = 99;
  // The entry is filed under "99" and keeps that key when the message's own autoID changes on the
  // next line.
  registry_->registerDownload(stray);
  stray->autoID = 98;  // the row was renumbered while its download ran
  // The lookup of "99" succeeds but finds a message that now says 98, so the progress is dropped
  // instead of being shown on the wrong row.
  post(SVChatMediaDownloadHelper::kProgressNotification, {{"autoId", "99"}}, SVBoxedValue::create(0.7));
  // Of the three posts just the first, for "12", comes through.
  ASSERT_EQ(relayed_.size(), 1u);
  EXPECT_EQ(relayed_[0].object, message);
  EXPECT_EQ(relayed_[0].userInfo, (rt::Json{{"process", 0.5}, {"autoId", "12"}}));
}

// Which endings delete the partial file and which drop the entry.
TEST_F(SVChatMediaDownloadHelperTest, EndingsDeleteTheFileAndDropTheEntryByTheirCode) {
  // One ending and its effect. File and entry are separate columns because one can go while the
  // other stays.
  struct Case {
    const char* notification;
    int errorCode;
    bool fileDeleted;
    bool entryDropped;
  };
  // The same code means different things in the two notifications: 2 deletes file and entry as a
  // download error, but leaves both alone as a plain error. Code 1 drops the entry yet keeps the
  // partial file, and success keeps the file because it is then the finished download.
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
    // A fresh id for each row keeps the cases apart; the row that leaves its entry in the registry
    // can't affect the next one.
    ++autoID;
    auto message = downloading(autoID, "p" + std::to_string(autoID));
    post(c.notification, {{"autoId", std::to_string(autoID)}, {"errorCode", c.errorCode}});
    const std::string what = std::string(c.notification) + " " + std::to_string(c.errorCode);
    EXPECT_EQ(!rt::Files::exists(fileOf(*message)), c.fileDeleted) << what;
    EXPECT_EQ(registry_->entryFor(autoID) == nullptr, c.entryDropped) << what;
  }
}

TEST_F(SVChatMediaDownloadHelperTest, APathOutsideTheDocumentsIsNeverDeleted) {
  // The file lies beside the documents folder, so "../keep.txt" joined to that folder reaches it.
  const auto outside = rt::Home::shared().documents().parent_path() / "keep.txt";
  ASSERT_TRUE(rt::Files::createFile(outside, "keep").ok());
  auto message = std::make_shared<MessageData>();
  message->autoID = 5;
  message->mediaPath = "../keep.txt";
  registry_->registerDownload(message);
  // Code -1 deletes the file in the table above, so what saves this one is its location. The entry
  // is dropped all the same.
  post(SVChatMediaDownloadHelper::kDownloadErrorNotification, {{"autoId", "5"}, {"errorCode", -1}});
  EXPECT_TRUE(rt::Files::exists(outside));
  EXPECT_EQ(registry_->entryFor(5), nullptr);
}

// A file service that ends every download at once, with `error` (ok: done).
class EndingFileTransfer : public ChatFileTransfer {
 public:
  void uploadFile(const std::shared_ptr<SVChatMessaegModel>&, const std::string&, UploadDone done) override {
    done(rt::Status::Error("test", 1, "no uploads here"), "");
  }
  // Calls done before returning, so the outcome is decided by the value error has at the moment of
  // the call.
  void downloadFile(const std::shared_ptr<SVChatMessaegModel>&, const Download&, DownloadDone done) override {
    done(error);
  }
  rt::Status error;
};

// The message centre's download results reach the registry: a finished
// download drops its message's entry, a failed one deletes the partial file
// too; a result for another message leaves the entry and its file alone.
TEST_F(SVChatMediaDownloadHelperTest, TheCentresDownloadResultsEndTheMatchingEntry) {
  std::mutex mutex;
  std::vector<rt::Json> results;  // guarded by mutex: posted on the centre's listener queue
  for (const char* name : {SVChatMediaDownloadHelper::kSuccessNotification,
                           SVChatMediaDownloadHelper::kDownloadErrorNotification}) {
    // Both result kinds go into one list, since a case may end in either. The lock is needed
    // because the handler runs on the centre's queue while the test reads on its own thread.
    rt::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [&](const rt::Notification& n) {
      std::lock_guard<std::mutex> guard(mutex);
      results.push_back(n.userInfo);
    });
  }
  // The test keeps its own pointer so that it can change the outcome for each case after the
  // centre has been given the transfer.
  auto transfer = std::make_shared<EndingFileTransfer>();
  SVChatMessageCenter::sharedInstance()->setFileTransfer(transfer);

  // sameMessage tells whether the finished download carries the registered message's id or a
  // foreign one.
  struct Case {
    const char* what;
    std::string reference;
    rt::Status error;
    bool sameMessage;
    rt::Json relayed;  // beside "autoId"
    bool fileDeleted;
    bool entryDropped;
  };
  // The transfer's own code 7 is not passed on; listeners get -1. "nonsense" can't be split into
  // host, port and key, so it fails although the transfer would have reported success.
  const Case cases[] = {
      {"done", "h:1|k", rt::Status::OK(), true, rt::Json::object(), false, true},
      {"failed", "h:1|k", rt::Status::Error("test", 7, "lost"), true, {{"errorCode", -1}}, true, true},
      {"bad reference", "nonsense", rt::Status::OK(), true, {{"errorCode", -1}}, true, true},
      {"another's done", "h:1|k", rt::Status::OK(), false, rt::Json::object(), false, false},
      {"another's failure", "h:1|k", rt::Status::Error("test", 7, "lost"), false, {{"errorCode", -1}}, false, false},
  };
  int32_t autoID = 200;
  for (const Case& c : cases) {
    ++autoID;
    auto message = downloading(autoID, "v" + std::to_string(autoID) + ".svpk");
    auto model = SVMediaChatMessageModel::create(3);
    // Adding 1000 gives an id without an entry in this test: the fourth case registers 204 and
    // ends 1204.
    model->uniqueID = static_cast<uint64_t>(c.sameMessage ? autoID : autoID + 1000);
    model->mediaURL = c.reference;
    model->setToUserID(7);
    transfer->error = c.error;
    {
      // Cleared before the download starts; otherwise the wait below could end at once on the
      // previous case's result.
      std::lock_guard<std::mutex> guard(mutex);
      results.clear();
    }
    SVChatMessageCenter::sharedInstance()->fileDown(model);

    rt::Json expected = c.relayed;
    expected["autoId"] = std::to_string(model->uniqueID);
    // The result is posted from another queue, so the main loop is run until it shows up, for at
    // most 5 seconds.
    const bool relayed = rt::RunLoop::main().runUntil(
        [&] {
          std::lock_guard<std::mutex> guard(mutex);
          return !results.empty();
        },
        std::chrono::seconds(5));
    ASSERT_TRUE(relayed) << c.what;
    {
      std::lock_guard<std::mutex> guard(mutex);
      ASSERT_EQ(results.size(), 1u) << c.what;
      // Compares the expected keys and ignores extra ones. A missing key reads as null and so
      // fails against its expected value.
      for (auto& [key, value] : expected.items()) EXPECT_EQ(results[0].value(key, rt::Json()), value) << c.what << " " << key;
    }
    EXPECT_EQ(!rt::Files::exists(fileOf(*message)), c.fileDeleted) << c.what;
    EXPECT_EQ(registry_->entryFor(autoID) == nullptr, c.entryDropped) << c.what;
  }
}

}  // namespace
