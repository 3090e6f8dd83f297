/*
 * Saves user records and reads them back, checking their order, what counts as the same user, and
 * where password and token are written. The list is kept in the shared defaults without these two
 * values, which go to a separate file; list() joins both again.
 */
#include "english/login/EnglishSavedUsers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"

namespace {

// Derives openid and avatarPath from the id, so "11" gives "open-11" and "/userPic/11.png".
rt::Json record(const std::string& id, const std::string& name, const std::string& password, const std::string& token) {
  return {{"selectUserId", id},       {"schoolDic", {{"schoolId", 77}, {"schoolName", "第一小学"}}},
          {"openid", "open-" + id},   {"access_token", token},
          {"avatarPath", "/userPic/" + id + ".png"},
          {"userName", name},         {"passWords", password},
          {"pointNum", 12},           {"role", 1}};
}

TEST(EnglishSavedUsers, NewestFirstWithSecretsOnlyInTheOwnerOnlyFile) {
  ASSERT_TRUE(EnglishSavedUsers::save(record("11", "韩梅梅", "p-one", "t-one")));
  ASSERT_TRUE(EnglishSavedUsers::save(record("12", "韩梅梅", "p-two", "t-two")));  // same name, own record
  ASSERT_TRUE(EnglishSavedUsers::save(record("11", "韩梅梅", "p-new", "t-new")));  // moves to the front

  const rt::Json users = EnglishSavedUsers::list();
  // Three saves leave two records, because a record is recognised by selectUserId and not by the
  // name, which is the same in all three.
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]["selectUserId"], "11");
  EXPECT_EQ(users[0]["passWords"], "p-new");
  EXPECT_EQ(users[0]["access_token"], "t-new");
  // The records passed in have no isAutoLogin, so this value is added by EnglishSavedUsers.
  EXPECT_EQ(users[0]["isAutoLogin"], "ture");
  EXPECT_EQ(users[1]["selectUserId"], "12");
  EXPECT_EQ(users[1]["passWords"], "p-two");

  // The shared defaults hold neither password nor token.
  const std::string defaults = rt::UserDefaults::standard().arrayForKey(EnglishSavedUsers::kListKey).dump();
  for (const char* secret : {"p-new", "t-new", "p-two", "t-two"})
    EXPECT_EQ(defaults.find(secret), std::string::npos) << secret;
  const auto perms = std::filesystem::status(EnglishSavedUsers::secretsFile()).permissions();
  // Masks out the owner's bits: mode 600 leaves nothing, while 644 would leave the read bits of
  // group and others.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST(EnglishSavedUsers, ARecordWithoutAnIdIsRefused) {
  // Without selectUserId there is nothing to recognise the record by, so save returns false and
  // the list stays as it was.
  EXPECT_FALSE(EnglishSavedUsers::save(rt::Json{{"userName", "x"}}));
  EXPECT_TRUE(EnglishSavedUsers::list().empty());
}

}  // namespace
