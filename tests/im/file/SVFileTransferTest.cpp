#include "im/file/SVFileTransfer.h"

#include "im/file/FileReference.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "tests/im/file/FileTransferTestSupport.h"

namespace {

using TransferTest = FileTransferFixture;

// A second download of a key still waiting or running is dropped without a
// word; downloads without a key are never dropped.
TEST_F(TransferTest, DownloadsOfOneKeyAreDeduplicated) {
  rt::Clock::shared().setManual(true);
  files_->putFile(storedFile("kelpa/7/a.jpg", pattern(9000)));
  auto transfer = SVFileTransfer::sharedInstance();
  transfer->transferQueue()->setSuspended(true);
  TransferOutcome first, second, thumb, noKey1, noKey2;
  const auto dir = rt::Home::shared().documents();
  transfer->downloadFile(downloadModel(first, "kelpa/7/a.jpg", dir / "a1"));
  transfer->downloadFile(downloadModel(second, "kelpa/7/a.jpg", dir / "a2"));
  auto thumbnail = downloadModel(thumb, "kelpa/7/a.jpg", dir / "a3");
  thumbnail->thumbnail1 = 1;
  transfer->downloadFile(thumbnail);
  transfer->downloadFile(downloadModel(noKey1, "", dir / "n1"));
  transfer->downloadFile(downloadModel(noKey2, "", dir / "n2"));
  EXPECT_EQ(transfer->transferQueue()->operationCount(), 3u);
  transfer->transferQueue()->setSuspended(false);
  // The real download ends on its own; the clock stays put meanwhile, so its
  // read time-out cannot fall due on a busy machine.
  ASSERT_TRUE(pumpUntil([&] { return first.ended(); }));
  // The keyless requests are refused and end by the read time-out.
  ASSERT_TRUE(pumpUntil([&] {
    rt::Clock::shared().advance(rt::seconds(1));
    return noKey1.ended() && noKey2.ended();
  }));
  ASSERT_TRUE(waitForIdle());
  EXPECT_TRUE(first.succeeded);
  EXPECT_TRUE(second.order.empty());
  EXPECT_TRUE(thumb.order.empty());
}

TEST(FileReferenceTest, ParsesReferences) {
  struct Case {
    std::string text;
    std::optional<FileReference> expected;
  };
  const Case cases[] = {
      {"10.0.0.1:24568|kelpa/7/a.jpg", FileReference{"10.0.0.1", 24568, "kelpa/7/a.jpg"}},
      {"host:80|a|b:c", FileReference{"host", 80, "a|b:c"}},
      {"host:x|k", FileReference{"host", 0, "k"}},
      {"host|k", std::nullopt},
      {"host:80", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FileReference::parse(c.text), c.expected);
    if (c.expected) {
      EXPECT_EQ(FileReference::parse(c.expected->text()), c.expected);
    }
  }
}

// A key from the wire becomes a path only inside its folder.
TEST(FileReferenceTest, KeysNeverLeaveTheirFolder) {
  const std::filesystem::path folder = "/home/u/Documents/mediaCache/7";
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"a/b/c.jpg", "/home/u/Documents/mediaCache/7/a/b/c.jpg"},
      {"c.jpg", "/home/u/Documents/mediaCache/7/c.jpg"},
      {"..data/x..y", "/home/u/Documents/mediaCache/7/..data/x..y"},
      {"../8/c.jpg", std::nullopt},
      {"a/../../c.jpg", std::nullopt},
      {"a/..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"./c.jpg", std::nullopt},
      {"a//c.jpg", std::nullopt},
      {"a/", std::nullopt},
      {"..\\..\\c.jpg", std::nullopt},
      {std::string("a\0/../b", 7), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    auto path = FileReference::pathInFolder(folder, key);
    if (!expected) {
      EXPECT_FALSE(path);
      continue;
    }
    ASSERT_TRUE(path);
    EXPECT_EQ(path->string(), *expected);
  }
}

// Downloads of chat media: the folder is the key up to its second "/", the
// file the key itself or, for hashed names, the MD5 hex of the key.
TEST(FileReferenceTest, MediaCachePlacesFollowTheKey) {
  const auto user = FileReference::mediaCacheFolder(7);
  EXPECT_EQ(user, rt::Home::shared().documents() / "mediaCache" / "7");
  struct Case {
    std::string key;
    bool hashed;
    std::filesystem::path folder;  // below the user's folder
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"a/b/c.jpg", true, "a/b", rt::md5Hex("a/b/c.jpg")},
      {"a/b/c.jpg", false, "a/b", "a/b/c.jpg"},
      {"a/b/c/d.amr", false, "a/b", "a/b/c/d.amr"},
      {"a/c.jpg", false, "a", "a/c.jpg"},
      {"c.jpg", true, "", rt::md5Hex("c.jpg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto place = FileReference::mediaCachePlace(7, c.key, c.hashed);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->folder, c.folder.empty() ? user : user / c.folder);
    EXPECT_EQ(place->file, user / c.file);
  }
  for (const char* unsafe : {"../8/c.jpg", "a/../../c.jpg", "/etc/passwd", ""}) {
    EXPECT_FALSE(FileReference::mediaCachePlace(7, unsafe, true)) << unsafe;
  }
}

}  // namespace
