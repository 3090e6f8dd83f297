/*
 * Exercises the settings dictionary kept for each user as one property-list file named by the user
 * id. Callers change it by reading the whole dictionary, editing it and storing it back. The
 * signed-in user is looked up on each call, so one object serves several users in turn. A
 * dictionary that can't be stored leaves the old file in place, and a file that can't be parsed
 * reads as an empty dictionary.
 */
#include "foundation/files/SVKelpaUserInformationAndSetting.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/foundation/StoreTestSupport.h"
#include "tests/support/OwnerOnly.h"

namespace {

std::filesystem::path settingsOf(const std::string& userId) {
  return rt::Home::shared().documents() / "UserInformationAndSetting" / userId;
}

// What the school chooser does: read, change the school keys it has values for, write back.
void chooseSchool(const rt::Json& school) {
  SVKelpaUserInformationAndSetting settings;
  // Starting from the stored dictionary matters: storing replaces the whole file, so keys that the
  // school lacks survive only through this read.
  rt::Json dict = settings.getUserInformationDictonary();
  for (const auto& [key, value] : school.items()) dict[key] = value;
  settings.storeUserInformationWithDictionary(dict);
}

TEST(SVKelpaUserInformationAndSettingTest, EachUserHasOneDictionary) {
  store_test::signIn("5");
  SVKelpaUserInformationAndSetting settings;
  EXPECT_TRUE(rt::Files::isDirectory(rt::Home::shared().documents() / "UserInformationAndSetting"));
  EXPECT_EQ(settings.getUserInformationDictonary(), rt::Json::object());

  chooseSchool({{"svSchoolId", "s1"}, {"svSchoolPhone", "010-1"}, {"selectSchoolIndex", "0"}});
  // A school without a telephone keeps the telephone chosen before.
  chooseSchool({{"svSchoolId", "s2"}, {"csSchollClassList", rt::Json::array({{{"classId", "c"}}})}});
  const rt::Json stored = settings.getUserInformationDictonary();
  EXPECT_EQ(stored["svSchoolId"], "s2");
  EXPECT_EQ(stored["svSchoolPhone"], "010-1");
  EXPECT_EQ(stored["csSchollClassList"][0]["classId"], "c");
  EXPECT_EQ(rt::PropertyList::readFile(settingsOf("5")).value(), stored);

  // The same object now reads for user 6, who has nothing stored.
  store_test::signIn("6");
  EXPECT_EQ(settings.getUserInformationDictonary(), rt::Json::object());
  // User 6 has no file to delete, and the call must cope with that. The second call, made as user
  // 5, deletes that user's file.
  settings.delegateIncash();
  store_test::signIn("5");
  settings.delegateIncash();
  EXPECT_FALSE(rt::Files::exists(settingsOf("5")));
}

TEST(SVKelpaUserInformationAndSettingTest, BadDictionariesAndBadFilesLoseNothing) {
  store_test::signIn("5");
  SVKelpaUserInformationAndSetting settings;
  settings.storeUserInformationWithDictionary({{"svSchoolId", "s1"}});
  // A null has no property-list form: the file keeps what it had.
  settings.storeUserInformationWithDictionary({{"svSchoolId", "s2"}, {"svSchoolName", nullptr}});
  EXPECT_EQ(settings.getUserInformationDictonary(), (rt::Json{{"svSchoolId", "s1"}}));

  ASSERT_TRUE(rt::Files::writeAtomically(settingsOf("5"), "not a plist").ok());
  EXPECT_EQ(settings.getUserInformationDictonary(), rt::Json::object());

  store_test::signIn(std::nullopt);
  // Without a user there is no file to write to, so the store has no effect and the read gives an
  // empty dictionary.
  settings.storeUserInformationWithDictionary({{"svSchoolId", "s3"}});
  EXPECT_EQ(settings.getUserInformationDictonary(), rt::Json::object());
}

// The folder holds every user's settings: owner-only from its creation, and
// so is each user's file.
TEST(SVKelpaUserInformationAndSettingTest, TheFolderIsOwnerOnlyWhateverTheUmask) {
  // Mask 0 comes first because the first pass creates the folder, and that mask would take no
  // permission bits away.
  for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    testing_support::ScopedUmask umask(mask);
    // Each mask gets its own user (022 is 18, giving "10018"), so both passes create a new file.
    const std::string user = "100" + std::to_string(mask);
    store_test::signIn(user);
    chooseSchool({{"schoolId", "9"}});
    EXPECT_EQ(testing_support::modeOf(settingsOf(user).parent_path()), 0700u);
    EXPECT_EQ(testing_support::modeOf(settingsOf(user)), 0600u);
  }
}

}  // namespace
