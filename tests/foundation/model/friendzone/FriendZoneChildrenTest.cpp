#include "foundation/model/friendzone/FriendZoneChildren.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"

namespace {

// A stored post as the feed cache keeps it: children of every shape a post
// carries (a comment with a picture, a praise, a notice's post with children
// of its own), a value that is no dictionary, and keys a model writes in
// another order or not at all, so that the stored spelling differs from what
// a model writes back.
std::shared_ptr<const rt::Json> storedPost() {
  const rt::Json picture = {{"thumbnail", "http://f/noneeddelfiles/a_640x480"}, {"url", "http://f/a.jpg"}};
  rt::Json children = rt::Json::object();
  children["c1"] = {{"content", "first"}, {"messageID", "c1"}, {"type", 2}, {"account", "王芳"},
                    {"resource", {{"type", 1}, {"urlList", rt::Json::array({picture})}}}};
  children["bad"] = 3;
  children["r1"] = {{"messageID", "r1"}, {"type", 3}, {"avatar", "http://f/r1.jpg"}};
  children["P0"] = {{"messageID", "P0"}, {"dicModels", {{"c9", {{"content", "inner"}}}}}};
  return std::make_shared<const rt::Json>(
      rt::Json{{"messageID", "P1"}, {"commentIDs", rt::Json::array({"c1"})}, {"dicModels", children}});
}

std::vector<std::string> idsOf(const FriendZoneChildren& children) {
  std::vector<std::string> ids;
  for (const auto& [id, child] : children) ids.push_back(id);
  return ids;
}

TEST(FriendZoneChildrenTest, AStoredPostWritesBackWhatTheSamePostReadAtOnceWrites) {
  const auto stored = storedPost();
  const auto now = SVFZContentModel::createWithDictionary(*stored);
  const auto later = SVFZContentModel::createWithStoredDictionary(stored, *stored);
  ASSERT_EQ(later->dicModels.size(), 3u) << "a value that is no dictionary is left out";
  EXPECT_TRUE(later->dicModels.contains("r1"));
  EXPECT_FALSE(later->dicModels.contains("bad"));
  EXPECT_EQ(later->toDictionary(), now->toDictionary()) << "nothing made yet";

  // Some made, one of them changed in place as a cell may (the thumbnail
  // rewritten), some not: the same again.
  auto picture = later->dicModels.find("c1")->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0);
  (void)picture->thumbnail();
  (void)now->dicModels.find("c1")->resource->urlList->objectAtIndexAs<SVFZResourceModel>(0)->thumbnail();
  EXPECT_EQ(later->toDictionary(), now->toDictionary()) << "one made";
  EXPECT_EQ(idsOf(later->dicModels), (std::vector<std::string>{"c1", "r1", "P0"}));
  EXPECT_EQ(later->toDictionary(), now->toDictionary()) << "all made";
}

TEST(FriendZoneChildrenTest, AChildIsMadeOnceAndEveryReaderSeesThatOne) {
  auto stored = storedPost();
  const auto post = SVFZContentModel::createWithStoredDictionary(stored, *stored);
  stored.reset();  // the posts keep what they still need of the stored value

  const auto comment = post->dicModels.find("c1");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->account, "王芳");
  EXPECT_EQ(post->dicModels.find("c1"), comment) << "asked again: the same child";
  for (const auto& [id, child] : post->dicModels) {
    ASSERT_NE(child, nullptr) << id;
    if (id == "c1") {
      EXPECT_EQ(child, comment) << "iteration hands out the child already made";
    }
  }
  EXPECT_EQ(post->dicModels.find("r1")->avatar, "http://f/r1.jpg");
  EXPECT_EQ(post->dicModels.find("P0")->dicModels.find("c9")->content, "inner") << "a child's own children";

  const auto copy = post->dicModels.copyOf("c1");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, comment);
  copy->resource->type = SVFZResModel::kLink;
  EXPECT_EQ(comment->resource->type, SVFZResModel::kPictures) << "a copy's attachment is its own";
  EXPECT_EQ(post->dicModels.find("nope"), nullptr);
  EXPECT_EQ(post->dicModels.copyOf("nope"), nullptr);
}

TEST(FriendZoneChildrenTest, ChangesAmongChildrenNotMadeYetKeepEachInItsPlace) {
  const auto stored = storedPost();
  const rt::Json& dict = (*stored)["dicModels"];
  auto children = FriendZoneChildren::fromStoredDictionary(stored, dict);
  children.put("r1", rt::Json{{"messageID", "r1"}, {"content", "again"}});
  EXPECT_TRUE(children.erase("c1"));
  EXPECT_FALSE(children.erase("c1"));
  children.append("c2", SVFZContentModel::createWithDictionary({{"content", "new"}}));
  children.put("c3", SVFZContentModel::createWithDictionary({{"content", "newer"}}));
  EXPECT_EQ(children.size(), 4u);

  std::vector<std::string> written;
  const rt::Json back = children.toDictionary();
  for (const auto& [id, child] : back.items()) written.push_back(id);
  EXPECT_EQ(written, (std::vector<std::string>{"r1", "P0", "c2", "c3"}));
  EXPECT_EQ(back["r1"]["content"], "again") << "put replaces the child not made yet";
  EXPECT_EQ(back["P0"], SVFZContentModel::createWithDictionary(dict["P0"])->toDictionary());
  EXPECT_EQ(idsOf(children), written);
  EXPECT_EQ(children.find("c3")->content, "newer");

  children.clear();
  EXPECT_TRUE(children.empty());
  EXPECT_EQ(children.toDictionary(), rt::Json::object());
}

// A copied post (a detail screen's, a notice's) must share its children with
// the post it came from, as it did when every child was made at reading: a
// change through one is seen through the other.
TEST(FriendZoneChildrenTest, ACopySharesTheChildrenOfItsOriginal) {
  const auto stored = storedPost();
  const auto post = SVFZContentModel::createWithStoredDictionary(stored, *stored);
  const SVFZContentModel copied(*post);
  EXPECT_EQ(copied.dicModels.find("r1"), post->dicModels.find("r1"));

  FriendZoneChildren assigned;
  assigned = post->dicModels;
  EXPECT_EQ(assigned.find("c1"), post->dicModels.find("c1"));

  FriendZoneChildren moved = FriendZoneChildren::fromStoredDictionary(stored, (*stored)["dicModels"]);
  FriendZoneChildren target(std::move(moved));
  EXPECT_EQ(target.size(), 3u);
  EXPECT_EQ(target.find("P0")->messageID, "P0");
}

// The model cache writes a post's dictionary on its file queue while the main
// thread reads its children (and makes them): both must see whole children.
TEST(FriendZoneChildrenTest, TheDictionaryFormIsWrittenWhileAnotherThreadMakesTheChildren) {
  rt::Json dict = rt::Json::object();
  for (int i = 0; i < 200; ++i) {
    const std::string id = "c" + std::to_string(i);
    dict[id] = {{"messageID", id}, {"content", "text " + std::to_string(i)}};
  }
  const auto stored = std::make_shared<const rt::Json>(rt::Json{{"dicModels", dict}});
  const auto post = SVFZContentModel::createWithStoredDictionary(stored, *stored);
  const rt::Json expected = SVFZContentModel::createWithDictionary(*stored)->toDictionary();

  rt::Json written;
  std::thread writer([&] { written = post->toDictionary(); });
  for (int i = 0; i < 200; ++i) {
    const std::string id = "c" + std::to_string(i);
    const auto child = post->dicModels.find(id);
    EXPECT_TRUE(child && child->messageID == id) << id;
  }
  writer.join();
  EXPECT_EQ(written, expected);
}

// Children kept in the cache's list file are read the first time anything is
// asked of them, once, whoever asks; a loader that gives nothing (a damaged
// file) leaves a post without children that takes new ones.
TEST(FriendZoneChildrenTest, ChildrenFromALoaderAreReadOnceWhenFirstAskedFor) {
  const auto stored = storedPost();
  int loads = 0;
  auto children = FriendZoneChildren::fromLoader([&] {
    ++loads;
    return std::shared_ptr<const rt::Json>(stored, &stored->at("dicModels"));
  });
  EXPECT_EQ(loads, 0);
  FriendZoneChildren moved(std::move(children));
  EXPECT_EQ(loads, 0) << "a move reads nothing";
  EXPECT_EQ(moved.size(), 3u);
  EXPECT_TRUE(moved.contains("r1"));
  EXPECT_EQ(moved.find("c1")->account, "王芳");
  const FriendZoneChildren copy(moved);
  EXPECT_EQ(copy.find("c1"), moved.find("c1"));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(moved.toDictionary(), FriendZoneChildren::fromDictionary(stored->at("dicModels")).toDictionary());

  for (const bool appendFirst : {false, true}) {
    SCOPED_TRACE(appendFirst ? "appended to before reading" : "read first");
    auto loaded = FriendZoneChildren::fromLoader([&] { return std::shared_ptr<const rt::Json>(stored, &stored->at("dicModels")); });
    if (appendFirst) loaded.append("c2", SVFZContentModel::createWithDictionary({{"content", "new"}}));
    EXPECT_EQ(idsOf(loaded).back(), appendFirst ? "c2" : "P0") << "the stored children come first";
  }

  auto failed = FriendZoneChildren::fromLoader([] { return std::shared_ptr<const rt::Json>(); });
  EXPECT_TRUE(failed.empty());
  failed.put("c9", rt::Json{{"messageID", "c9"}});
  EXPECT_EQ(idsOf(failed), (std::vector<std::string>{"c9"}));
}

}  // namespace
