/*
 * Writes small videos to the temporary directory, exports ranges of them and reads the results
 * back to compare length and size. Exports are waited for with a time limit, while picker answers
 * arrive after one drain of the main run loop. The picker case goes through one shared library
 * step by step, and its last count depends on the earlier picks.
 */
#include "platform/camera/VideoLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace {

std::filesystem::path videoTmp(const char* name) { return rt::Home::shared().tmp() / name; }

// Runs the loop until the callback has filled the outcome, for at most 5 seconds. On a timeout the
// expectation fails and the caller gets an error instead of reading an empty optional.
rt::Status exported(const camera::VideoAsset& video, const std::filesystem::path& output, double start, double end) {
  std::optional<rt::Status> outcome;
  camera::VideoLibrary::shared().exportVideo(video, output, start, end, [&](const rt::Status& s) { outcome = s; });
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(5)));
  return outcome.value_or(rt::Status::Error("test", 1, "no answer"));
}

// The export keeps the asked range, cut to the video's length, at 640 x 480.
TEST(VideoLibraryTest, AnExportKeepsTheRangeCutToTheVideosLength) {
  const auto source = videoTmp("long.mp4");
  ASSERT_TRUE(camera::VideoLibrary::writeVideo(source, 75.5, 1280, 720).ok());
  const auto video = camera::VideoLibrary::readVideo(source);
  ASSERT_TRUE(video);
  EXPECT_DOUBLE_EQ(video->durationSeconds, 75.5);
  EXPECT_EQ(video->width, 1280);
  EXPECT_EQ(video->height, 720);
  struct Case {
    double end;
    double seconds;
  };
  // The source lasts 75.5 s, so an end of 60 keeps 60 s and an end of 90 is cut to 75.5. Both
  // rounds write to the same path, so the second export has to replace the first one's file.
  for (const Case c : {Case{60, 60}, Case{90, 75.5}}) {
    SCOPED_TRACE(c.end);
    const auto output = videoTmp("out.mp4");
    ASSERT_TRUE(exported(*video, output, 0, c.end).ok());
    const auto written = camera::VideoLibrary::readVideo(output);
    ASSERT_TRUE(written);
    EXPECT_DOUBLE_EQ(written->durationSeconds, c.seconds);
    EXPECT_EQ(written->width, 640);
    EXPECT_EQ(written->height, 480);
    EXPECT_GE(std::filesystem::file_size(output), static_cast<std::uintmax_t>(c.seconds * 1024));
  }
  std::ofstream(videoTmp("broken.mp4")) << "not a video";
  EXPECT_FALSE(camera::VideoLibrary::readVideo(videoTmp("broken.mp4")));
  // The asset is built by hand because readVideo yields none for this file.
  EXPECT_FALSE(exported({videoTmp("broken.mp4"), 3, 640, 480}, videoTmp("out2.mp4"), 0, 60).ok());
}

// Unscripted the picker answers the phone's sample video; a scripted cancel
// answers nothing; without a camera the camera source is not shown.
TEST(VideoLibraryTest, ThePickerAnswersTheSampleAScriptOrNothing) {
  auto& library = camera::VideoLibrary::shared();
  // The outer optional tells whether the picker answered, the inner one whether it answered with a
  // video. A cancel therefore leaves the outer one set and the inner one empty.
  std::optional<std::optional<camera::VideoAsset>> answer;
  ASSERT_TRUE(library.pickVideo(camera::VideoLibrary::kSavedPhotosAlbum, [&](const auto& v) { answer = v; }));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(answer && *answer);
  EXPECT_DOUBLE_EQ((*answer)->durationSeconds, camera::VideoLibrary::kSampleSeconds);

  answer.reset();
  library.scriptCancel();
  ASSERT_TRUE(library.pickVideo(camera::VideoLibrary::kCamera, [&](const auto& v) { answer = v; }));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);

  library.setCameraAvailable(false);
  EXPECT_FALSE(library.pickVideo(camera::VideoLibrary::kCamera, [&](const auto&) { FAIL(); }));
  // The sample and the cancelled pick count as shown; the refused one does not.
  EXPECT_EQ(library.pickerShownCount(), 2);
}

}  // namespace
