#pragma once

// What the picture tests share: the HTTP stand-in with its picture route, a
// signed-in user (so the image store has a folder), and PNG pictures of one
// colour that a test can recognise again in a rendered screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/photo/SVPhotoLoader.h"
#include "foundation/files/SVPhotosManager.h"
#include "platform/ui/graphics/Image.h"
#include "tests/foundation/StoreTestSupport.h"
#include "tests/platform/net/http/HttpTestSupport.h"
#include "tools/backend/http/routes/PictureRoutes.h"

namespace photo_test {

inline std::string colouredPng(const ui::Color& colour, ui::Size size = {8, 8}) {
  return ui::Image::imageWithColor(colour, size)->pngData().value();
}

// The colour of the middle of an image, unpremultiplied.
inline ui::Rgba middleOf(const ui::Image& image) {
  return image.pixelAt(image.pixelWidth() / 2, image.pixelHeight() / 2);
}

inline bool isRed(const ui::Rgba& p) { return p.r > 200 && p.g < 60 && p.b < 60 && p.a > 200; }
inline bool isBlue(const ui::Rgba& p) { return p.b > 200 && p.r < 60 && p.g < 60 && p.a > 200; }
inline bool isGreen(const ui::Rgba& p) { return p.g > 100 && p.r < 60 && p.b < 60 && p.a > 200; }

// Records every announcement of the photo loader it hears.
class LoaderEvents : public SVPhotoLoaderObserver {
 public:
  struct Event {
    std::string kind;  // "start", "finish", "fail"
    std::string keyName;
    int status = -1;
  };
  void SVPhotoLoaderDidStart(const rt::Notification& n) override { record("start", n); }
  void SVPhotoLoaderDidFailed(const rt::Notification& n) override { record("fail", n); }
  void SVPhotoLoaderDidFinished(const rt::Notification& n) override { record("finish", n); }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.kind);
    return out;
  }
  std::size_t count(const std::string& kind) const {
    std::size_t n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  std::vector<Event> events;

 private:
  void record(const char* kind, const rt::Notification& n) {
    const auto& request = n.userInfo["request"];
    events.push_back({kind, request.value("keyName", ""), request.value("status", -1)});
  }
};

class PictureTest : public net_test::HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    store_test::signIn("100");
    pictures = backend::PictureRoutes::install(*server);
  }
  void TearDown() override {
    SVPhotoLoader::SObject()->cancelAllRequest();
    rt::RunLoop::main().drain();
    HttpTest::TearDown();
  }

  std::shared_ptr<backend::PictureRoutes> pictures;
};

}  // namespace photo_test
