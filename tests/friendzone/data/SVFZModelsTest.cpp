/*
 * Checks how friend-zone dictionaries become models and how models are written back, which matters
 * because the dictionary form also serves as the feed cache. Picture, attachment, message and
 * display models are read with createWithDictionary() and compared after toDictionary(), down to
 * defaults, nested class names and keys that are left out. Other tests cover thumbnail addresses
 * that are rewritten on reading, the ordered collection of child messages, and the range of
 * counts. The last one covers a comment to be sent, which takes a missing author from the
 * signed-in user.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZSendMsgModel.h"

namespace {

// A wide picture is read as _250x150 and a tall one as _150x250, with .jpg added where it was
// missing, while width and height keep the numbers from the stored name. Addresses outside
// noneeddelfiles, or without a readable size at the end, stay as they are and leave both at 0.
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
    // A rewritten address itself ends in a size. Parsing it again would replace the true 640 by
    // 480 with 250 by 150.
    EXPECT_EQ(picture->thumbnail(), c.read) << "a second read changes nothing";
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    // Through the dictionary form (the feed cache) the size stays the true one.
    auto again = SVFZResourceModel::createWithDictionary(picture->toDictionary());
    EXPECT_EQ(again->thumbnail(), c.read);
    EXPECT_EQ(again->width, c.width);
    EXPECT_EQ(again->height, c.height);
  }
  // A size is read as two numbers around one x, as in 4x3.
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
  // Both members are set before the model is written, so the checks below would notice if either
  // got into the dictionary.
  post->expand = true;
  post->replyAuthorID = 5;
  auto again = SVFZContentModel::createWithDictionary(post->toDictionary());
  EXPECT_EQ(again->toDictionary(), post->toDictionary());
  // Comparing the two dictionaries alone would pass if reading had lost the address both times, so
  // one nested value is checked directly.
  EXPECT_EQ(again->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0)->url, "http://f/a.mp3");
  EXPECT_FALSE(again->expand);
  EXPECT_EQ(again->replyAuthorID, std::nullopt) << "held in memory only";

  auto bare = SVFZContentModel::createWithDictionary(rt::Json::object());
  EXPECT_TRUE(bare->commentIDs.empty());
  EXPECT_TRUE(bare->dicModels.empty());
  // The attachment exists even when the dictionary has none, so readers can follow resource and
  // urlList without a null check.
  EXPECT_EQ(bare->resource->urlList->count(), 0u);
}

TEST(SVFZModelsTest, APostsChildrenKeepTheirPlacesAndAReaderThatChangesOneGetsACopy) {
  auto post = SVFZContentModel::createWithDictionary(
      {{"dicModels",
        {{"c1", {{"content", "a"}}}, {"bad", 3}, {"c2", {{"content", "b"}, {"resource", {{"type", 1}}}}}}}});
  ASSERT_EQ(post->dicModels.size(), 2u) << "a value that is no dictionary is left out";
  // Putting an existing id replaces the child's contents in place, while the new id c3 goes to the
  // end.
  post->dicModels.put("c1", rt::Json{{"content", "again"}});
  post->dicModels.put("c3", rt::Json{{"content", "c"}});
  std::vector<std::string> ids;
  // The dictionary needs a name of its own: items() refers to it, and a temporary would be gone
  // before the loop body ran.
  const rt::Json stored = post->toDictionary();
  for (const auto& [id, child] : stored["dicModels"].items()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"c1", "c2", "c3"})) << "a child put again keeps its place";
  EXPECT_EQ(post->dicModels.find("c1")->content, "again");

  auto copy = post->dicModels.copyOf("c2");
  // copyOf() gives a separate model, so edits to it do not reach the child held by the post, which
  // find() still returns unchanged.
  copy->content = "changed";
  copy->resource->type = SVFZResModel::kLink;
  EXPECT_EQ(post->dicModels.find("c2")->content, "b");
  EXPECT_EQ(post->dicModels.find("c2")->resource->type, SVFZResModel::kPictures) << "the attachment is copied too";

  EXPECT_TRUE(post->dicModels.erase("c1"));
  // Erasing reports whether something was removed. Once an id is gone, find() and copyOf() both
  // return null instead of creating an empty child.
  EXPECT_FALSE(post->dicModels.erase("c1"));
  EXPECT_FALSE(post->dicModels.contains("c1"));
  EXPECT_EQ(post->dicModels.find("c1"), nullptr);
  EXPECT_EQ(post->dicModels.copyOf("c1"), nullptr);
}

TEST(SVFZModelsTest, DictionariesKeepEveryKeyInItsPlace) {
  const rt::Json picture = {{"url", "http://f/a.jpg"}, {"thumbnail", "http://f/a_t.jpg"}, {"size", "4x3"}};
  const rt::Json reply = {{"next", "9"}, {"messageID", "c1"}, {"parentID", "P1"}, {"type", 2}, {"userID", 7},
                          {"time", 5}, {"seq", "12"}, {"sendSeq", 3}, {"content", "hi"},
                          {"resource", {{"type", 1}, {"playTime", 4}, {"urlList", rt::Json::array({picture})}}},
                          {"location", "here"}, {"schoolID", "s1"}, {"schoolname", "一中"}, {"replyMessageID", "c0"},
                          {"praiseCount", 1}, {"commentCount", 2}, {"subMessageCount", "0"},
                          {"subMessages", rt::Json::array({{{"messageID", "c2"}}})}};
  // Class names are added at both levels, the attachment and the picture inside it. The model's
  // own order applies: urlList comes before playTime here, although the reply has them the other
  // way round.
  const rt::Json attachment = {
      {"__className", "SVFZResModel"},
      {"type", 1},
      {"urlList", rt::Json::array({{{"__className", "SVFZResourceModel"},
                                    {"url", "http://f/a.jpg"},
                                    {"thumbnail", "http://f/a_t.jpg"},
                                    {"size", "4x3"}}})},
      {"playTime", 4}};
  // The entries of subMessages pass through untouched: the one with id c2 gains no class name. The
  // key next stands ahead of __className.
  const rt::Json message = {
      {"next", "9"}, {"__className", "SVFZMsgModel"}, {"messageID", "c1"}, {"parentID", "P1"}, {"type", 2},
      {"userID", 7}, {"time", 5}, {"seq", "12"}, {"sendSeq", 3}, {"content", "hi"}, {"resource", attachment},
      {"location", "here"}, {"schoolID", "s1"}, {"schoolname", "一中"}, {"replyMessageID", "c0"},
      {"praiseCount", 1}, {"commentCount", 2}, {"subMessageCount", "0"},
      {"subMessages", rt::Json::array({{{"messageID", "c2"}}})}};
  EXPECT_EQ(SVFZMsgModel::createWithDictionary(reply)->toDictionary(), message);

  // A display model writes the message's keys first, then its own.
  rt::Json shownReply = reply;
  shownReply["account"] = "王芳";
  shownReply["praiseIDs"] = rt::Json::array({"r1"});
  rt::Json shown = message;
  // Assigning to a key that exists keeps its place, and the new keys follow at the end. State,
  // commentIDs and dicModels are absent from the reply yet written with their defaults, whereas a
  // missing praiseID is not written.
  shown["__className"] = "SVFZContentModel";
  shown["account"] = "王芳";
  shown["State"] = 0;
  shown["praiseIDs"] = rt::Json::array({"r1"});
  shown["commentIDs"] = rt::Json::array();
  shown["dicModels"] = rt::Json::object();
  EXPECT_EQ(SVFZContentModel::createWithDictionary(shownReply)->toDictionary(), shown);

  // No attachment in the reply: an empty one is written all the same.
  const rt::Json bare = SVFZMsgModel::createWithDictionary({{"messageID", "c3"}})->toDictionary();
  // Absent fields such as the type, user, time and counts of the message are left out instead of
  // being written as zero. The attachment does write its type 0, but no playTime.
  EXPECT_EQ(bare, (rt::Json{{"__className", "SVFZMsgModel"},
                            {"messageID", "c3"},
                            {"resource", {{"__className", "SVFZResModel"}, {"type", 0}, {"urlList", rt::Json::array()}}},
                            {"subMessages", rt::Json::array()}}));
}

TEST(SVFZModelsTest, CountsFromAReplyAreReadWithin32BitsSoTheirSumsStayWhole) {
  struct Case {
    rt::Json sent;
    long long kept;
  };
  // Values beyond 32 bits stop at the nearest limit instead of wrapping. Two counts at the upper
  // limit add up to 4294967294, far inside 64 bits. Negative numbers are kept, and a number sent
  // as text is read.
  const Case cases[] = {{3, 3},
                        {-5, -5},
                        {std::numeric_limits<long long>::max(), std::numeric_limits<int32_t>::max()},
                        {std::numeric_limits<long long>::min(), std::numeric_limits<int32_t>::min()},
                        {"12", 12}};
  for (const auto& c : cases) {
    const auto post = SVFZContentModel::createWithDictionary({{"messageID", "P1"}, {"praiseCount", c.sent}, {"commentCount", c.sent}});
    EXPECT_EQ(post->praiseCount, c.kept) << c.sent;
    EXPECT_EQ(post->commentCount, c.kept) << c.sent;
  }
  EXPECT_FALSE(SVFZContentModel::createWithDictionary({{"messageID", "P1"}})->praiseCount) << "an absent count stays unset";
}

TEST(SVFZModelsTest, ACommentWithoutAnsweredAuthorNamesTheSignedInUser) {
  // The provider gives the user id as text, and the comment sends it as the number 42. No answered
  // author is set on the comment, so toDictionary() has to fill it in.
  CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
  SVFZCommentSendPramModel comment;
  comment.parentID = "P1";
  comment.content = "好";
  const rt::Json sent = comment.toDictionary();
  EXPECT_EQ(sent["replyAuthorID"], 42);
  // The request form carries no class name, unlike the stored models above.
  EXPECT_FALSE(sent.contains("__className"));
  // The provider is shared by the whole process; taking it out keeps user 42 from leaking into
  // later tests.
  CurrentUser::installProvider(nullptr);
}

}  // namespace
