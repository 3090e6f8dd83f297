/*
 * Sends a small recording through the real transfer queue and reads it back from the test file
 * service by the key the upload returned. The callbacks collect into lists, so a second answer
 * delivered by then would show in the count.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "english/audio/SVKEUploadAudioFile.h"
#include "im/file/SVFileTransfer.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/im/ImFileService.h"

namespace {

// A signed-in pupil's recording through the IM file transfer to the stand-in's file service.
class SVKEUploadAudioFileTransferTest : public screen_test::ScreenTest {
 protected:
  // Cancels the transfers and waits up to five seconds for the queue to empty before the base
  // class tears down, so that a running transfer does not outlive the services it talks to.
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    ScreenTest::TearDown();
  }
};

TEST_F(SVKEUploadAudioFileTransferTest, ARecordingReachesTheFileServiceAndItsKeyComesBackOnce) {
  const auto file = testing_support::currentTestHome() / "0_1_3.mp3";
  const std::string bytes = "ID3 a recording of sentence three";
  std::ofstream(file, std::ios::binary) << bytes;
  std::vector<std::string> keys;
  std::vector<rt::Status> failures;
  SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
      file.string(), {{"sentence", 3}}, [&](const std::string& key) { keys.push_back(key); },
      [&](const rt::Status& e) { failures.push_back(e); });
  // Waiting for either list lets a failed upload end the wait at once and print its error.
  ASSERT_TRUE(pumpUntil([&] { return !keys.empty() || !failures.empty(); }));
  ASSERT_TRUE(failures.empty()) << failures[0].toString();
  ASSERT_EQ(keys.size(), 1u);
  auto stored = im->fileService().file(keys[0]);
  ASSERT_TRUE(stored) << keys[0];
  EXPECT_EQ(stored->bytes, bytes);
}

}  // namespace
