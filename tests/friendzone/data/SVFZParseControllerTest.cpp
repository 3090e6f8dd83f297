/*
 * Checks the static parser that turns server JSON and locally sent messages into the friend zone's
 * display models. A test builds raw items with item() and list(), passes them to parseMsgInfo,
 * parseSendMsgInfo, parseComment or parseNewMsgNotify, and inspects the content models that come
 * back: a post holds its comments and praises in dicModels, while commentIDs and praiseIDs give
 * their order. The author cache, friend lookup, praise memory and user provider are static state
 * shared by the whole process, so the fixture sets known values before a test and takes its hooks
 * out afterwards.
 */
#include "friendzone/data/SVFZParseController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZReplyModels.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"

namespace {

// Types used here are 1 for a post, 2 for a comment and 3 for a praise. An empty parent leaves the
// parentID key out altogether, so a post does not carry an empty one.
rt::Json item(const std::string& id, int type, long long user, long long time, const std::string& parent = "") {
  rt::Json j = {{"messageID", id}, {"type", type}, {"userID", user}, {"time", time}};
  if (!parent.empty()) j["parentID"] = parent;
  return j;
}

// Keeps the items in the order given, which matters because several tests pass children out of
// time order to show that the parser sorts them.
std::shared_ptr<SVFZMsgModels> list(const std::vector<rt::Json>& items) {
  auto models = std::make_shared<SVFZMsgModels>();
  models->init();
  for (const auto& i : items) models->addValueWithDictionary(i);
  return models;
}

// The signed-in user is 42 and the friend lookup knows author 7 alone; user 8 therefore plays the
// stranger in the tests below.
class SVFZParseControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser::installProvider([] { return std::optional<std::string>("42"); });
    // Authors cached by an earlier test would be answered without a lookup and make the counts in
    // lookups too low.
    SVFZParseController::clearUserInfoCache();
    SVFZParseController::setFriendLookup([this](long long id) -> std::optional<friendzone::AuthorProfile> {
      // Counted before the id is checked, so misses count as well as hits.
      ++lookups;
      if (id != 7) return std::nullopt;
      return friendzone::AuthorProfile{"王芳", "http://a/7.png", "2"};
    });
  }
  void TearDown() override {
    // The installed lookup captures this fixture, so it has to be gone before the fixture is
    // destroyed.
    SVFZParseController::setFriendLookup(nullptr);
    SVFZParseController::setPraiseMemory(nullptr);
    CurrentUser::installProvider(nullptr);
  }
  int lookups = 0;
};

TEST_F(SVFZParseControllerTest, APageBecomesPostsNewestFirstWithTheirChildrenAttached) {
  const long long base = 1700000000000;  // milliseconds; posts far apart still sort by their full times
  auto p1 = item("P1", 1, 7, base);
  p1["praiseCount"] = 5;
  // P2 is later than P1 by exactly 2^32 milliseconds, about 49.7 days. If the sort narrowed the
  // difference to 32 bits it would see 0 and could not tell the two apart. The comments are listed
  // with c2 ahead of c1, against their times of base + 30 and base + 20.
  auto page = list({p1, item("P2", 1, 8, base + (1LL << 32)), item("c2", 2, 8, base + 30, "P1"),
                    item("c1", 2, 7, base + 20, "P1"), item("r1", 3, 42, base + 40, "P1"), item("r2", 3, 8, base + 50, "P1"),
                    item("x1", 2, 8, base + 60, "gone")});
  auto posts = SVFZParseController::parseMsgInfo(*page);
  ASSERT_EQ(posts->count(), 2u);
  auto newest = posts->objectAtIndexAs<SVFZContentModel>(0);
  auto first = posts->objectAtIndexAs<SVFZContentModel>(1);
  EXPECT_EQ(newest->messageID, "P2");
  EXPECT_EQ(first->messageID, "P1");
  EXPECT_EQ(first->account, "王芳");
  EXPECT_EQ(first->avatar, "http://a/7.png");
  EXPECT_EQ(newest->account, "8") << "a stranger shows as the id";
  EXPECT_EQ(first->commentIDs, (std::vector<std::string>{"c1", "c2"})) << "oldest first";
  EXPECT_EQ(first->praiseIDs, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(first->praiseID, "r1") << "the signed-in user's own praise";
  // The server's count of 5 less the two praises on the page, r1 and r2, leaves 3.
  EXPECT_EQ(first->praiseCount, 3) << "the praises not loaded";
  // c1, c2, r1 and r2; x1 names the parent "gone", which is not on the page, and is attached to
  // neither post.
  EXPECT_EQ(first->dicModels.size(), 4u);
  EXPECT_EQ(first->dicModels.find("c1")->account, "王芳");
  EXPECT_TRUE(newest->dicModels.empty()) << "a child of a post not on the page is dropped";
}

TEST_F(SVFZParseControllerTest, APostWritesItsChildrenKeyForKeyAsTheFeedCacheStoresThem) {
  // The feed cache's stored form of a post's children: each child's full
  // display dictionary under its id, in the order the children came.
  const long long base = 1700000000000;
  auto comment = item("c1", 2, 7, base + 20, "P1");
  comment["content"] = "好";
  auto posts = SVFZParseController::parseMsgInfo(
      *list({item("P1", 1, 8, base), item("r1", 3, 8, base + 30, "P1"), comment}));
  ASSERT_EQ(posts->count(), 1u);
  // The resource written for an item that came without one: type 0 and an empty list, not an
  // absent key.
  const rt::Json empty = {{"__className", "SVFZResModel"}, {"type", 0}, {"urlList", rt::Json::array()}};
  // Values that were never set are left out of the dictionary, not written as null. So r1, from
  // the unknown author 8, has no content, avatar or userRole, and its account falls back to the id
  // "8", while c1 shows the full profile of author 7.
  const rt::Json children = {
      {"c1",
       {{"__className", "SVFZContentModel"}, {"messageID", "c1"}, {"parentID", "P1"}, {"type", 2},
        {"userID", 7}, {"time", base + 20}, {"content", "好"}, {"resource", empty},
        {"subMessages", rt::Json::array()}, {"account", "王芳"}, {"avatar", "http://a/7.png"}, {"userRole", "2"},
        {"State", 0}, {"praiseIDs", rt::Json::array()}, {"commentIDs", rt::Json::array()},
        {"dicModels", rt::Json::object()}}},
      {"r1",
       {{"__className", "SVFZContentModel"}, {"messageID", "r1"}, {"parentID", "P1"}, {"type", 3},
        {"userID", 8}, {"time", base + 30}, {"resource", empty}, {"subMessages", rt::Json::array()},
        {"account", "8"}, {"State", 0}, {"praiseIDs", rt::Json::array()}, {"commentIDs", rt::Json::array()},
        {"dicModels", rt::Json::object()}}}};
  const rt::Json stored = posts->objectAtIndex(0)->toDictionary();
  EXPECT_EQ(stored["dicModels"], children);
  // Read back from the cache and written again, nothing changes.
  EXPECT_EQ(SVFZContentModel::createWithDictionary(stored)->toDictionary(), stored);
}

TEST_F(SVFZParseControllerTest, ARememberedPraiseShowsUntilTheServerListsIt) {
  // An id is remembered for both posts, but the page already lists praise r9 by user 42 on P2.
  // That way one page shows the memory being used for P1 and being ignored for P2.
  SVFZParseController::setPraiseMemory([](const std::string& post) -> std::optional<std::string> {
    if (post == "P1" || post == "P2") return "mine-" + post;
    return std::nullopt;
  });
  auto p1 = item("P1", 1, 7, 10);
  p1["praiseCount"] = 2;
  auto posts = SVFZParseController::parseMsgInfo(*list({p1, item("P2", 1, 7, 20), item("r9", 3, 42, 30, "P2")}));
  // Posts are newest first, so P2 with time 20 is at index 0 and P1 with time 10 at index 1.
  auto withMemory = posts->objectAtIndexAs<SVFZContentModel>(1);
  EXPECT_EQ(withMemory->praiseID, "mine-P1");
  EXPECT_EQ(withMemory->praiseIDs, std::vector<std::string>{"mine-P1"});
  ASSERT_TRUE(withMemory->dicModels.contains("mine-P1"));
  // The remembered id alone is enough to build a praise child: the parser gives it type 3 and the
  // signed-in user as its author.
  EXPECT_EQ(withMemory->dicModels.find("mine-P1")->type, 3);
  EXPECT_EQ(withMemory->dicModels.find("mine-P1")->userID, 42);
  // Praises listed on the page are taken off the count, as 5 became 3 in the page test above; a
  // remembered one is not, so 2 stays 2.
  EXPECT_EQ(withMemory->praiseCount, 2) << "the count is left alone";
  auto listed = posts->objectAtIndexAs<SVFZContentModel>(0);
  EXPECT_EQ(listed->praiseID, "r9") << "the server's own praise wins";
  EXPECT_EQ(listed->praiseIDs.size(), 1u);
}

TEST_F(SVFZParseControllerTest, ASentPostIsPendingUntilTheServerAnswers) {
  SVFZSendMsgModel sent;
  sent.content = "今天";
  sent.messageID = "task-1";
  sent.time = 1700000000;
  sent.resourceType = 1;
  // Pictures and thumbnails are two comma-separated lists matched by position, so the second
  // address goes with b_s.jpg.
  sent.resourceUrl = "http://f/a.jpg,http://f/b.jpg";
  sent.thumbnail = "http://f/a_s.jpg,http://f/b_s.jpg";
  // A null reply marks the post as still sending, and the task's own id serves as its message id
  // until the server gives one.
  auto pending = SVFZParseController::parseSendMsgInfo(nullptr, sent);
  EXPECT_EQ(pending->State, SVFZContentModel::kStateSending);
  EXPECT_EQ(pending->messageID, "task-1");
  EXPECT_EQ(pending->userID, 42);
  EXPECT_EQ(pending->content, "今天");
  ASSERT_EQ(pending->resource->urlList->count(), 2u);
  EXPECT_EQ(pending->resource->urlList->objectAtIndexAs<SVFZResourceModel>(1)->thumbnail(), "http://f/b_s.jpg");

  // The sent model holds seconds, so 1700000000 becomes 1700000000000. Left in seconds, the
  // pending post would sort far below posts from the server.
  EXPECT_EQ(pending->time, 1700000000000LL) << "rows read post times as milliseconds";

  auto reply = SVFZMsgModel::createWithDictionary({{"messageID", "fz-9"}});
  // With a reply, the same sent model gives a post in the sent state, and the server's id fz-9
  // takes the place of task-1.
  auto stored = SVFZParseController::parseSendMsgInfo(reply, sent);
  EXPECT_EQ(stored->State, SVFZContentModel::kStateSent);
  EXPECT_EQ(stored->messageID, "fz-9");
}

// A voice note still uploading plays from its recorded file, by its bare
// name; once uploaded, from its address. Both keep the recorded length.
TEST_F(SVFZParseControllerTest, APendingVoicePostPlaysItsRecordedFileAndKeepsItsLength) {
  SVFZSendMsgModel sent;
  sent.content = "语音分享";
  sent.messageID = "task-2";
  sent.time = 1700000000;
  sent.resourceType = SVFZResModel::kVoice;
  sent.resourcePlayTime = 5;
  auto set = SVFZImageUploadModel::audioUploadWithPath("/upload/9F3A-note");
  // The sent model carries the upload set as a dictionary, so the set is written out again below
  // after its fields change.
  sent.upload = set->toDictionary();
  auto pending = SVFZParseController::parseSendMsgInfo(nullptr, sent);
  ASSERT_EQ(pending->resource->urlList->count(), 1u);
  EXPECT_EQ(pending->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0)->url, "9F3A-note");
  EXPECT_EQ(pending->resource->playTime, 5);

  sent.resourceUrl = "http://f/9F3A-note.mp3";
  // The set's state after a finished upload: the address is recorded, the file is marked done
  // under its bare name, and one file of one is complete.
  set->netUrls = {"http://f/9F3A-note.mp3"};
  set->mapUrls["9F3A-note"] = true;
  set->countComplete = 1;
  sent.upload = set->toDictionary();
  auto stored = SVFZParseController::parseSendMsgInfo(SVFZMsgModel::createWithDictionary({{"messageID", "fz-10"}}), sent);
  ASSERT_EQ(stored->resource->urlList->count(), 1u);
  EXPECT_EQ(stored->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0)->url, "http://f/9F3A-note.mp3");
  EXPECT_EQ(stored->resource->playTime, 5);
}

TEST_F(SVFZParseControllerTest, ACommentReplyIsAttachedToItsPostAndAnswersItsComment) {
  // The post is passed by pointer because parseComment changes it: the new comment's id is added
  // to commentIDs and the comment itself to dicModels.
  auto post = SVFZContentModel::createWithDictionary(item("P1", 1, 7, 10));
  SVFZCommentModel reply;
  reply.initWithDictionary({{"messageID", "c5"}, {"sendTime", 1700000000123}});
  // The user info carries what the reply lacks: the post, the text that was sent and the comment
  // being answered. parseComment takes parentID from the post and replyMessageID from c1, while
  // the reply supplies the new id and time.
  const rt::Json info = SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendComment, post->toDictionary(),
                                                          {{"content", "好 的"}}, item("c1", 2, 8, 5, "P1"));
  auto comment = SVFZParseController::parseComment(reply, info, post.get());
  EXPECT_EQ(comment->type, 2);
  EXPECT_EQ(comment->parentID, "P1");
  EXPECT_EQ(comment->replyMessageID, "c1");
  EXPECT_EQ(comment->content, "好 的");
  // A comment reply's sendTime is already in milliseconds and is kept as it is, unlike the time of
  // a sent post, which is multiplied by 1000.
  EXPECT_EQ(comment->time, 1700000000123);
  EXPECT_EQ(comment->userID, 42);
  EXPECT_EQ(post->commentIDs, std::vector<std::string>{"c5"});
  EXPECT_TRUE(post->dicModels.contains("c5"));
}

TEST_F(SVFZParseControllerTest, NoticesComeNewestFirstAndOnlyTheLastOnAPostCarriesIt) {
  // Three items give two notices, because P1 is a post and serves only as the thing the comments
  // are about. Both comments belong to it, but c2 at time 20 is the newest and is the one that
  // holds it.
  auto notices = SVFZParseController::parseNewMsgNotify(
      *list({item("c1", 2, 7, 10, "P1"), item("P1", 1, 42, 5), item("c2", 2, 8, 20, "P1")}));
  ASSERT_EQ(notices->count(), 2u);
  auto newest = notices->objectAtIndexAs<SVFZContentModel>(0);
  auto older = notices->objectAtIndexAs<SVFZContentModel>(1);
  EXPECT_EQ(newest->messageID, "c2");
  EXPECT_TRUE(newest->dicModels.contains("P1"));
  EXPECT_TRUE(older->dicModels.empty());
}

TEST_F(SVFZParseControllerTest, AuthorsAreLookedUpOnceWhileTheyStayAmongTheLastTwenty) {
  SVFZParseController::setFriendLookup([this](long long id) -> std::optional<friendzone::AuthorProfile> {
    ++lookups;
    return friendzone::AuthorProfile{"家长" + std::to_string(id), std::nullopt, std::nullopt};
  });
  SVFZParseController::getUserInfoByUserId(7);
  SVFZParseController::getUserInfoByUserId(7);
  EXPECT_EQ(lookups, 1);
  // Author 7 and the ids 100 to 118 fill the twenty places; 119 pushes 7 out. The lookups are one
  // for 7, twenty for the others and one more for 7, which makes 22.
  for (long long id = 100; id < 120; ++id) SVFZParseController::getUserInfoByUserId(id);
  SVFZParseController::getUserInfoByUserId(7);
  EXPECT_EQ(lookups, 22) << "twenty others pushed the first one out";
}

// An author the relation store does not know is asked for again each time, so
// the name shows as soon as the store has it (its lists come after sign-in).
TEST_F(SVFZParseControllerTest, AnAuthorNotKnownYetIsAskedForAgainAndNamedOnceKnown) {
  bool known = false;
  // Captures known by reference, so that setting it later changes the answer without installing a
  // new lookup.
  SVFZParseController::setFriendLookup([&](long long) -> std::optional<friendzone::AuthorProfile> {
    ++lookups;
    if (!known) return std::nullopt;
    return friendzone::AuthorProfile{"李爸爸", std::nullopt, std::nullopt};
  });
  EXPECT_FALSE(SVFZParseController::getUserInfoByUserId(10003).realName);
  known = true;
  EXPECT_EQ(SVFZParseController::getUserInfoByUserId(10003).realName, "李爸爸");
  SVFZParseController::getUserInfoByUserId(10003);
  // The miss and the first hit make two lookups; the third call is answered from the cache.
  EXPECT_EQ(lookups, 2) << "asked again after the miss, kept once known";
}

TEST_F(SVFZParseControllerTest, PlainItemsAndDisplayItemsOfOnePageGiveTheSamePosts) {
  // Plain message models are made into display models directly, display
  // models through their dictionaries: both must hold the same.
  const long long base = 1700000000000;
  auto post = item("P1", 1, 7, base);
  post["praiseCount"] = 4;
  post["next"] = 12;
  post["__modelDate"] = "2023-11-14";
  post["schoolname"] = "实验小学";
  post["subMessages"] = rt::Json::array({{{"a", 1}}});
  post["resource"] = {{"type", 1},
                      {"title", "春游"},
                      {"urlList", rt::Json::array({{{"url", "http://img/1.jpg"},
                                                    {"thumbnail", "http://f/noneeddelfiles/a_800x600"}},
                                                   {{"url", "http://img/2.jpg"}, {"size", "640x480"}}})}};
  auto reply = item("c2", 2, 8, base + 20, "P1");
  reply["replyMessageID"] = "c1";
  reply["content"] = "好的 see you";
  auto again = item("c1", 2, 9, base + 30, "P1");  // the same id later: replaces the first in its place
  again["content"] = "again";
  const std::vector<rt::Json> page{post,         item("P2", 1, 8, base + 5), item("c1", 2, 7, base + 10, "P1"),
                                   reply,        item("r1", 3, 42, base + 25, "P1"), again,
                                   item("x", 3, 8, base + 40, "gone"), item("r2", 3, 8, base + 50, "P2")};
  auto plain = list(page);
  auto shown = std::make_shared<SVFZContentModels>();
  shown->init();
  for (const auto& i : page) shown->addValueWithDictionary(i);

  const auto direct = SVFZParseController::parseMsgInfo(*plain);
  // Comparing the written arrays covers the fields of posts and children together, so a field
  // copied on one path and lost on the other shows up here.
  EXPECT_EQ(direct->toArray(), SVFZParseController::parseMsgInfo(*shown)->toArray());
  auto first = direct->objectAtIndexAs<SVFZContentModel>(1);
  ASSERT_EQ(first->messageID, "P1");
  // The ids follow the times of the items, base + 10, + 20 and + 30, and a repeated id is kept
  // twice. dicModels has one entry per id: the later c1 replaces the content but keeps the first
  // position.
  EXPECT_EQ(first->commentIDs, (std::vector<std::string>{"c1", "c2", "c1"}));
  EXPECT_EQ(first->dicModels.begin()->first, "c1");
  EXPECT_EQ(first->dicModels.find("c1")->content, "again");

  // The display model shares no attachment with the message model.
  auto shownPicture = first->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  // Reading the thumbnail changes the size at the end of the stored address: a_800x600 becomes
  // a_250x150.jpg.
  EXPECT_EQ(shownPicture->thumbnail(), "http://f/noneeddelfiles/a_250x150.jpg");
  auto source = plain->objectAtIndexAs<SVFZMsgModel>(0)->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  // Changing the message model after parsing shows whether the two sides share a resource object;
  // a shared one would pass "changed" on to the display model.
  source->url = "changed";
  EXPECT_EQ(shownPicture->url, "http://img/1.jpg");
  EXPECT_EQ(source->width, 0) << "reading the display model's thumbnail leaves the message model's size";
}

TEST_F(SVFZParseControllerTest, EachAuthorOfAPageIsLookedUpOnceHoweverManyTheyAre) {
  std::vector<rt::Json> page;
  for (long long author = 100; author < 130; ++author) {
    page.push_back(item("P" + std::to_string(author), 1, author, author));
    // Each author has a post and a comment, sixty items in total. With the twenty places of the
    // shared cache alone, going through the thirty posts and then the thirty comments would ask
    // for each author twice, so the page needs its own record of authors.
    page.push_back(item("c" + std::to_string(author), 2, author, 1000 + author, "P" + std::to_string(author)));
  }
  EXPECT_EQ(SVFZParseController::parseMsgInfo(*list(page))->count(), 30u);
  EXPECT_EQ(lookups, 30) << "thirty authors, more than the shared cache keeps, each asked once";
}

}  // namespace
