/*
 * Checks the city sections and the city search, with a user session open because the city database
 * is expected in that user's folder.
 */
#include "english/login/EnglishCities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/session/UserSession.h"

namespace {

std::vector<std::string> names(const std::vector<EnglishCities::City>& cities) {
  std::vector<std::string> out;
  for (const auto& city : cities) out.push_back(city.zonestr);
  return out;
}

class EnglishCitiesTest : public ::testing::Test {
 protected:
  // Begun while the fixture is constructed, before a test body runs. The id "100" is what makes
  // the folder User100 in the database path.
  std::shared_ptr<UserSession> session = UserSession::begin("100", "李雷");
};

TEST_F(EnglishCitiesTest, HotCitiesThenTwentyTwoLetters) {
  const auto sections = EnglishCities::sections();
  // One hot section plus 22 letters makes 23, so the letters start at index 1.
  ASSERT_EQ(sections.size(), 23u);
  EXPECT_EQ(names(sections[0]), (std::vector<std::string>{"北京市", "上海市", "广州市", "深圳市", "南京市", "武汉市", "成都市"}));
  EXPECT_EQ(names(sections[1]), (std::vector<std::string>{"鞍山市", "安庆市"}));  // A
  EXPECT_EQ(sections[1][0].zonenum, 210300);
  ASSERT_TRUE(EnglishCities::databasePath());
  EXPECT_NE(EnglishCities::databasePath()->find("User100/KelpaEnglish/KEaddress.db"), std::string::npos);
}

TEST_F(EnglishCitiesTest, TheSearchTakesTypedTextLiterally) {
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  // Text matches anywhere in a name, as the first case shows. "%" and "_" are wildcards in an SQL
  // LIKE, but here they stand for themselves and find nothing, as do the quoted fragments. Empty
  // text finds no city rather than the whole list.
  const std::vector<Case> cases = {
      {"尔", {"哈尔滨市", "鄂尔多斯市"}},
      {"南京", {"南京市"}},
      {"%", {}},
      {"_", {}},
      {"' OR '1'='1", {}},
      {"市') OR 1=1 --", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names(EnglishCities::search(c.text)), c.found) << c.text;
  }
}

}  // namespace
