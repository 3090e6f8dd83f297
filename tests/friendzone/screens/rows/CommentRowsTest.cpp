// The comment and praise rows of the post detail: layout, runs, taps, the
// copy and delete menu, and the praisers' avatars.

#include <gtest/gtest.h>

#include <chrono>

#include "common/coretext/SVFZCoreTextText.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "friendzone/screens/rows/SVFZCommentCommentCell.h"
#include "friendzone/screens/rows/SVFZCommentPariseCell.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace {

// The signed-in user. Rows whose comment carries this id offer deleting.
constexpr long long kRowsMe = 42;

// Empty content, an empty answered id and a time of 0 leave their keys out, so a comment shows no
// such field unless a test asks for it.
rt::Json rowsChild(const std::string& id, int type, long long user, const std::string& account,
                   const std::string& content = {}, const std::string& replyTo = {}, long long time = 0) {
  rt::Json child = {{"messageID", id}, {"parentID", "P"}, {"type", type}, {"userID", user}, {"account", account}};
  if (!content.empty()) child["content"] = content;
  if (!replyTo.empty()) child["replyMessageID"] = replyTo;
  if (time) child["time"] = time;
  return child;
}

// The id lists decide which items are shown and in what order, and dicModels only resolves the
// ids. A test can therefore withdraw a praise by removing its id alone.
std::shared_ptr<SVFZContentModel> rowsPost(int praisers, const std::vector<rt::Json>& comments = {}) {
  auto post = std::make_shared<SVFZContentModel>();
  post->init();
  post->messageID = "P";
  post->userID = 5;
  for (int i = 0; i < praisers; ++i) {
    const std::string id = "r" + std::to_string(i);
    post->praiseIDs.push_back(id);
    post->dicModels.put(id, rowsChild(id, 3, 100 + i, "p" + std::to_string(i)));
  }
  for (const auto& c : comments) {
    post->commentIDs.push_back(c["messageID"].get<std::string>());
    post->dicModels.put(c["messageID"].get<std::string>(), c);
  }
  return post;
}

std::shared_ptr<SVFZContentModel> rowsComment(const SVFZContentModel& post, const std::string& id) {
  return post.dicModels.copyOf(id);
}

// Brackets around each run make the borders between runs visible, including a run with empty text,
// which would vanish in a plain join.
std::string rowsText(const SVFZCoreTextBase::RunArray& runs) {
  std::string all;
  for (const auto& run : runs) {
    if (auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run)) all += "[" + text->text() + "]";
  }
  return all;
}

// Notes each call of the cell's delegate in order. A tapped comment is stored with its post's id,
// so "c2|P" shows that both models were passed correctly.
class RowsRecorder : public SVFZCommentCommentCellDelegate {
 public:
  void didTapUserId(long long userId) override { users.push_back(userId); }
  void didTapComment(const std::shared_ptr<SVFZContentModel>& model,
                     const std::shared_ptr<SVFZContentModel>& parentModel) override {
    comments.push_back(model->messageID.value_or("") + "|" + parentModel->messageID.value_or(""));
  }
  void delComment(const std::shared_ptr<SVFZContentModel>& model) override {
    deleted.push_back(model->messageID.value_or(""));
  }
  std::vector<long long> users;
  std::vector<std::string> comments;
  std::vector<std::string> deleted;
};

class CommentRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    CurrentUser::installProvider([] { return std::optional<std::string>(std::to_string(kRowsMe)); });
    window = ui::Window::create();
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  void TearDown() override {
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    rt::RunLoop::main().drain();
  }

  // A comment row as the detail shows it: measured first, then filled and drawn.
  std::shared_ptr<SVFZCommentCommentCell> showComment(const std::shared_ptr<SVFZContentModel>& post,
                                                      const std::string& id) {
    auto cell = ui::TableViewCell::make<SVFZCommentCommentCell>(ui::TableViewCellStyle::Default,
                                                                SVFZCommentCommentCell::kReuseIdentifier);
    auto comment = rowsComment(*post, id);
    auto parm = SVFZCommentCommentCell::parmForModel(comment, post);
    cell->setFrame({0, 100, 320, parm->height});
    cell->setDelegate(recorder);
    // The layout goes in before the model, so that setModel finds the measure made for this
    // comment. The reuse test below covers a model set without a fresh layout.
    cell->setParm(parm);
    cell->setModel(comment, post);
    window->addSubview(cell);
    EXPECT_TRUE(ui::ScreenRenderer::render(*cell).ok());
    return cell;
  }
  // The window point of the first touch target of the group in the cell's text.
  ui::Point groupPoint(const SVFZCommentCommentCell& cell, int group) {
    const auto& label = cell.contentLabel();
    for (const auto& target : label->arrayPos()) {
      // Targets of other types and those without runs or rectangles are passed over, because the
      // lines after this read the first element of both lists.
      if (target->userdata.empty() || target->rects.empty() || target->type != SVFZTouchRect::kTypeGroup) continue;
      if (target->userdata.front()->touchGroupId() != group) continue;
      const ui::Rect r = target->rects.front();
      // The rectangles are relative to the label, which lies deep inside the cell, so the point is
      // converted to the window where the simulator touches.
      return label->convertPointToView({r.midX(), r.midY()}, window);
    }
    ADD_FAILURE() << "no target of group " << group;
    return {};
  }

  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<RowsRecorder> recorder = std::make_shared<RowsRecorder>();
};

// The row shows its author in a separate label, so the runs hold only the answer's lead and the
// text. Unlike the block in the list of posts, a row keeps the lead when the answered comment is
// missing: c3 shows "回复", an empty name and the colon.
TEST_F(CommentRowsTest, AnAnswerLeadsWithTheAnsweredNameEvenWhenThatCommentIsGone) {
  struct Case {
    std::string id;
    std::string runs;
    bool touchableName;
  };
  auto post = rowsPost(0, {rowsChild("c1", 2, 7, "ann", "hello"), rowsChild("c2", 2, 8, "bob", "fine", "c1"),
                           rowsChild("c3", 2, 9, "cid", "lost", "gone")});
  const Case cases[] = {
      {"c1", "[hello]", false},
      {"c2", "[回复][ann][:][fine]", true},
      {"c3", "[回复][][:][lost]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto runs = SVFZCommentCommentCell::coreArrayOfModelContent(rowsComment(*post, c.id), post);
    EXPECT_EQ(rowsText(runs), c.runs);
    if (c.touchableName) {
      // Run 1 is the answered name. It has its own touch group, so a tap on it can be told from a
      // tap on the text, and the word before it takes no touches.
      EXPECT_TRUE(runs[1]->isRespondTouch());
      EXPECT_EQ(runs[1]->touchGroupId(), SVFZCommentCommentCell::kGroupAnsweredName);
      EXPECT_FALSE(runs[0]->isRespondTouch());
    }
    EXPECT_EQ(runs.back()->touchGroupId(), SVFZCommentCommentCell::kGroupText);
    EXPECT_TRUE(runs.back()->isRespondTouch());
  }
}

TEST_F(CommentRowsTest, TheRowIsThirtyOnePointsTallerThanItsTextAtTwoHundredThirtyWide) {
  // A run of 400 letters without a space has to be broken inside the word, so wrapping does not
  // depend on finding a gap.
  const std::string longText(400, 'w');
  auto post = rowsPost(0, {rowsChild("s", 2, 7, "ann", "hi"), rowsChild("l", 2, 7, "ann", longText)});
  auto shortRow = SVFZCommentCommentCell::parmForModel(rowsComment(*post, "s"), post);
  auto longRow = SVFZCommentCommentCell::parmForModel(rowsComment(*post, "l"), post);
  EXPECT_EQ(shortRow->height, shortRow->parm->height + 31);
  EXPECT_EQ(longRow->height, longRow->parm->height + 31);
  EXPECT_GT(longRow->parm->height, 3 * shortRow->parm->height) << "a long text wraps into many lines";

  auto cell = showComment(post, "l");
  // The text starts 23 points down, which leaves 31 - 23 = 8 below it. Across, 85 + 230 = 315
  // leaves 5 points of the 320 free.
  EXPECT_EQ(cell->contentLabel()->frame(), (ui::Rect{85, 23, 230, longRow->parm->height}));
  // The separator takes the last half point of the row: a row 47 points high has it at 46.5.
  EXPECT_EQ(cell->line()->frame().origin.y, longRow->height - 0.5);
}

TEST_F(CommentRowsTest, AReusedCellWithoutAFreshLayoutMeasuresItsNewComment) {
  auto post = rowsPost(0, {rowsChild("a", 2, 7, "ann", "first"), rowsChild("b", 2, 8, std::string(30, 'N'),
                                                                            std::string(300, 'x'))});
  auto cell = showComment(post, "a");
  EXPECT_TRUE(cell->leftImageView()->isHidden());
  // Set before the model, because the image on the left changes only for the comment filled in
  // afterwards.
  cell->setIsFirstCell(true);
  // No setParm comes first, as it would for a fresh row. The cell still holds the layout of
  // "first" and must notice that it belongs to another comment; otherwise 300 letters would be
  // squeezed into the height of one short line.
  cell->setModel(rowsComment(*post, "b"), post);
  EXPECT_FALSE(cell->leftImageView()->isHidden());
  EXPECT_EQ(cell->contentLabel()->shownText(), std::string(300, 'x'));
  EXPECT_EQ(cell->parm()->height, SVFZCommentCommentCell::parmForModel(rowsComment(*post, "b"), post)->height);
  EXPECT_EQ(cell->userNameLabel()->frame().width(), SVFZCommentCommentCell::kNameMaxWidth) << "a long name is cut";
}

TEST_F(CommentRowsTest, TheTimeReadsTheServersMilliseconds) {
  // "Now" comes from the shared clock, which the fixture has set to manual, so it does not run on
  // while the row is built. Five minutes are 5 * 60 * 1000 = 300000 milliseconds; the same number
  // taken as seconds would be nowhere near five minutes ago.
  const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              rt::Clock::shared().wallNow().time_since_epoch())
                              .count();
  auto post = rowsPost(0, {rowsChild("t", 2, 7, "ann", "x", {}, nowMs - 5 * 60 * 1000)});
  auto cell = showComment(post, "t");
  EXPECT_EQ(cell->timeLabel()->text(), "5分钟前");
}

TEST_F(CommentRowsTest, TapsAnswerTheCommentOrOpenTheNamedUser) {
  auto post = rowsPost(0, {rowsChild("c1", 2, 7, "ann", "hello"), rowsChild("c2", 2, 8, "bob", "fine words", "c1")});
  auto cell = showComment(post, "c2");
  touch->tap(groupPoint(*cell, SVFZCommentCommentCell::kGroupText));
  touch->pause(1);
  EXPECT_EQ(recorder->comments, std::vector<std::string>{"c2|P"});
  touch->tap(groupPoint(*cell, SVFZCommentCommentCell::kGroupAnsweredName));
  touch->pause(1);
  touch->tapView(cell->headBtn());
  touch->pause(1);
  touch->tapView(cell->userNameLabel());
  touch->pause(1);
  // 7 is ann, the author of the answered comment c1. The two 8s are bob, reached through the
  // avatar and through the name above the text.
  EXPECT_EQ(recorder->users, (std::vector<long long>{7, 8, 8}));

  // While the list scrolls, a tap on the text must not open a reply, so the count stays at the one
  // from before.
  cell->setIsScroll(true);
  touch->tap(groupPoint(*cell, SVFZCommentCommentCell::kGroupText));
  touch->pause(1);
  EXPECT_EQ(recorder->comments.size(), 1u) << "a scrolling list takes no taps on the text";
}

TEST_F(CommentRowsTest, ALongPressOffersCopyAndOnOnesOwnCommentDelete) {
  auto post = rowsPost(0, {rowsChild("o", 2, 7, "ann", "theirs"), rowsChild("m", 2, kRowsMe, "me", "mine")});
  auto& menu = ui::MenuController::sharedMenuController();

  auto theirs = showComment(post, "o");
  touch->longPress(groupPoint(*theirs, SVFZCommentCommentCell::kGroupText), 1.1);
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.visibleActions(), std::vector<std::string>{"cpy:"});
  // The tap must neither answer the comment nor take the menu away from under the copy that
  // follows.
  touch->tap(groupPoint(*theirs, SVFZCommentCommentCell::kGroupText));
  touch->pause(1);
  EXPECT_TRUE(recorder->comments.empty()) << "a tap while the menu shows does nothing";
  EXPECT_TRUE(menu.tapMenuItem("复制"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "theirs");
  // Both rows are placed at the same spot, 100 points down, so the first is taken out before the
  // second goes in.
  theirs->removeFromSuperview();

  auto mine = showComment(post, "m");
  touch->longPress(groupPoint(*mine, SVFZCommentCommentCell::kGroupText), 1.1);
  EXPECT_EQ(menu.visibleActions(), (std::vector<std::string>{"cpy:", "del:"}));
  EXPECT_TRUE(menu.tapMenuItem("删除"));
  EXPECT_EQ(recorder->deleted, std::vector<std::string>{"m"}) << "deleted at once, no confirmation";
  EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(CommentRowsTest, ThePraiseRowShowsEveryPraiserFortyFivePointsApart) {
  // Eight avatars do not fit: the last starts 7 * 45 = 315 points right of the first and runs past
  // the row's 320. It must be there all the same, since the row does not cut the list short.
  auto post = rowsPost(8);
  auto row = ui::TableViewCell::make<SVFZCommentPariseCell>(ui::TableViewCellStyle::Default,
                                                            SVFZCommentPariseCell::kReuseIdentifier);
  row->setFrame({0, 0, 320, SVFZCommentPariseCell::kRowHeight});
  row->setModel(post);
  ASSERT_EQ(row->arrayIcon().size(), 8u);
  const double first = row->pariseView()->frame().maxX() + 10;
  for (std::size_t i = 0; i < 8; ++i) {
    // A step of 45 is the avatar's 35 points and a gap of 10, the same gap that separates the
    // first one from the praise icon.
    EXPECT_EQ(row->arrayIcon()[i]->frame(), (ui::Rect{first + 45.0 * static_cast<double>(i), 6.5, 35, 35}));
  }
  EXPECT_EQ(row->pariseView()->frame().origin.y, 17);

  // Only the id goes; the item stays in dicModels. The row has to follow the id list, or the
  // withdrawn praiser would still be shown.
  post->praiseIDs.erase(post->praiseIDs.begin() + 3);
  row->setModel(post);
  EXPECT_EQ(row->arrayIcon().size(), 7u);
  std::size_t shown = 0;
  // Avatars are told from the row's other views by a tag below 8 and a width of 35. Counting the
  // subviews, and not only arrayIcon, catches old avatars left behind when the row is filled
  // again.
  for (const auto& view : row->contentView()->subviews()) shown += view->tag() < 8 && view->frame().width() == 35;
  EXPECT_EQ(shown, 7u) << "the withdrawn praiser's avatar is gone from the row";
}

}  // namespace
