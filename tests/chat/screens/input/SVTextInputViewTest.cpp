#include "chat/screens/input/SVTextInputView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/screens/preview/SVPhotoOperateViewController.h"
#include "common/navigation/AlbumPickerInputs.h"
#include "common/emotion/EmoticonTable.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"
#include "tests/chat/screens/OtherAreaScreens.h"
#include "tests/support/ScreenTest.h"

namespace {

// One message handed to the conversation. It is filled by position, so the members have to keep
// the order of the delegate call's arguments.
struct Sent {
  std::string path;
  int64_t duration;
  int type;
  std::string text;
};

// Plays the conversation behind the bar. Messages and heights have lists of their own, so a test
// can clear the short words in `calls` and then compare the whole list with what one step caused.
class Conversation : public SVTextInputViewDelegate {
 public:
  void sendMessageWithFilePath(const std::string& path, int64_t duration, int type,
                               const std::string& text) override {
    sent.push_back({path, duration, type, text});
  }
  void clickInputView() override { calls.push_back("clickInputView"); }
  void keyboardHeightChangedWithHeight(int height, bool isShow) override {
    heights.emplace_back(height, isShow);
  }
  void resetTableViewAndInputView() override { calls.push_back("reset"); }
  void isHiddenRecordViewWithBool(bool hidden) override { calls.push_back(hidden ? "hideRecord" : "showRecord"); }
  void clickSubMenu(ui::Button& button) override { calls.push_back("sub" + std::to_string(button.tag())); }
  void clickNameCard(ui::Button& button) override { calls.push_back("card" + std::to_string(button.tag())); }
  void clickLocationView(ui::Button& button) override {
    calls.push_back("location" + std::to_string(button.tag()));
  }
  void clickChangeTypeButton(ui::Button&) override { calls.push_back("changeType"); }
  bool answersChatType() const override { return true; }
  void removePubmenuView() override { calls.push_back("removePubmenu"); }

  std::vector<Sent> sent;
  std::vector<std::string> calls;
  // Each reported height, with whether the keyboard was shown or not.
  std::vector<std::pair<int, bool>> heights;
};

class SVTextInputViewTest : public screen_test::ScreenTest {
 protected:
  // The other areas' screens are registered before a test runs, since the panel's items open them
  // and the tests look for their input types on the stack.
  void SetUp() override {
    ScreenTest::SetUp();
    chat_test::registerOtherAreaScreens();
  }

  // The host comes first because the bar is created with it. Keyboard tracking begins only with
  // addObserver(), after the bar stands in the view, and the drain leaves no work behind to mix
  // with the test's first step.
  void open(int chatType = 1, const std::shared_ptr<SVModelPublic>& account = nullptr) {
    host = show(ui::ViewController::create());
    // The table fills the room between the top 64 points and the strip: 64 + 45 = 109.
    table = ui::TableView::create({0, 64, W, H - 109});
    host->view()->addSubview(table);
    // The bar is 300 points high but starts 45 above the bottom edge, so at rest only the strip is
    // on the screen. The panels hang below and come into view when the bar is raised.
    bar = SVTextInputView::create({0, H - 45, W, 300}, chatType, host, account);
    bar->setDelegate(conversation);
    bar->setTableView(table);
    host->view()->addSubview(bar);
    bar->addObserver();
    rt::RunLoop::main().drain();
  }

  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // A button without an image gives an empty string, so a check fails with a readable value
  // instead of following a null pointer.
  std::string imageOf(const std::shared_ptr<ui::Button>& button) {
    auto image = button->imageForState(ui::ControlStateNormal);
    return image ? image->name() : "";
  }
  // The strip's present height, 45 for an empty text and more once the text wraps.
  double h() { return bar->textInputControl()->textInputView->frame().size.height; }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& s : conversation->sent) out.push_back(s.text);
    return out;
  }

  const double W = ui::Screen::mainScreen().bounds().size.width;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  std::shared_ptr<Conversation> conversation = std::make_shared<Conversation>();
  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<SVTextInputView> bar;
};

TEST_F(SVTextInputViewTest, LongTextsLeaveInPiecesOfAtMost500UnitsInOrder) {
  open();
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;
  };
  // 1001 letters leave as 500, 500 and 1. An empty text still leaves, as one empty message.
  for (const Case& c : {Case{500, {500}}, Case{501, {500, 1}}, Case{1001, {500, 500, 1}}, Case{0, {0}}}) {
    SCOPED_TRACE(c.length);
    conversation->sent.clear();
    std::string text;
    // The letters repeat every 26, and 500 is no multiple of 26: the first piece starts with a,
    // the second with g, the third with m. Pieces in the wrong order would therefore show in the
    // joined text.
    for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    bar->growingTextView()->setText(text);
    bar->controlMessageCount();
    ASSERT_EQ(conversation->sent.size(), c.pieces.size());
    std::string joined;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(conversation->sent[i].text.size(), c.pieces[i]);
      EXPECT_EQ(conversation->sent[i].type, 0);
      EXPECT_EQ(conversation->sent[i].path, "");
      joined += conversation->sent[i].text;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(bar->growingTextView()->text(), "");
  }
}

TEST_F(SVTextInputViewTest, TheCutNeverSplitsASurrogatePairButMaySplitAnEmoticonCode) {
  open();
  // 499 letters and an emoji: unit 500 is the emoji's second half.
  bar->growingTextView()->setText(std::string(499, 'x') + "😀" + "yz");
  bar->controlMessageCount();
  // A cut at 500 would leave half of the emoji on each side, so it moves back by one unit. The
  // first piece has 499 units and the second has 4, two for the emoji and two for the letters.
  EXPECT_EQ(texts(), (std::vector<std::string>{std::string(499, 'x'), "😀yz"}));
  // The limit counts UTF-16 units. The emoji takes four bytes in the string but only two units, so
  // the byte length would not do here.
  for (const auto& s : conversation->sent) EXPECT_TRUE(rt::toUtf16(s.text).size() <= 500);

  conversation->sent.clear();
  // The code is three units long, a slash and two characters, so the text has 502. The cut falls
  // right after the slash, and the code arrives in two messages.
  bar->growingTextView()->setText(std::string(499, 'x') + "/微笑");
  bar->controlMessageCount();
  EXPECT_EQ(texts(), (std::vector<std::string>{std::string(499, 'x') + "/", "微笑"}));
}

TEST_F(SVTextInputViewTest, TheReturnKeySendsWithoutALineBreakAndTheKeyboardStays) {
  open();
  tap(bar->growingTextView());
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  // Typing goes through the inner text view, as the keyboard would do it, and not through
  // setText().
  auto field = bar->growingTextView()->internalTextView();
  field->typeText("你好");
  field->tapReturn();
  rt::RunLoop::main().drain();
  EXPECT_EQ(texts(), (std::vector<std::string>{"你好"}));
  EXPECT_EQ(bar->growingTextView()->text(), "");
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
}

TEST_F(SVTextInputViewTest, TheKeyboardRaisesTheBarAndPuttingAwayLowersItAndTheTable) {
  open();
  // Set before the keyboard comes up, and different from the panels' 216, so the checks below can
  // tell the keyboard's real height from the panel height.
  ui::Keyboard::shared().setHeight(252);
  tap(bar->growingTextView());
  EXPECT_EQ(bar->keyboardHeight(), 252);
  EXPECT_EQ(bar->clickType(), 1);
  EXPECT_EQ(bar->frame(), (ui::Rect{0, H - 45 - 252, W, 300}));
  // Searched for in the whole list, so another height reported on the way up does not matter.
  EXPECT_NE(std::find(conversation->heights.begin(), conversation->heights.end(), std::make_pair(252, true)),
            conversation->heights.end());
  // An almost empty table stays under the bars.
  EXPECT_EQ(table->frame().origin.y, 64);

  // Cleared so that the comparison at the end covers only what putting the keyboard away causes.
  conversation->calls.clear();
  bar->growTextViewresignFirstResponder();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->frame(), (ui::Rect{0, H - 45, W, 300}));
  EXPECT_EQ(conversation->heights.back(), std::make_pair(0, false));
  EXPECT_EQ(table->frame(), (ui::Rect{0, 64, W, H - 64 - 45}));
  // With the keyboard gone the bar keeps 216, neither 0 nor the 252 just used. A height above zero
  // therefore does not mean that the bar is raised.
  EXPECT_EQ(bar->keyboardHeight(), 216);
  // The whole list is compared, so both the order and the absence of further calls count.
  // "showRecord" stands for a call with false.
  EXPECT_EQ(conversation->calls,
            (std::vector<std::string>{"showRecord", "removePubmenu"}));
}

// A keyboard that goes while no panel takes the band takes the bar down with
// it; one that gives way to a panel leaves the bar on the panel.
TEST_F(SVTextInputViewTest, TheBarLeavesTheBandWhenTheKeyboardHides) {
  open();
  tap(bar->growingTextView());
  // No height was set in this test, and the keyboard stands at 216.
  ASSERT_EQ(bar->frame().origin.y, H - 45 - 216);
  // Done on the inner text view and not through the bar's own method, so the bar has to come down
  // because the keyboard hides.
  bar->growingTextView()->internalTextView()->resignFirstResponder();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->frame(), (ui::Rect{0, H - 45, W, 300}));
  EXPECT_EQ(table->frame(), (ui::Rect{0, 64, W, H - 64 - 45}));

  tap(bar->growingTextView());
  tap(bar->textInputControl()->faceButton);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_FALSE(bar->faceView()->isHidden());
  // The panel fills the same band of 216 points that the keyboard left, so the bar does not move
  // between the two.
  EXPECT_EQ(bar->frame().origin.y, H - h() - 216);
}

TEST_F(SVTextInputViewTest, ATallTableMovesUpWithTheKeyboard) {
  open();
  table->setContentSize({W, 2000});
  tap(bar->growingTextView());
  // Content taller than the room: the table's y becomes 109 - K - h.
  EXPECT_EQ(table->frame().origin.y, 109 - 216 - 45);
}

// The flags are 1 for a mode that is on and -1 for one that is off. While the panel is open its
// button carries jianpan.png, and pressing it again brings the keyboard back.
TEST_F(SVTextInputViewTest, TheMoreButtonOpensThePanelAndASecondPressBringsTheKeyboard) {
  open();
  auto control = bar->textInputControl();
  tap(control->addMoreButton);
  EXPECT_EQ(bar->clickAddFlag(), 1);
  EXPECT_EQ(bar->clickFaceFlag(), -1);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(imageOf(control->addMoreButton), "jianpan.png");
  EXPECT_FALSE(bar->moreOptionBackgroundView()->isHidden());
  // Frames are relative to the bar. With the bar at H - h() - 216 the open panel starts at H - 216
  // and fills the band, while the other one starts at H, just below the screen.
  EXPECT_EQ(bar->moreOptionBackgroundView()->frame().origin.y, h());
  EXPECT_EQ(bar->faceView()->frame().origin.y, h() + 216);
  EXPECT_EQ(bar->frame().origin.y, H - h() - 216);
  // The conversation is told of the press before any other call is made.
  EXPECT_EQ(conversation->calls.front(), "clickInputView");

  tap(control->addMoreButton);
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->clickType(), 1);
  EXPECT_EQ(bar->clickAddFlag(), -1);
  EXPECT_EQ(imageOf(control->addMoreButton), "tianjia.png");
}

TEST_F(SVTextInputViewTest, TheEmoticonButtonSwapsThePanelsWithoutTheKeyboard) {
  open();
  auto control = bar->textInputControl();
  tap(control->addMoreButton);
  // Pressed while the first panel is open, so this is a direct change from one panel to the other.
  tap(control->faceButton);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->clickFaceFlag(), 1);
  EXPECT_EQ(bar->clickAddFlag(), -1);
  EXPECT_EQ(imageOf(control->faceButton), "jianpan.png");
  EXPECT_EQ(imageOf(control->addMoreButton), "tianjia.png");
  EXPECT_FALSE(bar->faceView()->isHidden());
  // The two panels have changed places: the emoticons stand in the band and the other panel waits
  // 216 points lower.
  EXPECT_EQ(bar->faceView()->frame().origin.y, h());
  EXPECT_EQ(bar->moreOptionBackgroundView()->frame().origin.y, h() + 216);
  EXPECT_EQ(bar->frame().origin.y, H - h() - 216);
}

TEST_F(SVTextInputViewTest, TheVoiceButtonTogglesHoldToTalkAndAPanelLeavesIt) {
  open();
  auto control = bar->textInputControl();
  tap(bar->growingTextView());
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  // Changing to voice puts the keyboard away and opens no panel, so the bar goes back to the
  // bottom.
  tap(control->luyin);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->clickLuyinFlag(), 1);
  EXPECT_FALSE(bar->audioRecordView()->isHidden());
  EXPECT_TRUE(bar->growingTextView()->isHidden());
  EXPECT_FALSE(control->yuyinshuru->isHidden());
  EXPECT_FALSE(control->Prompt->isHidden());
  EXPECT_EQ(imageOf(control->luyin), "jianpan.png");
  EXPECT_EQ(bar->frame().origin.y, H - 45);

  // The second press restores the text view and brings the keyboard at once, without a tap in the
  // text.
  tap(control->luyin);
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->clickLuyinFlag(), -1);
  EXPECT_FALSE(bar->growingTextView()->isHidden());
  EXPECT_TRUE(bar->audioRecordView()->isHidden());

  // Voice mode, then a panel: the text view shows again; the next press returns to voice.
  tap(control->luyin);
  tap(control->faceButton);
  EXPECT_EQ(bar->clickLuyinFlag(), -1);
  EXPECT_FALSE(bar->growingTextView()->isHidden());
  EXPECT_TRUE(bar->audioRecordView()->isHidden());
  // With voice mode left, the button has its own image again, so the next press means voice and
  // not the keyboard.
  EXPECT_EQ(imageOf(control->luyin), "yuyin.png");
  tap(control->luyin);
  EXPECT_EQ(bar->clickLuyinFlag(), 1);
  EXPECT_FALSE(bar->audioRecordView()->isHidden());
}

TEST_F(SVTextInputViewTest, EmoticonsAppendAtTheEndDeleteWholeAndTheirSendButtonSends) {
  open();
  auto field = bar->growingTextView()->internalTextView();
  bar->growingTextView()->setText("ab");
  // The caret is put at the start to show that an emoticon ignores it and goes to the end of the
  // text.
  field->setSelectedRange({0, 0});
  bar->faceView()->intputFaceCode("/微笑");
  EXPECT_EQ(bar->growingTextView()->text(), "ab/微笑");
  // One press removes all three characters of the code, not just the last one.
  bar->faceView()->clickTheDeleteButton();
  EXPECT_EQ(bar->growingTextView()->text(), "ab");
  bar->faceView()->intputFaceCode("/微笑");
  // The panel's send button takes the text on the same way to the conversation, as one message
  // with the code still in it.
  bar->faceView()->clickTheSendButton();
  EXPECT_EQ(texts(), (std::vector<std::string>{"ab/微笑"}));
}

TEST_F(SVTextInputViewTest, AGrowingTextRaisesTheStripTopAndShrinksBack) {
  open();
  tap(bar->growingTextView());
  // Kept from before the typing, as the growth is measured against it and the bar has to return to
  // it.
  const double y = bar->frame().origin.y;
  const double line = ui::TextMetrics::lineHeight(ui::Font::systemFont(15));
  bar->growingTextView()->internalTextView()->typeText(std::string(60, 'w'));
  EXPECT_GT(h(), 45);
  const double grown = h() - 45;
  // The growth is a whole number of lines: divided by the line height, rounded and multiplied
  // back, it gives the same value within the tolerance.
  EXPECT_NEAR(grown, line * std::round(grown / line), 1e-9);
  // The bar rises by exactly what the strip gains, so the strip's lower edge stays on the
  // keyboard.
  EXPECT_EQ(bar->frame().origin.y, y - grown);
  // The bar's total height grows with the strip, which leaves the 300 points it started with plus
  // the added lines.
  EXPECT_EQ(bar->selfHeight(), 300 + grown);
  // At most three lines.
  bar->growingTextView()->internalTextView()->typeText(std::string(400, 'w'));
  // The resting height already holds one line, so three lines add at most two line heights to 45.
  EXPECT_LE(h(), 45 + 2 * line + 1e-9);
  // Sending empties the text, and the strip and the bar go back to where they were.
  bar->controlMessageCount();
  EXPECT_EQ(h(), 45);
  EXPECT_EQ(bar->frame().origin.y, y);
}

TEST_F(SVTextInputViewTest, MorePanelItemsOpenTheirScreensOrAskTheConversation) {
  open();
  auto panel = bar->moreOptionBackgroundView();
  tap(bar->textInputControl()->addMoreButton);

  conversation->calls.clear();
  // The handler is called directly with the panel's own button, so these steps do not depend on
  // where the button lies on the screen.
  panel->clickMoreOptionButton(*panel->buttonWithTag(40004));
  panel->clickMoreOptionButton(*panel->buttonWithTag(40005));
  // Place and name card are left to the conversation, which gets the button with its tag. Each is
  // followed by a reset, in that order.
  EXPECT_EQ(conversation->calls,
            (std::vector<std::string>{"location40004", "reset", "card40005", "reset"}));

  struct Case {
    long tag;
    int type;
    bool camera;
  };
  // Both items open the same drawing screen and differ only in its inputs: type 0 with the camera,
  // type 1 without it.
  for (const Case& c : {Case{40000, 0, true}, Case{40003, 1, false}}) {
    panel->clickMoreOptionButton(*panel->buttonWithTag(c.tag));
    rt::RunLoop::main().drain();
    auto drawing = std::dynamic_pointer_cast<GraffitiScreenInputs>(navigation->topViewController());
    ASSERT_TRUE(drawing) << c.tag;
    EXPECT_EQ(drawing->type, c.type);
    EXPECT_EQ(drawing->showCamera, c.camera);
    // The bar is the screen's delegate, which is how a finished drawing comes back to it.
    EXPECT_EQ(drawing->delegate.lock(), bar);
    // The drawing screen opened with the camera shows it at once: closed first.
    if (navigation->presentedViewController()) navigation->dismissViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }

  panel->clickMoreOptionButton(*panel->buttonWithTag(40002));
  rt::RunLoop::main().drain();
  // The camera is presented over the host and not pushed on the stack, so it is looked for in
  // another place than the drawing screen.
  auto camera = std::dynamic_pointer_cast<CameraScreenInputs>(host->presentedViewController());
  ASSERT_TRUE(camera);
  EXPECT_EQ(host->presentedViewController()->title(), "泰思科");
  EXPECT_EQ(camera->delegate.lock(), bar);
  // Taken down before the next item, so that the favorites are opened from the host alone.
  host->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  panel->clickMoreOptionButton(*panel->buttonWithTag(40006));
  rt::RunLoop::main().drain();
  auto favorites = std::dynamic_pointer_cast<FavoritesScreenInputs>(navigation->topViewController());
  ASSERT_TRUE(favorites);
  EXPECT_EQ(favorites->type, 0);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // 相册 without the album's permission: the alert, nothing else.
  camera::PhotoLibrary::shared().setAvailable(false);
  panel->clickMoreOptionButton(*panel->buttonWithTag(40001));
  rt::RunLoop::main().drain();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->title(), "连接到图片库错误");
  // The alert takes the picker's place, yet the conversation is reset as it is after the other
  // items.
  EXPECT_EQ(camera::PhotoLibrary::shared().pickerShownCount(), 0);
  EXPECT_EQ(conversation->calls.back(), "reset");
}

// Views of a class, in tree order, and the buttons under a view.
std::vector<std::shared_ptr<ui::View>> viewsOfClass(const std::shared_ptr<ui::View>& root, const std::string& name) {
  // Walks depth first, each view before its own subviews, and leaves out the root itself. The
  // class name has to match in full.
  std::vector<std::shared_ptr<ui::View>> out;
  for (const auto& sub : root->subviews()) {
    if (sub->className() == name) out.push_back(sub);
    auto deeper = viewsOfClass(sub, name);
    out.insert(out.end(), deeper.begin(), deeper.end());
  }
  return out;
}
// Finds the first button in tree order whose title begins with the prefix, so a title with
// something added behind it still matches. A button without a title counts as having an empty one,
// and null means that none was found.
std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& prefix) {
  for (const auto& sub : root->subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(sub);
    if (button && button->titleForState(ui::ControlStateNormal).value_or("").rfind(prefix, 0) == 0) return button;
    if (auto deeper = buttonTitled(sub, prefix)) return deeper;
  }
  return nullptr;
}

// 相册 opens the albums, then the chosen album's grid; the one picture ticked
// there goes, scaled to the screen, into the picture screen.
TEST_F(SVTextInputViewTest, TheAlbumItemOpensTheAlbumsAndTheGridAndTakesOnePicture) {
  open();
  auto panel = bar->moreOptionBackgroundView();
  auto& album = camera::PhotoLibrary::shared();
  int saved = 0;
  // The widths differ so that the result shows which picture was taken. The 80-point one would be
  // enlarged by 2 * 320 / 80 = 8 to 640 by 800, the 160-point one by 4 to 640 by 400.
  for (double width : {80.0, 160.0})
    album.writeImageToSavedPhotosAlbum(ui::Image::imageWithColor(ui::Color::blue(), {width, 100}),
                                       [&](const rt::Status& status) { saved += status.ok(); });
  // Saving reports back later, so the loop runs until both pictures are in, for five seconds at
  // most. Without the wait the grid could open with too few items.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return saved == 2; }, std::chrono::seconds(5)));

  // Closed without a pick: nothing opens.
  panel->clickMoreOptionButton(*panel->buttonWithTag(40001));
  rt::RunLoop::main().drain();
  auto picker = std::dynamic_pointer_cast<AssetPickerInputs>(navigation->presentedViewController());
  ASSERT_TRUE(picker) << "the album picker is presented";
  EXPECT_EQ(picker->maximumNumberOfSelection, 1);
  EXPECT_EQ(picker->assetsFilter, camera::AssetsFilter::AllPhotos);
  navigation->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), host);

  panel->clickMoreOptionButton(*panel->buttonWithTag(40001));
  rt::RunLoop::main().drain();
  // The presented picker is itself a navigation controller. The albums and the grid are screens on
  // its own stack, and the outer stack stays as it was.
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
  ASSERT_TRUE(stack);
  auto albums = viewsOfClass(stack->topViewController()->view(), "TableView");
  ASSERT_EQ(albums.size(), 1u) << "the albums first";
  ASSERT_TRUE(std::static_pointer_cast<ui::TableView>(albums[0])->tapRow({0, 0}));
  rt::RunLoop::main().drain();
  auto items = viewsOfClass(stack->topViewController()->view(), "SVFZTapAssetView");
  ASSERT_GE(items.size(), 2u) << "then the album's grid";
  tap(items[1]);  // the 160-point picture (oldest first)
  auto done = buttonTitled(stack->topViewController()->view(), "完成");
  ASSERT_TRUE(done);
  tap(done);
  // The picture reaches the picture screen only after work outside this call, so the test waits
  // for the screen instead of draining once.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController()) != nullptr; },
      std::chrono::seconds(5)));
  EXPECT_FALSE(navigation->presentedViewController()) << "the picker went";
  auto picture = std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController());
  ASSERT_EQ(picture->photos().size(), 1u);
  auto written = ui::Image::imageWithContentsOfFile(picture->photos()[0]->localImg);
  ASSERT_TRUE(written.ok());
  // 160 by 100 points: 2 * 320 / 160 = 4 decides, 640 by 400 pixels.
  EXPECT_EQ((*written)->pixelWidth(), 640);
  EXPECT_EQ((*written)->pixelHeight(), 400) << "the ticked picture, scaled to the screen";
  EXPECT_EQ(album.pickerShownCount(), 0) << "no picture is taken without the user's tick";
}

TEST_F(SVTextInputViewTest, WithoutAHostingScreenItemsOpenNothingButTheConversationIsStillReset) {
  // Made without a host screen, and with neither a table nor keyboard tracking, since open() is
  // not used here.
  auto lone = SVTextInputView::create({0, H - 45, W, 300}, 1, nullptr, nullptr);
  lone->setDelegate(conversation);
  auto panel = lone->moreOptionBackgroundView();
  panel->clickMoreOptionButton(*panel->buttonWithTag(40000));
  panel->clickMoreOptionButton(*panel->buttonWithTag(40004));
  rt::RunLoop::main().drain();
  // Item 40004, which asks the conversation for a place when there is a host, gives only the reset
  // here.
  EXPECT_EQ(conversation->calls, (std::vector<std::string>{"reset", "reset"}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(SVTextInputViewTest, DrawingResultsReachTheConversationWithWholeSeconds) {
  open();
  // The strip's own button opens the drawing screen with the same inputs as the panel's item
  // 40000.
  tap(bar->textInputControl()->TskButton);
  auto drawing = std::dynamic_pointer_cast<GraffitiScreenInputs>(navigation->topViewController());
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->type, 0);
  EXPECT_TRUE(drawing->showCamera);
  // The duration comes in milliseconds and is cut to whole seconds: 5999 gives 5. This overload is
  // for a recording and sends type 3.
  bar->toSendGraffiti(*navigation->topViewController(), 5999, "/m/pkg");
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), host);
  // The first result closed the drawing screen, so it is opened again for the second.
  tap(bar->textInputControl()->TskButton);
  // The overload without a duration is for a picture, which goes out as type 1 with duration 0.
  bar->toSendGraffiti(*navigation->topViewController(), "/m/pic.jpg");
  rt::RunLoop::main().drain();
  ASSERT_EQ(conversation->sent.size(), 2u);
  EXPECT_EQ(conversation->sent[0].path, "/m/pkg");
  EXPECT_EQ(conversation->sent[0].duration, 5);
  EXPECT_EQ(conversation->sent[0].type, 3);
  EXPECT_EQ(conversation->sent[1].path, "/m/pic.jpg");
  EXPECT_EQ(conversation->sent[1].duration, 0);
  EXPECT_EQ(conversation->sent[1].type, 1);
}

TEST_F(SVTextInputViewTest, ACameraPictureIsWrittenAndOpensThePictureScreen) {
  open();
  tap(bar->textInputControl()->addMoreButton);
  bar->moreOptionBackgroundView()->clickMoreOptionButton(
      *bar->moreOptionBackgroundView()->buttonWithTag(40002));
  rt::RunLoop::main().drain();
  auto camera = std::dynamic_pointer_cast<CameraScreenInputs>(host->presentedViewController());
  ASSERT_TRUE(camera);
  // The picture is handed to the bar as the camera would do it. The bar takes the camera down,
  // writes the file into the mediaCache folder and opens the picture screen with its path.
  bar->captureFinish(*host->presentedViewController(), ui::Image::imageWithColor(ui::Color::red(), {40, 30}), 0);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(host->presentedViewController());
  auto picture = std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->photos().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(picture->photos()[0]->localImg));
  EXPECT_EQ(std::filesystem::path(picture->photos()[0]->localImg).parent_path().filename(), "mediaCache");

  // A picture that cannot be written opens nothing; the camera still goes.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  host->presentViewController(ui::makeScreen(CameraScreenInputs::kScreen), false);
  rt::RunLoop::main().drain();
  // A null picture stands for one that cannot be written. The camera has to go all the same, or
  // the user would be left in it.
  bar->didFinishedPickUpWithCameraViewController(*host->presentedViewController(), nullptr);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(host->presentedViewController());
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(SVTextInputViewTest, AnAlbumPictureIsScaledToTheScreenBehindACover) {
  open();
  bar->imagePickerControllerDidFinishPickingImage(ui::Image::imageWithColor(ui::Color::blue(), {160, 100}));
  // The cover shows at once, the picture screen after the trip through the background queue.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController()) != nullptr; },
      std::chrono::seconds(5)));
  auto picture = std::dynamic_pointer_cast<SVPhotoOperateViewController>(navigation->topViewController());
  auto written = ui::Image::imageWithContentsOfFile(picture->photos().at(0)->localImg);
  ASSERT_TRUE(written.ok());
  // 2 * 320 / 160 = 4 and 2 * 568 / 100: the width decides; 640 by 400 pixels.
  EXPECT_EQ((*written)->pixelWidth(), 640);
  EXPECT_EQ((*written)->pixelHeight(), 400);
  // The cover is an image view laid directly on the host's view, so none may be left there once
  // the picture screen has come.
  for (const auto& view : host->view()->subviews())
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImageView>(view)) << "the cover is gone";
}

TEST_F(SVTextInputViewTest, APublicAccountBarShowsItsMenuFirstAndSwitchesBothWays) {
  auto account = SVModelPublic::createWithDictionary({{"publicId", "9001"}});
  account->menus = rt::Json::array({{{"name", "新闻"}, {"type", "click"}, {"key", "N"}}});
  // Chat type 2 together with an account gives the bar a second strip, the menu, which shares the
  // top 45 points with the text strip.
  open(2, account);
  auto menu = bar->publicNumberTextView();
  auto strip = bar->textInputControl();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->frame().origin.y, 0);
  // The text strip waits 45 points down in the bar, which is just below the screen while the bar
  // is at rest.
  EXPECT_EQ(strip->frame(), (ui::Rect{0, 45, 320, 45}));
  EXPECT_EQ(imageOf(strip->TskButton), "zidingyi_fanhui.png");
  EXPECT_EQ(imageOf(menu->ChangeButton), "zidingyi.png");

  // The first menu entry is found by its tag, and the conversation gets the button back with that
  // same tag, 50000.
  tap(menu->pulicNumberView->viewWithTag(SVPulicNumberTextView::kFirstEntryTag));
  EXPECT_EQ(conversation->calls.back(), "sub50000");

  tap(menu->ChangeButton);
  rt::RunLoop::main().drain();
  EXPECT_EQ(conversation->calls.back(), "changeType");
  // The strips have changed places. The menu is moved down and also made fully transparent, so it
  // does not show when the bar is raised.
  EXPECT_EQ(menu->frame().origin.y, 45);
  EXPECT_EQ(menu->alpha(), 0);
  EXPECT_EQ(strip->frame().origin.y, 0);

  tap(strip->addMoreButton);  // K becomes 216
  tap(strip->TskButton);
  rt::RunLoop::main().drain();
  rt::RunLoop::main().drain();
  EXPECT_EQ(strip->frame().origin.y, 45);
  EXPECT_EQ(menu->frame().origin.y, 0);
  EXPECT_EQ(menu->alpha(), 1);
  // Going back to the menu also closes the open panel: the height drops from 216 to 0, and the bar
  // returns to the bottom.
  EXPECT_EQ(bar->keyboardHeight(), 0);
  EXPECT_EQ(bar->frame().origin.y, H - h());
}

TEST_F(SVTextInputViewTest, RemoveObserverStopsKeyboardTrackingAndTeardownClearsTheDelegates) {
  open();
  // Tracking is taken off before the keyboard gets its new height, so the bar has no way to learn
  // of the 252.
  bar->removeObserver();
  ui::Keyboard::shared().setHeight(252);
  tap(bar->growingTextView());
  // Typing began (a mode change with the panel height), but the keyboard's own height was not read.
  EXPECT_EQ(bar->keyboardHeight(), 0);
  bar->growTextViewresignFirstResponder();
  rt::RunLoop::main().drain();
  // Tracking can be taken up again after it was removed, and the next keyboard is measured as
  // before.
  bar->addObserver();
  tap(bar->growingTextView());
  EXPECT_EQ(bar->keyboardHeight(), 252);
  bar->growTextViewresignFirstResponder();
  rt::RunLoop::main().drain();

  bar->teardown();
  // Cleared after the teardown, so the list shows only what the two taps below cause.
  conversation->calls.clear();
  tap(bar->growingTextView());
  tap(bar->textInputControl()->addMoreButton);
  EXPECT_TRUE(conversation->calls.empty());
  // The three views inside the bar have lost their delegates too, so none of them can call a bar
  // that has been taken down.
  EXPECT_FALSE(bar->moreOptionBackgroundView()->delegate());
  EXPECT_FALSE(bar->faceView()->delegate());
  EXPECT_FALSE(bar->audioRecordView()->delegate.lock());
}

}  // namespace
