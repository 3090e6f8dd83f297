/*
 * Tests the face keyboard, a paged grid of emoticon keys with a delete key on each page and an OK
 * key. Loading its view lays out the pages from the scroll view's size; after that a face or
 * delete key edits the attached text view at its selection and tells the delegate about most of
 * these edits. Holding delete runs on a timer, so the tests use a manual clock and step it through
 * advance(), which also drains the run loop. Ranges and carets are counted in UTF-16 units
 * throughout.
 */
#include "friendzone/screens/comment/SVFZCountenanceViewController.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "common/emotion/EmoticonTable.h"
#include "friendzone/screens/attach/SVFDButton.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/PageControl.h"

namespace {

class KeyboardUser : public SVFZCountenanceDelegate {
 public:
  void onDelete() override { ++deletes; }
  void onOK() override { ++oks; }
  void onEnterText(const std::string& text) override { entered.push_back(text); }
  void onDeleteAll() override { ++deleteAlls; }
  int deletes = 0;
  int oks = 0;
  int deleteAlls = 0;
  std::vector<std::string> entered;
};

// The keyboard with its scroll view resized before the pages are filled.
class ResizedKeyboard : public SVFZCountenanceViewController {
 public:
  std::string className() const override { return "ResizedKeyboardForTest"; }
  // The base class creates the scroll view, so it has to run first. The pages are filled
  // afterwards, from the size set here.
  void loadView() override {
    SVFZCountenanceViewController::loadView();
    scrollView()->setFrame({0, 0, size.width, size.height});
  }
  // Must be assigned before view() is first called, because loading the view reads it.
  ui::Size size;
};

class SVFZCountenanceViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    keyboard = ui::ViewController::make<SVFZCountenanceViewController>();
    keyboard->setDelegate(user);
    keyboard->setTextView(textView);
    // Asking for the view is what loads it, so the pages and keys exist from here on. The delegate
    // and the text view are attached before that.
    keyboard->view();
  }
  void edit(const std::string& text, rt::Range selection) {
    // The text goes in first, since the selection has to lie within the new text.
    textView->setText(text);
    textView->setSelectedRange(selection);
  }
  static void advance(double seconds) {
    // Moving the clock makes timers due and the drain lets them run; one without the other would
    // leave a repeat waiting.
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  }
  std::shared_ptr<ui::View> page(long index) const {
    return keyboard->scrollView()->viewWithTag(SVFZCountenanceViewController::kPageTagBase + index);
  }
  // Face keys are SVFDButton objects and the delete key is not, so the cast is enough to keep it
  // out of the counts.
  static std::vector<std::shared_ptr<SVFDButton>> facesOf(const std::shared_ptr<ui::View>& page) {
    std::vector<std::shared_ptr<SVFDButton>> faces;
    for (const auto& sub : page->subviews())
      if (auto face = std::dynamic_pointer_cast<SVFDButton>(sub)) faces.push_back(face);
    return faces;
  }
  // The delete keys share one tag, so the search starts in a single page and not in the whole
  // scroll view.
  std::shared_ptr<ui::Button> deleteKey(long pageIndex = 0) const {
    return std::dynamic_pointer_cast<ui::Button>(
        page(pageIndex)->viewWithTag(SVFZCountenanceViewController::kDeleteKeyTag));
  }
  void tapFace(long index) {
    // Sends the action straight to the key, so faces on pages scrolled out of sight can be used as
    // well. A missing face is recorded as a failure instead of passing silently.
    for (long p = 0; p < SVFZCountenanceViewController::kPageCount; ++p)
      for (const auto& face : facesOf(page(p)))
        if (face->tag() == index) return face->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ADD_FAILURE() << "no face tagged " << index;
  }

  std::shared_ptr<KeyboardUser> user = std::make_shared<KeyboardUser>();
  std::shared_ptr<ui::TextView> textView = ui::TextView::create({0, 0, 320, 40});
  std::shared_ptr<SVFZCountenanceViewController> keyboard;
};

TEST_F(SVFZCountenanceViewControllerTest, TheFaceTableIsTheEmoticonTableInOrderWithItsImages) {
  // The order the codes travel in; a face typed in one input shows the same image in every other.
  const std::vector<std::string> expected{
      "/微笑", "/开心", "/吃惊", "/耻笑", "/酷",   "/疑问",   "/哭泣", "/吐血",   "/心动",   "/委屈",
      "/亲一个", "/发火", "/呆憨", "/坏笑", "/害羞", "/鬼脸",   "/叹气", "/睡觉",   "/抠鼻",   "/惊讶",
      "/鼓掌", "/小囧", "/鄙视", "/拍砖", "/纠结", "/我晕",   "/大囧", "/OH YEAH", "/汗颜",   "/傲慢",
      "/闭嘴", "/状况外", "/偷笑", "/打酱油", "/疯了", "/呆傻", "/受伤", "/无视",   "/真棒",   "/得意",
      "/思考", "/生病", "/抓狂", "/卖萌", "/奋斗", "/惊恐",   "/呆萌", "/打招呼", "/拉风",   "/刀",
      "/强",   "/弱",   "/挑衅", "/OK",   "/握手", "/爱心",   "/心碎", "/礼物",   "/路过",   "/干杯"};
  const auto& codes = SVFZCountenanceViewController::arrayCountenanceText();
  // Compares addresses, not contents: a second table with equal codes would fail here.
  EXPECT_EQ(&codes, &EmoticonTable::codes()) << "one table, shared with the chat input";
  ASSERT_EQ(codes, expected);
  const auto& images = SVFZCountenanceViewController::phizDic();
  // Sixty images for sixty codes, each of them found below, also shows that the dictionary holds
  // no extra or repeated code.
  ASSERT_EQ(images.size(), 60u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(images.count(expected[i]), 1u) << expected[i];
    // The image number is the code's position in the table, padded to three digits: "/酷" at index
    // 4 is f004.png and the last code is f059.png. Moving a code in the table would therefore
    // change its picture.
    EXPECT_EQ(images.at(expected[i]), fmt::format("f{:03d}.png", i)) << expected[i];
    EXPECT_EQ(images.at(expected[i]), EmoticonTable::imageNameForCode(expected[i]));
    EXPECT_TRUE(ui::Image::named(images.at(expected[i]))) << "the bundle has " << images.at(expected[i]);
  }
  EXPECT_EQ(&images, &SVFZCountenanceViewController::phizDic()) << "built once";
}

TEST_F(SVFZCountenanceViewControllerTest, LoadingTheViewLaysOutThreePagesOfFacesAndADeleteKeyEach) {
  auto scroll = keyboard->scrollView();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(keyboard->view()->frame().size, SVFZCountenanceViewController::kViewSize);
  EXPECT_EQ(scroll->frame().size, (ui::Size{320, 168}));
  EXPECT_EQ(scroll->contentSize(), (ui::Size{960, 168}));
  EXPECT_TRUE(scroll->isPagingEnabled());
  EXPECT_EQ(keyboard->pageControl()->numberOfPages(), 3);

  // 7 columns by 4 rows, the last row 4 faces long: 25, 25 and the last 10.
  const std::size_t perPage[] = {25, 25, 10};
  for (long p = 0; p < 3; ++p) {
    ASSERT_TRUE(page(p)) << p;
    EXPECT_EQ(page(p)->frame(), (ui::Rect{320.0 * p, 0, 320, 168}));
    const auto faces = facesOf(page(p));
    ASSERT_EQ(faces.size(), perPage[p]) << p;
    auto key = deleteKey(p);
    ASSERT_TRUE(key) << p;
    ASSERT_TRUE(key->backgroundImageForState(ui::ControlStateNormal)) << p;
    EXPECT_TRUE(key->backgroundImageForState(ui::ControlStateNormal)->isResizable());
    EXPECT_EQ(key->backgroundImageForState(ui::ControlStateNormal)->capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
    for (const auto& face : faces) {
      const long index = face->tag();
      // A face's tag is its index in the whole table, so the page's first index is taken off to
      // get its cell. Face 33 on page 1 has k = 8, which is column 1 and row 1, and so x = 52.25
      // and y = 47.
      const long k = index - 25 * p;
      ASSERT_TRUE(k >= 0 && k < 25) << index << " on page " << p;
      const double x = static_cast<double>(k % 7) * 45.5 + 6.75;
      const double y = static_cast<double>(k / 7) * 42 + 5;
      EXPECT_EQ(face->frame(), (ui::Rect{x, y, 32, 32})) << index;
      EXPECT_TRUE(face->imageForState(ui::ControlStateNormal)) << index;
      EXPECT_TRUE(face->frame().intersection(key->frame()).isEmpty()) << index << " under the delete key";
    }
  }
  // Faces 0..59 each once.
  std::vector<int> seen(60, 0);
  // A face placed twice or left out shows as a count other than 1, and at() throws for a tag past
  // 59.
  for (long p = 0; p < 3; ++p)
    for (const auto& face : facesOf(page(p))) ++seen.at(static_cast<std::size_t>(face->tag()));
  EXPECT_EQ(seen, std::vector<int>(60, 1));
  EXPECT_EQ(facesOf(page(0))[21]->frame(), (ui::Rect{6.75, 131, 32, 32})) << "the last row starts again at the left";
  EXPECT_EQ(facesOf(page(0))[24]->frame(), (ui::Rect{143.25, 131, 32, 32})) << "and ends three faces short";
}

// The grid comes from the scroll view's size, with the last row three faces short to leave room
// for the delete key. A row needs 42 points, so a height of 126 gives 7 + 7 + 4 = 18 faces per
// page, and 41 gives none. There are three pages in each case: faces that do not fit are left out,
// and a page may stay empty once the table runs out.
TEST_F(SVFZCountenanceViewControllerTest, OtherScrollViewSizesGiveOtherGridsAndPlacingStopsAtTheTable) {
  struct Case {
    ui::Size size;
    std::vector<std::size_t> perPage;
  };
  const std::vector<Case> cases = {
      {{320, 126}, {18, 18, 18}},  // 3 rows of 7, 7, 4: 54 of the 60 fit
      {{364, 210}, {37, 23, 0}},   // 5 rows of 8 (41.9 -> 8 columns): 8 * 4 + 5
      {{320, 41}, {0, 0, 0}},      // no whole row
  };
  for (const auto& c : cases) {
    auto resized = ui::ViewController::make<ResizedKeyboard>();
    resized->size = c.size;
    resized->view();
    EXPECT_EQ(resized->scrollView()->contentSize(), (ui::Size{c.size.width * 3, c.size.height}));
    for (long p = 0; p < 3; ++p) {
      auto pageView = resized->scrollView()->viewWithTag(SVFZCountenanceViewController::kPageTagBase + p);
      ASSERT_TRUE(pageView);
      EXPECT_EQ(facesOf(pageView).size(), c.perPage[static_cast<std::size_t>(p)])
          << c.size.width << "x" << c.size.height << " page " << p;
    }
  }
}

// Where the selection starts decides the place. If it starts before the last unit, the code
// replaces the selection; from the last unit on, the code is added at the end. In "abc" a caret at
// 2 is not below 3 - 1, so the face is appended; in "abcdef" a caret at 4 is below 5, so it is
// inserted there.
TEST_F(SVFZCountenanceViewControllerTest, AFaceReplacesASelectionWellBeforeTheEndElseGoesToTheEnd) {
  struct Case {
    std::string text;
    rt::Range selection;
    long face;
    std::string after;
    std::size_t caret;
  };
  const std::vector<Case> cases = {
      {"abc", {3, 0}, 0, "abc/微笑", 6},            // caret at the end
      {"abc", {2, 0}, 0, "abc/微笑", 6},            // just before the last character: still the end
      {"abcdef", {1, 2}, 4, "a/酷def", 3},          // a selection in the middle is replaced
      {"abcdef", {4, 0}, 27, "abcd/OH YEAHef", 12}, // two before the end: inserted at the caret
      {"abcdef", {4, 2}, 0, "abcd/微笑", 7},        // a selection reaching the end, starting 2 before it
      {"", {0, 0}, 59, "/干杯", 3},
      {"😀😀", {2, 0}, 53, "😀/OK😀", 5},           // carets count UTF-16 units
  };
  for (const auto& c : cases) {
    edit(c.text, c.selection);
    user->entered.clear();
    tapFace(c.face);
    EXPECT_EQ(textView->text(), c.after) << c.text << " @" << c.selection.location;
    // The caret ends up just behind the new code: "/OH YEAH" is 8 units long, so inserting it at 4
    // leaves the caret at 12.
    EXPECT_EQ(textView->selectedRange(), (rt::Range{c.caret, 0})) << c.text << " @" << c.selection.location;
    EXPECT_EQ(user->entered, std::vector<std::string>{EmoticonTable::codes()[static_cast<std::size_t>(c.face)]});
  }

  // A control with a tag outside the table enters nothing.
  edit("abc", {1, 0});
  user->entered.clear();
  auto stray = ui::Button::create();
  // The table's last index is 59, so 60 is the first tag without a code.
  stray->setTag(60);
  keyboard->onImageBtnTouch(*stray);
  EXPECT_EQ(textView->text(), "abc");
  EXPECT_TRUE(user->entered.empty());
}

// Delete tries three things in order. A selection is removed first. Otherwise the last "/" among
// the five units before the caret is looked up, and if the text from there to the caret is exactly
// a code, it goes whole. Failing that, one character goes, and this is the one case in which
// onDelete is called. For "ab/微笑cd" with the caret at 5, the code is taken from the middle and the
// caret moves to 2.
TEST_F(SVFZCountenanceViewControllerTest, DeleteTakesTheSelectionOrAWholeCodeSilentlyElseOneCharacterAndSaysSo) {
  struct Case {
    std::string text;
    rt::Range selection;
    std::string after;
    std::size_t caret;
    bool tellsDelete;
  };
  const std::vector<Case> cases = {
      {"abc/微笑", {6, 0}, "abc", 3, false},
      {"ab/微笑cd", {5, 0}, "abcd", 2, false},          // the code before the caret, not at the end
      {"/打招呼", {4, 0}, "", 0, false},                // 4 characters: within reach
      {"x/OH YEAH", {9, 0}, "x/OH YEA", 8, true},       // 8 characters: beyond the 5 before the caret
      {"abcdef", {1, 3}, "aef", 1, false},
      {"/微笑/开心", {3, 3}, "/微笑", 3, false},        // a selected code goes as a selection
      {"/微笑x", {4, 0}, "/微笑", 3, true},
      {"a/b", {3, 0}, "a/", 2, true},
      {"/ok", {3, 0}, "/o", 2, true},                   // only the exact codes go whole
      {"/微/笑", {4, 0}, "/微/", 3, true},             // the last "/" decides
      {"hi 😀", {5, 0}, "hi ", 3, true},                // an emoji goes whole
      {"x/微笑", {1, 0}, "/微笑", 0, true},
  };
  for (const auto& c : cases) {
    edit(c.text, c.selection);
    user->deletes = 0;
    keyboard->onBackBtnTouch();
    EXPECT_EQ(textView->text(), c.after) << c.text << " @" << c.selection.location;
    EXPECT_EQ(textView->selectedRange(), (rt::Range{c.caret, 0})) << c.text;
    EXPECT_EQ(user->deletes, c.tellsDelete ? 1 : 0) << c.text;
  }
}

TEST_F(SVFZCountenanceViewControllerTest, HoldingDeleteRepeatsTenTimesThenClearsTheText) {
  const std::string start = "hello/微笑/开心abcdefgh";
  // The caret starts at the very end, 5 + 3 + 3 + 8 = 19 units in, so the repeats eat the text
  // backwards.
  edit(start, {rt::utf16Length(start), 0});
  auto key = deleteKey();
  ui::TouchSimulator finger(keyboard->view());
  // A simulated finger finds the key by position and leaves it highlighted, as a real touch does.
  // It stays down until the end of the test.
  ASSERT_EQ(finger.touchDown(ui::TouchSimulator::centerOf(key)), key);
  EXPECT_TRUE(key->isHighlighted());

  advance(0.49);
  EXPECT_EQ(textView->text(), start) << "nothing before half a second";
  // The first repeat comes at exactly 0.5 s and the following ones 0.1 s apart.
  advance(0.01);
  EXPECT_EQ(textView->text(), "hello/微笑/开心abcdefg");
  EXPECT_EQ(keyboard->deleteCount(), 1);
  for (int i = 0; i < 9; ++i) advance(0.1);
  // Ten repeats: h..a one by one (each told), then the two codes whole (not told).
  EXPECT_EQ(textView->text(), "hello");
  EXPECT_EQ(user->deletes, 8);
  EXPECT_EQ(keyboard->deleteCount(), 10);
  EXPECT_EQ(user->deleteAlls, 0);
  // The eleventh tick does not delete another character. It clears the remaining "hello" at once,
  // reports onDeleteAll and sets the count back to 0.
  advance(0.1);
  EXPECT_EQ(textView->text(), "");
  EXPECT_EQ(user->deleteAlls, 1);
  EXPECT_EQ(keyboard->deleteCount(), 0);
  // The finger is still down here, so two more seconds without a callback show that the clearing
  // itself stopped the timer.
  advance(2);
  EXPECT_EQ(user->deleteAlls, 1) << "the clearing ends the repeats";
  EXPECT_EQ(user->deletes, 8);
  finger.touchesUp();
}

// Letting go deletes once as well, so the result is the number of repeats plus one. From 14
// letters, a short tap leaves 13; a hold of 0.75 s deletes three times while the key is down and
// once on release, which leaves 10.
TEST_F(SVFZCountenanceViewControllerTest, LettingGoOfDeleteStopsTheRepeats) {
  struct Case {
    std::vector<double> held;  // the clock's steps while the key is down
    std::string after;         // the release deletes once more
  };
  const std::vector<Case> cases = {
      {{0.3}, "abcdefghijklm"},                 // a tap: only the release's deletion
      {{0.5, 0.1, 0.1, 0.05}, "abcdefghij"},    // three repeats (0.5, 0.6, 0.7), then the release
  };
  for (const auto& c : cases) {
    edit("abcdefghijklmn", {14, 0});
    user->deleteAlls = 0;
    auto key = deleteKey(1);
    // The second page is scrolled into view first, because the simulated finger can only hit a key
    // that lies under it.
    keyboard->scrollView()->setContentOffset({320, 0});
    ui::TouchSimulator finger(keyboard->view());
    ASSERT_EQ(finger.touchDown(ui::TouchSimulator::centerOf(key)), key);
    for (const double step : c.held) advance(step);
    finger.touchesUp();
    rt::RunLoop::main().drain();
    EXPECT_EQ(textView->text(), c.after) << c.held.size();
    // Three seconds would be time for many repeats and for the clearing, so unchanged text shows
    // that the timer was stopped.
    advance(3);
    EXPECT_EQ(textView->text(), c.after) << c.held.size() << ": nothing more after the release";
    EXPECT_EQ(user->deleteAlls, 0);
  }
}

TEST_F(SVFZCountenanceViewControllerTest, OKIsToldAndThePagesFollowTheDragAndThePageControl) {
  keyboard->okButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(user->oks, 1);

  auto scroll = keyboard->scrollView();
  auto pages = keyboard->pageControl();
  pages->setCurrentPage(2);
  // Setting the page by itself sends nothing; the value-changed event is what makes the keyboard
  // scroll. Page 2 lies at 2 * 320 = 640, and the second on the clock lets the scroll finish.
  pages->sendActionsForControlEvents(ui::ControlEventValueChanged);
  advance(1);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{640, 0}));

  // While dragging the dot is the nearest page.
  ASSERT_TRUE(scroll->beginDragging());
  // Dragging to the right lowers the offset, here from 640 to 490. The dot changes once the offset
  // passes the middle between two pages, which is 480.
  scroll->dragBy({150, 0});  // offset 490: 1.53
  EXPECT_EQ(pages->currentPage(), 2);
  scroll->dragBy({20, 0});  // offset 470: 1.47
  EXPECT_EQ(pages->currentPage(), 1);
  scroll->endDragging();
  advance(1);
  // Scrolls from code leave the dot alone.
  pages->setCurrentPage(1);
  scroll->setContentOffset({0, 0});
  EXPECT_EQ(pages->currentPage(), 1);
}

// The keyboard goes away while its first repeat is still waiting, so this covers both ownership
// and the timer's behaviour after its owner is gone.
TEST_F(SVFZCountenanceViewControllerTest, ReleasedItLetsGoOfTheTextViewAndAPendingRepeatDoesNothing) {
  edit("abc", {3, 0});
  std::weak_ptr<ui::TextView> held = textView;
  auto key = deleteKey();
  // Puts the key in the state a finger would leave it in, highlighted and with touch-down sent,
  // which starts the wait for the first repeat.
  key->setHighlighted(true);
  key->sendActionsForControlEvents(ui::ControlEventTouchDown);
  keyboard.reset();
  // One second is well past the half second at which the first repeat was due.
  advance(1);
  EXPECT_EQ(textView->text(), "abc");
  EXPECT_EQ(user->deletes, 0);
  // Once the test drops its own reference the text view must be gone, which proves that neither
  // the keyboard nor the waiting repeat still holds it.
  textView.reset();
  EXPECT_TRUE(held.expired());
}

}  // namespace
