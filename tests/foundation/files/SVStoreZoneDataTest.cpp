/*
 * Exercises a cache of archives, one file for each kind and user id, in the cache folder under
 * documents. A list of objects is archived on storing and rebuilt on reading, which works only
 * after the class is registered under its archive name. Raw data can be stored too and is written
 * as it is. Reading gives no value for an unknown kind, a missing file or bytes that are no
 * archive, and this differs from an empty list.
 */
#include "foundation/files/SVStoreZoneData.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "tests/support/OwnerOnly.h"

namespace {

// A school of the kind-8 list, as the relation area archives it.
class School : public rt::Codable {
 public:
  // Has to match the name registered in SetUp, by which the unarchiver finds the class to create.
  std::string className() const override { return "SVStoreZoneDataTest.School"; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override {
    coder.encodeString("schoolId", schoolId);
    coder.encodeJson("classList", classList);
  }
  // The keys must be those used for encoding, or the fields would not come back.
  void initWithCoder(rt::KeyedUnarchiver& coder) override {
    schoolId = coder.decodeString("schoolId");
    classList = coder.decodeJson("classList");
  }
  std::string schoolId;
  rt::Json classList;
};

class SVStoreZoneDataTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassRegistry::shared().registerClass<School>("SVStoreZoneDataTest.School"); }
  std::filesystem::path cache() { return rt::Home::shared().documents() / "cache"; }
};

std::shared_ptr<School> school(const std::string& id) {
  auto s = std::make_shared<School>();
  s->schoolId = id;
  s->classList = rt::Json::array({{{"classId", "c" + id}, {"className", "一班"}}});
  return s;
}

TEST_F(SVStoreZoneDataTest, FileNamesOfEveryKind) {
  // The position is the number of the kind. The spellings are file names on disk, "ablum"
  // included: correcting one would orphan the files already stored. Only kind 8 has an extension.
  const char* names[] = {"classzone-7",      "personDetail-7",   "message-7", "ablum-7", "diary-7", "weibo-7",
                         "personZoneType-7", "personHomeType-7", "schoolInfoType-7.plist"};
  for (int type = 0; type <= 8; ++type) {
    EXPECT_EQ(SVStoreZoneData::getDetailPathWithType(type, "7"), cache() / names[type]) << type;
  }
  EXPECT_EQ(SVStoreZoneData::getDetailPathWithType(9, "7"), std::nullopt);
  EXPECT_EQ(SVStoreZoneData::getDetailPathWithType(-1, "7"), std::nullopt);
}

TEST_F(SVStoreZoneDataTest, SchoolListsRoundTripPerUser) {
  SVStoreZoneData store;
  store.storeDataWithArray(std::vector<std::shared_ptr<School>>{school("1"), school("2")},
                           SVStoreZoneData::kSchoolInfo, "7");
  // The same kind for another user goes to its own file; a shared one would replace the two
  // schools stored above.
  store.storeDataWithArray(std::vector<std::shared_ptr<School>>{school("9")}, SVStoreZoneData::kSchoolInfo, "8");

  auto list = store.readDataWithId("7", SVStoreZoneData::kSchoolInfo);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // The list holds base pointers, so the cast shows that a real School was rebuilt.
  auto second = std::dynamic_pointer_cast<School>((*list)[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->schoolId, "2");
  EXPECT_EQ(second->classList[0]["className"], "一班");
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId("8", SVStoreZoneData::kSchoolInfo)->size(), 1u);

  // Storing an empty list replaces the old one and reads back as an empty list, not as no value.
  store.storeDataWithArray(std::vector<std::shared_ptr<School>>{}, SVStoreZoneData::kSchoolInfo, "7");
  auto empty = SVStoreZoneData::readDataWithUserId("7", SVStoreZoneData::kSchoolInfo);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(SVStoreZoneDataTest, TheSchoolCacheIsOwnerOnlyUnderTheUsualUmask) {
  // With this mask, files and folders made with default modes would be 0644 and 0755, readable by
  // others.
  testing_support::ScopedUmask usual(022);
  SVStoreZoneData().storeDataWithArray(std::vector<std::shared_ptr<School>>{school("1")}, SVStoreZoneData::kSchoolInfo,
                                       "7");
  EXPECT_EQ(testing_support::modeOf(cache()), 0700u);
  EXPECT_EQ(testing_support::modeOf(cache() / "schoolInfoType-7.plist"), 0600u);
}

TEST_F(SVStoreZoneDataTest, UnknownKindsAndUnreadableArchives) {
  SVStoreZoneData store;
  // Kind 12 has no file name, so storing must stop before it creates anything.
  store.storeDataWithArray(std::vector<std::shared_ptr<School>>{school("1")}, 12, "7");
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId("7", 12), std::nullopt);
  EXPECT_FALSE(rt::Files::exists(cache()));  // not even the folder

  EXPECT_EQ(SVStoreZoneData::readDataWithUserId("7", SVStoreZoneData::kAlbum), std::nullopt);
  // The bytes reach the file unchanged, but reading expects an archive and so gives no value.
  SVStoreZoneData::storeDataWithData("garbage", SVStoreZoneData::kAlbum, "7");
  EXPECT_EQ(rt::Files::readAll(cache() / "ablum-7").value(), "garbage");
  EXPECT_EQ(SVStoreZoneData::readDataWithUserId("7", SVStoreZoneData::kAlbum), std::nullopt);
}

}  // namespace
