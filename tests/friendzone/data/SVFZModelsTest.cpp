#include <gtest/gtest.h>

#include <string>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZSendMsgModel.h"

namespace {

TEST(SVFZModelsTest, UploadedThumbnailsAreRewrittenOnceAndKeepTheirTrueSize) {
  struct Case {
    std::string stored;
    std::string read;
    int width;
    int height;
  };
  const std::vector<Case> cases = {
      {"http://f/noneeddelfiles/a_640x480", "http://f/noneeddelfiles/a_250x150.jpg", 640, 480},
      {"http://f/noneeddelfiles/a_100x300.jpg", "http://f/noneeddelfiles/a_150x250.jpg", 100, 300},
      {"http://f/other/a_100x300.jpg", "http://f/other/a_100x300.jpg", 0, 0},
      {"http://f/noneeddelfiles/plain", "http://f/noneeddelfiles/plain", 0, 0},
      {"http://f/noneeddelfiles/a_big.jpg", "http://f/noneeddelfiles/a_big.jpg", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto picture = SVFZResourceModel::createWithDictionary({{"thumbnail", c.stored}});
    EXPECT_EQ(picture->thumbnail(), c.read);
    EXPECT_EQ(picture->thumbnail(), c.read) << "a second read changes nothing";
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    // Through the dictionary form (the feed cache) the size stays the true one.
    auto again = SVFZResourceModel::createWithDictionary(picture->toDictionary());
    EXPECT_EQ(again->thumbnail(), c.read);
    EXPECT_EQ(again->width, c.width);
    EXPECT_EQ(again->height, c.height);
  }
  auto odd = SVFZResourceModel::createWithDictionary({{"size", "1x2x3"}});
  EXPECT_EQ(odd->width, 0) << "a size of three parts is not read";
}

TEST(SVFZModelsTest, ADisplayModelSurvivesItsDictionaryForm) {
  auto post = SVFZContentModel::createWithDictionary(
      {{"messageID", "P1"}, {"type", 1}, {"userID", 7}, {"time", 1700000000000}, {"seq", "12"}, {"sendSeq", 3},
       {"content", "hi"}, {"praiseCount", 2}, {"account", "王芳"}, {"State", 2}, {"praiseID", "r1"},
       {"praiseIDs", rt::Json::array({"r1"})}, {"commentIDs", rt::Json::array({"c1"})},
       {"dicModels", {{"c1", {{"content", "x"}}}}},
       {"resource", {{"type", 2}, {"playTime", 9}, {"urlList", rt::Json::array({{{"url", "http://f/a.mp3"}}})}}}});
  post->expand = true;
  post->replyAuthorID = 5;
  auto again = SVFZContentModel::createWithDictionary(post->toDictionary());
  EXPECT_EQ(again->toDictionary(), post->toDictionary());
  EXPECT_EQ(again->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0)->url, "http://f/a.mp3");
  EXPECT_FALSE(again->expand);
  EXPECT_EQ(again->replyAuthorID, std::nullopt) << "held in memory only";

  auto bare = SVFZContentModel::createWithDictionary(rt::Json::object());
  EXPECT_TRUE(bare->commentIDs.empty());
  EXPECT_TRUE(bare->dicModels.is_object());
  EXPECT_EQ(bare->resource->urlList->count(), 0u);
}

TEST(SVFZModelsTest, ACommentWithoutAnsweredAuthorNamesTheSignedInUser) {
  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  SVFZCommentSendPramModel comment;
  comment.parentID = "P1";
  comment.content = "好";
  const rt::Json sent = comment.toDictionary();
  EXPECT_EQ(sent["replyAuthorID"], 42);
  EXPECT_FALSE(sent.contains("__className"));
  CurrentUser::installProvider(nullptr);
}

}  // namespace
