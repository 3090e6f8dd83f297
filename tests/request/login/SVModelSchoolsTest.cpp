/*
 * Checks a school record on two round trips: between a JSON dictionary and the model, and through
 * the keyed archiver and unarchiver. The dictionary form carries ten keys, while the archive form
 * leaves out the three class fields. An archive names its class as text, and the fixture registers
 * the classes before each test runs. Most checks go back through toDictionary, so a field that was
 * never set shows up as a missing key.
 */
#include "request/login/SVModelSchools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// Keeps the order of iteration, so comparing the result with a vector checks the order of the keys
// as well as the exact set.
std::vector<std::string> keysOf(const rt::Json& dict) {
  std::vector<std::string> keys;
  for (const auto& item : dict.items()) keys.push_back(item.key());
  return keys;
}

// A nested value with a list, numbers and text, used to see that the class list passes through the
// model and the archive unchanged.
const rt::Json kClasses = rt::Json::array({{{"classId", 8101}, {"className", "三年级一班"}, {"classAvatar", "http://c"}}});

class SVModelSchoolTest : public ::testing::Test {
 protected:
  void SetUp() override { SVModelSchools::registerClasses(); }
};

TEST_F(SVModelSchoolTest, ReadsTheTenKeysAsTheyComeAndWritesThemBackInOrder) {
  // Given in another order, with values of any JSON type.
  const rt::Json reply{{"classId", 8101},         {"classAvatar", "http://c"}, {"className", "三年级一班"},
                       {"schoolName", "实验小学"}, {"schoolMaster", "李校长"},  {"schoolAvatar", "http://s"},
                       {"schoolId", 105},          {"classList", kClasses},      {"phone", "010-1"},
                       {"areaCode", "110000"},     {"next", "7"},               {"__className", "X"}};
  auto school = SVModelSchool::createWithDictionary(reply);
  EXPECT_EQ(school->schoolId, rt::Json(105)) << "kept as a number";
  EXPECT_EQ(school->className_, rt::Json("三年级一班"));
  EXPECT_EQ(school->classAvatar, rt::Json("http://c"));
  EXPECT_EQ(school->classId, rt::Json(8101));
  EXPECT_EQ(school->classList, kClasses);
  const rt::Json dict = school->toDictionary();
  // The reply has twelve keys, and `next` and `__className` do not come back. The order is the
  // model's own: classId stands first in the reply and last here.
  EXPECT_EQ(keysOf(dict), (std::vector<std::string>{"areaCode", "phone", "classList", "schoolId", "schoolAvatar",
                                                    "schoolMaster", "schoolName", "className", "classAvatar",
                                                    "classId"}))
      << "no base model keys either way";
  EXPECT_EQ(dict["schoolMaster"], "李校长");

  // An id given as text stays text: "9" must come back as "9", not as the number 9.
  auto partial = SVModelSchool::createWithDictionary({{"schoolName", "二中"}, {"classId", "9"}});
  EXPECT_EQ(partial->toDictionary(), (rt::Json{{"schoolName", "二中"}, {"classId", "9"}})) << "unset fields are left out";
  // A null dictionary still yields a model, and that model writes an empty object rather than
  // null.
  EXPECT_EQ(SVModelSchool::createWithDictionary(nullptr)->toDictionary(), rt::Json::object());
}

TEST_F(SVModelSchoolTest, TheArchiveKeepsTheSchoolButNotTheClass) {
  auto school = SVModelSchool::createWithDictionary({{"schoolId", 105},
                                                     {"schoolName", "实验小学"},
                                                     {"areaCode", "110000"},
                                                     {"classList", kClasses},
                                                     {"className", "三年级一班"},
                                                     {"classAvatar", "http://c"},
                                                     {"classId", 8101}});
  // The archiver is given a list, so the root of the archive is an array and the school sits at
  // index 0.
  const std::string data = rt::KeyedArchiver::archivedData(std::vector<std::shared_ptr<SVModelSchool>>{school});
  auto archive = rt::parseJson(data);
  ASSERT_TRUE(archive);
  const rt::Json& fields = (*archive)["$top"]["root"][0]["$fields"];
  // Seven fields were set and four are stored: className, classAvatar and classId are dropped even
  // though they had values. Fields that were never set, such as phone, get no entry. The archive
  // has its own order too, with schoolName first, unlike the dictionary form.
  EXPECT_EQ(keysOf(fields), (std::vector<std::string>{"schoolName", "schoolId", "areaCode", "classList"}))
      << data;

  auto back = rt::KeyedUnarchiver::unarchiveObjectsWithData(data);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  // The list holds pointers to a more general type. The cast gives null if the archive was read as
  // some other class, so it is asserted before the fields are used.
  auto read = std::dynamic_pointer_cast<SVModelSchool>(back->front());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->schoolId, rt::Json(105));
  EXPECT_EQ(read->schoolName, rt::Json("实验小学"));
  EXPECT_EQ(read->classList, kClasses);
  EXPECT_FALSE(read->className_);
  EXPECT_FALSE(read->classAvatar);
  EXPECT_FALSE(read->classId);
}

TEST_F(SVModelSchoolTest, AnArchiveWrittenBeforeTheClassFieldsStillReads) {
  // The school list as earlier builds archived it: the seven keys in their
  // earlier order, the id as the server sent it.
  const std::string earlier =
      R"({"$archiver":"rt.KeyedArchiver","$version":1,"$top":{"root":[)"
      R"({"$class":"SVModelSchool","$fields":{"schoolName":{"$json":"实验小学"},"schoolId":{"$json":105},)"
      R"("schoolAvatar":{"$json":"http://s"},"schoolMaster":{"$json":"李校长"},"areaCode":{"$json":"110000"},)"
      R"("phone":{"$json":"010-1"},"classList":{"$json":[{"classId":8101,"className":"三年级一班"}]}}},)"
      R"({"$class":"SVModelSchool","$fields":{"schoolId":{"$json":"0106"}}}]}})";
  // Each value is wrapped in `$json`, which keeps its JSON type: the first id is the number 105,
  // the second the text "0106".
  auto back = rt::KeyedUnarchiver::unarchiveObjectsWithData(earlier);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  auto first = std::dynamic_pointer_cast<SVModelSchool>(back->at(0));
  ASSERT_TRUE(first);
  // Comparing whole dictionaries also proves that the class fields stay unset, since a set field
  // would add a key.
  EXPECT_EQ(first->toDictionary(),
            (rt::Json{{"areaCode", "110000"},
                      {"phone", "010-1"},
                      {"classList", rt::Json::array({{{"classId", 8101}, {"className", "三年级一班"}}})},
                      {"schoolId", 105},
                      {"schoolAvatar", "http://s"},
                      {"schoolMaster", "李校长"},
                      {"schoolName", "实验小学"}}));
  auto second = std::dynamic_pointer_cast<SVModelSchool>(back->at(1));
  ASSERT_TRUE(second);
  // The leading zero would be lost if the id were turned into a number on the way.
  EXPECT_EQ(second->toDictionary(), (rt::Json{{"schoolId", "0106"}}));
}

}  // namespace
