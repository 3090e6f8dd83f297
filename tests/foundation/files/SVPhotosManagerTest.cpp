/*
 * Exercises the image store of the signed-in user, which joins a memory cache, a folder of image
 * files and an SQLite index of names. Writes and deletions finish on other queues, so tests wait
 * with settle before they check the disk or the index. Loading an image moves it from disk into
 * memory, which the status values make visible. One shared manager serves the whole run and has to
 * switch folder, index and memory whenever the user changes.
 */
#include "foundation/files/SVPhotosManager.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path imagesOf(const std::string& userId) {
  return rt::Home::shared().documents() / (userId + ".db") / "images";
}

std::string pngBytes() { return ui::Image::imageWithColor(ui::Color::red(), {4, 4})->pngData().value(); }

class SVPhotosManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { store_test::signIn("100"); }

  // Lets the disk work and the main-queue answers run, then the index writes.
  void settle(const std::function<bool()>& done) {
    // The main run loop has to turn here, or answers sent to the main queue would never arrive. A
    // failed assertion leaves only this helper, and the test goes on.
    ASSERT_TRUE(rt::RunLoop::main().runUntil(done, 5000ms));
    // The empty block waits its turn behind the index writes already queued, so the index can be
    // checked afterwards.
    manager->dispathQueue()->sync([] {});
  }

  // Registered in this run (not merely on disk).
  bool registered(const std::string& name) { return manager->SVIndexsManager::existForName(name); }

  // Fetched when the fixture is constructed, before SetUp signs in, so the manager must pick up
  // the user later.
  std::shared_ptr<SVPhotosManager> manager = SVPhotosManager::SObject();
};

// Opens the index file by its own connection, because the manager may already follow another user.
// A database that can't be opened, or a failed query, counts as not found, which lets a test poll
// this.
bool indexHolds(const std::string& userId, const std::string& name) {
  SQLiteConnection index(imagesOf(userId) / "__AppIndexs.sqlite");
  if (!index.open()) return false;
  auto rows = index.executeQuery("SELECT name FROM indexs WHERE name=?", {name});
  return rows && rows->next();
}

TEST_F(SVPhotosManagerTest, FolderAndIndexOfTheSignedInUser) {
  EXPECT_EQ(manager->imgDirectory(), imagesOf("100").string());
  EXPECT_EQ(manager->imagePathForName("abc"), (imagesOf("100") / "abc").string());
  EXPECT_EQ(manager->imagePathForName("../abc"), std::nullopt);
  EXPECT_EQ(store_test::schemaOf(imagesOf("100") / "__AppIndexs.sqlite").count("indexs"), 1u);
  EXPECT_EQ(SVPhotosManager::SObject(), manager);
}

TEST_F(SVPhotosManagerTest, StatusFromMemoryDiskOrNothing) {
  EXPECT_EQ(manager->statusForName("a"), SVPhotosManager::kNotCached);
  // A file that exists but was never registered in this run counts as on disk.
  ASSERT_TRUE(rt::Files::writeAtomically(imagesOf("100") / "a", pngBytes()).ok());
  EXPECT_EQ(manager->statusForName("a"), SVPhotosManager::kOnDisk);
  // Loading the image is what puts it in memory; the status call before it did not.
  ASSERT_NE(manager->imageForName("a"), nullptr);
  EXPECT_EQ(manager->statusForName("a"), SVPhotosManager::kInMemory);

  int answered = -1;
  manager->statusForName("a", [&](int status) { answered = status; });
  EXPECT_EQ(answered, SVPhotosManager::kInMemory);  // before the call returned

  answered = -1;
  manager->statusForName("none", [&](int status) { answered = status; });
  // An answer that isn't in memory needs the disk and comes later through the main queue, so
  // nothing has arrived yet.
  EXPECT_EQ(answered, -1);
  settle([&] { return answered != -1; });
  EXPECT_EQ(answered, SVPhotosManager::kNotCached);
}

TEST_F(SVPhotosManagerTest, WritesRegisterAndLoadsFillMemory) {
  manager->writeWithDatas(pngBytes(), "photo");
  settle([&] { return registered("photo"); });
  EXPECT_TRUE(manager->existForDB("photo"));
  EXPECT_EQ(manager->count(), 1);
  EXPECT_EQ(manager->selectAllName(), std::vector<std::string>{"photo"});

  bool called = false;
  std::shared_ptr<ui::Image> loaded;
  manager->imageForNameCompleted("photo", [&](std::shared_ptr<ui::Image> image) {
    called = true;
    loaded = std::move(image);
  });
  settle([&] { return called; });
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(manager->existInMemoryForName("photo"));

  // Images passed as objects are encoded as JPEG, whereas writeWithDatas above keeps the bytes it
  // is given.
  manager->writeWithImage(ui::Image::imageWithColor(ui::Color::blue(), {8, 8}), "jpeg");
  settle([&] { return registered("jpeg"); });
  EXPECT_EQ(ui::Image::detectFormat(rt::Files::readAll(imagesOf("100") / "jpeg").value()), ui::ImageFormat::Jpeg);

  manager->removerForName("photo");
  // Memory is cleared before the call returns; the file and the index row go later, hence the wait
  // below.
  EXPECT_FALSE(manager->existInMemoryForName("photo"));
  settle([&] { return !rt::Files::exists(imagesOf("100") / "photo"); });
  EXPECT_FALSE(manager->existForDB("photo"));
}

TEST_F(SVPhotosManagerTest, MissingAndUndecodableImages) {
  bool called = false;
  // Starts as a real image, so the null seen afterwards must have come from the callback.
  std::shared_ptr<ui::Image> loaded = ui::Image::create(1, 1);
  manager->imageForNameCompleted("none", [&](std::shared_ptr<ui::Image> image) {
    called = true;
    loaded = std::move(image);
  });
  EXPECT_TRUE(called);  // at once
  EXPECT_EQ(loaded, nullptr);

  manager->addIndexWithName("");
  manager->dispathQueue()->sync([] {});
  EXPECT_EQ(manager->count(), 0);

  // Writing doesn't check that the bytes decode, so the name is registered at first. The failed
  // load below then drops it from the index.
  manager->writeWithDatas("not an image", "broken");
  settle([&] { return registered("broken"); });
  EXPECT_EQ(manager->imageForName("broken"), nullptr);
  manager->dispathQueue()->sync([] {});
  EXPECT_FALSE(manager->existForDB("broken"));
  EXPECT_TRUE(rt::Files::exists(imagesOf("100") / "broken"));  // the file stays
}

TEST_F(SVPhotosManagerTest, EachLoginGetsItsOwnCacheAndLogoutReleasesIt) {
  manager->writeWithDatas(pngBytes(), "mine");
  settle([&] { return registered("mine"); });
  ASSERT_NE(manager->imageForName("mine"), nullptr);

  // A cache bound once per run would keep writing into the first user's folder.
  store_test::signIn("200");
  EXPECT_EQ(manager->imgDirectory(), imagesOf("200").string());
  // The first user's image was in memory a moment ago, so the change of user must have cleared
  // that too.
  EXPECT_EQ(manager->statusForName("mine"), SVPhotosManager::kNotCached);
  EXPECT_EQ(manager->imageForName("mine"), nullptr);
  manager->writeWithDatas(pngBytes(), "theirs");
  settle([&] { return registered("theirs"); });
  EXPECT_TRUE(rt::Files::exists(imagesOf("200") / "theirs"));
  EXPECT_FALSE(rt::Files::exists(imagesOf("100") / "theirs"));
  EXPECT_EQ(manager->selectAllName(), std::vector<std::string>{"theirs"});

  store_test::signIn(std::nullopt);
  EXPECT_EQ(manager->imgDirectory(), std::nullopt);
  EXPECT_EQ(manager->statusForName("theirs"), SVPhotosManager::kNotCached);
  EXPECT_EQ(manager->cacheQueue()->count(), 0u);

  store_test::signIn("100");
  // The file and its status survive the logins in between, but the image is no longer in memory.
  EXPECT_EQ(manager->statusForName("mine"), SVPhotosManager::kOnDisk);
  // Loading it again gives releaseUser something to clear.
  ASSERT_NE(manager->imageForName("mine"), nullptr);
  manager->releaseUser();
  EXPECT_EQ(manager->cacheQueue()->count(), 0u);
}

TEST_F(SVPhotosManagerTest, AWriteStartedBeforeAChangeOfUserStaysWithItsUser) {
  manager->writeWithDatas(pngBytes(), "late");
  // The user changes while the write may still be running. The write must keep the folder and
  // index it started with.
  store_test::signIn("200");
  EXPECT_EQ(manager->imgDirectory(), imagesOf("200").string());
  // The manager now answers for user 200, so the wait looks into the index of user 100 directly.
  settle([&] { return indexHolds("100", "late"); });
  EXPECT_FALSE(manager->existForName("late"));
  EXPECT_EQ(manager->count(), 0);
  store_test::signIn("100");
  EXPECT_TRUE(manager->existForDB("late"));
}

}  // namespace
