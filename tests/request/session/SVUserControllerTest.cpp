/*
 * Checks how the signed-in user's data is kept: the account record in the user defaults, the
 * password in a file of its own, the login and request records, the folders per user and the
 * profile row in the user database. Writing the account record and beginning a session are
 * separate steps, so tests that need a current user do both. Several tests look behind the
 * controller at the defaults, the files and their modes, to check what is really stored and not
 * only what the getters answer.
 */
#include "request/session/SVUserController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "foundation/files/SVHLogFile.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "tests/support/OwnerOnly.h"

namespace {

// Sets three fields only, and the others keep what create() gives them.
std::shared_ptr<SVModelUser> userRecord(const std::string& userId, const std::string& password) {
  auto user = SVModelUser::create();
  user->userId = userId;
  user->password = password;
  user->userName = "李雷";
  return user;
}

TEST(SVUserControllerTest, RecordRoundTripsWithThePasswordKeptApartFromTheDefaults) {
  auto store = SVUserController::SObject();
  EXPECT_FALSE(store->keptUserId());
  // The space and the ampersand show that the password comes back unchanged, without any escaping
  // left in it.
  store->addUserInfo(userRecord("10001", "pa&ss word"));

  // Fields that were not set, such as scope, are written as empty text, but the password has no
  // key at all.
  EXPECT_EQ(rt::UserDefaults::standard().objectForKey("SV#SVUSERINFO"),
            (rt::Json{{"__className", "SVModelUser"},
                      {"username", "李雷"},
                      {"scope", ""},
                      {"client_id", ""},
                      {"grant_type", ""},
                      {"userId", "10001"}}))
      << "no password in the user defaults";
  // The answer is put together from two places: the record in the defaults and the password kept
  // apart from it.
  auto back = store->returnSelectUser();
  EXPECT_EQ(back->userId, "10001");
  EXPECT_EQ(back->password, "pa&ss word");
  EXPECT_EQ(store->keptUserId(), "10001");
  EXPECT_EQ(back->userName, "李雷");
}

TEST(SVUserControllerTest, PasswordFileIsTheOwnersAloneAndGoesWithTheLogout) {
  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "secret-pw"));
  const auto file = rt::Home::shared().library() / "Credentials" / "account.plist";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask removes the file type bits, so only the permissions are compared: a regular file's
  // 0100600 becomes 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Walks everything below the home folder except the password file itself, so a copy of the
  // password in any other file fails the test.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(rt::Home::shared().root())) {
    if (!entry.is_regular_file() || entry.path() == file) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("secret-pw"), std::string::npos) << entry.path();
  }

  EXPECT_TRUE(store->removeUserDatas());
  EXPECT_FALSE(std::filesystem::exists(file));
  // After the logout a record is still returned, but its password is unset.
  EXPECT_FALSE(store->returnSelectUser()->password);
}

TEST(SVUserControllerTest, PasswordOfAnOlderRecordMovesOutOfTheDefaults) {
  // Written straight into the defaults, because addUserInfo would already keep the password apart.
  rt::UserDefaults::standard().setObject(
      "SV#SVUSERINFO", rt::Json{{"__className", "SVModelUser"}, {"userId", "10001"}, {"password", "old-pw"}});
  auto store = SVUserController::SObject();
  // Reading the record is what moves the password. The first read returns it and takes it out of
  // the defaults, and the second must find it in its new place.
  EXPECT_EQ(store->returnSelectUser()->password, "old-pw");
  EXPECT_FALSE(rt::UserDefaults::standard().objectForKey("SV#SVUSERINFO").contains("password"));
  EXPECT_EQ(store->returnSelectUser()->password, "old-pw") << "still there for the automatic login";
}

TEST(SVUserControllerTest, LogoutRemovesOnlyTheAccountAndTokenRecords) {
  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "pw"));
  // Fills every kind of record the controller keeps, so that the checks after the logout can tell
  // which ones go and which ones stay.
  auto info = SVModelInfo::create();
  info->access_token = "t";
  store->addLoginInfo(info);
  store->addRequestParams({{"userId", "lilei"}, {"token_uid", "10001"}});
  store->saveUserName("lilei");
  store->setUserDeviceToken("device-1");

  EXPECT_TRUE(store->removeUserDatas());
  EXPECT_FALSE(store->keptUserId());
  // The login info is still an object after the logout, and only the token in it is unset.
  EXPECT_FALSE(store->getLoginInfo()->access_token);
  EXPECT_EQ(store->loadUserName(), "lilei");
  EXPECT_EQ(store->requestParams(), (rt::Json{{"userId", "lilei"}, {"token_uid", "10001"}}));
  EXPECT_EQ(store->userDeviceToken(), "device-1");
  EXPECT_EQ(rt::UserDefaults::standard().objectForKey("SV#deviceToken"), "device-1");
}

TEST(SVUserControllerTest, FreshInstallationAnswers) {
  auto store = SVUserController::SObject();
  // "Nothing kept" has several forms: the device token is empty text, the user name is unset and
  // the request parameters are a null JSON value.
  EXPECT_EQ(store->userDeviceToken(), "");
  EXPECT_TRUE(store->isLogined());
  EXPECT_FALSE(store->loadUserName());
  EXPECT_TRUE(store->requestParams().is_null());
  // An info object comes back even when none was stored, so callers see unset fields and not a
  // null pointer.
  auto empty = store->getLoginInfo();
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->access_token);
  EXPECT_FALSE(store->returnSelectUser()->userId);
  EXPECT_FALSE(store->createUserFiles()) << "no folders without a user";
}

// The record is what a restart resumes; it signs nobody in by itself.
TEST(SVUserControllerTest, TheKeptRecordBeginsTheSessionOnlyWhenResumed) {
  auto store = SVUserController::SObject();
  store->resumeKeptSession();
  EXPECT_FALSE(UserSession::current()) << "no record, nobody";
  store->addUserInfo(userRecord("10001", "pw"));
  EXPECT_FALSE(UserSession::currentUserId()) << "writing the record is no sign-in";
  store->resumeKeptSession();
  auto session = UserSession::current();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->userId(), "10001");
  EXPECT_EQ(session->userName(), "李雷");
  store->resumeKeptSession();
  // Compares the session pointers, so a second session for the same user would fail even with
  // equal values.
  EXPECT_EQ(UserSession::current(), session) << "the same user keeps the session";

  // The user's folder is the id with ".db" under the documents folder, so this id would lead to a
  // folder beside the documents folder instead of inside it.
  rt::UserDefaults::standard().setObject("SV#SVUSERINFO", rt::Json{{"userId", "../10001"}});
  EXPECT_FALSE(store->keptUserId()) << "an id that leaves its folder names nobody";
}

TEST(SVUserControllerTest, PerUserFoldersAreMadeUnderDocuments) {
  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "pw"));
  // Writing the record signs nobody in, so the session is begun here as a step of its own.
  UserSession::begin("10001");
  const std::filesystem::path base = rt::Home::shared().documents() / "10001.db";
  struct Case {
    // The folder methods share one signature, so a single loop can call them all. The result is
    // optional because no folder is made without a user.
    std::optional<std::string> (SVUserController::*folder)() const;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {&SVUserController::createUserFiles, base},
      {&SVUserController::userImagesDic, base / "images"},
      {&SVUserController::userAudiosDic, base / "audios"},
      {&SVUserController::userUploadCacheDic, base / "upload_cache"},
      {&SVUserController::userCacheDic, base / "cache"},
      {&SVUserController::userThumbnsDic, base / "thumbns"},
  };
  for (const auto& c : cases) {
    auto path = ((*store).*c.folder)();
    ASSERT_TRUE(path) << c.expected;
    EXPECT_EQ(std::filesystem::path(*path), c.expected);
    // The path alone is not enough: the call must also have created the folder.
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
  }
  EXPECT_EQ(store->createUserDir("voice/x"), (base / "voice/x").string());
}

// The user's folders hold their pictures, recordings and caches: owner-only
// from the moment they are made, the user's own folder and nested ones too.
TEST(SVUserControllerTest, PerUserFoldersAreOwnerOnlyWhateverTheUmask) {
  // A umask takes bits away from the mode asked for when a folder is made. With nothing taken
  // away, 0700 has to come from the store itself.
  testing_support::ZeroUmask umask;
  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "pw"));
  UserSession::begin("10001");
  const std::filesystem::path base = rt::Home::shared().documents() / "10001.db";
  ASSERT_TRUE(store->userImagesDic());
  ASSERT_TRUE(store->userThumbnsDic());
  ASSERT_TRUE(store->createUserDir("voice/x"));
  // `voice` was never asked for by name. It is made on the way to `voice/x` and must be just as
  // private.
  for (const auto& folder : {base, base / "images", base / "thumbns", base / "voice", base / "voice/x"})
    EXPECT_EQ(testing_support::modeOf(folder), 0700u) << folder;
}

TEST(SVUserControllerTest, ProfileSwitchesChangeTheStoredRow) {
  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "pw"));
  UserSession::begin("10001");
  EXPECT_FALSE(store->shackON()) << "no row yet";
  store->setShackON(true);
  EXPECT_FALSE(store->shackON()) << "a setter without a row changes nothing";

  // The database has to exist before a row can go in, and the switches only change a row that is
  // already there.
  ASSERT_TRUE(SVUserDB::sharedInstance()->createUserInfoDatabase("10001"));
  auto row = SVModelUserInfo::create();
  row->userId = "10001";
  row->realName = "李雷";
  ASSERT_TRUE(store->insertUserInfo(row));
  store->setShackON(true);
  store->setAcceptGroupMsg(true);
  EXPECT_TRUE(store->shackON());
  EXPECT_FALSE(store->videoON());
  EXPECT_TRUE(store->acceptGroupMsg());
  // Switching back shows that false is stored as well as true. The name read afterwards shows that
  // changing a switch leaves the rest of the row alone.
  store->setShackON(false);
  EXPECT_FALSE(store->shackON());
  EXPECT_EQ(store->returnUserInfo()->realName, "李雷");
}

// The record holds the password in plain text: the defaults file is for its
// owner alone, and neither the program log nor the request log shows it.
TEST(SVUserControllerTest, PasswordStaysOutOfLogsAndTheDefaultsFileIsPrivate) {
  // Guards `lines` between the observer and the checks at the end, whichever thread the observer
  // runs on.
  std::mutex linesMutex;
  std::string lines;
  // The Debug level lets detailed lines reach the observer too, so a password in one of them would
  // be noticed.
  rt::Log::setLevel(rt::Log::Level::Debug);
  rt::Log::setConsole(false);
  rt::Log::setObserver([&](rt::Log::Level, const std::string& line) {
    std::lock_guard<std::mutex> guard(linesMutex);
    lines += line + "\n";
  });

  auto store = SVUserController::SObject();
  store->addUserInfo(userRecord("10001", "Pa55-secret"));
  // The whole record is written to both logs on purpose, as the worst a caller could do with it.
  rt::Log::info("session {}", rt::UserDefaults::standard().objectForKey("SV#SVUSERINFO").dump());
  SVHLogFile().WriteLogFileString(rt::UserDefaults::standard().objectForKey("SV#SVUSERINFO").dump());
  // Both logs are flushed before anything is read, or a line still waiting to be written would be
  // missed.
  rt::Log::flush();
  SVHLogFile::flush();

  const auto file = rt::UserDefaults::standard().filePath();
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  std::ifstream logFile(*SVHLogFile().filePath());
  std::stringstream logged;
  logged << logFile.rdbuf();
  EXPECT_NE(logged.str().find("10001"), std::string::npos) << "the line was written";
  EXPECT_EQ(logged.str().find("Pa55-secret"), std::string::npos);
  std::lock_guard<std::mutex> guard(linesMutex);
  // Shows that the observer did receive the line. With no lines at all, the check for the password
  // would prove nothing.
  EXPECT_NE(lines.find("session"), std::string::npos);
  EXPECT_EQ(lines.find("Pa55-secret"), std::string::npos);
}

}  // namespace
