/*
 * Checks the lookup of Chinese administrative areas by code in a database that is copied to the
 * documents folder on first use. The queries then cover the lists of one level or of one parent's
 * children, the name of a single code, and the full text from the province down. Results of the
 * list queries go to containers owned by the caller.
 */
#include "common/area/SVReadAreaDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"

namespace {

TEST(SVReadAreaDatabaseTest, CopiesTheShippedDatabaseIntoDocumentsOnce) {
  const auto copy = rt::Home::shared().documents() / "address.db";
  // The test needs a documents folder without the copy, or the copying would not be proven.
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(SVReadAreaDatabase::readDatabase("address.db"), copy.string());
  ASSERT_TRUE(std::filesystem::exists(copy));
  // The copy is what is read from then on.
  std::filesystem::remove(copy);
  ASSERT_TRUE(rt::Files::writeAtomically(copy, "not a database").ok());
  // The shipped database knows 110000, so finding nothing shows that the replaced file in the
  // documents folder was the one read.
  EXPECT_EQ(SVReadAreaDatabase::queryAreaStringWithAreaCode(110000), std::nullopt);
}

TEST(SVReadAreaDatabaseTest, ListsLevelsAndChildrenInDatabaseOrder) {
  std::vector<std::string> names, codes;
  SVReadAreaDatabase::quaryAreaDataBaseWithType(1, 0, &names, &codes);
  EXPECT_EQ(names, (std::vector<std::string>{"北京市", "广东省", "浙江省", "海南省"}));
  EXPECT_EQ(codes, (std::vector<std::string>{"110000", "440000", "330000", "460000"}));

  names.clear();
  // Here the code names the parent: 440000 yields the cities of that province. A null pointer
  // leaves out the column that is not wanted.
  SVReadAreaDatabase::quaryAreaDataBaseWithType(SVReadAreaDatabase::kByReference, 440000, &names, nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"广州市", "深圳市", "东莞市"}));
  codes.clear();
  SVReadAreaDatabase::quaryAreaDataBaseWithType(SVReadAreaDatabase::kByReference, 441900, nullptr, &codes);
  EXPECT_TRUE(codes.empty());  // a city without counties

  std::map<std::string, std::string> dic;
  SVReadAreaDatabase::quaryAreaDatabaseWithType(SVReadAreaDatabase::kByReference, 110100, dic);
  EXPECT_EQ(dic.size(), 4u);
  // The map goes from code to name.
  EXPECT_EQ(dic["110105"], "朝阳区");
}

TEST(SVReadAreaDatabaseTest, NamesAndFullTextsOfCodes) {
  struct Case {
    std::int64_t code;
    std::optional<std::string> name;
    std::optional<std::string> full;
  };
  const std::vector<Case> cases{
      {440305, "南山区", "广东省、深圳市、南山区"},
      {440300, "深圳市", "广东省、深圳市"},
      {440000, "广东省", "广东省"},
      {460400, "儋州市", "海南省、儋州市"},
      {999999, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SVReadAreaDatabase::queryAreaStringWithAreaCode(c.code), c.name) << c.code;
    EXPECT_EQ(SVReadAreaDatabase::queryFullAreaStringWithAreaCode(c.code, std::nullopt), c.full) << c.code;
  }
  // The optional second argument is added as the last part, after the text found for the city's
  // code.
  EXPECT_EQ(SVReadAreaDatabase::queryFullAreaStringWithAreaCode(440300, std::string("南山区")), "广东省、深圳市、南山区");
}

}  // namespace
