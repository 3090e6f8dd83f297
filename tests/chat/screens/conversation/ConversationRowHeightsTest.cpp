// The conversation screen's kept row heights: a height is answered only for
// the same row object, measured for the same conversation kind and screen
// width, while nothing a bubble lays out from has changed; rows that are
// gone, forgotten or of a forgotten kind are measured again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/screens/conversation/ConversationRowHeights.h"

namespace {

using Context = ConversationRowHeights::Context;

// Exercises the height cache on its own, without a screen: keep() stores a height for a row and a
// context, and find() gives it back or gives nothing. The context here is conversation kind 1 at
// width 320. The tests start from rows with equal content, then change one thing, such as a field,
// the context or the row object, and look whether the height is still answered.
constexpr Context kContext{1, 320};

// Each call makes a new object with the same content, so two rows differ only in identity. The
// optional size and the article are filled in because some changes below drop or edit them.
std::shared_ptr<MessageData> row(int32_t contentType = 0) {
  auto m = std::make_shared<MessageData>();
  m->autoID = 5;
  m->sessionID = 2;
  m->contentType = contentType;
  m->userId = 42;
  m->userName = "Ann";
  m->msgSendStatus = 1;
  m->creatTime = 1700000000;
  m->msgContent = "a line of text";
  m->msgRect = "{{0, 0}, {98, 19}}";
  m->chatMsgMediaInfo.strMediaName = "mediaCache/picture";
  m->chatLinkInfo.strTitle = "link";
  m->chatWork.strTitle = "homework";
  auto article = std::make_shared<SVArticleModel>();
  article->strTitle = "news";
  m->chatArticles.arrArticlesArray = {article};
  return m;
}

TEST(ConversationRowHeightsTest, AnyChangeToWhatABubbleLaysOutFromMeasuresTheRowAgain) {
  // `what` names the entry in a failure message through SCOPED_TRACE; `apply` makes the one change
  // to the row.
  struct Change {
    const char* what;
    std::function<void(MessageData&)> apply;
  };
  // Add an entry when a bubble starts to lay out from another field. The article edited in place
  // stays behind the same pointer, so comparing pointers alone would not notice it.
  const std::vector<Change> changes = {
      {"text", [](MessageData& m) { m.msgContent += " and more"; }},
      {"content size", [](MessageData& m) { m.msgRect = "{{0, 0}, {98, 38}}"; }},
      {"content size dropped", [](MessageData& m) { m.msgRect.reset(); }},
      {"text view size", [](MessageData& m) { m.msgViewRect = "{{0, 0}, {98, 38}}"; }},
      {"content type", [](MessageData& m) { m.contentType = -1; }},
      {"sender", [](MessageData& m) { m.userId = 43; }},
      {"sender name", [](MessageData& m) { m.userName = "Bob"; }},
      {"send status", [](MessageData& m) { m.msgSendStatus = 2; }},
      {"time", [](MessageData& m) { m.creatTime += 1; }},
      {"media file", [](MessageData& m) { m.chatMsgMediaInfo.strMediaName = "mediaCache/other"; }},
      {"media address", [](MessageData& m) { m.chatMsgMediaInfo.strMediaUrl = "http://pics/1.jpg"; }},
      {"link description", [](MessageData& m) { m.chatLinkInfo.strDescription = "longer"; }},
      {"work notice text", [](MessageData& m) { m.chatWork.strDescription = "pages 4 to 6"; }},
      {"article edited in place", [](MessageData& m) { m.chatArticles.arrArticlesArray[0]->strDescription = "x"; }},
      {"article added", [](MessageData& m) { m.chatArticles.arrArticlesArray.push_back(std::make_shared<SVArticleModel>()); }},
      {"article missing", [](MessageData& m) { m.chatArticles.arrArticlesArray[0].reset(); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    // A new cache and a new row for each change, so a miss can only come from the change being
    // tried.
    ConversationRowHeights heights;
    auto m = row();
    heights.keep(m, kContext, 57);
    // Shows that the height was there beforehand; without this, the miss after the change would
    // prove nothing.
    ASSERT_EQ(heights.find(*m, kContext), 57);
    change.apply(*m);
    EXPECT_FALSE(heights.find(*m, kContext));
    // 76 instead of 57, so the last check cannot be met by the old height.
    heights.keep(m, kContext, 76);
    EXPECT_EQ(heights.find(*m, kContext), 76) << "measured again, kept again";
  }
}

TEST(ConversationRowHeightsTest, AHeightBelongsToItsRowObjectKindAndWidth) {
  ConversationRowHeights heights;
  auto m = row();
  heights.keep(m, kContext, 57);
  EXPECT_FALSE(heights.find(*m, Context{0, 320})) << "another conversation kind (sender names)";
  EXPECT_FALSE(heights.find(*m, Context{1, 375})) << "another screen width";
  // Same content throughout, yet no answer: the height is tied to the object, not to its values.
  auto twin = row();
  EXPECT_FALSE(heights.find(*twin, kContext)) << "an equal row is another row";

  // Fields no bubble lays out from leave the height as it is.
  m->isRead = 1;
  m->msgID = "server-1";
  // Even a new autoID keeps the height, so the stored row's number is not what identifies an
  // entry.
  m->autoID = 6;
  EXPECT_EQ(heights.find(*m, kContext), 57);
}

TEST(ConversationRowHeightsTest, ForgottenRowsKindsAndGoneRowsAreNotAnswered) {
  ConversationRowHeights heights;
  auto text = row(0);
  auto picture = row(1);
  // Has the same content type as `text`, so forgetting `text` can be seen to drop one row and not
  // its whole kind.
  auto other = row(0);
  heights.keep(text, kContext, 57);
  heights.keep(picture, kContext, 95);
  heights.keep(other, kContext, 60);

  heights.forgetContentType(1);
  EXPECT_FALSE(heights.find(*picture, kContext));
  EXPECT_EQ(heights.find(*text, kContext), 57);
  heights.forget(*text);
  EXPECT_FALSE(heights.find(*text, kContext));
  EXPECT_EQ(heights.find(*other, kContext), 60);
  heights.clear();
  EXPECT_FALSE(heights.find(*other, kContext));
  EXPECT_EQ(heights.size(), 0u);

  // Rows that come and go (a long session of paging, deleting, reloading)
  // do not pile up entries.
  for (int i = 0; i < 1000; ++i) heights.keep(row(), kContext, 57);
  // Each row in the loop is a temporary that the test lets go of after its keep(). At most 128 of
  // 1000 entries may remain, so the cache has to shed entries by itself, with no clear().
  EXPECT_LE(heights.size(), 128u);
}

}  // namespace
