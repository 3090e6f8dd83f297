// The phone's home holds its user's chats, places, homework and passwords:
// whatever the areas make there is the user's alone, under the usual umask
// too, where a folder or file made with default modes is readable by all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/desk/SVMainApps.h"
#include "common/area/SVReadAreaDatabase.h"
#include "common/coretext/NetImageFileCache.h"
#include "english/exam/ExamFolders.h"
#include "english/exam/ExamStore.h"
#include "english/exam/MockExamManager.h"
#include "english/exam/PaperReviewManager.h"
#include "english/login/EnglishCities.h"
#include "english/login/EnglishSavedUsers.h"
#include "english/readaloud/ReadAloudManager.h"
#include "foundation/files/SVFileMange.h"
#include "location/manager/SavedPlaces.h"
#include "location/store/SVPlacesManager.h"
#include "platform/camera/VideoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/session/SVUserController.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/OwnerOnly.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUser = 10001;

TEST(OwnerOnlyHomeTest, NothingTheAreasMakeIsOpenToOthersUnderTheUsualUmask) {
  testing_support::ScopedUmask usual(022);
  shell_test::signInRecord(std::to_string(kUser));
  auto user = SVUserController::SObject();
  ASSERT_TRUE(user->userImagesDic());

  // Each area's manager makes its folders and stores as it does on first use.
  SVMainApps::DbObject()->createTable();
  ASSERT_TRUE(SVPlacesManager::shareManager()->creatMessageTable());
  ASSERT_TRUE(SavedPlaces::save(SavedPlaces::sample()));
  SVReadAreaDatabase::readDatabase(SVReadAreaDatabase::kDatabaseName);
  ASSERT_TRUE(EnglishCities::databasePath());
  ASSERT_TRUE(EnglishSavedUsers::save({{"selectUserId", std::to_string(kUser)}, {"passWords", "secret1"}}));
  ASSERT_TRUE(english::MockExamManager::create(kUser, 1, 2, 3)->prepareFolders());
  ASSERT_TRUE(english::PaperReviewManager::create(kUser, 1, 4, 5)->prepareFolders());
  ASSERT_TRUE(english::ReadAloudManager::create(kUser, 6, 7)->prepareFolders().ok());
  const auto module = SVFileMange::getKelpaEnglish_FilePath();
  ASSERT_TRUE(module);
  ASSERT_TRUE(ExamStore::savePaper(ExamFolders::paperFolder(*module, 8, 9), {}).ok());
  ASSERT_TRUE(ExamStore::saveAnswers(ExamFolders::answerFolder(*module, kUser, 10), rt::Json::array()).ok());
  ASSERT_TRUE(NetImageFileCache::shared().store("http://127.0.0.1/blog/a.jpg", "jpeg"));
  bool picked = false;
  ASSERT_TRUE(camera::VideoLibrary::shared().pickVideo(camera::VideoLibrary::kSavedPhotosAlbum,
                                                       [&](const auto&) { picked = true; }));
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return picked; }, std::chrono::seconds(5)));

  // What the walk must have seen, so that a path given up early cannot pass.
  const fs::path home = rt::Home::shared().root();
  const std::string documents = "Documents/";
  const std::string mine = documents + "User" + std::to_string(kUser) + "/";
  const std::vector<std::string> made = {documents + "Deskdb/" + std::to_string(kUser) + "/deskDB.sqlite",
                                         mine + "chirldrenPosition/cp.db",
                                         mine + "MapClloctions/clloction.plist",
                                         documents + SVReadAreaDatabase::kDatabaseName,
                                         mine + "KelpaEnglish/" + EnglishCities::kDatabaseName,
                                         "Media/DCIM/VID_0001.mp4"};
  for (const auto& file : made) EXPECT_TRUE(fs::is_regular_file(home / file)) << file;
  EXPECT_EQ(testing_support::openToOthers(home), std::vector<std::string>{});
}

}  // namespace
