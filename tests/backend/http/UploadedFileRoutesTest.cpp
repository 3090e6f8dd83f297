// The image host serves an uploaded picture as stored, and its list sizes
// ("_250x150.jpg", "_150x250.jpg") as a smaller real JPEG fitted into the
// named box; what is no picture, or fits already, comes as stored.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/UploadedFileRoutes.h"
#include "tools/backend/im/ImDirectory.h"
#include "tools/backend/im/ImFileService.h"

namespace {

// Makes a one-colour picture of the given size. A function that returns a value cannot use ASSERT,
// so a failed encoding is recorded with EXPECT and yields an empty string.
std::string jpegOf(int width, int height) {
  auto encoded = ui::ImageCodec::encodeJpeg(
      *ui::Image::imageWithColor(ui::Color::rgb255(200, 50, 30), ui::Size{double(width), double(height)}), 0.9);
  EXPECT_TRUE(encoded.ok());
  return encoded.ok() ? encoded.value() : std::string();
}

TEST(UploadedFileRoutesTest, ListSizesAreSmallerJpegsFittedIntoTheirBox) {
  auto started = backend::HttpBackend::start();
  ASSERT_TRUE(started.ok()) << started.status().toString();
  auto server = std::move(started.value());
  backend::ImDirectory directory;
  backend::ImFileService files(directory);
  const std::string wide = jpegOf(640, 480), tall = jpegOf(300, 600), small = jpegOf(100, 60);
  const std::string voice = "#!AMR\n not a picture";
  for (const auto& [key, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"wide", wide}, {"tall", tall}, {"small", small}, {"voice", voice}}) {
    backend::ImStoredFile file;
    file.key = key;
    file.bytes = bytes;
    files.putFile(file);
  }
  auto routes = backend::UploadedFileRoutes::install(*server, files);
  httplib::Client client("127.0.0.1", server->endpoints().imagePort);

  struct Case {
    std::string path;
    int status;
    double width, height;     // of the decoded picture; 0 when none
    const std::string* same;  // the stored bytes come back unchanged
  };
  const std::string prefix = backend::UploadedFileRoutes::kPathPrefix;
  // The smaller of the two ratios scales both sides. 640x480 in 250x150: 150/480 = 0.3125 gives
  // 200x150; in 150x250: 150/640 gives 150x112.5, rounded to 113. 300x600 in 150x250: 250/600
  // gives 125x250; in 250x150: 0.25 gives 75x150. 100x60 fits already and is not enlarged.
  const std::vector<Case> cases = {
      {"wide", 200, 640, 480, &wide},
      {"wide_250x150.jpg", 200, 200, 150, nullptr},
      {"wide_150x250.jpg", 200, 150, 113, nullptr},
      {"tall_150x250.jpg", 200, 125, 250, nullptr},
      {"tall_250x150.jpg", 200, 75, 150, nullptr},
      {"small_250x150.jpg", 200, 100, 60, &small},
      {"voice_250x150.jpg", 200, 0, 0, &voice},
      {"missing_250x150.jpg", 404, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto reply = client.Get(prefix + c.path);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, c.status);
    if (c.same) {
      EXPECT_EQ(reply->body, *c.same);
    }
    // The voice file and the missing one have no picture to decode; status and, for the voice,
    // bytes were checked above.
    if (c.width == 0) continue;
    EXPECT_EQ(reply->get_header_value("Content-Type"), "image/jpeg");
    auto picture = ui::ImageCodec::decodeJpeg(reply->body);
    ASSERT_TRUE(picture.ok()) << picture.status().toString();
    EXPECT_EQ(picture.value()->size().width, c.width);
    EXPECT_EQ(picture.value()->size().height, c.height);
    if (!c.same) {
      // Just the scaled rows get here, and their paths start with "w" or "t", so the first letter
      // tells which original the reply must be smaller than.
      EXPECT_LT(reply->body.size(), (c.path[0] == 'w' ? wide : tall).size());
    }
  }
  // Locals go in reverse order, `files` before `server`, so the routes are detached while both
  // still exist.
  routes->detach();
}

}  // namespace
