/*
 * Runs batches of photos through the uploader against a file service inside the test backend. The
 * batch model writes the photos and their thumbnails to disk and remembers which ones have an
 * address; the uploader sends one that has none and reports to its delegate; the delegate stores
 * the address and asks for the next. That loop ends when the batch is complete or a transfer
 * fails, and calling the uploader again with the same batch picks up where it stopped. Account and
 * server settings live in a shared manager and transfers in a shared queue, so both are prepared
 * or emptied around each test.
 */
#include "common/photo/SVBroadUploadImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/photo/SVDownImageModel.h"
#include "foundation/session/CurrentUser.h"
#include "im/file/FileReference.h"
#include "im/file/SVFileTransfer.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"
#include "tests/im/core/SocketTestSupport.h"
#include "tools/backend/im/ImFileService.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk for exact comparison. A file that cannot be
// opened gives an empty string.
std::string broadcastReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The composer's part: records each result and asks for the next photo.
class UploadRecorder : public SVBroadUploadImageDelegate {
 public:
  // The address has to be stored before the next upload is asked for. The uploader finds its next
  // photo by the missing address, so in the other order it would meet the same photo again.
  void uploadImageSuccess(const std::string& address, const std::string& name) override {
    events.push_back("success:" + name);
    batch->setNetUrl(address, name);
    if (beforeNext) beforeNext();
    if (!batch->isComplete()) uploader.lock()->uploadImg(batch);
  }
  // No further photo is requested here, so the batch stays at the one that failed until a test
  // calls the uploader again.
  void uploadImageFail(const std::string& name, const rt::Status& error) override {
    events.push_back("fail:" + name);
    lastError = error;
  }

  std::shared_ptr<SVDownImageModel> batch;
  // Weak because the fixture owns the uploader; the recorder only needs it while a result is being
  // delivered.
  std::weak_ptr<SVBroadUploadImage> uploader;
  // Runs between storing an address and asking for the next photo, so a test can change the server
  // at exactly that point.
  std::function<void()> beforeNext;
  std::vector<std::string> events;
  rt::Status lastError;
};

class SVBroadUploadImageTest : public ImBackendFixture {
 protected:
  // The manager must have its account and entry server before a job is built, because
  // makeUploadJob copies them into the job. The current user comes from the provider and ends up
  // as the sender and as the name of the download folder.
  void SetUp() override {
    ImBackendFixture::SetUp();
    ASSERT_TRUE(backend_);
    // Owned by the backend; the fixture only borrows it.
    files_ = &backend_->fileService();
    CurrentUser::installProvider([] { return std::optional<std::string>(std::to_string(kUserID)); });
    auto manager = SVKPManager::sharedInstance();
    manager->initializeWithAppkey(kClientID, "key", 2);
    manager->setAccessToken(token_.accessToken);
    manager->setOpenID(token_.openID);
    manager->setFileTransferEnterServer(files_->entryServer().host(), files_->entryServer().port());
    uploader_ = SVBroadUploadImage::create();
    recorder_ = std::make_shared<UploadRecorder>();
    recorder_->uploader = uploader_;
    uploader_->setDelegate(recorder_);
  }
  // The transfer queue is shared by the whole process. Operations are cancelled and then waited
  // for, since one still running could report into the next test.
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
  }

  // Photos are JPEG bytes, as they are compared later with what the server stored.
  static std::string photo(const ui::Color& color, ui::Size size) {
    return ui::Image::imageWithColor(color, size)->jpegData(1.0).value();
  }
  // Gives up after ten seconds, so a transfer that never ends fails the assertion around it and
  // does not hang the run.
  bool pumpUntil(const std::function<bool()>& condition) {
    return rt::RunLoop::main().runUntil(condition, std::chrono::seconds(10));
  }

  backend::ImFileService* files_ = nullptr;
  std::shared_ptr<SVBroadUploadImage> uploader_;
  std::shared_ptr<UploadRecorder> recorder_;
};

TEST_F(SVBroadUploadImageTest, BatchWritesEachPictureWithItsThumbnail) {
  // Three blocks of data but two extensions: the third block is dropped. The second is no picture,
  // yet it keeps its place in the batch and is listed with the size 0 by 0.
  const std::vector<std::string> datas{photo(ui::Color::red(), {40, 20}), "not a picture", "skipped"};
  auto batch = SVDownImageModel::ImageUploadWithData(datas, {"jpg", "png"});
  ASSERT_EQ(batch->ipArray.size(), 2u);
  EXPECT_TRUE(batch->ipArray[0].ends_with(".jpg"));
  EXPECT_EQ(batch->ipArray[0].size(), 36u + 4u);  // a UUID and ".jpg"
  EXPECT_EQ(batch->thumbUrls, (std::vector<std::string>{"_40x20", "_0x0"}));
  EXPECT_EQ(SVDownImageModel::getUrl(batch->ipArray[0]),
            (rt::Home::shared().documents() / "mediaCache" / batch->ipArray[0]).string());
  // The full picture is written byte for byte, not encoded again.
  EXPECT_EQ(broadcastReadFile(SVDownImageModel::getUrl(batch->ipArray[0])), datas[0]);
  // Several pictures: 70 by 70 thumbnails (in points, at the screen's scale).
  auto thumbnail = ui::Image::imageWithData(broadcastReadFile(SVDownImageModel::getThumbUrl(batch->ipArray[0])),
                                            ui::Screen::mainScreen().scale());
  ASSERT_TRUE(thumbnail.ok());
  EXPECT_EQ(thumbnail.value()->size(), (ui::Size{70, 70}));
  EXPECT_TRUE(batch->isNotUploaded(batch->ipArray[0]));
  EXPECT_FALSE(batch->isComplete());

  // One picture: 100 points high, its aspect kept.
  auto single = SVDownImageModel::ImageUploadWithData({datas[0]}, {"jpg"});
  auto small = ui::Image::imageWithData(broadcastReadFile(SVDownImageModel::getThumbUrl(single->ipArray[0])),
                                        ui::Screen::mainScreen().scale());
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(small.value()->size(), (ui::Size{200, 100}));

  // An address counts once; empty addresses and unknown names change nothing.
  single->setNetUrl("", single->ipArray[0]);
  single->setNetUrl("h:1|k", "other.jpg");
  EXPECT_EQ(single->countComplete, 0);
  single->setNetUrl("h:1|k", single->ipArray[0]);
  single->setNetUrl("h:1|k2", single->ipArray[0]);
  EXPECT_EQ(single->countComplete, 1);
  EXPECT_TRUE(single->isComplete());
  EXPECT_EQ(single->mapUrls.at(single->ipArray[0]), "h:1|k2");
}

// Account and server values come from what SetUp stored in the manager, and the path, the photo's
// name and the receiver from the arguments. The rest is the same for each broadcast job.
TEST_F(SVBroadUploadImageTest, UploadJobCarriesTheBroadcastFields) {
  auto job = SVBroadUploadImage::makeUploadJob("/docs/mediaCache/a.jpg", "a.jpg", 300);
  EXPECT_EQ(job->clientID, static_cast<int32_t>(kClientID));
  EXPECT_EQ(job->clientKey, "key");
  EXPECT_EQ(job->accessToken, token_.accessToken);
  EXPECT_EQ(job->openID, token_.openID);
  EXPECT_EQ(job->enterHostName, files_->entryServer().host());
  EXPECT_EQ(job->enterHostPort, files_->entryServer().port());
  EXPECT_EQ(job->terminalType, 2);
  EXPECT_EQ(job->fromAppID, 2001u);
  EXPECT_EQ(job->toAppID, 2001u);
  EXPECT_EQ(job->fromUserID, kUserID);
  EXPECT_EQ(job->toUserID, 300u);
  EXPECT_FALSE(job->isCompress);
  EXPECT_EQ(job->type, SVFileTransferModel::kTypeUpload);
  EXPECT_EQ(job->localPath, "/docs/mediaCache/a.jpg");
  // The name sent to the server is this fixed text. The photo's own name travels in userInfo,
  // which is how a finished job is matched to its photo in the batch.
  EXPECT_EQ(job->fileName, "123");
  EXPECT_EQ(std::any_cast<std::string>(job->userInfo), "a.jpg");
  EXPECT_EQ(job->strBusinessName, "kelpa");
  EXPECT_EQ(job->strFileTypeKey, "bigfile");
  EXPECT_EQ(job->iCneedcache, 0);
}

TEST_F(SVBroadUploadImageTest, UploadsThePhotosOneAfterAnotherToTheFileService) {
  const std::vector<std::string> datas{photo(ui::Color::red(), {30, 30}), photo(ui::Color::green(), {20, 40}),
                                       photo(ui::Color::blue(), {50, 10})};
  auto batch = SVDownImageModel::ImageUploadWithData(datas, {"jpg", "jpg", "jpg"});
  // Two receivers, but the service holds three files at the end: a photo is uploaded once, not
  // once for each receiver.
  batch->toUserId = {300, 301};
  recorder_->batch = batch;
  EXPECT_TRUE(uploader_->uploadImg(batch));
  // Stopping on an error as well lets the next line print the cause at once, where waiting for
  // completion alone would only time out.
  ASSERT_TRUE(pumpUntil([&] { return batch->isComplete() || !recorder_->lastError.ok(); }));
  ASSERT_TRUE(recorder_->lastError.ok()) << recorder_->lastError.toString();

  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"success:" + batch->ipArray[0], "success:" + batch->ipArray[1],
                                                         "success:" + batch->ipArray[2]}));
  ASSERT_EQ(files_->files().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& address = batch->mapUrls.at(batch->ipArray[i]);
    // The map holds false until a photo has its address, so the type is checked before the value
    // is read as a string.
    ASSERT_TRUE(address.is_string());
    // An address has the form "host:port|key". The host and port must be those of the file server
    // that took the bytes, not of the entry server the job first contacted.
    const auto reference = FileReference::parse(address.get<std::string>());
    ASSERT_TRUE(reference) << address;
    EXPECT_EQ(reference->host, files_->fileServer().host());
    EXPECT_EQ(reference->port, files_->fileServer().port());
    const auto stored = files_->file(reference->key);
    ASSERT_TRUE(stored) << reference->key;
    EXPECT_EQ(stored->bytes, datas[i]);
  }

  // A complete batch starts nothing.
  EXPECT_TRUE(uploader_->uploadImg(batch));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder_->events.size(), 3u);
  EXPECT_EQ(files_->files().size(), 3u);
}

TEST_F(SVBroadUploadImageTest, AfterAFailureTheSameBatchResumesWithThePhotoThatFailed) {
  const std::vector<std::string> datas{photo(ui::Color::red(), {30, 30}), photo(ui::Color::green(), {20, 40}),
                                       photo(ui::Color::blue(), {50, 10})};
  auto batch = SVDownImageModel::ImageUploadWithData(datas, {"jpg", "jpg", "jpg"});
  batch->toUserId = {300};
  recorder_->batch = batch;
  // The file server goes away after the first photo.
  recorder_->beforeNext = [this] {
    recorder_->beforeNext = nullptr;
    files_->fileServer().setFaults(imFaults([](backend::ImFaults& f) { f.refuseConnections = true; }));
  };
  uploader_->uploadImg(batch);
  // Two events are expected here: the success of the first photo and the failure of the second.
  // The third is not tried.
  ASSERT_TRUE(pumpUntil([&] { return recorder_->events.size() == 2; }));
  EXPECT_EQ(recorder_->events[1], "fail:" + batch->ipArray[1]);
  EXPECT_FALSE(recorder_->lastError.ok());
  EXPECT_EQ(batch->countComplete, 1);

  // "重发": the second photo again, never the first.
  files_->fileServer().setFaults({});
  // The old error has to be cleared, or the wait below would end immediately on the failure of the
  // first round.
  recorder_->lastError = rt::Status();
  uploader_->uploadImg(batch);
  ASSERT_TRUE(pumpUntil([&] { return batch->isComplete() || !recorder_->lastError.ok(); }));
  // The first photo appears once in the whole list. The second appears twice, as a failure and
  // then as a success, and the third follows without another call from the test.
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"success:" + batch->ipArray[0], "fail:" + batch->ipArray[1],
                                                         "success:" + batch->ipArray[1], "success:" + batch->ipArray[2]}));
  EXPECT_EQ(files_->files().size(), 3u);
}

TEST_F(SVBroadUploadImageTest, AReplyWithoutAFileKeyIsAParseError) {
  auto job = SVBroadUploadImage::makeUploadJob("/p", "p.jpg", 1);
  // The finish handler is called directly with a job that has no key, as if the transfer had ended
  // without one. The result is reported before the call returns, so no pumping is needed.
  job->key.clear();
  uploader_->uploadForSequentFinish(job);
  ASSERT_EQ(recorder_->events, (std::vector<std::string>{"fail:p.jpg"}));
  EXPECT_EQ(recorder_->lastError.domain(), "返回数据解析错误");
  EXPECT_EQ(recorder_->lastError.code(), 1);
}

TEST_F(SVBroadUploadImageTest, DownloadRoadKeepsPeerKeysInsideTheMediaFolder) {
  // From "mediaCache/<user>", the key "../../escaped/x.jpg" climbs two levels and would land in
  // this folder beside the media cache.
  const auto outside = rt::Home::shared().documents() / "escaped";
  // Three keys that must be turned down: one that climbs out of the folder, one that is absolute,
  // and an address that has no key at all. None of them may create a folder or queue a transfer.
  for (const std::string address : {"127.0.0.1:1|../../escaped/x.jpg", "127.0.0.1:1|/abs/x.jpg", "no separators"}) {
    uploader_->fileDownByfilePath(address, 300, nullptr, nullptr);
  }
  EXPECT_EQ(SVFileTransfer::sharedInstance()->transferQueue()->operationCount(), 0u);
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists("/abs"));

  // A safe key makes its folder below the user's media folder and queues the job.
  files_->putFile({"2026/12/pic.jpg", photo(ui::Color::red(), {8, 8}), "", "", std::nullopt});
  uploader_->fileDownByfilePath(FileReference::format(files_->fileServer().host(), files_->fileServer().port(),
                                                      "2026/12/pic.jpg"),
                                300, nullptr, nullptr);
  // The folder is made before the call returns, so it can be checked without waiting for the
  // transfer.
  EXPECT_TRUE(fs::is_directory(rt::Home::shared().documents() / "mediaCache" / "42" / "2026/12/"));
}

}  // namespace

namespace {

TEST_F(SVBroadUploadImageTest, ACutUploadIsResumedByTheNextCall) {
  // A noisy picture, so its JPEG spans several blocks of the file service.
  std::vector<uint32_t> pixels(160 * 160);
  // The multiplication scatters the bits of the index, so neighbouring pixels differ strongly and
  // JPEG compresses them badly. Pixel 1 becomes 0xFF9E3779. The OR keeps each pixel opaque
  // whatever the shifted product holds in its top byte.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  const auto noisy = ui::Image::fromArgb32(160, 160, pixels);
  const std::string data = noisy->jpegData(1.0).value();
  // With more than three blocks, the cut after two falls inside the file and leaves something to
  // resume.
  ASSERT_GT(data.size(), 3 * backend::ImFileService::kBlockSize);
  auto batch = SVDownImageModel::ImageUploadWithData({data}, {"jpg"});
  batch->toUserId = {300};
  recorder_->batch = batch;
  files_->setFileFaults({backend::ImFileService::kBlockSize * 2});
  uploader_->uploadImg(batch);
  ASSERT_TRUE(pumpUntil([&] { return !recorder_->events.empty(); }));
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"fail:" + batch->ipArray[0]}));

  files_->setFileFaults({});
  uploader_->uploadImg(batch);
  ASSERT_TRUE(pumpUntil([&] { return batch->isComplete() || recorder_->events.size() > 2; }));
  ASSERT_TRUE(batch->isComplete());
  const auto reference = FileReference::parse(batch->mapUrls.at(batch->ipArray[0]).get<std::string>());
  ASSERT_TRUE(reference);
  // Equality with the whole picture shows that the parts from both calls join without a gap or a
  // repeated block.
  EXPECT_EQ(files_->file(reference->key)->bytes, data);
}

}  // namespace

namespace {

// Whether a failure is reported depends on the state of the batch when the error arrives, not on
// its state when the transfer began.
TEST_F(SVBroadUploadImageTest, ALateErrorForAPhotoAlreadyUpIsIgnored) {
  auto batch = SVDownImageModel::ImageUploadWithData({photo(ui::Color::red(), {30, 30})}, {"jpg"});
  batch->toUserId = {300};
  recorder_->batch = batch;
  const std::string name = batch->ipArray[0];
  files_->fileServer().setFaults(imFaults([](backend::ImFaults& f) { f.refuseConnections = true; }));
  // The transfer of a photo that meanwhile got its address fails.
  uploader_->uploadImageByLocalPath(name, batch);
  // The address is set before the main loop runs again, so the failure finds the photo already
  // complete.
  batch->setNetUrl("127.0.0.1:1|already", name);
  auto queue = SVFileTransfer::sharedInstance()->transferQueue();
  // An empty queue means the transfer is over, but its result may still be waiting on the main
  // loop. The drain delivers it before the test concludes that nothing was reported.
  ASSERT_TRUE(pumpUntil([&] { return queue->operationCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(recorder_->events.empty());

  // The same failure for a photo still without an address is reported.
  auto pending = SVDownImageModel::ImageUploadWithData({photo(ui::Color::blue(), {30, 30})}, {"jpg"});
  pending->toUserId = {300};
  // The server still refuses connections here. This second half shows that the silence above came
  // from the stored address and not from a failure that never reached the uploader.
  uploader_->uploadImageByLocalPath(pending->ipArray[0], pending);
  ASSERT_TRUE(pumpUntil([&] { return !recorder_->events.empty(); }));
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"fail:" + pending->ipArray[0]}));
}

}  // namespace
