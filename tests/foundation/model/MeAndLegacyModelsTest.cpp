// The member, class-list, photo and message models of the Me page and the
// older reply wrapper with its fixed choice lists.

#include <gtest/gtest.h>

#include "foundation/model/legacy/SVEnumData.h"
#include "foundation/model/legacy/SVJsonData.h"
#include "foundation/model/me/SVModelClassList.h"
#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/model/me/SVModelMember.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "platform/runtime/core/Object.h"

namespace {

TEST(MeModelsTest, ListsMakeTheirElementClassInReplyOrder) {
  auto members = std::make_shared<SVModelClassMembers>();
  // make_shared runs only the constructor, so init is called by hand before elements are added.
  members->init();
  members->addValueWithDictionary({{"userId", 5}, {"userName", "a"}});
  members->addValueWithDictionary({{"userId", "6"}});
  ASSERT_EQ(members->count(), 2u);
  auto first = members->objectAtIndexAs<SVModelClassMember>(0);
  ASSERT_NE(first, nullptr);
  // The id keeps the type it came with: a number here, while the second member's id was sent as
  // text.
  EXPECT_EQ(first->userId, rt::Json(5));
  // The list writes its elements under "items", each with its own class name and only the keys it
  // was given.
  EXPECT_EQ(members->toDictionary()["items"][0],
            (rt::Json{{"__className", "SVModelClassMember"}, {"userId", 5}, {"userName", "a"}}));
}

TEST(MeModelsTest, PlainRecordsWriteOnlyTheirOwnKeys) {
  rt::Json duties = rt::Json::array({"班长", "课代表"});
  auto member = SVModelMember::createWithDictionary({{"duties", duties}, {"next", "4"}});
  // "next" is a key of the base model, and this record neither writes it nor adds a class name.
  // The array of duties passes through unchanged.
  EXPECT_EQ(member->toDictionary(), (rt::Json{{"duties", duties}}));
  // With nothing read there is nothing to write: these records have no key that is always present.
  EXPECT_EQ(SVModelPhoto::createWithDictionary(rt::Json::object())->toDictionary(),
            rt::Json::object());
  auto classList = SVModelClassList::createWithDictionary({{"className", "三年级"}});
  EXPECT_EQ(classList->toDictionary(), (rt::Json{{"className", "三年级"}}));
}

TEST(MeModelsTest, PhotoListKeepsAlbumFieldsOutOfItsDictionary) {
  auto photos = std::make_shared<SVModelPhotos>();
  // A bare array is accepted as the list of elements; further down the same method reads the
  // dictionary that the list wrote itself.
  photos->initWithDictionary(rt::Json::array({{{"photoId", "p1"}}}));
  photos->albumName = "春游";
  photos->photoCount = "1";
  rt::Json written = photos->toDictionary();
  EXPECT_FALSE(written.contains("albumName"));
  EXPECT_FALSE(written.contains("photoCount"));

  auto rebuilt = std::make_shared<SVModelPhotos>();
  rebuilt->initWithDictionary(written);
  // The album fields live only in the object, so writing the list and reading it back loses them,
  // while the photos survive. Code that needs the album name has to carry it separately.
  EXPECT_EQ(rebuilt->albumName, std::nullopt);
  ASSERT_EQ(rebuilt->count(), 1u);
  EXPECT_EQ(rebuilt->objectAtIndexAs<SVModelPhoto>(0)->photoId, rt::Json("p1"));
}

class DiscussInfo : public SVModel {
 public:
  // Has to equal the name the class is registered under below, because the test recognises the
  // element by it.
  std::string className() const override { return "SVModelDiscussInfo"; }
};

TEST(MeModelsTest, DiscussionListMakesItsElementsByRegisteredName) {
  auto list = std::make_shared<SVModelDiscussInfos>();
  list->init();
  // The registry is shared by the process, so when the test is repeated the name is known already.
  // The missing class can be tested only before the first registration, and the guard also avoids
  // registering twice.
  if (!rt::ClassRegistry::shared().isRegistered("SVModelDiscussInfo")) {
    EXPECT_EQ(list->addValueWithDictionary({{"next", "1"}}), nullptr);
    rt::ClassRegistry::shared().registerClass<DiscussInfo>("SVModelDiscussInfo");
  }
  auto element = list->addValueWithDictionary({{"next", "1"}});
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->className(), "SVModelDiscussInfo");
  // One element, not two: the failed attempt above returned null and left no empty place in the
  // list.
  EXPECT_EQ(list->count(), 1u);
}

TEST(SVJsonDataTest, ReadsTheOlderEnvelope) {
  struct Case {
    const char* text;
    bool succeed;
    int errorcode;
    std::optional<std::string> msg;
    std::optional<rt::Json> data;
  };
  // "ret" counts as success when it is 0, as text or as a number. A "msg" that is not text is
  // dropped, and "data" is kept only when it is a dictionary or an array. Text that is not JSON,
  // or whose top level is an array, leaves the defaults, which read as success with errorcode 0,
  // so succeed() alone does not tell that an envelope was found.
  const Case cases[] = {
      {R"({"ret":"0","data":{"a":1}})", true, 0, std::nullopt, rt::Json{{"a", 1}}},
      {R"({"ret":1,"errorcode":405,"msg":"无权限"})", false, 405, "无权限", std::nullopt},
      {R"({"ret":0,"msg":12,"data":[1,2]})", true, 0, std::nullopt, rt::Json{1, 2}},
      {R"({"ret":0,"data":"text"})", true, 0, std::nullopt, std::nullopt},
      {"not json", true, 0, std::nullopt, std::nullopt},
      {"[1,2]", true, 0, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto reply = SVJsonData::jsonDataWithJsonString(c.text);
    EXPECT_EQ(reply->succeed(), c.succeed) << c.text;
    EXPECT_EQ(reply->errorcode, c.errorcode) << c.text;
    EXPECT_EQ(reply->msg, c.msg) << c.text;
    EXPECT_EQ(reply->data, c.data) << c.text;
  }
  auto reply = SVJsonData::jsonDataWithJsonString(R"({"ret":3})");
  // The setter does not override what the reply said: with "ret" 3 the answer stays false.
  reply->setSucceed(true);
  EXPECT_FALSE(reply->succeed());
}

TEST(SVEnumDataTest, FixedListsPairLabelsWithCodes) {
  SVEnumData lists;
  auto sizes = lists.getDataWithEnumDataType(1);
  // The first row holds the labels and the second the codes, paired by position: "200" goes with
  // "0" and "2000" with "3".
  EXPECT_EQ(sizes, (std::vector<std::vector<std::string>>{{"200", "500", "1000", "2000"},
                                                          {"0", "1", "2", "3"}}));
  auto categories = lists.getDataWithEnumDataType(2);
  ASSERT_EQ(categories.size(), 2u);
  // Both rows need the same length, or a label at the end would have no code.
  EXPECT_EQ(categories[0].size(), 9u);
  EXPECT_EQ(categories[1].size(), 9u);
  EXPECT_EQ(categories[0][0], "泰思科答疑");
  EXPECT_EQ(categories[1][0], "10");
  EXPECT_EQ(lists.getDataWithEnumDataType(0)[1][0], "1009");
  // An unknown type gives an empty outer list, so its rows must not be indexed without a check.
  EXPECT_TRUE(lists.getDataWithEnumDataType(3).empty());
}

}  // namespace
