// The school and class records kept outside the relation store.

#include <gtest/gtest.h>

#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "foundation/files/SVStoreZoneData.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/session/UserSession.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "relations/RelationsRegistry.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/school/ClassListModel.h"
#include "relations/school/SVAddNewSchooModel.h"
#include "relations/school/SVClassInfo.h"
#include "relations/school/SVGroupInfo.h"
#include "relations/school/SVSchoolInfo.h"
#include "relations/school/SchoolInfoModel.h"
#include "relations/search/SVURCreateGroupRequestModel.h"
#include "request/login/SVModelSchools.h"
#include "request/session/SVUserController.h"

namespace school_test {

// Signs in user 1001 for each test. The classes are registered before any record is stored or
// unarchived, and the user record is added before the session begins for that id.
class SchoolRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRelationsClasses();
    SVModelSchools::registerClasses();
    auto record = SVModelUser::create();
    record->userId = "1001";
    record->password = "secret1";
    SVUserController::SObject()->addUserInfo(record);
    UserSession::begin("1001");
  }
  static std::shared_ptr<SVModelSchool> school(const rt::Json& dict) { return SVModelSchool::createWithDictionary(dict); }
  // Files the schools under the id that SetUp signs in, since getCurrentSchoolClasses is not told
  // which user to read for.
  static void storeSchools(const std::vector<std::shared_ptr<SVModelSchool>>& schools) {
    SVStoreZoneData().storeDataWithArray(schools, SVStoreZoneData::kSchoolInfo, "1001");
  }
  // Reads the settings, changes only svSchoolId and writes the whole dictionary back, so other
  // settings stay. When nothing usable is stored yet, it starts from an empty object. The id is
  // passed as JSON so that a test can store it as text or as a number.
  static void chooseSchool(const rt::Json& id) {
    rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
    if (!settings.is_object()) settings = rt::Json::object();
    settings["svSchoolId"] = id;
    SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary(settings);
  }
  // A class without an id becomes "?", so it shows up in the compared list instead of being
  // dropped.
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<SVClassInfo>>& classes) {
    std::vector<std::string> out;
    for (const auto& info : classes) out.push_back(info->classId.value_or("?"));
    return out;
  }
};

TEST_F(SchoolRecordsTest, TheCurrentSchoolsClassesComeFromTheFirstSchoolWithTheChosenIdByValue) {
  EXPECT_TRUE(SVClassInfo::getCurrentSchoolClasses().empty()) << "nothing stored";
  // School 104 is a decoy placed first. Two schools have the value 105, one as a number and one as
  // text, so class 999 would appear only if the lookup went on past the first match.
  storeSchools({
      school({{"schoolId", 104}, {"classList", rt::Json::array({{{"classId", 1}}})}}),
      school({{"schoolId", 105},
              {"classList", rt::Json::array({{{"classId", 801}, {"className", "一班"}, {"classAvatar", "a.png"}},
                                             {{"classId", "802"}, {"className", "二班"}}})}}),
      school({{"schoolId", "105"}, {"classList", rt::Json::array({{{"classId", 999}}})}}),
  });
  EXPECT_TRUE(SVClassInfo::getCurrentSchoolClasses().empty()) << "no setting reads as 0, which no school has";

  // The text "0105" has to match the stored number 105, which a comparison of the texts would
  // miss.
  chooseSchool("0105");
  const auto classes = SVClassInfo::getCurrentSchoolClasses();
  EXPECT_EQ(ids(classes), (std::vector<std::string>{"801", "802"})) << "the first school of that value only";
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0]->className_, "一班");
  EXPECT_EQ(classes[0]->classAvatar, "a.png");
  // The second class was stored without an avatar, which reads as absent and not as empty text.
  EXPECT_EQ(classes[1]->classAvatar, std::nullopt);

  // The schools are still stored, but none has the id 7.
  chooseSchool(7);
  EXPECT_TRUE(SVClassInfo::getCurrentSchoolClasses().empty());
}

TEST_F(SchoolRecordsTest, ClassAndSchoolReferencesSurviveTheArchive) {
  auto info = std::make_shared<SVClassInfo>();
  // classAvatar is left unset here, as areaCode is on the school, so the archive also has to bring
  // back absent values as absent.
  info->classId = "801";
  info->className_ = "一班";
  auto school = std::make_shared<SchoolInfoModel>();
  school->schoolId = "301";
  school->schoolName = "实验小学";
  school->phone = "555";
  school->classList = rt::Json::array({{{"classId", 801}}});

  // Both records share one archive and come back in the order they went in, so position 0 is cast
  // to the class and position 1 to the school.
  const std::string bytes = rt::KeyedArchiver::archivedData(
      std::vector<std::shared_ptr<rt::Codable>>{info, school});
  const auto back = rt::KeyedUnarchiver::unarchiveObjectsWithData(bytes);
  ASSERT_TRUE(back);
  // Stops the test before the two elements are indexed.
  ASSERT_EQ(back->size(), 2u);
  auto infoBack = std::dynamic_pointer_cast<SVClassInfo>((*back)[0]);
  auto schoolBack = std::dynamic_pointer_cast<SchoolInfoModel>((*back)[1]);
  ASSERT_TRUE(infoBack);
  ASSERT_TRUE(schoolBack);
  EXPECT_EQ(infoBack->classId, "801");
  EXPECT_EQ(infoBack->className_, "一班");
  EXPECT_EQ(infoBack->classAvatar, std::nullopt);
  EXPECT_EQ(schoolBack->schoolName, "实验小学");
  EXPECT_EQ(schoolBack->phone, "555");
  EXPECT_EQ(schoolBack->areaCode, std::nullopt);
  EXPECT_EQ(schoolBack->classList, school->classList);
  EXPECT_EQ(SchoolInfoModel().classList, rt::Json::array()) << "a new school has an empty class list";
}

TEST_F(SchoolRecordsTest, RecordsReadAndWriteTheirKeys) {
  auto info = SVModelClassInfo::createWithDictionary({{"classId", 8}, {"school", {{"schoolId", 301}, {"schoolName", "实验小学"}}}});
  auto school = info->schoolModel();
  ASSERT_TRUE(school);
  // The id keeps its JSON type: the number 301 stays a number and is not turned into text.
  EXPECT_EQ(school->schoolId, rt::Json(301));
  EXPECT_EQ(school->toDictionary()["schoolName"], "实验小学");
  // Without a "school" entry there is no school model at all, so callers must expect null.
  EXPECT_FALSE(SVModelClassInfo::createWithDictionary({{"classId", 9}})->schoolModel());

  // The keys are given in a different order from the one expected below, so the check shows that
  // the order written does not depend on the input.
  auto group = SVModel::makeWithDictionary<SVGroupInfo>(
      {{"qmembers", "3"}, {"schoolName", "实验小学"}, {"areaCode", "0571"}, {"members", rt::Json::array({1, 2})}});
  std::vector<std::string> keys;
  // The dictionary is held in a local so that it outlives the loop that walks it.
  const rt::Json written = group->toDictionary();
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"areaCode", "schoolName", "members", "qmembers"}))
      << "the table's order, no base keys";
  auto groups = SVModel::make<SVGroupInfos>();
  groups->addValueWithDictionary({{"classId", 1}});
  EXPECT_EQ(groups->count(), 1u);

  // The class dictionaries become a typed list on reading and an array of dictionaries again on
  // writing.
  auto added = SVModel::makeWithDictionary<SVAddNewSchooModel>(
      {{"schoolId", 301}, {"classList", rt::Json::array({{{"classId", 1}, {"className", "一班"}}, {{"classId", 2}}})}});
  ASSERT_TRUE(added->classList);
  EXPECT_EQ(added->classList->count(), 2u);
  EXPECT_EQ(added->toDictionary()["classList"][0]["className"], "一班");
  // A missing classList still gives a list with no entries, which is why it can be used here
  // without a null check.
  EXPECT_EQ(SVModel::makeWithDictionary<SVAddNewSchooModel>({{"schoolId", 1}})->classList->count(), 0u);

  // The two entries convert in opposite directions: the text "301" becomes the number 301, and the
  // number 555 becomes the text "555". A name that is absent reads as "".
  const auto schools = SVSchoolInfo::getObjectFromJsonDictionaryArray(
      rt::Json::array({{{"schoolId", "301"}, {"schoolName", "实验小学"}}, {{"phone", 555}}}));
  ASSERT_EQ(schools.size(), 2u);
  EXPECT_EQ(schools[0]->schoolId, 301);
  EXPECT_EQ(schools[1]->phone, "555");
  EXPECT_EQ(schools[1]->schoolName, "");
  EXPECT_TRUE(SVSchoolInfo::getObjectFromJsonDictionaryArray(rt::Json::object()).empty());

  // The form writes back only the keys it knows, so "other" is dropped. A groupmoney of 0 is kept,
  // because zero counts as a value and not as absent.
  auto form = SVModel::makeWithDictionary<SVURCreateGroupRequestModel>(
      {{"groupname", "读书会"}, {"groupmoney", 0}, {"schoolName", "实验小学"}, {"other", 1}});
  EXPECT_EQ(form->toDictionary(), (rt::Json{{"groupname", "读书会"}, {"groupmoney", 0}, {"schoolName", "实验小学"}}));
}

}  // namespace school_test
