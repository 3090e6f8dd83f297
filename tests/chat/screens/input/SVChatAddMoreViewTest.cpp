/*
 * Checks two parts of the chat input: the panel of seven items, for its layout, titles and
 * reported taps, and the strip of buttons, for its heights and the call each button makes. One
 * listener serves as the delegate of both and records in order, so comparing its lists proves
 * which reports came and in what sequence. The panel is given its listener through a setter, the
 * strip through a public field.
 */
#include "chat/screens/input/SVChatAddMoreView.h"

#include <gtest/gtest.h>

#include "chat/screens/input/SVTextInputControlView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Label.h"

namespace {

class PanelListener : public SVChatAddMoreViewDelegate, public SVTextInputControlViewDelegate {
 public:
  void clickMoreButton(ui::Button& button) override { tags.push_back(button.tag()); }
  void addMoreButtonClicked() override { calls.push_back("more"); }
  void faceButtonClicked() override { calls.push_back("face"); }
  void tskButtonClicked(int chatType) override { calls.push_back("tsk" + std::to_string(chatType)); }
  void luyingButtongClicked() override { calls.push_back("voice"); }
  // Filled by the panel; the strip's calls go into the other list.
  std::vector<long> tags;
  std::vector<std::string> calls;
};

// The title label standing under a button (same x, 70 points lower).
std::shared_ptr<ui::Label> titleUnder(const std::shared_ptr<ui::View>& button) {
  // The title is found by its position alone, with exact comparison. A button is 73.75 points high
  // and the title starts 70 below its top, so the two overlap by 3.75 points.
  for (const auto& view : button->superview()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view);
        label && label->frame().origin.x == button->frame().origin.x &&
        label->frame().origin.y == button->frame().origin.y + 70)
      return label;
  return nullptr;
}

TEST(SVChatAddMoreViewTest, SevenItemsInRowsOfFourWithTheirTagsTitlesAndImages) {
  auto panel = ui::View::make<SVChatAddMoreView>({0, 45, 320, 216});
  // Four columns share the width left by five gaps of 5 points: (320 - 25) / 4 = 73.75. Each
  // column starts 78.75 after the one before, which gives the four x values below.
  const double s = (320 - 25) / 4.0;
  ASSERT_DOUBLE_EQ(s, 73.75);
  const double xs[] = {5, 83.75, 162.5, 241.25};
  const char* titles[] = {"泰思科", "相册", "拍照", "涂鸦", "位置", "名片", "收藏"};
  const char* images[] = {"tsk_more.png", "xiangce.png", "paizhao.png", "tuya_new.png",
                          "weizhi.png",   "mingpian.png", "wodeshoucang.png"};
  for (int v = 0; v < 7; ++v) {
    SCOPED_TRACE(v);
    auto button = panel->buttonWithTag(40000 + v);
    ASSERT_TRUE(button);
    // Item 5, for example, stands in column 5 % 4 = 1 at x = 83.75. Its row starts at 93.75, which
    // is 10 + 73.75 + 10.
    EXPECT_EQ(button->frame(), (ui::Rect{xs[v % 4], v < 4 ? 10 : 93.75, s, s}));
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->name(), images[v]);
    auto title = titleUnder(button);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), titles[v]);
    EXPECT_EQ(title->frame().size, (ui::Size{s, 20}));
    EXPECT_EQ(title->font().pointSize(), 12);
  }
  EXPECT_FALSE(panel->buttonWithTag(40007));
  EXPECT_EQ(panel->scrollView()->contentSize(), (ui::Size{320, 216}));
}

TEST(SVChatAddMoreViewTest, ATapReportsTheButtonItselfAndAPanelWithoutDelegateIgnoresIt) {
  auto panel = ui::View::make<SVChatAddMoreView>({0, 0, 320, 216});
  auto listener = std::make_shared<PanelListener>();
  ui::TouchSimulator touch(panel);
  touch.tapView(panel->buttonWithTag(40005));
  // The listener is not connected yet. The tap is dropped rather than kept for later, since the
  // final list holds 40005 only once.
  EXPECT_TRUE(listener->tags.empty());
  panel->setDelegate(listener);
  touch.tapView(panel->buttonWithTag(40005));
  touch.tapView(panel->buttonWithTag(40000));
  // The second row ends at 93.75 + 73.75 = 167.5, so y = 200 is below all the buttons.
  touch.tap({300, 200});  // the background
  EXPECT_EQ(listener->tags, (std::vector<long>{40005, 40000}));
}

TEST(SVTextInputControlViewTest, EachButtonReportsItsOwnCallAndTheDrawingButtonTheChatType) {
  // The frame given is empty, yet the strip is 45 points high: it sets its own height.
  auto strip = SVTextInputControlView::create({}, 2);
  EXPECT_EQ(strip->frame().size.height, 45);
  EXPECT_EQ(strip->textInputView->frame().size.height, 45);
  auto listener = std::make_shared<PanelListener>();
  strip->delegate = listener;
  strip->iChatType = 2;
  ui::TouchSimulator touch(strip);
  for (const auto& button : {strip->TskButton, strip->luyin, strip->faceButton, strip->addMoreButton})
    touch.tapView(button);
  // The number after "tsk" is the chat type handed over by the strip, here 2.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"tsk2", "voice", "face", "more"}));
  // The text background spans the room between the buttons.
  const ui::Rect text = strip->textViewBackGroundView->frame();
  EXPECT_GE(text.origin.x, strip->luyin->frame().origin.x + strip->luyin->frame().size.width);
  EXPECT_LE(text.origin.x + text.size.width, strip->faceButton->frame().origin.x);
  EXPECT_TRUE(strip->yuyinshuru->isHidden());
  EXPECT_TRUE(strip->Prompt->isHidden());
}

}  // namespace
