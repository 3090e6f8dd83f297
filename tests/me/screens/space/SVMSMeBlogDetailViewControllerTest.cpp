/*
 * Checks the page that shows one blog entry with its comments, replies and input bar, against a
 * test server that holds the blogs. A test puts entries and comments on the server, opens the page
 * through its typed inputs and waits with loaded() until the comments have arrived. It then reads
 * cells and heights from the page's own table methods, or presses buttons and looks at the request
 * the server received. Row 0 is the entry, and row n is the comment at index n - 1. The last test
 * measures the entry cell without a page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/coretext/SVFZNetImageLabel.h"
#include "common/navigation/BlogDetailInputs.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/screens/space/SVMSBlogTextCell.h"
#include "me/screens/space/SVMSMeBlogDetailViewController.h"
#include "me/screens/space/SVMScommentCell.h"
#include "me/space/SVBlogCommet.h"
#include "me/space/SVUserBlog.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "tests/me/space/SpaceTestSupport.h"

namespace {

rt::Json reply(const std::string& commentId, const std::string& id, const std::string& text) {
  return {{"commentId", commentId},  {"replyId", id},       {"replyContent", text},
          {"replyDate", 1700000000000LL}, {"replyUserId", 1}, {"replyUserName", "回复者" + id}};
}

// The replies may be null, an empty array or a filled one, and the row test below uses all three.
rt::Json comment(const std::string& id, const std::string& text, rt::Json replies) {
  return {{"commentId", id},       {"comContent", text},         {"comUserId", 7},
          {"comUsername", "评论者" + id}, {"commentDate", 1700000000000LL}, {"svReplys", std::move(replies)}};
}

// Adds to the space fixture the steps for opening the page, waiting for it and reading its rows.
class BlogDetailTest : public space_test::SpaceTest {
 protected:
  // The entry's id "1" is the one the comments are filed under on the server. The owner's real
  // name is passed in here and is what the author label of row 0 shows.
  std::shared_ptr<SVMSMeBlogDetailViewController> open() {
    auto entry = SVUserBlog::createWithDictionary({{"blogId", "1"}, {"title", "日志1"}, {"publishTime", 1700000000000LL}});
    auto owner = SVModel::make<SVModelMeInfo>();
    owner->initWithDictionary({{"realName", "王老师"}});
    auto page = std::dynamic_pointer_cast<SVMSMeBlogDetailViewController>(
        ui::makeScreen(BlogDetailInputs::kScreen, [&](BlogDetailInputs& inputs) {
          inputs.blog = entry;
          inputs.userID = other;
          inputs.userInfo = owner;
        }));
    EXPECT_NE(page, nullptr) << "the blog list's typed name makes the page";
    return show(page);
  }
  bool loaded(const std::shared_ptr<SVMSMeBlogDetailViewController>& page, std::size_t comments) {
    // The comment list is null until the first reply arrives, so a wait for 0 comments still waits
    // for that reply. The drain afterwards runs the interface work that the reply has queued.
    const bool came = pumpUntil([&] { return page->comments() && page->comments()->count() == comments; });
    rt::RunLoop::main().drain();
    return came;
  }
  std::shared_ptr<ui::TableViewCell> row(const std::shared_ptr<SVMSMeBlogDetailViewController>& page, int index) {
    // Asks the page itself for the cell, so the row is filled in whether or not it is scrolled
    // into view.
    return page->cellForRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(index, 0));
  }
  double height(const std::shared_ptr<SVMSMeBlogDetailViewController>& page, int index) {
    // The result is dereferenced, so the page must give a height for the row asked for.
    return *page->heightForRowAtIndexPath(*page->tableView(), ui::IndexPath::indexPathForRow(index, 0));
  }
  // Searches from the newest request backwards, so an earlier request to the same path does not
  // hide the latest one. The answer is a null value when the path was not asked for.
  rt::Json lastAsked(const std::string& path) {
    const auto asked = space->received();
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
      if (it->value("path", "") == path) return *it;
    }
    return nullptr;
  }
};

TEST_F(BlogDetailTest, AnEntryWithoutCommentsIsOneRowWithTheAuthorAndTheArticle) {
  addBlogs(other, 1);
  auto page = open();
  ASSERT_TRUE(loaded(page, 0));
  EXPECT_EQ(page->title(), "日志1");
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
  auto entry = std::dynamic_pointer_cast<SVMSBlogTextCell>(row(page, 0));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->nameLabel()->text(), "王老师");
  EXPECT_EQ(entry->typeLabel()->text(), "发表了说说");
  EXPECT_EQ(entry->contentLabel()->shownText(), "正文");
  // The layout hangs on the measured height of the article. With a label 20 high, the reply button
  // would start at 65 and the row would be 90 high.
  const double h = entry->contentLabel()->frame().height();
  EXPECT_EQ(entry->replyButton()->frame().origin.y, h + 45);
  EXPECT_EQ(height(page, 0), h + 70);
  EXPECT_EQ(page->progress(), nullptr);
  EXPECT_GE(page->backGroundView()->frame().origin.y, page->view()->bounds().height()) << "the bar waits out of sight";
}

TEST_F(BlogDetailTest, CommentRowsStackTheirOwnReplyBoxesBelowTheCommentBlock) {
  addBlogs(other, 1);
  // Null replies in row 1 and an empty array in row 3 must come out the same: no boxes and no
  // extra height.
  space->addComment("1", comment("c1", "没有回复", nullptr));
  space->addComment("1", comment("c2", "两条回复", rt::Json::array({reply("c2", "r1", "一"), reply("c2", "r2", "二")})));
  space->addComment("1", comment("c3", "空的回复", rt::Json::array()));
  auto page = open();
  ASSERT_TRUE(loaded(page, 3));
  // The two replies are one character long, so a single measured line serves for both boxes. If it
  // were 17.9, a box would be ceil(67.9) = 68 high, and row 2 would gain 136.
  const double line = SVMScommentCell::textHeight("一");
  EXPECT_EQ(height(page, 1), SVMScommentCell::textHeight("没有回复") + 80);
  EXPECT_EQ(height(page, 3), SVMScommentCell::textHeight("空的回复") + 80);
  EXPECT_EQ(height(page, 2), SVMScommentCell::textHeight("两条回复") + 80 + 2 * std::ceil(line + 50));

  // Going back and forth over reused cells: each row shows exactly its own boxes.
  for (int index : {2, 1, 2, 3}) {
    auto cell = std::dynamic_pointer_cast<SVMScommentCell>(row(page, index));
    ASSERT_NE(cell, nullptr);
    SCOPED_TRACE(index);
    if (index != 2) {
      EXPECT_TRUE(cell->replyBoxes().empty());
      continue;
    }
    ASSERT_EQ(cell->replyBoxes().size(), 2u);
    // The boxes begin where the comment block ends, at text height + 80, and follow each other
    // without a gap. The second therefore ends exactly at the row height checked above.
    const double block = SVMScommentCell::textHeight("两条回复") + 80;
    EXPECT_EQ(cell->replyBoxes()[0]->frame(), ui::RectMake(65, block, 250, std::ceil(line + 50)));
    EXPECT_EQ(cell->replyBoxes()[1]->frame().origin.y, block + std::ceil(line + 50));
    EXPECT_EQ(cell->nameLabel()->text(), "评论者c2");
    EXPECT_EQ(cell->replyButton()->frame().origin.y, SVMScommentCell::textHeight("两条回复") + 50);
  }
}

TEST_F(BlogDetailTest, CommentAndReplyAreSentAsTypedAndTheCommentsComeBack) {
  addBlogs(other, 1);
  space->addComment("1", comment("c1", "第一", nullptr));
  auto page = open();
  ASSERT_TRUE(loaded(page, 1));

  std::dynamic_pointer_cast<SVMSBlogTextCell>(row(page, 0))->replyButton()->sendActionsForControlEvents(
      ui::ControlEventTouchUpInside);
  // The button pressed decides what the next send does: the entry's button selects a comment, the
  // button of a comment row selects a reply to that comment.
  EXPECT_EQ(page->requestType(), SVMSMeBlogDetailViewController::kComment);
  EXPECT_TRUE(page->growingTextView()->isFirstResponder());
  page->growingTextView()->setText("好文章");
  page->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // The waiting panel is up as soon as the send button has been handled, before the server has
  // answered.
  EXPECT_NE(page->progress(), nullptr);
  // The count goes from 1 to 2 when the page has fetched the comments again after publishing.
  ASSERT_TRUE(loaded(page, 2));
  const rt::Json asked = lastAsked("/comment/publish_comment");
  EXPECT_EQ(asked.value("subjectUid", ""), other);
  EXPECT_EQ(asked.value("subjectId", ""), "1");
  EXPECT_EQ(asked.value("type", ""), "1");
  EXPECT_EQ(asked.value("sonCategory", ""), "0");
  EXPECT_EQ(asked.value("content", ""), "好文章");
  EXPECT_EQ(page->growingTextView()->text(), "好文章") << "the text stays";
  EXPECT_EQ(page->progress(), nullptr);

  auto first = std::dynamic_pointer_cast<SVMScommentCell>(row(page, 1));
  first->replyButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(page->requestType(), SVMSMeBlogDetailViewController::kReply);
  page->growingTextView()->setText("");
  page->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  // A reply leaves the number of comments at 2, so loaded() would return at once. The wait looks
  // at the replies of the first comment instead.
  ASSERT_TRUE(pumpUntil([&] {
    auto c = page->comments()->objectAtIndexAs<SVBlogCommet>(0);
    return c && c->replies().size() == 1;
  }));
  EXPECT_EQ(lastAsked("/comment/publish_reply").value("commentId", ""), "c1");
  // The default "x" tells a missing content field from one that was sent empty.
  EXPECT_EQ(lastAsked("/comment/publish_reply").value("content", "x"), "") << "an empty text is sent too";
}

TEST_F(BlogDetailTest, AFailedSendShowsTheAlertAndKeepsTheText) {
  addBlogs(other, 1);
  auto page = open();
  ASSERT_TRUE(loaded(page, 0));
  std::dynamic_pointer_cast<SVMSBlogTextCell>(row(page, 0))->replyButton()->sendActionsForControlEvents(
      ui::ControlEventTouchUpInside);
  page->growingTextView()->setText("会失败");
  // Set after the page has loaded and tied to the publishing path, so the loading of the comments
  // is not touched by the fault.
  server->faults().inject(backend::HttpFault::MissingEnvelope, "/comment/publish_comment", 1);
  page->clickSendCommentButton();
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->title(), "提示");
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "服务器出错");
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->tag(), 100);
  // Lets the remaining work of the failed request run before the panel is checked.
  rt::RunLoop::main().drain();
  EXPECT_EQ(page->progress(), nullptr);
  EXPECT_EQ(page->growingTextView()->text(), "会失败");
}

TEST_F(BlogDetailTest, TheInputBarGrowsUpwardsUpToFourLines) {
  addBlogs(other, 1);
  auto page = open();
  ASSERT_TRUE(loaded(page, 0));
  const ui::Rect resting = page->backGroundView()->frame();
  // Sets the text, calls the page's change handler itself and returns the bar's frame as it is
  // then.
  auto type = [&](const std::string& text) {
    page->growingTextView()->setText(text);
    page->textViewDidChange(*page->growingTextView());
    return page->backGroundView()->frame();
  };
  const ui::Rect two = type("一\n二");
  EXPECT_GT(two.height(), resting.height());
  // The lower edge must stay where it was, so the extra height has to come off the top position.
  EXPECT_EQ(two.maxY(), resting.maxY()) << "it grows upwards";
  const ui::Rect four = type("一\n二\n三\n四");
  const ui::Rect five = type("一\n二\n三\n四\n五");
  EXPECT_GT(four.height(), two.height());
  // The fifth line adds no height; the bar has reached its limit with four.
  EXPECT_EQ(five.height(), four.height());
}

// Row 0 is measured with the picture's placeholder, then with the picture once the cache holds it.
TEST_F(BlogDetailTest, TheEntryRowGrowsWithACachedPictureScaledToTheLabel) {
  const std::string url = "http://img.example.com/blog/1.png";
  const std::string html = "<p>看图</p><img src=\"" + url + "\" alt=\"\" />";
  auto entry = SVUserBlog::createWithDictionary({{"content", html}});
  // Measured before a file exists under the picture's cache path. The later call uses the same
  // entry, so the file is the one thing that has changed.
  const double withPlaceholder = SVMSBlogTextCell::calHeight(entry.get());
  auto picture = ui::Image::imageWithColor(ui::Color::red(), {600, 300});
  // The stream is a temporary and closes at the end of this statement, so the whole picture is on
  // disk before the next measurement.
  std::ofstream(SVFZNetImageLabel::cachePathForURL(url), std::ios::binary) << picture->pngData().value();
  const double withPicture = SVMSBlogTextCell::calHeight(entry.get());
  EXPECT_GT(withPicture, withPlaceholder);
  // 600 x 300 fitted into the content width (240 less the insets) keeps its proportions.
  EXPECT_LT(withPicture, withPlaceholder + 300);
}

}  // namespace
