/*
 * Seeds a photo library on disk with small generated JPEGs and checks what it reports back.
 * Enumeration answers later: enumerate() only starts it, and the results land in a Reported once
 * the main run loop is drained, while groups() and items() return theirs directly. The expected
 * lists are complete, so a test needs a library that holds just what it seeded.
 */
#include "platform/camera/AssetsLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"

namespace {

// A real JPEG file of the given width, written once under tmp/.
std::filesystem::path jpegOfWidth(double width) {
  // The width, cut to an integer, names the file: 30 gives tmp/seed-30.jpg. Calls with the same
  // width share one path.
  const auto path = rt::Home::shared().root() / "tmp" / ("seed-" + std::to_string(static_cast<int>(width)) + ".jpg");
  std::filesystem::create_directories(path.parent_path());
  auto bytes = ui::Image::imageWithColor(ui::Color::rgb255(30, 120, 200), {width, 40})->jpegData(0.8);
  EXPECT_TRUE(bytes.ok());
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(path, std::ios::binary) << *bytes;
  return path;
}

struct Reported {
  std::vector<std::string> names;
  int ends = 0;
  int failures = 0;
};

// The callbacks keep a reference to `into` and run during a later drain, so the caller has to keep
// it alive until then.
void enumerate(unsigned types, Reported& into) {
  camera::AssetsLibrary::enumerateGroupsWithTypes(
      types,
      [&into](const camera::AssetsGroup* group) {
        // A null group is the end mark of the enumeration, not an album.
        if (group) into.names.push_back(group->name);
        else ++into.ends;
      },
      [&into](const rt::Status&) { ++into.failures; });
}

TEST(AssetsLibraryTest, SavedPhotosComeFirstThenAlbumsByNameEachEndingOnce) {
  ASSERT_TRUE(camera::AssetsLibrary::addFile("", jpegOfWidth(30), "IMG_0001.jpg").ok());
  ASSERT_TRUE(camera::AssetsLibrary::addFile("春游", jpegOfWidth(40)).ok());
  ASSERT_TRUE(camera::AssetsLibrary::addAlbum("空").ok());
  ASSERT_TRUE(camera::AssetsLibrary::addAlbum("操场").ok());

  Reported first, rest;
  enumerate(camera::GroupSavedPhotos, first);
  // Masking out the saved photos leaves the albums, so the two calls together cover the library
  // without overlap.
  enumerate(camera::GroupAll & ~camera::GroupSavedPhotos, rest);
  EXPECT_TRUE(first.names.empty()) << "reported on later turns of the main queue";
  rt::RunLoop::main().drain();
  EXPECT_EQ(first.names, std::vector<std::string>{camera::AssetsLibrary::kSavedPhotosName});
  // Sorted, not in the order of adding, which was 春游, 空, 操场. By code point the order is U+64CD,
  // U+6625, U+7A7A. The two albums without items are listed as well.
  EXPECT_EQ(rest.names, (std::vector<std::string>{"操场", "春游", "空"}));
  EXPECT_EQ(first.ends + rest.ends, 2);

  // This switch sits on the shared library, so it comes after the checks that need the library
  // available.
  camera::PhotoLibrary::shared().setAvailable(false);
  Reported refused;
  enumerate(camera::GroupAll, refused);
  rt::RunLoop::main().drain();
  EXPECT_EQ(refused.failures, 1);
  EXPECT_TRUE(refused.names.empty());
  EXPECT_EQ(refused.ends, 0) << "a refused library reports the failure instead of an end";
}

TEST(AssetsLibraryTest, ItemsAreListedOldestFirstAndCountedUnderTheFilter) {
  // Added out of order, photo 2 before photo 1, so the sorted lists below cannot simply be the
  // order of adding.
  for (const char* name : {"IMG_0002.jpg", "IMG_0001.jpg", "VID_0003_12.5s.mov", "VID_0004.mov"})
    ASSERT_TRUE(camera::AssetsLibrary::addFile("旅行", jpegOfWidth(50), name).ok());
  // Written straight into the album's folder without addFile(), so it is the listing that has to
  // leave it out.
  std::ofstream(camera::AssetsLibrary::albumsFolder() / "旅行" / "notes.txt") << "not an item";

  const auto groups = camera::AssetsLibrary::groups(camera::GroupAlbum);
  ASSERT_EQ(groups.size(), 1u);
  const auto& album = groups[0];
  const struct {
    camera::AssetsFilter filter;
    std::vector<std::string> names;
  } cases[] = {
      {camera::AssetsFilter::AllAssets, {"IMG_0001.jpg", "IMG_0002.jpg", "VID_0003_12.5s.mov", "VID_0004.mov"}},
      {camera::AssetsFilter::AllPhotos, {"IMG_0001.jpg", "IMG_0002.jpg"}},
      {camera::AssetsFilter::AllVideos, {"VID_0003_12.5s.mov", "VID_0004.mov"}},
  };
  // The list, the count and the poster are separate calls that must agree under one filter. For
  // AllPhotos that means two names, a count of 2 and IMG_0002.jpg, the last in the list.
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& item : album.items(c.filter)) names.push_back(item.file.filename().string());
    EXPECT_EQ(names, c.names) << static_cast<int>(c.filter);
    EXPECT_EQ(album.numberOfAssets(c.filter), static_cast<long>(c.names.size()));
    EXPECT_EQ(album.posterFile(c.filter).filename(), c.names.back()) << "the newest item is the poster";
  }
  const auto videos = album.items(camera::AssetsFilter::AllVideos);
  EXPECT_TRUE(videos[0].isVideo);
  // The length is read from the file name: "_12.5s" gives 12.5.
  EXPECT_DOUBLE_EQ(videos[0].duration, 12.5);
  EXPECT_DOUBLE_EQ(videos[1].duration, 0) << "no length in the name";
  auto poster = ui::Image::imageWithContentsOfFile(videos[0].file.string());
  ASSERT_TRUE(poster.ok()) << "a video's file holds its poster picture";
  // 50 is the width given to jpegOfWidth() above, so the picture inside the .mov is the one that
  // was seeded.
  EXPECT_EQ((*poster)->size().width, 50);
}

TEST(AssetsLibraryTest, SeedingRefusesNamesThatLeaveTheAlbumsFolder) {
  const auto picture = jpegOfWidth(20);
  for (const std::string album : {"..", "a/b", "."})
    EXPECT_FALSE(camera::AssetsLibrary::addFile(album, picture).ok()) << album;
  for (const std::string name : {"../escape.jpg", "..", "x/y.jpg"})
    EXPECT_FALSE(camera::AssetsLibrary::addFile("好", picture, name).ok()) << name;
  // From inside an album, "../escape.jpg" would land in the albums folder itself, so that is where
  // to look for it.
  EXPECT_FALSE(std::filesystem::exists(camera::AssetsLibrary::albumsFolder() / "escape.jpg"));
  // The same album and picture work with a plain name, which shows that the refusals above were
  // due to the names.
  EXPECT_TRUE(camera::AssetsLibrary::addFile("好", picture, "ok.jpg").ok());
  EXPECT_FALSE(camera::AssetsLibrary::addFile("好", picture, "ok.jpg").ok()) << "an item is never overwritten";
}

}  // namespace
