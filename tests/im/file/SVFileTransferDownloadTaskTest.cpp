#include "im/file/SVFileTransferDownloadTask.h"

#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/Image.h"
#include "tests/im/file/FileTransferTestSupport.h"
#include "tests/support/OwnerOnly.h"

namespace {

namespace fs = std::filesystem;
using DownloadTest = FileTransferFixture;

constexpr const char* kKey = "kelpa/7/photo.jpg";

// The whole file arrives in blocks into localPath, from index 0 or after the
// bytes a partial local copy holds; progress rises to 1 and comes before the
// success; the temporary file is gone. Without a success block the file is
// finished all the same. Under the usual umask, and from a partial copy
// readable by all, the file comes out owner-only.
TEST_F(DownloadTest, FetchesTheFileIntoLocalPath) {
  testing_support::ScopedUmask usual(022);
  const std::string bytes = pattern(30000);
  files_->putFile(storedFile(kKey, bytes));
  struct Case {
    const char* name;
    std::optional<std::string> localCopy;
    bool successBlock;
  };
  const Case cases[] = {
      {"no local file", std::nullopt, true},
      {"empty local file", std::string(), true},
      {"partial local copy", bytes.substr(0, 12345), true},
      {"no success block", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = rt::Home::shared().documents() / (std::string(c.name) + ".jpg");
    if (c.localCopy) writeFile(path.filename().string(), *c.localCopy);
    TransferOutcome outcome;
    auto m = downloadModel(outcome, kKey, path, c.successBlock);
    SVFileTransfer::sharedInstance()->downloadFile(m);
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(pumpUntil([&] { return !c.successBlock || outcome.ended(); }));
    EXPECT_FALSE(outcome.error) << outcome.error->toString();
    EXPECT_EQ(outcome.succeeded, c.successBlock);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(testing_support::modeOf(path), 0600u);
    EXPECT_FALSE(fs::exists(SVFileTransferDownloadTask::temporaryPathForKey(kKey)));
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0F);
    if (c.successBlock) {
      EXPECT_EQ(outcome.order.back(), "success");
    }
  }
}

TEST_F(DownloadTest, CompleteLocalFileIsNotFetchedAgain) {
  const std::string bytes = pattern(20000);
  files_->putFile(storedFile(kKey, bytes));
  const auto path = writeFile("complete.jpg", bytes);
  TransferOutcome outcome;
  SVFileTransfer::sharedInstance()->downloadFile(downloadModel(outcome, kKey, path));
  ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_TRUE(outcome.progress.empty());
  EXPECT_EQ(readFile(path), bytes);
}

// A file that does not match what the server announced is never reported
// complete, and nothing is left at localPath.
TEST_F(DownloadTest, MismatchedFileIsRefusedAndRemoved) {
  const std::string bytes = pattern(20000);
  files_->putFile(storedFile(kKey, bytes, rt::md5Hex("something else", true)));
  const fs::path path = rt::Home::shared().documents() / "mismatch.jpg";
  TransferOutcome outcome;
  SVFileTransfer::sharedInstance()->downloadFile(downloadModel(outcome, kKey, path));
  ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain(), "FileTransferModule");
  EXPECT_EQ(outcome.error->message(), "fiel data error");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_FALSE(fs::exists(path));
}

// A thumbnail replaces what the path held; it is not appended to it.
TEST_F(DownloadTest, ThumbnailIsWrittenAfresh) {
  files_->putFile(storedFile(kKey, pattern(50000), {}, std::string("THUMBNAIL")));
  const auto path = writeFile("thumb.jpg", "an older, longer thumbnail");
  TransferOutcome outcome;
  auto m = downloadModel(outcome, kKey, path);
  m->thumbnail1 = 1;
  m->width = 200;
  m->height = 200;
  SVFileTransfer::sharedInstance()->downloadFile(m);
  ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(readFile(path), "THUMBNAIL");
  EXPECT_EQ(files_->fileServer().receivedCount(wire::CommandId::DownloadThumbnail), 1u);
  EXPECT_EQ(files_->fileServer().receivedCount(wire::CommandId::DownloadFile), 0u);
}

// Without a stored thumbnail the file service makes one: a picture fitted
// into 200 x 200 pixels with its shape kept; a small picture and bytes that
// are no picture come as they are.
TEST_F(DownloadTest, TheServiceFitsAPictureIntoItsThumbnail) {
  const std::string small = ui::Image::imageWithColor(ui::Color::whiteColor(), {120, 90})->jpegData().value();
  const struct {
    const char* name;
    std::string bytes;
    int width, height;  // 0: the bytes come back unchanged
  } cases[] = {
      {"wide", ui::Image::imageWithColor(ui::Color::whiteColor(), {800, 600})->jpegData().value(), 200, 150},
      {"tall", ui::Image::imageWithColor(ui::Color::whiteColor(), {300, 1200})->pngData().value(), 50, 200},
      {"small", small, 0, 0},
      {"no picture", pattern(5000), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = std::string("kelpa/7/") + c.name;
    files_->putFile(storedFile(key, c.bytes));
    TransferOutcome outcome;
    auto m = downloadModel(outcome, key, rt::Home::shared().documents() / c.name);
    m->thumbnail1 = 1;
    SVFileTransfer::sharedInstance()->downloadFile(m);
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.succeeded);
    const auto got = readFile(rt::Home::shared().documents() / c.name);
    ASSERT_TRUE(got);
    if (c.width == 0) {
      EXPECT_EQ(*got, c.bytes);
      continue;
    }
    auto picture = ui::Image::imageWithData(*got);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ((*picture)->pixelWidth(), c.width);
    EXPECT_EQ((*picture)->pixelHeight(), c.height);
  }
}

// Unknown keys, cuts at each step and a silent server: a reported failure,
// never a success, and no empty file left behind.
TEST_F(DownloadTest, FaultsEndInAReportedFailure) {
  rt::Clock::shared().setManual(true);
  files_->putFile(storedFile(kKey, pattern(60000)));
  struct Case {
    const char* name;
    std::string key;
    backend::ImFaults faults;
    bool thumbnail = false;
  };
  const Case cases[] = {
      {"unknown key", "kelpa/7/none.jpg", {}},
      {"unknown thumbnail", "kelpa/7/none.jpg", {}, true},
      {"cut at the session check", kKey, faults([](auto& f) { f.cutAtCommand = 4000; })},
      {"cut at the request", kKey, faults([](auto& f) { f.cutAtCommand = 105; })},
      {"cut inside the blocks", kKey, faults([](auto& f) { f.cutAfterBytes = 30000; })},
      {"server refuses connections", kKey, faults([](auto& f) { f.refuseConnections = true; })},
      {"head delayed past the time-out", kKey, faults([](auto& f) {
         f.delayReplyCommand = 106;
         f.replyDelay = rt::seconds(3600);
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_->fileServer().setFaults(c.faults);
    const fs::path path = rt::Home::shared().documents() / (std::string(c.name) + ".jpg");
    TransferOutcome outcome;
    auto m = downloadModel(outcome, c.key, path);
    m->thumbnail1 = c.thumbnail ? 1 : 0;
    SVFileTransfer::sharedInstance()->downloadFile(m);
    ASSERT_TRUE(pumpUntil([&] {
      if (!outcome.ended()) rt::Clock::shared().advance(rt::seconds(5));
      return outcome.ended();
    }));
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(waitForIdle());
    EXPECT_FALSE(fs::exists(path));
    files_->fileServer().setFaults({});
  }
}

}  // namespace
