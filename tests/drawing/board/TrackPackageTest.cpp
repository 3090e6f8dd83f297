/*
 * Checks the round trip of a track package: a recording folder is zipped into one file, and that
 * file is unpacked into a separate preview folder for replay. Some tests start from the recording
 * folder and pack it with the code under test, while others write an archive by hand, so that it
 * can hold entry names and duplicates the packing would not produce. Results are read back from
 * disk and compared byte for byte. All of them share the folders under the app's home, so the
 * order of creating, packing, removing and unpacking matters.
 */
#include "drawing/board/TrackPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "drawing/board/ZipReader.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "tests/drawing/board/ZipFixture.h"

namespace {

namespace fs = std::filesystem;

class TrackPackageTest : public ::testing::Test {
 protected:
  // Parent folders are created first, so a test can name a nested path directly. A failed
  // assertion here ends only this helper; the test goes on and fails at its later checks.
  static void put(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(rt::Files::createDirectories(path.parent_path()).ok());
    ASSERT_TRUE(rt::Files::createFile(path, bytes).ok());
  }
  // A file that cannot be read gives "<missing>" instead of an empty string, so a failed
  // comparison shows that the file was absent and not just empty.
  static std::string read(const fs::path& path) { return rt::Files::readAll(path).valueOr("<missing>"); }
  std::string packagePath() const { return (rt::Home::shared().documents() / "in.svpk").string(); }
};

TEST_F(TrackPackageTest, PacksTheRecordingFolderAndUnpacksItForReplay) {
  TrackPackage::createSvdtTmpDir();
  EXPECT_TRUE(fs::is_directory(TrackPackage::trackFolder() / "photo"));
  // The contents are not a real track or voice: packing treats files as plain bytes, so
  // recognisable filler is enough to show that nothing was changed or cut.
  const std::string track = std::string(304, '\x01') + "records";
  const std::string voice(5000, '\x7F');
  put(TrackPackage::trackFolder() / "Track.svdt", track);
  put(TrackPackage::trackFolder() / "Track.mp3", voice);
  put(TrackPackage::trackFolder() / "photo" / "352441C2", "abc");

  const std::string package = TrackPackage::packagePath("sv");
  EXPECT_EQ(package, (rt::Home::shared().tmp() / "sv.svpk").string());
  ASSERT_TRUE(TrackPackage::zip2SvdtFile(package).ok());
  auto entries = zip_fixture::readZip(package);
  // The order in which a folder is walked is not fixed, so the entries are sorted before
  // comparing. Uppercase sorts before lowercase, which puts the photo last.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (zip_fixture::Entries{{"track/Track.mp3", voice},
                                           {"track/Track.svdt", track},
                                           {"track/photo/352441C2", "abc"}}));

  // Replaying deletes the recording's files, then unpacks into the preview folder.
  TrackPackage::removeSvdtTmpDir();
  EXPECT_FALSE(fs::exists(TrackPackage::trackFolder()));
  ASSERT_TRUE(TrackPackage::unzipSvdtFile(package).ok());
  const fs::path unpacked = TrackPackage::unpackedTrackFolder();
  EXPECT_EQ(unpacked, TrackPackage::previewFolder() / "track");
  EXPECT_EQ(read(unpacked / "Track.svdt"), track);
  EXPECT_EQ(read(unpacked / "Track.mp3"), voice);
  EXPECT_EQ(read(unpacked / "photo" / "352441C2"), "abc");
}

TEST_F(TrackPackageTest, AnEmptyRecordingFolderGivesAnArchiveWithoutEntries) {
  const std::string package = TrackPackage::packagePath("empty");
  ASSERT_TRUE(TrackPackage::zip2SvdtFile(package).ok());
  EXPECT_TRUE(fs::is_regular_file(package));
  EXPECT_TRUE(zip_fixture::readZip(package).empty());
  // minizip does not open an archive without entries; either way a replay
  // of it finds no track.
  (void)TrackPackage::unzipSvdtFile(package);
  // With no entry to take a top folder's name from, the path still comes out as "track", so
  // callers get a usable path that holds no file.
  EXPECT_EQ(TrackPackage::unpackedTrackFolder(), TrackPackage::previewFolder() / "track");
  EXPECT_FALSE(fs::exists(TrackPackage::unpackedTrackFolder() / "Track.svdt"));
}

TEST_F(TrackPackageTest, TheSingleTopFolderMayHaveAnyName) {
  ASSERT_TRUE(zip_fixture::writeZip(packagePath(), {{"rec-2014/Track.svdt", "T"}, {"rec-2014/photo/AB", "P"}}));
  ASSERT_TRUE(TrackPackage::unzipSvdtFile(packagePath()).ok());
  EXPECT_EQ(TrackPackage::unpackedTrackFolder(), TrackPackage::previewFolder() / "rec-2014");
  EXPECT_EQ(read(TrackPackage::unpackedTrackFolder() / "Track.svdt"), "T");
}

// A package comes from a peer: an entry may never be written outside the
// preview folder, and a package that tries is refused whole.
TEST_F(TrackPackageTest, EntriesThatWouldLeaveThePreviewFolderAreRefused) {
  // The names cover parent steps, an absolute path, a backslash, an empty name and a folder entry.
  // Two of them, with "." and with a doubled slash, would stay inside the preview folder but are
  // refused as well.
  const char* names[] = {"../escaped",         "track/../../escaped", "/tmp/escaped",  "track/./Track.svdt",
                         "track//Track.svdt",  "..",                  "track\\..\\..\\escaped", "",
                         "track/../../../../escaped/"};
  for (const char* name : names) {
    // Each round starts without a preview folder, so the check that none exists speaks for this
    // name alone.
    TrackPackage::removeSvdtTmpPreviewDir();
    // The good entry comes first on purpose: code that checked each name only when writing it
    // would already have unpacked Track.svdt before meeting the bad one.
    ASSERT_TRUE(zip_fixture::writeZip(packagePath(), {{"track/Track.svdt", "good"}, {name, "evil"}})) << name;
    const rt::Status status = TrackPackage::unzipSvdtFile(packagePath());
    EXPECT_FALSE(status.ok()) << name;
    EXPECT_EQ(status.domain(), ZipReader::kErrorDomain) << name;
    EXPECT_EQ(status.code(), ZipReader::kErrorUnsafeName) << name;
    // Refused before anything was written, and no preview folder is left.
    EXPECT_FALSE(fs::exists(TrackPackage::previewFolder())) << name;
    EXPECT_FALSE(fs::exists(rt::Home::shared().tmp() / "escaped")) << name;
    EXPECT_FALSE(fs::exists(rt::Home::shared().root() / "escaped")) << name;
  }
}

TEST_F(TrackPackageTest, WhatIsNoZipUnpacksToNothing) {
  // The bytes begin with the signature of a zip entry but have no central directory, so the
  // archive cannot be opened.
  put(packagePath(), "PK\x03\x04 but nothing more");
  const rt::Status status = TrackPackage::unzipSvdtFile(packagePath());
  EXPECT_EQ(status.code(), ZipReader::kErrorOpen);
  EXPECT_FALSE(fs::exists(TrackPackage::previewFolder()));
  // A path with no file behind it gives the same code as a damaged archive.
  EXPECT_EQ(TrackPackage::unzipSvdtFile((rt::Home::shared().tmp() / "none.svpk").string()).code(),
            ZipReader::kErrorOpen);
}

TEST_F(TrackPackageTest, UnpackingOverwritesAnEarlierFile) {
  // A zip may hold the same name twice. Entries are unpacked in archive order, so the later one
  // wins.
  ASSERT_TRUE(zip_fixture::writeZip(packagePath(), {{"track/Track.svdt", "first"}, {"track/Track.svdt", "second"}}));
  ASSERT_TRUE(TrackPackage::unzipSvdtFile(packagePath()).ok());
  EXPECT_EQ(read(TrackPackage::previewFolder() / "track" / "Track.svdt"), "second");
}

}  // namespace

namespace {

// A photo's name in a track comes from a peer's file: only a CRC name may
// reach the file system.
TEST(TrackPackagePhotoNameTest, OnlyHexadecimalCrcNamesNamePhotos) {
  // Accepted names have one to eight hexadecimal digits in either case, the most a 32-bit CRC
  // needs. "123456789" fails for its ninth digit, "G1" for a letter beyond F, and the others for a
  // dot, a slash, a backslash or for being empty.
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {{"352441C2", true}, {"0", true},         {"abcd", true},        {"", false},
               {"123456789", false}, {"1234ABCD.jpg", false}, {"../p", false},     {"/etc/passwd", false},
               {"..", false},        {"B1\\x", false},       {"G1", false}};
  for (const auto& c : cases) EXPECT_EQ(TrackPackage::isPhotoName(c.name), c.accepted) << c.name;
}

}  // namespace
