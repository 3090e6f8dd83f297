/*
 * Exercises the per-user folder tree under the documents folder and the calls that create, append
 * to and read files in its areas. Signing in through the test support selects the User<id> folder
 * that the static calls resolve against, so it has to come first. Creating and writing are
 * separate steps: one refuses a file that exists, the other a file that doesn't. Failures show as
 * nullopt or false.
 */
#include "foundation/files/SVFileMange.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

std::filesystem::path documents() { return rt::Home::shared().documents(); }

TEST(SVFileMangeTest, NobodySignedInHasNoFolders) {
  // With nobody signed in this call falls back to the documents folder itself, while the area
  // paths below have no value.
  EXPECT_EQ(SVFileMange::createFileDir(), documents());
  EXPECT_EQ(SVFileMange::getKelpa_FilePath(), std::nullopt);
  EXPECT_EQ(SVFileMange::getKelpaEnglish_FilePath(), std::nullopt);
  EXPECT_EQ(SVFileMange::createAndWriteKelpaFile("a.txt", "x"), std::nullopt);
  EXPECT_EQ(SVFileMange().strUserID(), std::nullopt);
  EXPECT_TRUE(rt::Files::contentsOfDirectory(documents())->empty());
}

TEST(SVFileMangeTest, FolderTreeIsMadeOnlyForANewUserFolder) {
  store_test::signIn("77");
  const auto user = documents() / "User77";
  SVFileMange::createFileDir();
  for (const char* area : {"DataBase", "Kelpa", "KelpaEnglish", "Tessko"}) {
    EXPECT_TRUE(rt::Files::isDirectory(user / area)) << area;
  }
  EXPECT_EQ(SVFileMange::getDataBase_FilePath(), user / "DataBase");
  EXPECT_EQ(SVFileMange::getTessko_FilePath(), user / "Tessko");

  // The areas are made together with the user folder. Since that folder still exists, the second
  // call doesn't bring back the area removed here.
  ASSERT_TRUE(rt::Files::removeItem(user / "Tessko").ok());
  SVFileMange::createFileDir();
  EXPECT_FALSE(rt::Files::exists(user / "Tessko"));
  EXPECT_EQ(SVFileMange().strUserID(), "77");
}

TEST(SVFileMangeTest, CreateNeverOverwritesAndWriteOnlyAppends) {
  store_test::signIn("77");
  SVFileMange::createFileDir();
  const auto file = documents() / "User77" / "Kelpa" / "notes.txt";
  EXPECT_EQ(SVFileMange::createAndWriteKelpaFile("notes.txt", "one"), file);
  // The refused calls also leave the content alone: the read below still starts with "one".
  EXPECT_EQ(SVFileMange::createAndWriteKelpaFile("notes.txt", "two"), std::nullopt);
  EXPECT_EQ(SVFileMange::createFile(file, "three"), std::nullopt);

  SVFileMange files;
  EXPECT_TRUE(files.WriteKelpaFileWithString("notes.txt", "+more"));
  EXPECT_EQ(files.readKelpaFileWithString("notes.txt"), "one+more");
  EXPECT_FALSE(files.WriteKelpaFileWithData("missing.txt", "x"));
  EXPECT_FALSE(rt::Files::exists(file.parent_path() / "missing.txt"));
  EXPECT_FALSE(files.writeFileWithData(file.parent_path() / "missing.txt", "x"));

  EXPECT_EQ(SVFileMange::createTesskoFile("empty.svdt"), documents() / "User77" / "Tessko" / "empty.svdt");
  EXPECT_EQ(files.readTesskoFileWithData("empty.svdt"), "");
  // These two bytes are not valid UTF-8, so the data read returns them unchanged and the string
  // read has no value.
  ASSERT_TRUE(SVFileMange::createAndWriteTesskoFile("bytes.bin", std::string("\xff\xfe", 2)));
  EXPECT_EQ(files.readTesskoFileWithData("bytes.bin"), std::string("\xff\xfe", 2));
  EXPECT_EQ(files.readTesskoFileWithString("bytes.bin"), std::nullopt);
  EXPECT_EQ(files.readKelpaFileWithData("nothing"), std::nullopt);
}

TEST(SVFileMangeTest, EnglishAreaFilesByRelativeOrFullPath) {
  store_test::signIn("77");
  // This getter makes its folder by itself; createFileDir has not been called here.
  auto area = SVFileMange::getKelpaEnglish_FilePath();
  ASSERT_TRUE(area);
  EXPECT_TRUE(rt::Files::isDirectory(*area));

  // The missing unit1 folder is made on the way to the file.
  EXPECT_EQ(SVFileMange::createAndWriteKelpaEnglishFile("unit1/word.mp3", "mp3"), *area / "unit1" / "word.mp3");
  const auto full = *area / "unit2" / "page.html";
  EXPECT_EQ(SVFileMange::createAndWriteKelpaEnglishFile(full.string(), "<p>"), full);
  EXPECT_EQ(SVFileMange().readKelpaEnglishFileWithString("unit2/page.html"), "<p>");

  // Two steps up from User77/KelpaEnglish is the documents folder, where the last check looks for
  // the file. The full path below reaches the same place.
  EXPECT_EQ(SVFileMange::createAndWriteKelpaEnglishFile("../../escape.txt", "x"), std::nullopt);
  EXPECT_EQ(SVFileMange::createAndWriteKelpaEnglishFile((*area / ".." / ".." / "escape.txt").string(), "x"),
            std::nullopt);
  EXPECT_FALSE(rt::Files::exists(documents() / "escape.txt"));
}

TEST(SVFileMangeTest, EnglishAreaIsMadeForEachUser) {
  store_test::signIn("1");
  ASSERT_TRUE(SVFileMange::getKelpaEnglish_FilePath());
  store_test::signIn("2");
  // The same process now serves another user, so the folder must be made again and not once per
  // run.
  auto second = SVFileMange::getKelpaEnglish_FilePath();
  EXPECT_EQ(second, documents() / "User2" / "KelpaEnglish");
  EXPECT_TRUE(rt::Files::isDirectory(*second));
}

}  // namespace
