#include "friendzone/data/SVFZContentModelManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::shared_ptr<SVFZContentModel> post(const std::string& id) {
  return SVFZContentModel::createWithDictionary({{"messageID", id}, {"type", 1}});
}

// Two pending posts in front of five cached ones.
class SVFZContentModelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cached = std::make_shared<SVFZContentModels>();
    cached->init();
    for (const char* id : {"c0", "c1", "c2", "c3", "c4"}) cached->addObject(post(id));
    feed.setModels(cached);
    feed.bgTaskArray() = {post("t0"), post("t1")};
  }
  SVFZContentModelManager feed{"SVFZMainViewController_42"};
};

TEST_F(SVFZContentModelManagerTest, OneIndexAddressesPendingThenCachedPosts) {
  EXPECT_EQ(feed.getCount(), 7);
  const std::vector<std::pair<int, const char*>> rows = {{0, "t0"}, {1, "t1"}, {2, "c0"}, {6, "c4"}};
  for (const auto& [index, id] : rows) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(feed.getModelByIndex(index));
    EXPECT_EQ(feed.getModelByIndex(index)->messageID, id);
    EXPECT_EQ(feed.getModelIndex(feed.getModelByIndex(index)), index);
  }
  EXPECT_EQ(feed.getModelByIndex(7), nullptr);
  EXPECT_EQ(feed.getModelByIndex(-1), nullptr);
  EXPECT_EQ(feed.getModelIndex(post("c2")), SVFZContentModelManager::kNotFound) << "found by identity only";
}

TEST_F(SVFZContentModelManagerTest, LookupByIdAnswersTheRowOfThePost) {
  EXPECT_EQ(feed.getModelIndexByID("c2"), 4);
  EXPECT_EQ(feed.getModelIndexByID("c0"), 2);
  EXPECT_EQ(feed.getModelIndexByID("t0"), SVFZContentModelManager::kNotFound) << "pending posts are not searched";
  EXPECT_EQ(feed.getModelIndexByID(""), SVFZContentModelManager::kNotFound);
  EXPECT_EQ(feed.getModelByID("c3")->messageID, "c3");
  EXPECT_EQ(feed.getModelByID("nope"), nullptr);
}

TEST_F(SVFZContentModelManagerTest, RemovingAndAppendingKeepTheIndexSpace) {
  feed.removeModelAtIndex(1);  // a pending post
  feed.removeModelAtIndex(2);  // the second cached post
  feed.removeModelAtIndex(40);
  EXPECT_EQ(feed.getCount(), 5);
  EXPECT_EQ(feed.getModelByIndex(1)->messageID, "c0");
  EXPECT_EQ(feed.getModelByIndex(2)->messageID, "c2");
  SVFZContentModels older;
  older.init();
  older.addObject(post("c9"));
  feed.appendModels(older);
  EXPECT_EQ(feed.getModelByIndex(5)->messageID, "c9");
}

}  // namespace
