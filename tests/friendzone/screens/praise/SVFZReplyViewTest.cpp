/*
 * Checks how the praises and comments of a post become lines of text, how tall the block holding
 * them is, and what touches on it do. Posts are built in memory: the id lists give the order and
 * dicModels holds the items behind the ids. The tests of text and heights mostly call the static
 * parsing and measuring functions directly. The touch tests first call show(), which measures,
 * fills and draws the block, then aim at points that regionPoint() takes from the block's touch
 * regions. What the block reports ends up in the recorder, its delegate, or in the reply bar, and
 * the tests compare those lists.
 */
#include "friendzone/screens/praise/SVFZReplyView.h"

#include <gtest/gtest.h>

#include "common/coretext/SVFZCoreTextParseBase.h"

#include <cmath>

#include "common/coretext/SVFZCoreTextText.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Window.h"

namespace {

// The signed-in user. Items carrying this id count as one's own and can be deleted.
constexpr long long kReplyViewMe = 42;

// Type 3 makes a praise and type 2 a comment. Empty content or an empty answered id leaves the key
// out, so a comment without text has no content key at all. The parent id matches the post built
// by replyPost.
rt::Json replyChild(const std::string& id, int type, long long user, const std::string& account,
                    const std::string& content = {}, const std::string& replyTo = {}) {
  rt::Json child = {{"messageID", id}, {"parentID", "P"}, {"type", type}, {"userID", user}, {"account", account}};
  if (!content.empty()) child["content"] = content;
  if (!replyTo.empty()) child["replyMessageID"] = replyTo;
  return child;
}

// A post with the given praisers (ids "r<n>", users 100 + n) and comments.
std::shared_ptr<SVFZContentModel> replyPost(int praisers, const std::vector<rt::Json>& comments = {},
                                            long long praiseCount = 0) {
  auto post = std::make_shared<SVFZContentModel>();
  post->init();
  post->messageID = "P";
  // Kept apart from the number of listed praisers, because the praise line adds the two: 9 listed
  // and a count of 5 read as 14.
  post->praiseCount = praiseCount;
  for (int i = 0; i < praisers; ++i) {
    const std::string id = "r" + std::to_string(i);
    post->praiseIDs.push_back(id);
    // The first praiser is the signed-in user, so "r0" is the one praise that can be deleted; "p1"
    // is user 101, and so on.
    post->dicModels.put(id, replyChild(id, 3, i == 0 ? kReplyViewMe : 100 + i, "p" + std::to_string(i)));
  }
  for (const auto& c : comments) {
    post->commentIDs.push_back(c["messageID"].get<std::string>());
    post->dicModels.put(c["messageID"].get<std::string>(), c);
  }
  return post;
}

// Joins the text of the runs in order; runs that are not text are passed over.
std::string replyText(const SVFZCoreTextBase::RunArray& runs) {
  std::string all;
  for (const auto& run : runs)
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) all += text->text();
  return all;
}

// Stands in for the cell around the block and keeps each call in order, so that a test can check
// both what was reported and that nothing else was.
class ReplyViewRecorder : public SVFZReplyViewDelegate {
 public:
  void del(const std::shared_ptr<SVFZContentModel>& item) override { deleted.push_back(item->messageID.value_or("")); }
  void onTouchUserName(long long userId) override { users.push_back(userId); }
  void onTouchLink(const std::string& link) override { links.push_back(link); }
  std::vector<std::string> deleted;
  std::vector<long long> users;
  std::vector<std::string> links;
};

class Bar : public ReplyCommentBar {
 public:
  void showReply(const std::weak_ptr<SVFZReplyViewDelegate>& target, const std::shared_ptr<SVFZContentModel>& post,
                 const std::shared_ptr<SVFZContentModel>& comment, const std::string& leftText) override {
    // One string per call holds the label, the post id and the comment id, so a single comparison
    // covers all three.
    shown.push_back(leftText + "|" + post->messageID.value_or("") + "|" + comment->messageID.value_or(""));
    this->target = target;
  }
  std::vector<std::string> shown;
  std::weak_ptr<SVFZReplyViewDelegate> target;
};

class SVFZReplyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a manual clock, time moves on through the touch simulator's pauses and presses and not
    // with the speed of the machine.
    rt::Clock::shared().setManual(true);
    CurrentUser::installProvider([] { return std::optional<std::string>(std::to_string(kReplyViewMe)); });
    window = ui::Window::create();
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  void TearDown() override {
    // Button 0 is the delete button, so a sheet left open is closed with index 1 and no deletion
    // is set off during teardown.
    for (const auto& sheet : ui::ActionSheet::visibleSheets()) sheet->dismissWithClickedButtonIndex(1, false);
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    rt::RunLoop::main().drain();
  }

  // Measures the post as the cell does, then shows it.
  void show(const std::shared_ptr<SVFZContentModel>& post) {
    // The block starts with height 0 and gets its real height only when the measured layout and
    // the model are set, which the height check below confirms.
    block = ui::View::make<SVFZReplyView>({36, 100, SVFZReplyView::kCellWidth, 0});
    const ui::Size size = block->sizeOfModel(post);
    auto parm = block->parm();
    block->setParm(parm);
    block->setModel(post);
    block->setDelegate(recorder);
    block->setCommentBar(bar);
    EXPECT_EQ(block->frame().height(), size.height);
    window->addSubview(block);
    // The block is drawn before any test looks up its touch regions. If drawing fails, the
    // assertion leaves show() here.
    ASSERT_TRUE(ui::ScreenRenderer::render(*block).ok());
  }
  // The centre, in the window, of the first region of `type` whose text or item account is `text`.
  ui::Point regionPoint(int type, const std::string& text) const {
    for (const auto& region : block->arrayPos()) {
      if (region->type != type || region->rects.empty()) continue;
      auto item = SVFZReplyView::modelOfRegion(*region);
      auto label = std::dynamic_pointer_cast<SVFZLabelText>(region->text);
      // A link is found by its text, a name by the account and a whole comment by its message id,
      // so one search string serves all region types.
      if ((label && label->text == text) || (item && item->account == text) || (item && item->messageID == text)) {
        // A whole comment is touched at its right end, clear of its names and links.
        const ui::Rect r = region->rects.front();
        // Names and links have regions of their own inside a comment's area. A touch in the middle
        // could hit one of them, so comments are aimed at 3 points inside the right edge.
        const double x = type == SVFZReplyView::kRegionComment ? r.maxX() - 3 : r.midX();
        // Region rectangles are relative to the block. The block sits directly in the window, so
        // adding its origin is all the conversion needed.
        return {block->frame().origin.x + x, block->frame().origin.y + r.midY()};
      }
    }
    // The function returns a value, so it records the failure and goes on with a zero point, where
    // a fatal assertion would not compile.
    ADD_FAILURE() << "no region " << type << " " << text;
    return {};
  }

  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<SVFZReplyView> block;
  std::shared_ptr<ReplyViewRecorder> recorder = std::make_shared<ReplyViewRecorder>();
  std::shared_ptr<Bar> bar = std::make_shared<Bar>();
};

TEST_F(SVFZReplyViewTest, ThePraiseLineNamesSevenThenCountsEveryPraiser) {
  struct Case {
    int praisers;
    long long more;
    std::string line;
  };
  // Seven names is the most that are written out, and the total appears from the eighth praiser
  // on. In the last row 9 praisers are listed and the post counts 5 more, so the line says 9 + 5 =
  // 14, not 9.
  const Case cases[] = {
      {1, 0, "p0"},
      {7, 0, "p0、p1、p2、p3、p4、p5、p6"},
      {8, 0, "p0、p1、p2、p3、p4、p5、p6 等8人赞"},
      {9, 5, "p0、p1、p2、p3、p4、p5、p6 等14人赞"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto runs = SVFZReplayParm::parsePraiseModel(*replyPost(c.praisers, {}, c.more));
    EXPECT_EQ(replyText(runs), c.line);
    int names = 0;
    // Only the names take touches; separators and the closing total do not. Eight praisers
    // therefore give seven touchable runs.
    for (const auto& run : runs) names += run->isRespondTouch() ? 1 : 0;
    EXPECT_EQ(names, std::min(c.praisers, 7));
  }
}

TEST_F(SVFZReplyViewTest, CommentLinesNameTheAuthorAndTheAuthorAnswered) {
  // c2 answers c1 and so names ann. c3 answers an id the post does not hold, so its line reads
  // like a plain comment, and c4 has no content.
  auto post = replyPost(0, {replyChild("c1", 2, 7, "ann", "hello you"), replyChild("c2", 2, 8, "bob", "fine", "c1"),
                            replyChild("c3", 2, 9, "cid", "to nobody", "gone"), replyChild("c4", 2, 7, "ann")});
  // Five ids are listed now, but one has no item behind it. It is skipped without leaving an empty
  // line, so four lines come back and the indices below still match c1 to c4.
  post->commentIDs.insert(post->commentIDs.begin() + 1, "missing");  // no dictionary: no line
  const auto lines = SVFZReplayParm::parseCommentModel(*post);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(replyText(lines[0]), "ann:hello you");
  EXPECT_EQ(replyText(lines[1]), "bob回复ann:fine");
  EXPECT_EQ(replyText(lines[2]), "cid:to nobody");
  EXPECT_EQ(replyText(lines[3]), "ann:");
  // The connective is dark once text follows it, name-coloured on an empty comment.
  auto colourOf = [](const std::shared_ptr<SVFZCoreTextBase>& run) {
    return *std::dynamic_pointer_cast<SVFZCoreTextText>(run)->fontColor();
  };
  // In a line that answers nobody, run 0 is the author, run 1 the colon and run 2 the text.
  EXPECT_EQ(colourOf(lines[0][1]), ui::Color::rgb255(5, 5, 5));
  EXPECT_EQ(colourOf(lines[3][1]), SVFZReplayParm::nameColor());
  EXPECT_EQ(colourOf(lines[0][2]), ui::Color::black());
}

// The expected heights are worked out from the font's own metrics and then cut to whole points.
// With an ascender of 11.4, for example, a single one-line comment would give 2 * 11.4 + 12 =
// 34.8, so 34.
TEST_F(SVFZReplyViewTest, HeightsFollowTheMeasuringRule) {
  const ui::Font font = SVFZReplayParm::font();
  const double asc = ui::TextMetrics::ascender(font);
  const double desc = ui::TextMetrics::descender(font);
  const ui::Rect rect{0, 0, SVFZReplyView::kCellWidth, 0};
  EXPECT_EQ(SVFZReplayParm::parmForModel(*replyPost(0, {replyChild("c1", 2, 7, "ann", "hi")}), rect)->height,
            std::trunc(2 * asc + 12));
  EXPECT_EQ(SVFZReplayParm::parmForModel(*replyPost(2), rect)->height, std::trunc(asc + desc + 25));

  auto block = ui::View::make<SVFZReplyView>({0, 0, SVFZReplyView::kCellWidth, 0});
  // With neither praises nor comments there is nothing to lay out: the size is 0 and no layout is
  // kept.
  EXPECT_EQ(block->sizeOfModel(replyPost(0)).height, 0);
  EXPECT_EQ(block->parm(), nullptr);
  // An arbitrary height that is not 0, so that a setModel which resized the frame would be
  // noticed.
  block->setFrame({0, 0, SVFZReplyView::kCellWidth, 33});
  block->setModel(replyPost(0));
  EXPECT_FALSE(block->showsContent());
  EXPECT_EQ(block->frame().height(), 33) << "an empty post leaves the frame";
}

// Measures are kept per text and width: what changes must be measured again.
TEST_F(SVFZReplyViewTest, AnEditedCommentANewCommentAndAnotherWidthAreMeasuredAgain) {
  const ui::Font font = SVFZReplayParm::font();
  // The height one more comment line adds: the ascender less the descender, which is negative and
  // so adds its depth, plus 8 points.
  const double line = ui::TextMetrics::ascender(font) - ui::TextMetrics::descender(font) + 8;
  const ui::Rect wide{0, 0, SVFZReplyView::kCellWidth, 0};
  const ui::Rect narrow{0, 0, 120, 0};
  const std::string longText = "a comment long enough to take more than one line of the block, and then some more";
  auto post = replyPost(0, {replyChild("c1", 2, 7, "ann", "hi"), replyChild("c2", 2, 8, "bob", "ok")});
  const double two = SVFZReplayParm::parmForModel(*post, wide)->height;

  // Lines added by a change: a whole, positive number of comment lines.
  auto linesAdded = [&](double from, double to) {
    const double lines = (to - from) / line;
    EXPECT_EQ(lines, std::round(lines)) << from << " -> " << to;
    return lines;
  };
  // Changes the stored item in place: id and post stay the same and only the text differs. A
  // measure remembered by id alone would return the old height.
  post->dicModels.find("c1")->content = longText;
  const double edited = SVFZReplayParm::parmForModel(*post, wide)->height;
  EXPECT_GE(linesAdded(two, edited), 1) << "the edited comment wraps";
  const double narrower = SVFZReplayParm::parmForModel(*post, narrow)->height;
  EXPECT_GT(linesAdded(edited, narrower), 0) << "a narrower block wraps more";
  // Going back to the first width must give the first height, so a measure taken at the narrow
  // width may not replace or stand in for the wide one.
  EXPECT_EQ(SVFZReplayParm::parmForModel(*post, wide)->height, edited) << "the first width again";

  post->commentIDs.push_back("c3");
  // Same author name and same text as the edited c1, so it wraps in the same way. If the edit
  // added one line, c3 adds two: its first line and the one it wraps to.
  post->dicModels.put("c3", replyChild("c3", 2, 9, "ann", longText));
  const double three = SVFZReplayParm::parmForModel(*post, wide)->height;
  EXPECT_EQ(three - edited, edited - two + line) << "the new comment takes what the edited one took";
  post->dicModels.find("c1")->content = "hi";
  // c1 gives up just the lines its edit had added, while c3 keeps its own.
  EXPECT_EQ(SVFZReplayParm::parmForModel(*post, wide)->height, three - (edited - two)) << "edited back";

  // The block in a cell measures the same as the parm.
  auto block = ui::View::make<SVFZReplyView>({0, 0, SVFZReplyView::kCellWidth, 0});
  EXPECT_EQ(block->sizeOfModel(post).height, SVFZReplayParm::parmForModel(*post, wide)->height);
}

TEST_F(SVFZReplyViewTest, TapsOpenTheUserTheLinkTheReplyBarOrTheDeleteSheet) {
  // Covers someone else's comment with a link, one's own comment, and a comment whose author has
  // no name.
  show(replyPost(2, {replyChild("c1", 2, 7, "ann", "see http://a.com/x now"), replyChild("c2", 2, kReplyViewMe, "me", "mine"),
                     replyChild("c3", 2, 8, "", "no name")}));
  ASSERT_FALSE(block->arrayPos().empty());

  touch->tap(regionPoint(SVFZReplyView::kRegionName, "p1"));
  // Moves the clock on so that the next tap counts as a tap of its own.
  touch->pause(1);
  touch->tap(regionPoint(SVFZReplyView::kRegionName, "ann"));
  touch->pause(1);
  // 101 is praiser p1 and 7 is ann. The name inside the comment wins over the comment around it,
  // which is why the reply bar has not been shown.
  EXPECT_EQ(recorder->users, (std::vector<long long>{101, 7})) << "a name in a comment opens the user";
  EXPECT_TRUE(bar->shown.empty());

  touch->tap(regionPoint(SVFZReplyView::kRegionLink, "http://a.com/x"));
  touch->pause(1);
  EXPECT_EQ(recorder->links, std::vector<std::string>{"http://a.com/x"});

  touch->tap(regionPoint(SVFZReplyView::kRegionComment, "c1"));
  touch->pause(1);
  touch->tap(regionPoint(SVFZReplyView::kRegionComment, "c3"));
  touch->pause(1);
  // Without an author name the label shrinks to the bare "回复:", and the comment can still be
  // answered.
  EXPECT_EQ(bar->shown, (std::vector<std::string>{"回复ann:|P|c1", "回复:|P|c3"}));
  // The bar is handed the block's delegate as the target of the reply, not the block itself.
  EXPECT_EQ(bar->target.lock(), recorder);

  touch->tap(regionPoint(SVFZReplyView::kRegionComment, "c2"));
  auto sheet = ui::ActionSheet::topVisibleSheet();
  ASSERT_NE(sheet, nullptr) << "one's own comment offers deleting";
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "删除");
  ASSERT_TRUE(sheet->tapButtonWithTitle("删除"));
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder->deleted, std::vector<std::string>{"c2"});
  // Still the two replies from before: tapping one's own comment opens the sheet and not the reply
  // bar.
  EXPECT_EQ(bar->shown.size(), 2u);
}

TEST_F(SVFZReplyViewTest, LongPressesCopyAndDeleteOwnItemsOnly) {
  show(replyPost(2, {replyChild("c1", 2, 7, "ann", "see http://a.com/x now")}));
  auto& menu = ui::MenuController::sharedMenuController();
  auto& board = ui::Pasteboard::generalPasteboard();

  // One's own praise: copy and delete.
  touch->longPress(regionPoint(SVFZReplyView::kRegionName, "p0"), 1.1);
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.visibleActions(), (std::vector<std::string>{"cpy:", "del:"}));
  EXPECT_TRUE(menu.tapMenuItem("删除"));
  // Deleting from the menu reports the praise straight away, without the sheet that a tap on one's
  // own comment opens.
  EXPECT_EQ(recorder->deleted, std::vector<std::string>{"r0"});
  // A menu's actions go to the first responder, so the block takes that role for the menu and must
  // give it up when an action is done.
  EXPECT_FALSE(block->isFirstResponder());

  // Someone else's comment: copy only, its text.
  touch->pause(1);
  touch->longPress(regionPoint(SVFZReplyView::kRegionComment, "c1"), 1.1);
  EXPECT_EQ(menu.visibleActions(), std::vector<std::string>{"cpy:"});
  EXPECT_TRUE(menu.tapMenuItem("复制"));
  // What is copied is the comment's text alone, without the author's name and colon, and with the
  // link kept in it.
  EXPECT_EQ(board.string(), "see http://a.com/x now");

  // A link copies nothing.
  touch->pause(1);
  // The comment copied above would otherwise still be on the board and hide whether the link
  // copied anything.
  board.clear();
  touch->longPress(regionPoint(SVFZReplyView::kRegionLink, "http://a.com/x"), 1.1);
  EXPECT_TRUE(menu.tapMenuItem("复制"));
  EXPECT_FALSE(board.containsStrings());
  EXPECT_EQ(recorder->users.size(), 0u) << "a long press is no tap";
}

TEST_F(SVFZReplyViewTest, DrawsItsBackgroundAndRegionsInOrder) {
  show(replyPost(3, {replyChild("c1", 2, 7, "ann", "a long comment that wraps over more than one line of the block "
                                                      "since it goes on and on"),
                     replyChild("c2", 2, 8, "bob", "short")}));
  std::vector<int> kinds;
  for (const auto& region : block->arrayPos()) kinds.push_back(region->type);
  // Three praised names come first, then for each comment its author's name (0) followed by the
  // whole comment (1). That puts the two comments at indices 4 and 6, which the checks below rely
  // on.
  EXPECT_EQ(kinds, (std::vector<int>{0, 0, 0, 0, 1, 0, 1}));
  // Regions lie inside the block and the comments go down in order.
  const auto& regions = block->arrayPos();
  const ui::Rect first = regions[4]->rects.front(), second = regions[6]->rects.front();
  EXPECT_LT(first.maxY(), second.maxY());
  // The last region may reach up to 5 points below the block; the 0.001 only absorbs rounding.
  EXPECT_LE(second.maxY(), block->bounds().height() + 5 + 0.001);
  EXPECT_GT(first.height(), second.height()) << "the wrapped comment's region covers its lines";

  // Draws the block by itself into an image, apart from the window; at scale 1 the image is as
  // wide as the cell.
  ui::GraphicsContext context(block->bounds().size, 1, true);
  block->drawContent(context);
  auto picture = context.makeImage();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size().width, SVFZReplyView::kCellWidth);
}

}  // namespace
