/*
 * Tests sending posts in the background from end to end: a manager call stores a task, the runner
 * uploads its files through the IM file service, and the post then goes to the friend-zone routes.
 * Progress is followed through the added, finished and failed notifications, which the fixture
 * collects in heard. Faults on the servers, a suspended transfer queue and a held flush queue stop
 * a task at a chosen point, and restart() then imitates quitting and starting again. The runner,
 * transfer queue and model cache are shared instances, so the fixture clears up after itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/session/UserSession.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZImageUpload.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/manager/FriendZoneManager.h"
#include "im/file/SVFileTransfer.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"
#include "request/tasks/SVBackGroundTaskManger.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/FriendZoneRoutes.h"
#include "tools/backend/im/ImFileService.h"

namespace {

namespace fs = std::filesystem;
using friendzone::FriendZoneManager;

// Holds the flushes of the posts' pictures until the test lets them run.
class HeldQueue : public rt::Queue {
 public:
  HeldQueue() : rt::Queue("held flushes") {}
  // Keeps the work instead of running it, so the caller continues as if the flush were still under
  // way.
  void async(Work work) override { held_.push_back(std::move(work)); }
  std::size_t size() const { return held_.size(); }
  void release() {
    // The list is emptied before the work runs, so work queued by a running flush goes into a
    // fresh list and waits for the next release.
    auto works = std::exchange(held_, {});
    for (auto& work : works) work();
  }

 private:
  std::vector<Work> held_;
};

// The signed-in pupil sends posts in the background: files through the IM
// stand-in's file service, the post through the friend-zone routes.
class FriendZoneBackgroundSendingTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    installFriendZoneServices();
    routes = backend::FriendZoneRoutes::install(*server);
    auto& center = rt::NotificationCenter::defaultCenter();
    for (const char* name : {SVFZBackGroundTask::kAddedNotification, SVFZBackGroundTask::kFinishNotification,
                             SVFZBackGroundTask::kFailedNotification}) {
      // Keeps the user info of every notification under its name, in order of arrival, so that
      // tests can check both how many came and what they carried.
      center.addObserver(this, name, nullptr, [this, name](const rt::Notification& n) {
        heard[name].push_back(n.userInfo);
      });
    }
  }
  void TearDown() override {
    SVFZBackGroundTask::setFlushQueue(nullptr);
    // The observers write into heard, so they are removed before the fixture goes.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    server->faults().clear();
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    // Some tests suspend the transfers. The queue is set going again so that cancelled operations
    // can leave it and the wait for a count of zero can end.
    queue->setSuspended(false);
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    // Frees the runner with its tasks, so the next test does not inherit a failed or unfinished
    // one.
    SharedInstance<SVBackGroundTaskManger>::free();
    ScreenTest::TearDown();
  }

  static FriendZoneManager& manager() { return *FriendZoneManager::current(); }
  // The dimensions matter as well as the bytes, since an uploaded picture's thumbnail address ends
  // in its width and height.
  static std::string photo(const ui::Color& color, double width, double height) {
    return ui::Image::imageWithColor(color, {width, height})->jpegData(0.9).value();
  }
  // The task of the post, as the runner holds it.
  static std::shared_ptr<SVFZBackGroundTask> taskOf(const std::string& uuid) {
    // When the runner has no list for this task type, an empty one stands in, and the answer is
    // null.
    for (const auto& task :
         SVBackGroundTaskManger::getInstance()->getRegisterTaskList(SVFZBackGroundTask::kTaskType).value_or(
             SVBackGroundTaskManger::TaskList{})) {
      if (task->uuid() == uuid) return std::dynamic_pointer_cast<SVFZBackGroundTask>(task);
    }
    return nullptr;
  }
  // Stops this process's sender as a quit does (the runner and its tasks go,
  // the model cache keeps only what reached its file) and makes a fresh
  // manager for the user, which resumes the stored tasks.
  std::unique_ptr<FriendZoneManager> restart() {
    // The runner goes before the transfers are cancelled, so no task is left to take the
    // cancellation for a failed upload and use up a retry.
    SharedInstance<SVBackGroundTaskManger>::free();
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    queue->setSuspended(false);
    EXPECT_TRUE(pumpUntil([&] { return queue->operationCount() == 0; }));
    rt::RunLoop::main().drain();
    // Writes still under way are finished before the memory is cleared. From then on the stored
    // files are the only source for the fresh manager, as they would be after a real restart.
    EXPECT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
    SVCachedModel::SObject()->clearCache();
    return std::make_unique<FriendZoneManager>(*UserSession::current());
  }
  // The stored file a download address names.
  std::optional<backend::ImStoredFile> storedFile(const std::string& url) {
    const std::string base = SVFZImageUpload::downloadBase() + "/";
    // An address outside the download base was not handed out by the file service and has no
    // stored file.
    if (!url.starts_with(base)) return std::nullopt;
    return im->fileService().file(url.substr(base.size()));
  }
  // The payload a restart would find for the task.
  static std::shared_ptr<SVFZSendMsgModel> storedPayload(const std::string& uuid) {
    // Payloads are written to file in the background, so the main loop and the file work are
    // allowed to finish before the cache is read. The cast gives null when the key holds another
    // kind of model, such as the stored post that replaces the payload at the end.
    rt::RunLoop::main().drain();
    EXPECT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
    return std::dynamic_pointer_cast<SVFZSendMsgModel>(SVCachedModel::SObject()->modelCacheForKey(uuid));
  }
  // Counts requests that reached the server, including those answered with an error, which is how
  // the retry tests count attempts.
  std::size_t sendRequests() const { return server->log().entriesFor("/friendscircle/sendmsg").size(); }

  std::shared_ptr<backend::FriendZoneRoutes> routes;
  // User info of the task notifications by name. It is not cleared by restart(), so counts
  // continue across one within a test.
  std::map<std::string, std::vector<rt::Json>> heard;
};

TEST_F(FriendZoneBackgroundSendingTest, PicturesAreUploadedInOrderThenThePostIsSentAndTheLocalFilesGo) {
  const std::vector<std::string> pictures = {photo(ui::Color::red(), 64, 48), photo(ui::Color::blue(), 30, 40),
                                             photo(ui::Color::green(), 20, 20)};
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "运动会 的 照片";
  // The manager fills in the post it is given: its messageID, which is also the task's id, and its
  // upload set are read from post afterwards.
  auto pending = manager().sendPostWithPictures(post, pictures);
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->State, SVFZContentModel::kStateSending);
  ASSERT_TRUE(post->messageID);
  EXPECT_EQ(pending->messageID, post->messageID) << "the pending post is known by its task's id";
  const auto set = SVFZImageUploadModel::createWithDictionary(post->upload);
  ASSERT_EQ(set->localUrls.size(), 3u);
  // Until uploaded, the pending post shows the pictures from their local files.
  ASSERT_TRUE(pending->resource);
  ASSERT_EQ(pending->resource->urlList->count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto shown = std::dynamic_pointer_cast<SVFZResourceModel>(pending->resource->urlList->objectAtIndex(i));
    ASSERT_TRUE(shown);
    // The set stores bare names; getUrl and getThumbUrl turn a name into the paths of the local
    // picture and its small version.
    EXPECT_EQ(shown->url, SVFZImageUploadModel::getUrl(set->localUrls[i]));
    EXPECT_EQ(shown->localThumbnail, SVFZImageUploadModel::getThumbUrl(set->localUrls[i]));
    EXPECT_GT(shown->width, 0);
  }

  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
  EXPECT_EQ(heard[SVFZBackGroundTask::kAddedNotification].size(), 1u);
  EXPECT_TRUE(heard[SVFZBackGroundTask::kFailedNotification].empty());

  ASSERT_EQ(routes->items().size(), 1u);
  const rt::Json stored = routes->items()[0];
  EXPECT_EQ(stored["content"], "运动会 的 照片");
  const rt::Json& urls = stored["resource"]["urlList"];
  ASSERT_EQ(urls.size(), 3u);
  // A thumbnail address is the picture's address followed by its size, so the 64 by 48 picture
  // ends in _64x48. The three sizes differ, which would also reveal a mixed-up order.
  const std::vector<std::string> sizes = {"_64x48", "_30x40", "_20x20"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string url = rt::stringValue(urls[i]["url"]);
    auto file = storedFile(url);
    ASSERT_TRUE(file) << url;
    EXPECT_EQ(file->bytes, pictures[i]) << "uploaded in the order of the post";
    EXPECT_EQ(rt::stringValue(urls[i]["thumbnail"]), url + sizes[i]);
  }
  EXPECT_EQ(im->fileService().files().size(), 3u);
  EXPECT_EQ(sendRequests(), 1u);

  const rt::Json finish = heard[SVFZBackGroundTask::kFinishNotification][0];
  EXPECT_EQ(rt::intValue(finish["u_type"]), 503);
  // The finish notification names the post by its task id in the request model and carries the
  // post in its sent state in the result model.
  EXPECT_EQ(finish["u_req_model"]["messageID"], *post->messageID);
  EXPECT_EQ(rt::intValue(finish["u_res_model"]["State"]), SVFZContentModel::kStateSent);
  for (const auto& name : set->localUrls) {
    EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(name))) << "the post's files are deleted once it is stored";
    EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getThumbUrl(name)));
  }
  rt::RunLoop::main().drain();
  // The same key held a send model while the task was running; the cast succeeds only if a content
  // model has replaced it.
  EXPECT_TRUE(std::dynamic_pointer_cast<SVFZContentModel>(SVCachedModel::SObject()->modelCacheForKey(*post->messageID)))
      << "the task's payload is now the stored post";
}

TEST_F(FriendZoneBackgroundSendingTest, ASenderStoppedAfterTheFirstPictureIsResumedByAFreshManagerSendingNothingTwice) {
  const std::vector<std::string> pictures = {photo(ui::Color::red(), 60, 40), photo(ui::Color::blue(), 40, 60),
                                             photo(ui::Color::green(), 50, 50)};
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "stopped half way";
  ASSERT_TRUE(manager().sendPostWithPictures(post, pictures));
  const std::string uuid = *post->messageID;
  // Once the first picture is stored the file server cuts every further
  // upload, so the sender stops after its retries with one picture recorded.
  ASSERT_TRUE(pumpUntil([&] { return im->fileService().files().size() == 1; }));
  backend::ImFaults cutUploads;
  // Cuts the connection at the upload command, so the first picture stays stored while the later
  // ones fail.
  cutUploads.cutAtCommand = static_cast<uint32_t>(wire::CommandId::UploadFile);
  im->fileService().fileServer().setFaults(cutUploads);
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFailedNotification].size() == 1; }));
  ASSERT_TRUE(taskOf(uuid) && taskOf(uuid)->uploadSet());
  EXPECT_EQ(taskOf(uuid)->uploadSet()->countComplete, 1);
  // The fault is lifted before the restart, otherwise the resumed task would fail in the same way.
  im->fileService().fileServer().setFaults({});
  ASSERT_EQ(im->fileService().files().size(), 1u);

  auto fresh = restart();
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));

  // One picture from before the stop and two from after it. Starting again from the first would
  // store a fourth file.
  EXPECT_EQ(im->fileService().files().size(), 3u) << "every picture is uploaded once";
  EXPECT_EQ(sendRequests(), 1u);
  ASSERT_EQ(routes->items().size(), 1u);
  const rt::Json urls = routes->items()[0]["resource"]["urlList"];
  ASSERT_EQ(urls.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto file = storedFile(rt::stringValue(urls[i]["url"]));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytes, pictures[i]);
  }
}

TEST_F(FriendZoneBackgroundSendingTest, FailuresShareOneStoredLimitThatARestartKeepsAndAResendGivesBack) {
  server->faults().inject(backend::HttpFault::Status500, "/friendscircle/sendmsg");
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "no server today";
  ASSERT_TRUE(manager().sendPostInBackground(post));
  const std::string uuid = *post->messageID;
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFailedNotification].size() == 1; }));
  // The server answers each attempt with status 500, so the task fails after 1 + 3 = 4 requests.
  EXPECT_EQ(sendRequests(), 4u) << "the first try and three retries";
  EXPECT_EQ(heard[SVFZBackGroundTask::kFailedNotification][0]["u_req_model"]["content"], "no server today");
  ASSERT_TRUE(taskOf(uuid));
  EXPECT_EQ(taskOf(uuid)->state(), SVBackGroundTask::kStateFailed);

  // A restart queues the failed task again with the count it had: one more try.
  auto fresh = restart();
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFailedNotification].size() == 2; }));
  // The stored count has no retries left, so the resumed task gets a single attempt and the total
  // goes from 4 to 5. A count reset by the restart would have allowed four more.
  EXPECT_EQ(sendRequests(), 5u);

  // The user's resend gives the retries back; the server answers again.
  server->faults().clear();
  // The task is restarted by its id, which stays the same through failures and restarts, so no
  // second post is made.
  ASSERT_TRUE(SVBackGroundTaskManger::getInstance()->restartTask(uuid));
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
  EXPECT_EQ(sendRequests(), 6u);
  ASSERT_EQ(routes->items().size(), 1u);
  EXPECT_EQ(routes->items()[0]["content"], "no server today");
}

TEST_F(FriendZoneBackgroundSendingTest, UploadFailuresUseTheSameLimitAndKeepThePostsFilesForAResend) {
  backend::ImFaults cutUploads;
  cutUploads.cutAtCommand = static_cast<uint32_t>(wire::CommandId::UploadFile);
  im->fileService().fileServer().setFaults(cutUploads);
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "cut off";
  ASSERT_TRUE(manager().sendPostWithPictures(post, {photo(ui::Color::red(), 80, 60)}));
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFailedNotification].size() == 1; }));
  EXPECT_EQ(sendRequests(), 0u) << "nothing is sent without its pictures";
  const rt::Json failed = heard[SVFZBackGroundTask::kFailedNotification][0]["u_req_model"];
  // retryCount counts down: it holds the retries still left, and a failed upload takes from the
  // same number as a failed send.
  EXPECT_EQ(rt::intValue(failed["retryCount"]), 0) << "the counter stops at its limit";
  const auto set = SVFZImageUploadModel::createWithDictionary(failed["upload"]);
  ASSERT_EQ(set->localUrls.size(), 1u);
  EXPECT_TRUE(fs::exists(SVFZImageUploadModel::getUrl(set->localUrls[0]))) << "kept for a resend";

  // With uploads working again, the resend needs the local picture, which is why a failed task
  // must not delete it.
  im->fileService().fileServer().setFaults({});
  ASSERT_TRUE(SVBackGroundTaskManger::getInstance()->restartTask(*post->messageID));
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
  EXPECT_EQ(sendRequests(), 1u);
  EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(set->localUrls[0])));
}

TEST_F(FriendZoneBackgroundSendingTest, ARestoredVoicePostIsSentAsAVoiceNote) {
  // The process id in the name keeps test processes running at the same time from sharing one
  // recording.
  const std::string path = SVFZImageUploadModel::getRoot() + "/note-" + std::to_string(::getpid());
  ASSERT_TRUE(rt::Files::writeAtomically(path, std::string(3000, 'v')).ok());
  auto queue = SVFileTransfer::sharedInstance()->transferQueue();
  // Suspended before the post is sent, so that the upload is queued but cannot start; the restart
  // then finds a voice post with nothing uploaded.
  queue->setSuspended(true);
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "听听";
  ASSERT_TRUE(manager().sendPostWithVoiceNote(post, path, 7));
  ASSERT_TRUE(pumpUntil([&] { return queue->operationCount() == 1; }));

  auto fresh = restart();
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
  ASSERT_EQ(routes->items().size(), 1u);
  const rt::Json resource = routes->items()[0]["resource"];
  EXPECT_EQ(rt::intValue(resource["type"]), SVFZResModel::kVoice);
  EXPECT_EQ(rt::longLongValue(resource["playTime"]), 7);
  ASSERT_EQ(resource["urlList"].size(), 1u);
  // The kind of upload has to survive being stored and read back. Treated as a picture, the file
  // would get a thumbnail made from its address and size.
  EXPECT_EQ(resource["urlList"][0]["thumbnail"], "audio") << "a voice note, not a picture named after its address";
  EXPECT_FALSE(fs::exists(path)) << "the recording is deleted once the post is stored";
}

TEST_F(FriendZoneBackgroundSendingTest, APostIsStoredAsResumableOnlyOnceItsPicturesAreFlushed) {
  auto held = std::make_shared<HeldQueue>();
  // Set before the post is sent, because the flush is queued while the post is being handed over.
  SVFZBackGroundTask::setFlushQueue(held);
  const std::vector<std::string> pictures = {photo(ui::Color::red(), 60, 40), photo(ui::Color::blue(), 40, 60)};
  auto post = std::make_shared<SVFZSendMsgModel>();
  post->content = "flushed first";
  ASSERT_TRUE(manager().sendPostWithPictures(post, pictures)) << "handed over before the flush";
  const std::string uuid = *post->messageID;
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kAddedNotification].size() == 1; }));
  // One piece of work flushes both pictures of the post.
  ASSERT_EQ(held->size(), 1u);

  // Started by the runner, the task waits for its pictures before any upload.
  ASSERT_TRUE(pumpUntil([&] { return taskOf(uuid) && taskOf(uuid)->state() == SVBackGroundTask::kStateRunning; }));
  rt::RunLoop::main().drain();
  // The task is already running, yet no transfer is queued: it waits until its pictures are known
  // to be on disk.
  EXPECT_EQ(SVFileTransfer::sharedInstance()->transferQueue()->operationCount(), 0);
  auto stored = storedPayload(uuid);
  ASSERT_TRUE(stored);
  // The payload is stored before the flush but marked as not durable, and that mark is what a
  // restart goes by.
  EXPECT_FALSE(SVFZImageUploadModel::createWithDictionary(stored->upload)->durable);

  // Running the flush lets the waiting task go on by itself, without being restarted.
  held->release();
  ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
  EXPECT_EQ(im->fileService().files().size(), 2u);
  ASSERT_EQ(routes->items().size(), 1u);
  EXPECT_EQ(routes->items()[0]["resource"]["urlList"].size(), 2u);
}

TEST_F(FriendZoneBackgroundSendingTest, ARestartBeforeTheFlushDropsThePostAndItsFilesAndOneAfterItResumesIt) {
  struct Case {
    const char* name;
    bool flushedBeforeStop;
  };
  for (const Case c : {Case{"stopped before the flush", false}, Case{"stopped after the flush", true}}) {
    SCOPED_TRACE(c.name);
    heard.clear();
    auto held = std::make_shared<HeldQueue>();
    SVFZBackGroundTask::setFlushQueue(held);
    auto transfers = SVFileTransfer::sharedInstance()->transferQueue();
    // Keeps both rounds from uploading anything before the stop, so they differ only in whether
    // the flush ran.
    transfers->setSuspended(true);
    // The servers keep their posts and files from one round to the next, so the checks compare
    // with these starting counts.
    const std::size_t posts = routes->items().size();
    const std::size_t files = im->fileService().files().size();
    auto post = std::make_shared<SVFZSendMsgModel>();
    post->content = c.name;
    ASSERT_TRUE(manager().sendPostWithPictures(post, {photo(ui::Color::green(), 50, 30)}));
    const std::string uuid = *post->messageID;
    const auto set = SVFZImageUploadModel::createWithDictionary(post->upload);
    ASSERT_EQ(set->localUrls.size(), 1u);
    if (c.flushedBeforeStop) {
      held->release();
      // Running the flush is not enough: the durable mark must also have reached the stored
      // payload, since that is what the fresh manager reads.
      ASSERT_TRUE(pumpUntil([&] {
        auto stored = storedPayload(uuid);
        return stored && SVFZImageUploadModel::createWithDictionary(stored->upload)->durable;
      }));
    }

    auto fresh = restart();
    SVFZBackGroundTask::setFlushQueue(nullptr);
    if (c.flushedBeforeStop) {
      ASSERT_TRUE(pumpUntil([&] { return heard[SVFZBackGroundTask::kFinishNotification].size() == 1; }));
      EXPECT_EQ(routes->items().size(), posts + 1);
      EXPECT_EQ(im->fileService().files().size(), files + 1);
    } else {
      // Gives a wrongly resumed task the chance to appear before the checks for its absence.
      rt::RunLoop::main().drain();
      EXPECT_FALSE(taskOf(uuid)) << "nothing resumes a post whose pictures may be torn";
      EXPECT_FALSE(storedPayload(uuid));
      EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(set->localUrls[0])));
      EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getThumbUrl(set->localUrls[0])));
      EXPECT_EQ(routes->items().size(), posts);
    }
    // The manager and then the runner are let go, so the next round starts without tasks from this
    // one.
    fresh.reset();
    SharedInstance<SVBackGroundTaskManger>::free();
  }
}

}  // namespace
