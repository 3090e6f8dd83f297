/*
 * Checks how chat media get their names, files and labels. The fixture tests run as user 7 and use
 * real files below the documents folder: a generated picture name is handed to writeImage, and the
 * written picture then feeds the thumbnail and path checks. Naming and writing are separate steps,
 * so a test that needs a picture on disk writes it first. The label test needs neither a user nor
 * files, just a fixed time zone. The last test turns to SVChatFilePathOperation, which picks the
 * file to show for a message.
 */
#include "chat/media/SVChatHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "chat/media/SVChatFilePathOperation.h"
#include "chat/store/MessageData.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/time/TimeZone.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "tests/support/OwnerOnly.h"

namespace {

class SVChatHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user id reaches the generated names: "7" here is what gives the "7--" prefix expected
    // below, and it makes a message with userId 7 the user's own.
    CurrentUser::installProvider([] { return std::optional<std::string>("7"); });
    documents_ = rt::Home::shared().documents();
  }
  // The top byte 0xFF makes the pixels opaque, so a zero alpha found later comes from the rounding
  // and not from the source. Widening w first makes the product a size_t instead of an int.
  static std::shared_ptr<ui::Image> picture(int w, int h, double scale = 1) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF3366CCu);
    return ui::Image::fromArgb32(w, h, std::move(pixels), scale);
  }
  std::filesystem::path documents_;
};

TEST_F(SVChatHelperTest, NewFileNamesNeverRepeatAndKeepTheirSuffixes) {
  std::set<std::string> names;
  // Names are requested in quick succession without creating the files, so uniqueness can't rest
  // on finding an earlier file on disk.
  for (int i = 0; i < 5; ++i) {
    const std::string picture = SVChatHelper::getDocumentImageFilePath();
    const std::string drawing = SVChatHelper::getDocumentVideoFilePath();
    const std::string voice = SVChatHelper::getDocumentRecordFilePath();
    EXPECT_TRUE(picture.ends_with("_bigImage")) << picture;
    EXPECT_TRUE(drawing.ends_with(".svpk")) << drawing;
    // The dot is looked for in the last component alone, since a folder further up may contain
    // one.
    EXPECT_EQ(std::filesystem::path(voice).filename().string().find('.'), std::string::npos) << voice;
    EXPECT_EQ(std::filesystem::path(picture).parent_path(), documents_ / "mediaCache");
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(std::filesystem::path(picture).filename().string().rfind("7--", 0), 0u);
    names.insert(picture);
    names.insert(drawing);
    names.insert(voice);
  }
  // Five rounds of three names; one repeat within a kind or between kinds would make the set
  // smaller than 15.
  EXPECT_EQ(names.size(), 15u);
}

// The media folder holds the user's pictures and recordings: owner-only from
// its creation, whichever call makes it first.
TEST_F(SVChatHelperTest, TheMediaFolderIsOwnerOnlyWhateverTheUmask) {
  // With a zero umask no permission bits are masked off, so 0700 has to come from the code that
  // makes the folder.
  testing_support::ZeroUmask umask;
  const std::filesystem::path picture = SVChatHelper::getDocumentImageFilePath();
  EXPECT_EQ(testing_support::modeOf(picture.parent_path()), 0700u);
  EXPECT_EQ(picture.parent_path(), SVChatHelper::mediaFolder());
}

TEST_F(SVChatHelperTest, WritingAPictureReportsWhetherTheJpegWasWritten) {
  const std::string path = SVChatHelper::getDocumentImageFilePath();
  // Three refusals: an empty path, a null image and a missing parent folder. The last shows that
  // writeImage doesn't create folders; the path must come from a call that has made them.
  EXPECT_FALSE(SVChatHelper::writeImage(picture(4, 4), ""));
  EXPECT_FALSE(SVChatHelper::writeImage(nullptr, path));
  EXPECT_FALSE(SVChatHelper::writeImage(picture(4, 4), (documents_ / "no-such-folder" / "x_bigImage").string()));
  ASSERT_TRUE(SVChatHelper::writeImage(picture(40, 30), path));
  auto bytes = rt::Files::readAll(path);
  ASSERT_TRUE(bytes.ok());
  // FF D8 is the marker that opens a JPEG stream, so the format is JPEG although the name has no
  // .jpg suffix.
  EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");
  auto back = ui::ImageCodec::decodeJpeg(*bytes);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ((*back)->pixelWidth(), 40);
}

TEST_F(SVChatHelperTest, ThumbnailsAreOneHundredPointsOnTheLongerSideWithRoundedCorners) {
  struct Case {
    int w, h, tw, th;
  };
  // The second argument is the scale: 100 points at scale 2 are 200 pixels on the longer side. For
  // 400x300 the shorter side follows as 300 * 200 / 400 = 150.
  for (const Case& c : {Case{400, 300, 200, 150}, Case{300, 400, 150, 200}, Case{300, 300, 200, 200}}) {
    auto thumb = SVChatHelper::thumbnailOf(*picture(c.w, c.h), 2);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->pixelWidth(), c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(thumb->pixelHeight(), c.th) << c.w << "x" << c.h;
  }
  // With radius 5 on a 20x20 picture the corner pixels are cut to transparent, while (10, 0) lies
  // on the straight part of the top edge and stays opaque.
  auto rounded = SVChatHelper::makeRoundedImage(picture(20, 20), 5);
  EXPECT_EQ(rounded->pixelAt(0, 0).a, 0);
  EXPECT_EQ(rounded->pixelAt(19, 19).a, 0);
  EXPECT_EQ(rounded->pixelAt(10, 0).a, 255);
  EXPECT_EQ(rounded->pixelAt(10, 10).a, 255);

  const std::string big = SVChatHelper::getDocumentImageFilePath();
  ASSERT_TRUE(SVChatHelper::writeImage(picture(400, 300), big));
  ASSERT_TRUE(SVChatHelper::storeSmallImageWithImage(picture(400, 300), big));
  // "bigImage" has 8 characters; cutting them keeps the underscore, so "7--x_bigImage" becomes
  // "7--x_smallImage".
  const std::string small = big.substr(0, big.size() - 8) + "smallImage";
  auto thumbnail = ui::Image::imageWithContentsOfFile(small);
  ASSERT_TRUE(thumbnail.ok());
  // 400 pixels shrink to 200, the same result as the scale 2 case above.
  EXPECT_EQ((*thumbnail)->pixelWidth(), 200);
  // Only names ending in "bigImage" get a thumbnail.
  EXPECT_FALSE(SVChatHelper::storeSmallImageWithImage(picture(4, 4), small));
  EXPECT_FALSE(SVChatHelper::storeSmallImageWithImage(picture(4, 4), ""));
}

TEST_F(SVChatHelperTest, PicturePathsBecomeNamesBelowDocuments) {
  const std::string big = SVChatHelper::getDocumentImageFilePath();
  ASSERT_TRUE(SVChatHelper::writeImage(picture(30, 20), big));
  const std::string relative = "mediaCache/" + std::filesystem::path(big).filename().string();
  EXPECT_EQ(SVChatHelper::confirmImageFilepathWithPath(big), relative);
  // The test never calls storeSmallImageWithImage here: once the path is confirmed, the thumbnail
  // lies beside the picture.
  EXPECT_TRUE(rt::Files::exists(documents_ / (relative.substr(0, relative.size() - 8) + "smallImage")));
  // A full path to a picture that doesn't exist gives no name, even inside the media folder.
  EXPECT_EQ(SVChatHelper::confirmImageFilepathWithPath((documents_ / "mediaCache/missing_bigImage").string()),
            std::nullopt);

  // A picked file in tmp/ is copied to a new picture name.
  const auto picked = rt::Home::shared().tmp() / "picked.jpg";
  ASSERT_TRUE(rt::Files::writeAtomically(picked, *ui::ImageCodec::encodeJpeg(*picture(8, 8), 0.5)).ok());
  auto copied = SVChatHelper::confirmImageFilepathWithPath(picked.string());
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->ends_with("_bigImage"));
  EXPECT_TRUE(rt::Files::exists(documents_ / *copied));

  // Relative names: a thumbnail name turns to its full-size picture when that exists.
  const std::string smallName = relative.substr(0, relative.size() - 8) + "smallImage";
  // The swap from thumbnail to full-size name depends on the file written at the top of this test;
  // the next check has no such file and gets its name back unchanged.
  EXPECT_EQ(SVChatHelper::confirmImageFilepathWithPath(smallName), relative);
  EXPECT_EQ(SVChatHelper::confirmImageFilepathWithPath("mediaCache/gone_smallImage"), "mediaCache/gone_smallImage");
  // The drawing is never created here, so a video path is shortened without the existence check
  // that pictures get.
  EXPECT_EQ(SVChatHelper::confirmVideoFilepathWithPath((documents_ / "mediaCache/a.svpk").string()),
            "mediaCache/a.svpk");
}

TEST(SVChatHelperLabels, DurationsDatesAndReferences) {
  // The hour field appears from 3600 seconds on; 3725 is 1 hour, 2 minutes and 5 seconds.
  const std::pair<int, const char*> durations[] = {{0, "00:00"}, {65, "01:05"}, {3599, "59:59"},
                                                   {3600, "01:00:00"}, {3725, "01:02:05"}};
  for (const auto& [seconds, text] : durations) EXPECT_EQ(SVChatHelper::convertTimeToStr(seconds), text);

  // In the device zone, whatever the machine's.
  ASSERT_TRUE(rt::TimeZone::setDefault("UTC").ok());
  const double now = 1700003600;  // 2023-11-14 23:13:20 UTC
  // The label goes by calendar day, not by elapsed hours: 23 hours back is 00:13 on the same day
  // and shows a bare time, while 24 hours back is already yesterday.
  EXPECT_EQ(SVChatHelper::getChatDate(now - 23 * 3600, now), "00:13");
  EXPECT_EQ(SVChatHelper::getChatDate(now - 30 * 3600, now), "昨天17:13");
  EXPECT_EQ(SVChatHelper::getChatDate(now - 86400, now), "昨天23:13");
  EXPECT_EQ(SVChatHelper::getChatDate(now - 50 * 3600, now), "前天21:13");
  // Beyond the day before yesterday the label changes to month, day and time.
  EXPECT_EQ(SVChatHelper::getChatDate(now - 10 * 86400, now), "11-04 23:13");
  const double dec01 = 1701417600;  // 2023-12-01 08:00 UTC: yesterday is the 30th
  // Here 20 hours are enough to reach yesterday. The day before lies in another month, so
  // subtracting day numbers (1 - 30) would fail.
  EXPECT_EQ(SVChatHelper::getChatDate(dec01 - 20 * 3600, dec01), "昨天12:00");
  EXPECT_EQ(SVChatHelper::getChatDate(dec01 - 40 * 3600, dec01), "前天16:00");
  const double jan01 = 1704070800;  // 2024-01-01 01:00 UTC
  // Yesterday is 31 December, so the year differs as well as the month and day.
  EXPECT_EQ(SVChatHelper::getChatDate(jan01 - 10 * 3600, jan01), "昨天15:00");

  using Parts = std::optional<std::array<std::string, 3>>;
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString("h:1|a/b"), (Parts{{"h", "1", "a/b"}}));
  // A colon in the key ends it: "a:b" yields "a". A second bar, a missing colon or a missing bar
  // rejects the whole reference.
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString("h:1|a:b"), (Parts{{"h", "1", "a"}}));
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString("h:1|a|b"), std::nullopt);
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString("h1|a"), std::nullopt);
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString("h:1"), std::nullopt);
  EXPECT_EQ(SVChatHelper::getHostAndPortAndKeyWithString(""), std::nullopt);
}

TEST_F(SVChatHelperTest, TheBigPictureOfAMessageFallsBackAboveFiveMebibytes) {
  std::filesystem::create_directories(documents_ / "mediaCache");
  MessageData own;
  own.userId = 7;
  own.chatMsgMediaInfo.strMediaName = "mediaCache/7--x_bigImage";
  // The limit is 5 * 1024 * 1024 = 5242880 bytes and is inclusive; one byte more selects the
  // thumbnail name. The content is plain 'x' bytes and no thumbnail is written, so the choice
  // rests on the file's size alone.
  for (const auto& [size, expected] : {std::pair<std::uintmax_t, const char*>{5242880, "mediaCache/7--x_bigImage"},
                                       {5242881, "mediaCache/7--x_smallImage"}}) {
    ASSERT_TRUE(rt::Files::writeAtomically(documents_ / "mediaCache/7--x_bigImage", std::string(size, 'x')).ok());
    EXPECT_EQ(SVChatFilePathOperation::getBigImagePathWithMessage(own), expected) << size;
  }
  // Sender 9 isn't the current user, so this message counts as received. The local file is named
  // by the MD5 of "k.jpg", and without a reference there is no path at all.
  MessageData received;
  received.userId = 9;
  received.chatMsgMediaInfo.strMediaName = "mediaCache/7/k.jpg";
  received.chatMsgMediaInfo.strMediaUrl = "h:1|k.jpg";
  EXPECT_EQ(SVChatFilePathOperation::getBigImagePathWithMessage(received), "mediaCache/7/" + rt::md5Hex("k.jpg"));
  received.chatMsgMediaInfo.strMediaUrl.clear();
  EXPECT_EQ(SVChatFilePathOperation::getBigImagePathWithMessage(received), std::nullopt);
}

}  // namespace
