/*
 * Checks the upload helper without a working file service: how it cuts the key out of a reply
 * text, and how it reports failure. Errors arrive on the main run loop, so the tests drain it
 * before they look at the callbacks. The time-out test drives the manual clock and expects one
 * answer per upload, even when the transfer below gives up later.
 */
#include "english/audio/SVKEUploadAudioFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "im/file/SVFileTransfer.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/support/TestHome.h"

namespace {

// The text after the last bar is the key, so "host:80|a|key2" gives "key2". A bar at the very
// start does not split, which keeps "|lead" whole, while "end|" gives an empty key and null stays
// null.
TEST(SVKEUploadAudioFileTest, FileKeyIsThePartAfterTheLastBar) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::string("host:80|a|key2"), std::string("key2")},
      {std::string("host:80|key"), std::string("key")},
      {std::string("nokey"), std::string("nokey")},
      {std::string("|lead"), std::string("|lead")},
      {std::string("end|"), std::string("")},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(SVKEUploadAudioFile::upLoadBackFileKey(text), key) << text.value_or("null");
  EXPECT_EQ(SVKEUploadAudioFile::shareUploader(), SVKEUploadAudioFile::shareUploader());
}

TEST(SVKEUploadAudioFileTest, AMissingRecordingFailsOnceOnTheMainQueue) {
  int completes = 0, failures = 0;
  rt::Status error;
  SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
      "/nonexistent/rec.mp3", rt::Json::object(), [&](const std::string&) { ++completes; },
      [&](const rt::Status& e) {
        ++failures;
        error = e;
      });
  EXPECT_EQ(failures, 0) << "reported on the main queue, not inside the call";
  rt::RunLoop::main().drain();
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(error.domain(), SVKEUploadAudioFile::kErrorDomain);
  EXPECT_EQ(error.code(), 1);
}

TEST(SVKEUploadAudioFileTest, ASilentUploadTimesOutOnceAndTheLateAnswerIsDropped) {
  rt::Clock::shared().setManual(true);
  const auto file = testing_support::currentTestHome() / "0_1_0.mp3";
  std::ofstream(file) << "ID3 recording";
  auto uploader = SVKEUploadAudioFile::shareUploader();
  uploader->setTimeOutSeconds(5);
  int completes = 0;
  std::vector<long> failures;
  // No file-service entry is known: the transfer holds the job, silent, until it gives up.
  uploader->sendVidioFilePath(file.string(), {{"sentence", 0}}, [&](const std::string&) { ++completes; },
                              [&](const rt::Status& e) { failures.push_back(e.code()); });
  rt::RunLoop::main().drain();
  EXPECT_TRUE(failures.empty());
  // Exactly the time-out set above passes, which must be enough to report code 3.
  rt::Clock::shared().advance(std::chrono::seconds(5));
  rt::RunLoop::main().drain();
  EXPECT_EQ(failures, std::vector<long>{3});
  // Now the transfer's own wait runs out as well. The condition is constantly false, so the loop
  // simply runs for its 20 ms and gives a late answer the chance to arrive; the list must still
  // hold one 3.
  rt::Clock::shared().advance(SVFileTransfer::kEnterServerWait);
  rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
  rt::RunLoop::main().drain();
  EXPECT_EQ(failures, std::vector<long>{3}) << "one answer only";
  EXPECT_EQ(completes, 0);
}

}  // namespace
