#include "common/coretext/SVFZNetImageLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/coretext/NetImageFileCache.h"
#include "common/coretext/SVFZCoreTextImage.h"
#include "platform/net/http/HostAliases.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

// Keeps the heights in the order they were reported, so the number of updates can be checked as
// well as the final height.
class HeightsHeard : public SVFZNetImageLabelDelegate {
 public:
  void netImageLabelUpdate(double height) override { heights.push_back(height); }
  std::vector<double> heights;
};

class SVFZNetImageLabelTest : public photo_test::PictureTest {
 protected:
  static std::string article(const std::vector<std::string>& urls) {
    std::string html = "<p>看图 picture</p>";
    for (const auto& url : urls) html += "<img src=\"" + url + "\" alt=\"\" />";
    return html;
  }
  // A picture run exists from the start, but it holds no image until its file is there, so runs
  // that still show a placeholder are not counted.
  static int picturesIn(const SVFZLabelParm& parm) {
    int count = 0;
    for (const auto& run : parm.coretextArray) {
      auto image = std::dynamic_pointer_cast<SVFZCoreTextImage>(run);
      count += image && image->image() ? 1 : 0;
    }
    return count;
  }
  // Looks for the file directly instead of asking the cache with use, which would change the order
  // in which pictures are dropped.
  static bool cached(const std::string& url) { return std::filesystem::exists(NetImageFileCache::pathForURL(url)); }
  // Only addresses on an "img" host are article pictures: the picture host's
  // name reaches the stand-in on loopback.
  std::string pictureAt(const std::string& path, const std::string& bytes) {
    std::string url = pictures->putPicture(path, bytes);
    const auto start = url.find("://") + 3, end = url.find(':', start);
    net::HostAliases::alias("img.example.com", url.substr(start, end - start));
    return url.substr(0, start) + "img.example.com" + url.substr(end);
  }
};

TEST_F(SVFZNetImageLabelTest, PicturesAreDownloadedCachedAndTheLabelGrowsAsEachArrives) {
  const std::string first = pictureAt("a.png", photo_test::colouredPng(ui::Color::red(), {600, 300}));
  const std::string second = pictureAt("b.png", photo_test::colouredPng(ui::Color::blue(), {100, 100}));
  const std::string html = article({first, second});
  auto label = ui::View::make<SVFZNetImageLabel>(ui::Rect{0, 0, 240, 10});
  auto heard = std::make_shared<HeightsHeard>();
  // Set before the article, so that no height can be reported unheard.
  label->setNIDelegate(heard);
  label->setHTML(html);
  // Taken before the run loop is pumped, while none of the pictures has reached the label.
  const double withPlaceholders = label->parm()->height;
  EXPECT_EQ(picturesIn(*label->parm()), 0);

  ASSERT_TRUE(pumpUntil([&] { return heard->heights.size() == 2; }));
  EXPECT_EQ(picturesIn(*label->parm()), 2);
  EXPECT_GT(heard->heights.back(), withPlaceholders);
  EXPECT_EQ(heard->heights.back(), label->parm()->height);
  EXPECT_TRUE(cached(first));
  EXPECT_TRUE(cached(second));

  // Measured again without the network, the row gets the cached pictures at once.
  pictures->removePicture("a.png");
  pictures->removePicture("b.png");
  // The width equals the label's, so both heights come from the same line breaks. With the
  // pictures gone from the server, only the cache can supply them.
  auto measured = SVFZNetImageLabel::parmForLabel(html, {0, 0, 240, 10000});
  EXPECT_EQ(picturesIn(*measured), 2);
  EXPECT_EQ(measured->height, heard->heights.back());
}

TEST_F(SVFZNetImageLabelTest, AFailedDownloadKeepsThePlaceholderAndCachesNothing) {
  const std::string missing = pictureAt("none.png", "gone");
  pictures->removePicture("none.png");
  auto label = ui::View::make<SVFZNetImageLabel>(ui::Rect{0, 0, 240, 10});
  label->setHTML(article({missing}));
  // No height can be waited for here, so the request in the server's log serves as the signal;
  // draining the loop then runs what is already queued there before the checks.
  ASSERT_TRUE(pumpUntil([&] { return !server->log().entriesFor("/pictures/none.png").empty(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(picturesIn(*label->parm()), 0);
  EXPECT_FALSE(cached(missing));
}

// Pictures 0 up to the limit fill the cache. Using 0 leaves 1 as the oldest, so storing 1000 drops
// 1; after the reset, storing 1001 drops 2. Had the order been lost, 2 would not be the one to go.
TEST(NetImageFileCacheTest, TheLeastRecentlyUsedPictureGoesFirstAcrossLaunches) {
  auto url = [](int i) { return "http://img.example.com/" + std::to_string(i) + ".jpg"; };
  // A picture of the same naming that this cache never stored.
  const std::string stranger = NetImageFileCache::pathForURL("http://elsewhere.example.com/x.jpg");
  ASSERT_TRUE(rt::Files::writeCacheFile(stranger, "x").ok());

  for (std::size_t i = 0; i < NetImageFileCache::kLimit; ++i) {
    ASSERT_TRUE(NetImageFileCache::shared().store(url(static_cast<int>(i)), "jpeg"));
  }
  ASSERT_TRUE(NetImageFileCache::shared().use(url(0)));  // now the most recent
  EXPECT_FALSE(NetImageFileCache::shared().use("http://img.example.com/never.jpg"));

  ASSERT_TRUE(NetImageFileCache::shared().store(url(1000), "jpeg"));
  EXPECT_FALSE(std::filesystem::exists(NetImageFileCache::pathForURL(url(1)))) << "read or stored longest ago";
  EXPECT_TRUE(std::filesystem::exists(NetImageFileCache::pathForURL(url(0))));
  EXPECT_TRUE(std::filesystem::exists(NetImageFileCache::pathForURL(url(2))));

  // A new launch reads the order back.
  rt::Singletons::resetAll();
  ASSERT_TRUE(NetImageFileCache::shared().store(url(1001), "jpeg"));
  EXPECT_FALSE(std::filesystem::exists(NetImageFileCache::pathForURL(url(2))));
  EXPECT_TRUE(std::filesystem::exists(NetImageFileCache::pathForURL(url(3))));
  EXPECT_TRUE(std::filesystem::exists(stranger)) << "a file the index does not list is left alone";
}

// An index may be broken as a whole or hold entries of the wrong kind: a path leading out of the
// folder, a number, or a name the cache would not give. None of these may stop it from storing or
// lead it to delete another file.
TEST(NetImageFileCacheTest, AnUnreadableIndexStartsAnewAndForeignNamesAreNeverDeleted) {
  const auto index = rt::Home::shared().caches() / "NetImageFileCache.json";
  const auto outside = rt::Home::shared().root() / "keep.txt";
  ASSERT_TRUE(rt::Files::writeCacheFile(outside, "keep").ok());
  for (const std::string text : {"{not json", R"(["../keep.txt", 7, "KEEP"])"}) {
    SCOPED_TRACE(text);
    // The reset comes before the index is written, so that the next store reads this index and
    // does not go on with the list in memory.
    rt::Singletons::resetAll();
    std::filesystem::create_directories(index.parent_path());
    ASSERT_TRUE(rt::Files::writeCacheFile(index, text).ok());
    // Stores one picture more than the limit, which forces one to be dropped. It has to be picture
    // 0 and not something named in the bad index.
    for (std::size_t i = 0; i <= NetImageFileCache::kLimit; ++i) {
      ASSERT_TRUE(NetImageFileCache::shared().store("http://img.example.com/" + std::to_string(i), "jpeg"));
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(NetImageFileCache::pathForURL("http://img.example.com/0")));
  }
}

}  // namespace
