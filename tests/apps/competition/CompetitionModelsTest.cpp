#include <gtest/gtest.h>

#include "apps/competition/CompMembersModel.h"
#include "apps/competition/CompetitionJsonList.h"
#include "apps/competition/SVCompetitionItem.h"
#include "apps/competition/SVCompetitionScore.h"
#include "apps/competition/SVModelContest.h"
#include "apps/competition/SVModelHightSoce.h"

namespace {

// The hall's models keep every value as it came and write it back under the
// same key; a group without members still writes an empty array.
TEST(CompetitionModelsTest, HallModelsKeepValuesAndWriteThemBack) {
  const rt::Json reply = rt::Json::parse(R"({"compName":"本校竞赛","compType":2,"compMembers":[
      {"compId":7,"name":"安全","startDate":1433116800000,"jionStatus":1,"compUrl":"http://q/7?a=1"},
      {"compId":"8","name":"诗词"}]})");
  auto group = SVModelContest::createWithDictionary(reply);
  ASSERT_EQ(group->compMembers->count(), 2u);
  auto first = group->compMembers->objectAtIndexAs<CompMembersModel>(0);
  EXPECT_EQ(first->compId, rt::Json(7));
  EXPECT_EQ(first->highScore, std::nullopt) << "filled later by the score reply";
  EXPECT_EQ(group->compMembers->objectAtIndexAs<CompMembersModel>(1)->compIdValue(), 8);
  const rt::Json written = group->toDictionary();
  EXPECT_EQ(written["compMembers"][0]["startDate"], rt::Json(1433116800000LL));
  EXPECT_EQ(written["compMembers"][0]["jionStatus"], rt::Json(1));
  EXPECT_EQ(written["compType"], rt::Json(2));

  auto bare = SVModelContest::createWithDictionary(rt::Json{{"compName", "空"}});
  EXPECT_EQ(bare->compMembers->count(), 0u);
  EXPECT_EQ(bare->toDictionary()["compMembers"], rt::Json::array());
}

// A member becomes an item and back through the dictionary forms: only the
// shared keys travel, numbers as decimal text, times under their own keys.
TEST(CompetitionModelsTest, MemberAndItemConvertThroughTheirDictionaries) {
  auto member = CompMembersModel::createWithDictionary(rt::Json::parse(
      R"({"compId":"12","name":"安全","startDate":1433116800123,"endDate":1435708800000,"startTime":"08:00",)"
      R"("endtime":"20:00","compUrl":"http://q/12","number":340,"highScore":99,"jionStatus":1})"));
  const SVCompetitionItem item = SVCompetitionItem::fromMember(*member);
  EXPECT_EQ(item.compId, 12);
  EXPECT_EQ(item.startDate, 1433116800123LL);
  EXPECT_EQ(item.endTime, "20:00");
  EXPECT_EQ(item.joinStatus, 0) << "the member's key is spelled jionStatus";
  EXPECT_EQ(item.number, 340);

  const rt::Json dict = item.toDictionary();
  EXPECT_EQ(dict["startDate"], "1433116800123");
  EXPECT_EQ(dict["endtime"], "20:00");
  EXPECT_FALSE(dict.contains("endTime"));
  auto back = item.toMember();
  EXPECT_EQ(back->compIdValue(), 12);
  EXPECT_EQ(back->startTime, rt::Json("08:00"));
  EXPECT_EQ(back->endtime, rt::Json("20:00"));
  EXPECT_EQ(back->highScore, std::nullopt);
}

// The plain records' readers: numbers from numbers or digit texts, texts only
// from texts; anything but a dictionary leaves a record as it was.
TEST(CompetitionModelsTest, RecordsReadByTheValueRules) {
  const struct {
    const char* json;
    int myScore;
  } scores[] = {
      {R"({"myScore":88})", 88}, {R"({"myScore":"88"})", 88}, {R"({"myScore":"abc"})", 0},
      {R"({"myScore":{"a":1}})", 0}, {R"({"myScore":[1]})", 0}, {R"({})", 0},
  };
  for (const auto& c : scores) {
    SVCompetitionScore score;
    score.getDataFromJsonDictionary(rt::Json::parse(c.json));
    EXPECT_EQ(score.myScore, c.myScore) << c.json;
  }
  SVCompetitionScore kept;
  kept.myScore = 5;
  kept.getDataFromJsonDictionary(nullptr);
  EXPECT_EQ(kept.myScore, 5);

  SVCompetitionItem item;
  item.getDataFromJsonDictionary(rt::Json::parse(R"({"compId":"12","name":5,"yestNum":"7"})"));
  EXPECT_EQ(item.compId, 12);
  EXPECT_EQ(item.name, std::nullopt);
  EXPECT_EQ(item.yestNum, 7);

  auto rows = getObjectFromJsonDictionaryArray<SVCompetitionUserRank>(
      rt::Json::parse(R"([3,"x",{"rank":2,"userName":4,"time":"61000"}])"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->rank, 2);
  EXPECT_EQ(rows[0]->userName, std::nullopt);
  EXPECT_EQ(rows[0]->time, 61000);
  EXPECT_TRUE(getObjectFromJsonDictionaryArray<SVCompetitionUserRank>(rt::Json::parse("[1,2]")).empty());
  EXPECT_TRUE(getObjectFromJsonDictionaryArray<SVCompetitionUserRank>(rt::Json::array()).empty());
}

}  // namespace
