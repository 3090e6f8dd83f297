/*
 * Exercises sets of files waiting for upload: writing pictures and thumbnails into the upload
 * folder, recording the address each file gets, and storing the set as a dictionary that can be
 * restored later. A set keeps its local names and their size suffixes in matching order;
 * setNetUrl() fills in addresses by local name, and once the last is known thumbnails() joins
 * addresses and suffixes a single time. The remaining tests cover voice sets, names that point
 * outside the folder, copies that own their files, and the mark for pictures flushed to disk. The
 * folder is asked for after a user session has begun, which the fixture takes care of.
 */
#include "friendzone/data/SVFZImageUploadModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/session/UserSession.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Screen.h"

namespace {

namespace fs = std::filesystem;

class SVFZImageUploadModelTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test writes files when the
  // folder path is empty.
  void SetUp() override {
    UserSession::begin("41");
    ASSERT_FALSE(SVFZImageUploadModel::getRoot().empty());
  }
  void TearDown() override { UserSession::endCurrent(); }

  // Returns JPEG bytes of a plain red picture. No scale is passed, and the tests count on the
  // pixel size being the given numbers: photo(40, 20) is later listed as _40x20.
  static std::string photo(int width, int height) {
    return ui::Image::imageWithColor(ui::Color::red(), ui::Size{double(width), double(height)})->jpegData(0.9).value();
  }
  static ui::Size thumbSize(const std::string& name) {
    // Decoding at the screen's scale gives the size in points, the unit of the thumbnail
    // constants.
    auto thumb = ui::Image::imageWithData(rt::Files::readAll(SVFZImageUploadModel::getThumbUrl(name)).value(),
                                          ui::Screen::mainScreen().scale());
    // A fatal assertion cannot be used in a function that returns a value, so a failed decode
    // yields an empty size, and the caller's comparison fails as well.
    EXPECT_TRUE(thumb.ok());
    return thumb.ok() ? thumb.value()->size() : ui::Size{};
  }
};

TEST_F(SVFZImageUploadModelTest, PicturesAreWrittenWithThumbnailsAndTheirListIsCompletedOnce) {
  // The three shapes are wide, square and tall, so a thumbnail that merely kept its picture's
  // proportions could not pass for all of them.
  auto set = SVFZImageUploadModel::ImageUploadWithData({photo(40, 20), photo(30, 30), photo(10, 50)},
                                                       {"jpg", "jpg", "jpg"});
  ASSERT_EQ(set->localUrls.size(), 3u);
  for (const auto& name : set->localUrls) {
    EXPECT_TRUE(fs::exists(SVFZImageUploadModel::getUrl(name)));
    EXPECT_TRUE(fs::exists(SVFZImageUploadModel::getThumbUrl(name)));
    EXPECT_EQ(thumbSize(name).width, SVFZImageUploadModel::kGridThumbSide) << "several pictures get square thumbnails";
  }
  EXPECT_EQ(set->thumblUrls, (std::vector<std::string>{"_40x20", "_30x30", "_10x50"}));
  EXPECT_FALSE(set->isComplete());
  EXPECT_EQ(set->nextToUpload(), set->localUrls[0]);

  set->setNetUrl("", set->localUrls[0]);
  EXPECT_EQ(set->countComplete, 0) << "an empty address records nothing";
  set->setNetUrl("http://f/a", set->localUrls[0]);
  set->setNetUrl("http://f/a-again", set->localUrls[0]);
  EXPECT_EQ(set->countComplete, 1) << "a file counts once";
  EXPECT_EQ(set->nextToUpload(), set->localUrls[1]);
  EXPECT_EQ(set->thumbnails(), (std::vector<std::string>{"_40x20", "_30x30", "_10x50"})) << "incomplete: sizes only";
  set->setNetUrl("http://f/b", set->localUrls[1]);
  // The third of three files makes the set complete. Until then thumbnails() returns bare
  // suffixes, which are no usable addresses.
  set->setNetUrl("http://f/c", set->localUrls[2]);
  ASSERT_TRUE(set->isComplete());
  const std::vector<std::string> completed = {"http://f/a_40x20", "http://f/b_30x30", "http://f/c_10x50"};
  EXPECT_EQ(set->thumbnails(), completed);
  EXPECT_EQ(set->thumbnails(), completed) << "a second read changes nothing";
  // A set restored after its list was completed keeps it as it is.
  auto restored = SVFZImageUploadModel::createWithDictionary(set->toDictionary());
  // The restored set must recognise that the joining was done before it was stored, or the
  // addresses would be put in front a second time.
  EXPECT_EQ(restored->thumbnails(), completed);
  EXPECT_EQ(restored->netUrls, (std::vector<std::string>{"http://f/a", "http://f/b", "http://f/c"}));

  // Clearing deletes the picture and its thumbnail but keeps the names in localUrls, which the
  // loop below relies on.
  set->clear();
  for (const auto& name : set->localUrls) {
    EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(name)));
    EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getThumbUrl(name)));
  }
}

TEST_F(SVFZImageUploadModelTest, OnePictureGetsAThumbnailOneHundredPointsHighAndDataWithoutExtensionIsSkipped) {
  auto set = SVFZImageUploadModel::ImageUploadWithData({photo(1000, 500)}, {"jpg"});
  ASSERT_EQ(set->localUrls.size(), 1u);
  EXPECT_EQ(set->thumblUrls, (std::vector<std::string>{"_1000x500"}));
  const ui::Size thumb = thumbSize(set->localUrls[0]);
  EXPECT_DOUBLE_EQ(thumb.height, SVFZImageUploadModel::kSingleThumbHeight);
  // The proportions are kept: 1000 by 500 is two to one, so a height of 100 points gives a width
  // of 200.
  EXPECT_DOUBLE_EQ(thumb.width, 200);

  // Data and extensions are paired by index. The second picture has no partner, so neither a file
  // name nor a size is recorded for it.
  auto extra = SVFZImageUploadModel::ImageUploadWithData({photo(30, 20), photo(10, 10)}, {"jpg"});
  ASSERT_EQ(extra->localUrls.size(), 1u) << "data without an extension is skipped";
  EXPECT_EQ(extra->thumblUrls, (std::vector<std::string>{"_30x20"}));
}

TEST_F(SVFZImageUploadModelTest, PicturesGivenWithTheirImagesTakeSizesAndThumbnailsFromThemNotFromTheJpegs) {
  const double scale = ui::Screen::mainScreen().scale();
  auto picture = [scale](double width, double height) {
    return ui::Image::imageWithColor(ui::Color::blue(), ui::Size{width, height}, scale);
  };
  struct Case {
    const char* name;
    std::vector<std::string> datas;
    std::vector<std::shared_ptr<ui::Image>> images;
    std::vector<std::string> sizes;
    // The expected thumbnail size of the first picture, in points. The other pictures are checked
    // for the existence of a thumbnail.
    ui::Size firstThumb;
  };
  // Suffixes count pixels while the image is made in points: at a scale of 2, a picture of 40 by
  // 20 is listed as _80x40.
  const int w = static_cast<int>(40 * scale);
  const int h = static_cast<int>(20 * scale);
  const std::string fromImage = "_" + std::to_string(w) + "x" + std::to_string(h);
  // A single picture is also enlarged to the fixed height: 40 by 20 points becomes 200 by 100.
  // Where the image is null, size and thumbnail fall back to the JPEG, hence _30x30 in the second
  // case.
  const std::vector<Case> cases = {
      // Bytes no decoder reads: only the image can have given the size.
      {"one picture", {"not a jpeg"}, {picture(40, 20)}, {fromImage}, {200, 100}},
      {"a grid, one image missing",
       {"not a jpeg", photo(30, 30)},
       {picture(40, 20), nullptr},
       {fromImage, "_30x30"},
       {SVFZImageUploadModel::kGridThumbSide, SVFZImageUploadModel::kGridThumbSide}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One extension per data item, so that nothing is skipped and the indexes of datas, images and
    // names stay aligned.
    auto set = SVFZImageUploadModel::ImageUploadWithData(c.datas, std::vector<std::string>(c.datas.size(), "jpg"),
                                                         c.images);
    ASSERT_EQ(set->localUrls.size(), c.datas.size());
    EXPECT_EQ(set->thumblUrls, c.sizes);
    EXPECT_EQ(rt::Files::readAll(SVFZImageUploadModel::getUrl(set->localUrls[0])).value(), c.datas[0])
        << "the JPEG is written as it was given";
    const ui::Size thumb = thumbSize(set->localUrls[0]);
    EXPECT_DOUBLE_EQ(thumb.width, c.firstThumb.width);
    EXPECT_DOUBLE_EQ(thumb.height, c.firstThumb.height);
    for (const auto& name : set->localUrls) EXPECT_TRUE(fs::exists(SVFZImageUploadModel::getThumbUrl(name)));
    set->clear();
  }
}

TEST_F(SVFZImageUploadModelTest, AVoiceSetStaysAVoiceSetThroughItsDictionaryForm) {
  // The set takes the last part of the path as its local name. The test creates no such file, so
  // building the set does not depend on the recording being there.
  auto set = SVFZImageUploadModel::audioUploadWithPath(SVFZImageUploadModel::getRoot() + "/note-1");
  ASSERT_TRUE(set);
  EXPECT_EQ(SVFZImageUploadModel::audioUploadWithPath(std::nullopt), nullptr);
  EXPECT_EQ(set->localUrls, (std::vector<std::string>{"note-1"}));
  EXPECT_EQ(set->thumbnails(), (std::vector<std::string>{"audio"}));
  // Stored while pending, read back after a restart, then uploaded.
  auto restored = SVFZImageUploadModel::createWithDictionary(set->toDictionary());
  // The type has to survive storage, because it decides how the list is completed once the address
  // arrives.
  EXPECT_EQ(restored->type, SVFZImageUploadModel::kVoice);
  restored->setNetUrl("http://f/voice", "note-1");
  // Completing a voice set appends "none" after "audio" instead of joining the address to a size.
  EXPECT_EQ(restored->thumbnails(), (std::vector<std::string>{"audio", "none"}));
  EXPECT_EQ(restored->thumbnails(), (std::vector<std::string>{"audio", "none"})) << "completed once";
}

TEST_F(SVFZImageUploadModelTest, NamesThatWouldLeaveTheUploadFolderAreNeverTouched) {
  // A file just outside the upload folder, there to show whether a deletion has escaped from it.
  const fs::path outside = rt::Home::shared().documents() / "keep.txt";
  ASSERT_TRUE(rt::Files::writeAtomically(outside, "mine").ok());
  // The names climb out of the folder, contain a separator, or are empty; an empty one joined to
  // the folder path would denote the folder itself.
  for (const std::string name : {"../keep.txt", "../../keep.txt", "a/b", "..", ""}) {
    SCOPED_TRACE(name);
    // A refused name gives an empty path, so callers must be ready for one.
    EXPECT_EQ(SVFZImageUploadModel::getUrl(name), "");
    // A stored dictionary can bring such names into a set without passing through the functions
    // that create files, so clear() has to withstand them.
    auto set = SVFZImageUploadModel::createWithDictionary(
        {{"localImageUrls", {name}}, {"netImageUrls", {name}}, {"mapUrls", {{name, false}}}});
    set->clear();
    EXPECT_TRUE(fs::exists(outside));
  }
}

TEST_F(SVFZImageUploadModelTest, ALinkedCopySharesThePicturesYetEachSetDeletesOnlyItsOwnFiles) {
  // The bytes are kept in memory to compare with the copy's files after the original ones are
  // deleted.
  const std::vector<std::string> pictures = {photo(40, 20), photo(30, 30)};
  auto set = SVFZImageUploadModel::ImageUploadWithData(pictures, {"jpg", "jpg"});
  ASSERT_EQ(set->localUrls.size(), 2u);
  // Uploaded (and its list completed) before the copy is made: the copy takes sizes only.
  set->setNetUrl("http://f/a", set->localUrls[0]);
  set->setNetUrl("http://f/b_c", set->localUrls[1]);
  ASSERT_TRUE(set->isComplete());
  (void)set->thumbnails();

  auto copy = set->linkedCopy();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->localUrls.size(), 2u);
  EXPECT_EQ(copy->thumblUrls, (std::vector<std::string>{"_40x20", "_30x30"}));
  // The copy starts as a fresh upload: the addresses already recorded in the original do not carry
  // over, and its first file is next in line.
  EXPECT_EQ(copy->countComplete, 0);
  EXPECT_EQ(copy->nextToUpload(), copy->localUrls[0]);
  EXPECT_FALSE(copy->durable);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(copy->localUrls[i], set->localUrls[i]) << "names of its own";
    EXPECT_TRUE(copy->localUrls[i].ends_with(".jpg"));
    EXPECT_TRUE(fs::exists(SVFZImageUploadModel::getThumbUrl(copy->localUrls[i])));
  }

  // The original is cleared first, so the reads below prove that the copy's names still lead to
  // the full contents.
  set->clear();
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(set->localUrls[i])));
    EXPECT_EQ(rt::Files::readAll(SVFZImageUploadModel::getUrl(copy->localUrls[i])).valueOr(""), pictures[i])
        << "the copy's picture outlives the set it came from";
    EXPECT_EQ(thumbSize(copy->localUrls[i]).width, SVFZImageUploadModel::kGridThumbSide);
  }
  copy->clear();
  EXPECT_FALSE(fs::exists(SVFZImageUploadModel::getUrl(copy->localUrls[0])));
}

TEST_F(SVFZImageUploadModelTest, ACopyWithAPictureMissingIsRefusedAndLeavesNothingBehind) {
  auto set = SVFZImageUploadModel::ImageUploadWithData({photo(20, 20), photo(10, 10)}, {"jpg", "jpg"});
  ASSERT_EQ(set->localUrls.size(), 2u);
  // The first picture can still be copied and the second cannot, so a copy given up halfway would
  // leave extra files behind.
  ASSERT_TRUE(rt::Files::removeItem(SVFZImageUploadModel::getUrl(set->localUrls[1])).ok());
  // The listing is taken after the removal, so the comparison sees just what linkedCopy() does.
  const auto before = rt::Files::contentsOfDirectory(SVFZImageUploadModel::getRoot()).value();
  EXPECT_EQ(set->linkedCopy(), nullptr);
  EXPECT_EQ(rt::Files::contentsOfDirectory(SVFZImageUploadModel::getRoot()).value(), before);
  set->clear();
}

TEST_F(SVFZImageUploadModelTest, NewPicturesAreNotDurableUntilFlushedAndTheMarkSurvivesTheDictionary) {
  auto set = SVFZImageUploadModel::ImageUploadWithData({photo(20, 20)}, {"jpg"});
  ASSERT_EQ(set->localUrls.size(), 1u);
  EXPECT_FALSE(set->durable);
  // A missing mark reads as true, as shown further down, so an unflushed set has to write its
  // false explicitly.
  EXPECT_FALSE(SVFZImageUploadModel::createWithDictionary(set->toDictionary())->durable);
  EXPECT_TRUE(SVFZImageUploadModel::flushToDisk(set->picturePaths()).ok());
  // flushToDisk() is static and receives paths alone, so it cannot mark the set. The caller does
  // that after the flush has succeeded.
  set->durable = true;
  EXPECT_TRUE(SVFZImageUploadModel::createWithDictionary(set->toDictionary())->durable);
  rt::Json stored = set->toDictionary();
  stored.erase("durable");
  EXPECT_TRUE(SVFZImageUploadModel::createWithDictionary(stored)->durable) << "stored by an older client: flushed";

  const std::string missing = SVFZImageUploadModel::getRoot() + "/missing.jpg";
  // One path exists and one does not: a single missing file fails the whole flush, and the message
  // names it.
  const rt::Status failed = SVFZImageUploadModel::flushToDisk({set->picturePaths()[0], missing});
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.message().find("missing.jpg"), std::string::npos) << failed.message();
  set->clear();
}

}  // namespace
