/*
 * Checks the friend-zone timeline cell by laying it out for real and comparing heights, visibility
 * and callbacks. Small helpers build posts, attachments and comments in memory, and the fixture's
 * shown() measures a post on one cell, then fills a second cell with the result and puts it in a
 * window. The tests tap controls or call the cell's handlers directly, while a recording delegate
 * turns the callbacks into text lines that are compared in order. The clock is set to manual, so a
 * test that depends on delayed work has to advance it and drain the main run loop before looking
 * at the outcome.
 */
#include "friendzone/screens/cell/SVFZTableViewCell.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/session/CurrentUser.h"
#include "friendzone/screens/cell/SVFZTableViewWithFuncCell.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace {

// The signed-in user's id, handed out by the provider installed in SetUp. Posts with this author
// count as the user's own and offer deletion; post() defaults to author 7, so a test has to ask
// for an own post.
constexpr long long kMe = 42;

// Forty repeats make the text taller than the 140 points a collapsed post shows; the height test
// asserts this before relying on it.
std::string longText() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "一段很长的朋友圈文字 ";
  return text;
}

// The tests use type 1 for pictures, 2 for voice and 4 for a link. With zero items the url list is
// an empty array rather than absent, which is the "link without items" case. The title is the same
// for each type, and the recorder logs it when a link is touched.
std::shared_ptr<SVFZResModel> attachment(int type, int items) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < items; ++i)
    list.push_back({{"url", "http://h/p" + std::to_string(i) + ".jpg"}, {"thumbnail", "http://h/t" + std::to_string(i) + ".jpg"}});
  auto res = std::make_shared<SVFZResModel>();
  res->initWithDictionary({{"type", type}, {"urlList", list}, {"title", "a link"}});
  return res;
}

// Empty text and a null resource leave those fields as init() made them, so the "empty" rows test
// a post without content rather than one holding an empty string.
std::shared_ptr<SVFZContentModel> post(const std::string& text, long long author = 7,
                                       std::shared_ptr<SVFZResModel> resource = nullptr, int state = 0) {
  auto p = std::make_shared<SVFZContentModel>();
  p->init();
  p->messageID = "P1";
  p->userID = author;
  p->account = "Alice";
  p->time = 1700000000000;
  if (!text.empty()) p->content = text;
  if (resource) p->resource = std::move(resource);
  p->State = state;
  return p;
}

// A comment takes two entries that must agree: its id in commentIDs and its record in dicModels
// under the same id. The parentID is fixed to "P1", the messageID that post() gives.
void addComment(SVFZContentModel& p, const std::string& id, long long author, const std::string& text) {
  p.commentIDs.push_back(id);
  p.dicModels.put(id, rt::Json{{"messageID", id}, {"parentID", "P1"}, {"type", 2}, {"userID", author},
                                {"account", "Bob"}, {"content", text}});
}

// Measures with the label class itself at a width of 240, so expected heights follow the font
// instead of being written down as numbers. Empty text counts as 0 and is not measured.
double textHeight(const std::string& text) {
  return text.empty() ? 0 : SVFZLabel::parmForLabel(SVFZLabelText::create(text), ui::RectMake(0, 0, 240, 250), 5, nullptr)->height;
}

// Serves as the delegate of both the cell and the comment bar. Hide requests go to their own list,
// so they do not disturb the exact comparisons made on log.
class Recorder : public SVFZTableViewBaseCellDelegate, public SVFZCommentInputViewDelegate {
 public:
  void hideOthersFuncViewWithCell(SVFZTableViewBaseCell* cell) override { hides.push_back(cell); }
  void del(const std::shared_ptr<SVFZContentModel>& m, SVFZTableViewBaseCell&) override { log.push_back("del " + m->messageID.value_or("")); }
  void PraiseBtnClick(const std::shared_ptr<SVFZContentModel>& m, SVFZTableViewBaseCell&) override { log.push_back("praise " + m->messageID.value_or("")); }
  void LeaveMessageBtnClick(const std::shared_ptr<SVFZContentModel>& m, SVFZTableViewBaseCell&) override { log.push_back("comment " + m->messageID.value_or("")); }
  void resend(const std::shared_ptr<SVFZContentModel>& m, SVFZTableViewBaseCell&) override { log.push_back("resend " + m->messageID.value_or("")); }
  // Logs the flag as it stands during the callback; "expand 1" therefore shows that the cell
  // changed the model before telling the delegate.
  void expandClick(const std::shared_ptr<SVFZContentModel>& m, SVFZTableViewBaseCell&) override { log.push_back("expand " + std::to_string(m->expand)); }
  void onAvatarTouch(long long userId) override { log.push_back("user " + std::to_string(userId)); }
  void onShareLinkTouch(const std::shared_ptr<SVFZResModel>& link) override { log.push_back("link " + link->titile.value_or("")); }
  void onTouchLink(const std::string& link) override { log.push_back("url " + link); }
  // The second object is the comment being answered. If it is null or of another type the cast
  // gives null and the line ends after "to ", so a lost target shows up in the log.
  void sendComment(const std::string& text, const std::shared_ptr<rt::Object>&, const std::shared_ptr<rt::Object>& second) override {
    auto answered = std::dynamic_pointer_cast<SVFZContentModel>(second);
    log.push_back("send " + text + " to " + (answered ? answered->messageID.value_or("") : ""));
  }
  std::vector<std::string> log;
  std::vector<SVFZTableViewBaseCell*> hides;
};

class PostCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    CurrentUser::installProvider([] { return std::optional<std::string>(std::to_string(kMe)); });
    window = ui::Window::create();
    window->makeKeyAndVisible();
    recorder = std::make_shared<Recorder>();
  }
  // The menu controller is shared between tests, so a menu left open would carry over to the next
  // one. The drain comes last to run whatever is still queued once the window has been let go.
  void TearDown() override {
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    window.reset();
    rt::RunLoop::main().drain();
  }
  // A measured and filled timeline cell, as the list shows it.
  std::shared_ptr<SVFZTableViewCell> shown(const std::shared_ptr<SVFZContentModel>& p) {
    // One cell measures and another is filled, so the filled cell can depend on nothing but the
    // parameters passed to it. State kept by accident in the measuring cell would not help it.
    auto measuring = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default, "SVFZCell");
    auto cell = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default, "SVFZCell");
    auto parm = measuring->sizeOfDic(p);
    // The row takes the measured height, and the delegate and parameters are in place before
    // setTalkModel fills the cell.
    cell->setFrame(ui::RectMake(0, 0, 320, parm->size.height));
    cell->setDelegate(recorder);
    cell->setCellParm(parm);
    cell->setTalkModel(p);
    window->addSubview(cell);
    return cell;
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Recorder> recorder;
};

// An avatar as the server sends it (a round picture of 100 points) shows
// whole in the row's 40-point button, not cut to the square of its middle.
TEST_F(PostCellTest, TheAvatarShowsWholeInItsButton) {
  auto cell = shown(post("hello"));
  const auto& avatar = cell->AvatarBtn();
  avatar->setImage(ui::Image::imageWithColor(ui::Color::blue(), {100, 100}), ui::ControlStateNormal);
  // Frames are worked out during layout, so the image view is compared with the button only after
  // a forced pass.
  avatar->layoutIfNeeded();
  EXPECT_EQ(avatar->imageView()->frame(), avatar->bounds());
}

// Each row is measured by three cell classes, whose heights build on one another. The base cell
// takes 33 + content + 6, the function cell adds 25, and the timeline cell adds the comment block
// and 5 more. Four pictures give 33 + 160 + 5 + 6 = 204, then 229, then 234.
TEST_F(PostCellTest, RowHeightsFollowTextAttachmentsBlockAndState) {
  auto withComment = post("hi");
  addComment(*withComment, "c1", 9, "well said");
  // The row counts the comment block in whole points, so the measured height is cut to an integer
  // before it enters the expected sum.
  const double block = std::trunc(SVFZReplayParm::parmForModel(*withComment, ui::RectMake(0, 0, 248, 0))->height);
  ASSERT_GT(block, 0);
  const double longH = textHeight(longText());
  ASSERT_GT(longH, 140) << "the long text must need the expand button";
  auto expanded = post(longText());
  // The flag lives on the post and not on the cell, which is why measuring alone can give the
  // expanded height.
  expanded->expand = true;

  // For long text the collapsed height is 155, the 140 points that stay visible plus 15; the
  // expanded row adds the same 15 to the full text height.
  struct Case {
    const char* name;
    std::shared_ptr<SVFZContentModel> post;
    double base;  // the base cell's height; function cell +25, timeline cell +25 + block + 5
    double block;
  } cases[] = {
      {"empty", post(""), 33 + 6, 0},
      {"short text", post("hello"), 33 + textHeight("hello") + 6, 0},
      {"four pictures", post("", 7, attachment(1, 4)), 33 + 160 + 5 + 6, 0},
      {"nine pictures", post("x", 7, attachment(1, 9)), 33 + textHeight("x") + 240 + 5 + 6, 0},
      {"link", post("", 7, attachment(4, 1)), 33 + 50 + 5 + 6, 0},
      {"link without items reserves 50", post("", 7, attachment(4, 0)), 33 + 50 + 5 + 6, 0},
      {"voice", post("", 7, attachment(2, 1)), 33 + 49 + 5 + 6, 0},
      {"long text collapsed", post(longText()), 33 + 155 + 6, 0},
      {"long text expanded", expanded, 33 + longH + 15 + 6, 0},
      {"a comment", withComment, 33 + textHeight("hi") + 6, block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto base = ui::TableViewCell::make<SVFZTableViewBaseCell>(ui::TableViewCellStyle::Default, "b");
    auto func = ui::TableViewCell::make<SVFZTableViewWithFuncCell>(ui::TableViewCellStyle::Default, "f");
    auto full = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default, "SVFZCell");
    EXPECT_DOUBLE_EQ(base->sizeOfDic(c.post)->size.height, c.base);
    EXPECT_DOUBLE_EQ(func->sizeOfDic(c.post)->size.height, c.base + 25);
    // The comment block's parameters exist only on the timeline cell's own result type, hence the
    // cast. Without comments replayParm stays null instead of pointing to an empty block.
    auto parm = std::dynamic_pointer_cast<SVFZTableViewCellParm>(full->sizeOfDic(c.post));
    ASSERT_TRUE(parm);
    EXPECT_DOUBLE_EQ(parm->size.height, c.base + 25 + c.block + 5);
    EXPECT_EQ(parm->replayParm != nullptr, c.block > 0);
  }
  auto failed = post("", kMe, nullptr, SVFZContentModel::kStateFailed);
  auto full = ui::TableViewCell::make<SVFZTableViewCell>(ui::TableViewCellStyle::Default, "SVFZCell");
  // A failed post adds 30 points for the resend bar: 33 + 6 + 25 + 5 + 30 = 99, against 69 for the
  // same empty post in its normal state.
  EXPECT_DOUBLE_EQ(full->sizeOfDic(failed)->size.height, 33 + 6 + 25 + 5 + 30);
}

TEST_F(PostCellTest, LongTextShowsOneHundredFortyPointsAndExpandTogglesIt) {
  auto p = post(longText());
  auto cell = shown(p);
  EXPECT_DOUBLE_EQ(cell->talkLabel()->frame().height(), 140);
  ASSERT_FALSE(cell->expandButton()->isHidden());
  EXPECT_EQ(cell->expandButton()->titleForState(ui::ControlStateNormal), "打开");
  EXPECT_DOUBLE_EQ(cell->expandButton()->frame().minY(), 140);
  // The bottom part must start exactly where the middle part ends, so the space taken by the
  // expand button has to be included in the middle view.
  EXPECT_DOUBLE_EQ(cell->bottomView()->frame().minY(), cell->middleView()->frame().maxY());

  ASSERT_TRUE(cell->expandButton()->tap());
  EXPECT_TRUE(p->expand);
  EXPECT_EQ(recorder->log, std::vector<std::string>{"expand 1"});
  // The tap changes the model; the new height is checked on a cell that is measured and filled
  // again from that model.
  auto again = shown(p);
  EXPECT_DOUBLE_EQ(again->talkLabel()->frame().height(), textHeight(longText()));
  EXPECT_EQ(again->expandButton()->titleForState(ui::ControlStateNormal), "收起");

  auto shortOne = shown(post("short"));
  EXPECT_TRUE(shortOne->expandButton()->isHidden());
  EXPECT_DOUBLE_EQ(shortOne->talkLabel()->frame().height(), textHeight("short"));
}

TEST_F(PostCellTest, OwnPostsOfferDeleteLinksShowTheSubtitleAndPendingPostsCannotBeActedOn) {
  // Each column follows a different input: deletable depends on the author, subtitle on the link
  // type, actions on a state of 0, and resendBar on the failed state.
  struct Case {
    const char* name;
    long long author;
    int type;
    int state;
    bool deletable, subtitle, actions, resendBar;
  } cases[] = {
      {"someone's picture post", 7, 1, 0, false, false, true, false},
      {"own link", kMe, 4, 0, true, true, true, false},
      {"own post being sent", kMe, 0, SVFZContentModel::kStateSending, true, false, false, false},
      {"own post that failed", kMe, 0, SVFZContentModel::kStateFailed, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = shown(post("text", c.author, c.type ? attachment(c.type, 1) : nullptr, c.state));
    EXPECT_EQ(!cell->delBtn()->isHidden(), c.deletable);
    EXPECT_EQ(!cell->subTitleLabel()->isHidden(), c.subtitle);
    // The subtitle's text is expected even in the rows where the label is hidden, so visibility is
    // the part that varies.
    EXPECT_EQ(cell->subTitleLabel()->text(), "分享了一个链接");
    // The resend bar is shown and hidden through its alpha, so isHidden() would not tell the cases
    // apart.
    EXPECT_EQ(cell->failedSendView()->alpha() > 0, c.resendBar);
    // The popup opens for pending and failed posts too; what changes is that its two buttons are
    // disabled, and tapping a disabled button returns false.
    cell->doPush();
    ASSERT_TRUE(cell->fcView());
    EXPECT_FALSE(cell->fcView()->isHidden());
    EXPECT_EQ(cell->fcView()->praiseButton()->isEnabled(), c.actions);
    EXPECT_EQ(cell->fcView()->commentButton()->isEnabled(), c.actions);
    EXPECT_EQ(cell->fcView()->praiseButton()->tap(), c.actions);
  }
}

TEST_F(PostCellTest, ControlsReportToTheDelegate) {
  auto p = post("text", kMe, attachment(4, 1));
  // A post that carries a praiseID is one the user has already praised, and the popup then shows
  // the "SVFZ_zaned" image.
  p->praiseID = "mine";
  auto cell = shown(p);
  ASSERT_TRUE(cell->AvatarBtn()->tap());
  ASSERT_TRUE(cell->usrLabel()->tap());
  ASSERT_TRUE(cell->delBtn()->tap());
  // Time moves on and the loop is drained before the popup is opened, so that anything the three
  // taps left waiting has run by then.
  rt::Clock::shared().advance(std::chrono::milliseconds(200));
  rt::RunLoop::main().drain();

  cell->doPush();
  EXPECT_EQ(recorder->hides.back(), cell.get()) << "the other cells close their popups";
  const ui::Rect more = cell->funBtn()->frame();
  // The popup sits left of the button with a gap of 5 points. With the button at x = 280 it would
  // span 125 to 275, and its top lies 15 points above the button's vertical middle.
  EXPECT_EQ(cell->fcView()->frame(), ui::RectMake(more.minX() - 155, more.minY() + more.height() / 2 - 15, 150, 35));
  EXPECT_EQ(cell->fcView()->praiseButton()->imageForState(ui::ControlStateNormal)->name(), ui::Image::named("SVFZ_zaned")->name());
  ASSERT_TRUE(cell->fcView()->praiseButton()->tap());
  ASSERT_TRUE(cell->fcView()->commentButton()->tap());
  // These two calls add a single entry between them, "link a link".
  cell->didTapBtn(2);
  cell->onResourceItemTouch(p->resource);
  rt::RunLoop::main().drain();
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"user 42", "user 42", "del P1", "praise P1", "comment P1", "link a link"}));

  cell->hiddenFuncView();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(cell->funcViewShown());
  // Three pushes in a row open, close and open again before the loop runs. The end of the second
  // push's slide must not hide the popup that the third one has reopened.
  cell->doPush();
  cell->doPush();
  cell->doPush();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(cell->funcViewShown()) << "a popup opened again before its closing slide ended stays open";
}

TEST_F(PostCellTest, TheReplyBlockRelaysNamesLinksDeletesAndAnswers) {
  auto p = post("text");
  addComment(*p, "c1", 9, "hello");
  p->State = SVFZContentModel::kStateFailed;
  auto cell = shown(p);
  ASSERT_FALSE(cell->replyView()->isHidden());
  EXPECT_DOUBLE_EQ(cell->replyView()->frame().minY(), 25);
  // The bottom view is 31 points without comments, as the bare post below shows. The reply block's
  // height and 30 points for the resend bar come on top.
  EXPECT_DOUBLE_EQ(cell->bottomView()->frame().height(), cell->replyView()->frame().height() + 31 + 30);
  ASSERT_TRUE(cell->failedSendView()->tap());

  // The handlers are called directly, as the reply block would call them. The cell passes each one
  // on to its own delegate, which is what the log compares.
  cell->onTouchUserName(9);
  cell->onTouchLink("http://x.example/a");
  auto comment = p->dicModels.copyOf("c1");
  cell->del(comment);
  // Opens the shared comment bar with the prompt, the post as first object and the comment as
  // second. The entry "send thanks to c1" shows that the answered comment survives the trip.
  cell->showReply({}, p, comment, "回复Bob:");
  auto bar = SVFZCommentInputView::shareInstance();
  EXPECT_EQ(bar->leftString(), "回复Bob:");
  bar->sendComment("thanks", bar->userInfo(), bar->secondUserInfo());
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"resend P1", "user 9", "url http://x.example/a", "del c1",
                                                     "send thanks to c1"}));
  // The bar is a shared instance, so it is taken down here rather than left showing for later
  // tests.
  bar->hide();

  // While the list scrolls the reply block takes no touches; clearing the flag must give them
  // back.
  cell->setIsScroll(true);
  EXPECT_FALSE(cell->replyView()->isUserInteractionEnabled());
  cell->setIsScroll(false);
  EXPECT_TRUE(cell->replyView()->isUserInteractionEnabled());

  auto bare = shown(post("text"));
  EXPECT_TRUE(bare->replyView()->isHidden());
  EXPECT_DOUBLE_EQ(bare->bottomView()->frame().height(), 31);
}

TEST_F(PostCellTest, ALongPressOnTheTextOffersCopy) {
  auto cell = shown(post("copy me"));
  const auto& runs = cell->talkLabel()->parm()->coretextArray;
  ASSERT_FALSE(runs.empty());
  // The long press is delivered by hand with the label's own text runs, so the copied string comes
  // from what the label shows.
  cell->didLongTap(*cell->talkLabel(), runs, 0, {ui::RectMake(0, 0, 10, 10)});
  auto& menu = ui::MenuController::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.menuItems(), (std::vector<ui::MenuItem>{{"复制", "cpy:"}}));
  cell->performAction("cpy:", nullptr);
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "copy me");
  EXPECT_FALSE(cell->isFirstResponder());

  cell->touchesBegan({}, nullptr);
  EXPECT_FALSE(menu.isMenuVisible());
  // A null cell means that none is exempt from closing, unlike doPush, which passes the cell whose
  // popup is to stay.
  EXPECT_EQ(recorder->hides.back(), nullptr) << "a touch in a cell closes every popup";
}

}  // namespace
