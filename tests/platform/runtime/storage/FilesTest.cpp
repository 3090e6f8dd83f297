/*
 * Checks the file helpers against a real folder, the current test home. Failures are expected as
 * status values that carry an errno code and leave the existing files untouched, and successful
 * writes as whole replacements without leftovers. Other tests pin down the modes of created files
 * under different umasks, the modification date, and appends from several threads. The fixture's
 * put and read are the usual way in and out, so most checks compare whole file contents.
 */
#include "platform/runtime/storage/Files.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/OwnerOnly.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;
using rt::Files;

class FilesTest : public ::testing::Test {
 protected:
  fs::path at(const std::string& relative) const { return dir_ / relative; }
  // Makes the parent folders itself, because an atomic write into a missing folder fails with
  // ENOENT. The assertion inside leaves only this helper: the calling test goes on, though it is
  // marked as failed.
  void put(const std::string& relative, const std::string& bytes) {
    fs::create_directories(at(relative).parent_path());
    ASSERT_TRUE(Files::writeAtomically(at(relative), bytes).ok());
  }
  // The fallback text differs from the contents the tests write, so an unreadable file is not
  // mistaken for an empty one.
  std::string read(const std::string& relative) const { return Files::readAll(at(relative)).valueOr("<unreadable>"); }

  const fs::path dir_ = testing_support::currentTestHome();
};

TEST_F(FilesTest, FailuresAreValuesAndLeaveBothSidesAlone) {
  put("a.txt", "A");
  put("b.txt", "B");
  put("tree/x.txt", "X");
  // The call is kept as a function so that it runs in the loop below and not while the table is
  // built. The rows share one tree, so a row that wrongly changed something shows up in the
  // content checks after the loop.
  struct Case {
    const char* what;
    std::function<rt::Status()> run;
    int code;
  } cases[] = {
      {"copy of a missing source", [&] { return Files::copyItem(at("none"), at("c.txt")); }, ENOENT},
      {"move of a missing source", [&] { return Files::moveItem(at("none"), at("c.txt")); }, ENOENT},
      {"move onto an existing file", [&] { return Files::moveItem(at("a.txt"), at("b.txt")); }, EEXIST},
      {"move of a tree onto a file", [&] { return Files::moveItem(at("tree"), at("b.txt")); }, EEXIST},
      {"copy onto an existing file", [&] { return Files::copyItem(at("a.txt"), at("b.txt")); }, EEXIST},
      {"replacing copy of a missing source", [&] { return Files::copyItemReplacing(at("none"), at("b.txt")); }, ENOENT},
      {"replacing copy over a full folder", [&] { return Files::copyItemReplacing(at("a.txt"), at("tree")); }, EISDIR},
      {"replacing copy into a missing folder", [&] { return Files::copyItemReplacing(at("a.txt"), at("no/c")); },
       ENOENT},
      {"remove of nothing", [&] { return Files::removeItem(at("none")); }, ENOENT},
      {"create over an existing file", [&] { return Files::createFile(at("a.txt"), "new"); }, EEXIST},
      {"atomic write into a missing folder", [&] { return Files::writeAtomically(at("no/dir/f"), "x"); }, ENOENT},
      {"cache write into a missing folder", [&] { return Files::writeCacheFile(at("no/dir/f"), "x"); }, ENOENT},
      {"cache write over a folder", [&] { return Files::writeCacheFile(at("tree"), "x"); }, EISDIR},
      {"append into a missing folder", [&] { return Files::append(at("no/dir/f"), "x"); }, ENOENT},
      {"read of a missing file", [&] { return Files::readAll(at("none")).status(); }, ENOENT},
      {"read of a folder", [&] { return Files::readAll(at("tree")).status(); }, EISDIR},
      {"size of a missing file", [&] { return Files::fileSize(at("none")).status(); }, ENOENT},
      {"date of a missing file", [&] { return Files::modificationDate(at("none")).status(); }, ENOENT},
      {"listing of a missing folder", [&] { return Files::contentsOfDirectory(at("none")).status(); }, ENOENT},
  };
  for (const Case& c : cases) {
    rt::Status s = c.run();
    EXPECT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.domain(), Files::kDomain) << c.what;
    EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.toString();
  }
  EXPECT_EQ(read("a.txt"), "A");
  EXPECT_EQ(read("b.txt"), "B");
  EXPECT_EQ(read("tree/x.txt"), "X");
  EXPECT_FALSE(Files::exists(at("c.txt")));
  // Nothing left behind by the failed copies either.
  const auto names = Files::contentsOfDirectory(dir_);
  ASSERT_TRUE(names.ok());
  // Looks for dot-names, and the listing of "tree" below is compared in full, so the folder that a
  // replacing copy was aimed at must hold just its old file.
  for (const std::string& name : *names) EXPECT_NE(name.front(), '.') << name;
  EXPECT_EQ(*Files::contentsOfDirectory(at("tree")), std::vector<std::string>{"x.txt"});

  // A file where a folder should be.
  EXPECT_FALSE(Files::createDirectories(at("a.txt/sub")).ok());
  // An existing folder is accepted, as the next test shows, but an existing file of that name is
  // an error.
  EXPECT_FALSE(Files::createDirectories(at("a.txt")).ok());
}

TEST_F(FilesTest, TreesAreCopiedMovedListedAndRemoved) {
  put("src/one.txt", "1");
  put("src/sub/two.txt", "22");
  ASSERT_TRUE(Files::createDirectories(at("src/empty/deeper")).ok());
  ASSERT_TRUE(Files::createDirectories(at("src/empty/deeper")).ok());  // existing is fine

  // The target is relative and is compared as text after the copy, so it must be neither resolved
  // nor rewritten to a full path.
  fs::create_symlink("sub/two.txt", at("src/link"));
  ASSERT_TRUE(Files::copyItem(at("src"), at("copy")).ok());
  EXPECT_EQ(read("copy/sub/two.txt"), "22");
  // Folders without files in them have to be copied too.
  EXPECT_TRUE(Files::isDirectory(at("copy/empty/deeper")));
  EXPECT_EQ(fs::read_symlink(at("copy/link")), "sub/two.txt");  // a link stays a link

  // A replacing copy swaps the whole file in, over a file or where nothing is.
  put("dest/old.txt", "an older and longer body");
  // The old body is longer than the new one, so overwriting in place without cutting the file
  // would leave a tail after "22".
  ASSERT_TRUE(Files::copyItemReplacing(at("src/sub/two.txt"), at("dest/old.txt")).ok());
  ASSERT_TRUE(Files::copyItemReplacing(at("src/one.txt"), at("dest/new.txt")).ok());
  EXPECT_EQ(read("dest/old.txt"), "22");
  EXPECT_EQ(read("dest/new.txt"), "1");
  EXPECT_EQ(*Files::contentsOfDirectory(at("dest")), (std::vector<std::string>{"new.txt", "old.txt"}));

  ASSERT_TRUE(Files::moveItem(at("copy"), at("moved")).ok());
  EXPECT_FALSE(Files::exists(at("copy")));
  EXPECT_EQ(read("moved/one.txt"), "1");

  put("list/b", "");
  put("list/a", "");
  put("list/C", "");
  ASSERT_TRUE(Files::createDirectories(at("list/dir")).ok());
  // Names are sorted by byte value, so the capital "C" comes before "a", and folders stand among
  // the files.
  EXPECT_EQ(*Files::contentsOfDirectory(at("list")), (std::vector<std::string>{"C", "a", "b", "dir"}));

  EXPECT_EQ(*Files::fileSize(at("src/sub/two.txt")), 2u);
  // One call removes a full tree here and a single file on the next line.
  ASSERT_TRUE(Files::removeItem(at("moved")).ok());
  ASSERT_TRUE(Files::removeItem(at("src/one.txt")).ok());
  EXPECT_FALSE(Files::exists(at("moved")));
  EXPECT_FALSE(Files::exists(at("src/one.txt")));
  EXPECT_TRUE(Files::exists(at("src/sub/two.txt")));
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileWithTheAskedModeAndNoLeftovers) {
  put("dir/settings", "old content that is longer");
  // The length 9 counts the zero byte: 3 letters, the zero, 5 letters. Without it the string would
  // end at "new", and the test would not notice a write that stops at a zero.
  ASSERT_TRUE(Files::writeAtomically(at("dir/settings"), std::string("new\0bytes", 9), fs::perms::owner_read | fs::perms::owner_write).ok());
  EXPECT_EQ(read("dir/settings"), std::string("new\0bytes", 9));
  // Masked to the permission bits, then compared exactly, so a bit beyond the asked owner read and
  // write fails the test.
  EXPECT_EQ(fs::status(at("dir/settings")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(*Files::contentsOfDirectory(at("dir")), std::vector<std::string>{"settings"});

  ASSERT_TRUE(Files::createFile(at("dir/fresh"), "made").ok());
  EXPECT_EQ(read("dir/fresh"), "made");

  put("dir/cached", "an older and longer cached body");
  ASSERT_TRUE(Files::writeCacheFile(at("dir/cached"), "new body").ok());
  EXPECT_EQ(read("dir/cached"), "new body");
  EXPECT_EQ(*Files::contentsOfDirectory(at("dir")), (std::vector<std::string>{"cached", "fresh", "settings"}));
}

TEST_F(FilesTest, WhatItCreatesIsOwnerOnlyWhateverTheUmask) {
  using testing_support::modeOf;
  // With 022 a file asked for as 0666 would come out as 0644, and with 0 it would stay 0666. Both
  // differ from 0600, so the helpers must ask for the narrow mode themselves.
  for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    testing_support::ScopedUmask umask(mask);
    // The mask is printed in decimal, so 022 gives the folder "m18" and 0 gives "m0". The two
    // passes do not meet each other's files.
    const std::string base = "m" + std::to_string(mask);
    ASSERT_TRUE(Files::createDirectories(at(base + "/a/b")).ok());
    // The empty entry is the base folder itself: parents made along the way must be as private as
    // the last one.
    for (const char* folder : {"", "/a", "/a/b"}) EXPECT_EQ(modeOf(at(base + folder)), 0700u) << folder;
    ASSERT_TRUE(Files::createFile(at(base + "/a/created"), "x").ok());
    ASSERT_TRUE(Files::append(at(base + "/a/appended"), "x").ok());
    ASSERT_TRUE(Files::writeAtomically(at(base + "/a/written"), "x").ok());
    ASSERT_TRUE(Files::writeCacheFile(at(base + "/a/cached"), "x").ok());
    std::FILE* stream = Files::openForWriting(at(base + "/a/streamed"));
    ASSERT_NE(stream, nullptr);
    // Closing flushes the buffered text, so its result is checked as well, and the "x" is on disk
    // when the file is read back below.
    EXPECT_TRUE(std::fputs("x", stream) >= 0 && std::fclose(stream) == 0);
    // Copies are owner-only too, whatever the modes of their source.
    fs::create_directories(at(base + "/open/in"));
    put(base + "/open/in/f", "x");
    // The sources are opened to 0777 on purpose, so a copy that took over their modes would be
    // caught by the 0700 and 0600 checks.
    fs::permissions(at(base + "/open/in/f"), fs::perms::all);
    fs::permissions(at(base + "/open/in"), fs::perms::all);
    fs::permissions(at(base + "/open"), fs::perms::all);
    ASSERT_TRUE(Files::copyItem(at(base + "/open/in/f"), at(base + "/a/copied")).ok());
    ASSERT_TRUE(Files::copyItemReplacing(at(base + "/open/in/f"), at(base + "/a/replaced")).ok());
    ASSERT_TRUE(Files::copyItem(at(base + "/open"), at(base + "/a/tree")).ok());
    EXPECT_EQ(modeOf(at(base + "/a/tree")), 0700u);
    EXPECT_EQ(modeOf(at(base + "/a/tree/in")), 0700u);
    for (const char* file :
         {"created", "appended", "written", "cached", "streamed", "copied", "replaced", "tree/in/f"}) {
      EXPECT_EQ(modeOf(at(base + "/a/" + file)), 0600u) << file;
      EXPECT_EQ(*Files::readAll(at(base + "/a/" + file)), "x") << file;
    }
  }
  // A folder that exists keeps its mode, unless it is asked to be private.
  fs::create_directories(at("shared"));
  // Set after creation, because the mode a new folder gets is cut by the umask and might not be
  // 0777.
  fs::permissions(at("shared"), fs::perms::all);
  ASSERT_TRUE(Files::createDirectories(at("shared")).ok());
  EXPECT_EQ(modeOf(at("shared")), 0777u);
  ASSERT_TRUE(Files::createPrivateDirectory(at("shared")).ok());
  EXPECT_EQ(modeOf(at("shared")), 0700u);
}

TEST_F(FilesTest, ModificationDateFollowsTheFile) {
  put("f", "x");
  // A time in whole seconds, which a file system with coarse timestamps can store without
  // rounding, so the dates can be compared for equality.
  const auto when = std::chrono::system_clock::from_time_t(1500000000);
  // The standard library keeps file times on a clock of its own, so the system time is converted
  // first.
  fs::last_write_time(at("f"), std::chrono::file_clock::from_sys(when));
  EXPECT_EQ(*Files::modificationDate(at("f")), when);
}

TEST_F(FilesTest, AppendsFromManyThreadsNeverInterleave) {
  std::vector<std::thread> writers;
  for (char letter = 'a'; letter <= 'h'; ++letter) {
    // The letter is captured by value because the loop changes it while the threads run. The other
    // captures are references, which hold because the threads are joined before the test ends.
    writers.emplace_back([&, letter] {
      // 200 equal letters and a line end make 201 bytes, the step used when the file is checked.
      std::string mine = std::string(200, letter) + "\n";
      for (int i = 0; i < 50; ++i) ASSERT_TRUE(Files::append(at("log.txt"), mine).ok());
    });
  }
  for (auto& t : writers) t.join();

  std::string all = read("log.txt");
  size_t lines = 0;
  for (size_t pos = 0; pos < all.size(); pos += 201, ++lines) {
    ASSERT_EQ(all[pos + 200], '\n');
    // From the start of a line the first different character must be its line end, 200 bytes on. A
    // foreign letter in between would be found earlier.
    EXPECT_EQ(all.find_first_not_of(all[pos], pos), pos + 200) << "mixed line at " << pos;
  }
  // 8 threads with 50 lines each, 400 in all. A lost append would leave the lines well formed but
  // lower this count.
  EXPECT_EQ(lines, 8u * 50u);
}
