/*
 * Checks the toolbar beneath the drawing board in its two layouts, mode 0 for recording and mode 1
 * for doodling. Taps go through a touch simulator and come out as words in a log, while captions
 * and selection are turned into short strings, so one comparison covers the whole bar. Other tests
 * measure where icons and captions stand, follow the recording notification and look at the pen's
 * colour images. Buttons are addressed by their position in the layout, so the same tool can have
 * a different index in each mode.
 */
#include "drawing/screens/GraffitiBottomView.h"

#include <gtest/gtest.h>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Every callback appends one word, so comparing the log checks which presses arrived, in what
// order and how often.
struct PressLog : GraffitiBottomDelegate {
  void doRecordInGraffitiBottom(ui::Button&) override { log += "record "; }
  void doPenInGraffitiBottom() override { log += "pen "; }
  void doEraserInGraffitiBottom() override { log += "eraser "; }
  void doClearInGraffitiBottom() override { log += "clear "; }
  void doPreviewInGraffitiBottom() override { log += "preview "; }
  void doPhotoInGraffitiBottom() override { log += "photo "; }
  void doCameraInGraffitiBottom() override { log += "camera "; }
  void doSendInGraffitiBottom() override { log += "send "; }
  std::string log;
};

// The layout is chosen here and not by the constructor, so a bar has its five tools only after
// layoutTheSubViews().
std::shared_ptr<GraffitiBottomView> toolbar(int mode, const std::shared_ptr<PressLog>& log) {
  auto bar = ui::View::make<GraffitiBottomView>({0, 0, 320, GraffitiBottomView::kHeight});
  bar->setDelegate(log);
  bar->layoutTheSubViews(mode);
  return bar;
}

// Each caption is followed by a space, including the last, and the expected strings therefore end
// with one too.
std::string captions(const GraffitiBottomView& bar) {
  std::string out;
  for (const auto& label : bar.labels()) out += label->text() + " ";
  return out;
}

// One digit for each button from left to right: "00010" means that only the fourth one is
// selected.
std::string selection(const GraffitiBottomView& bar) {
  std::string out;
  for (const auto& button : bar.buttonArray()) out += button->isSelected() ? '1' : '0';
  return out;
}

TEST(GraffitiBottomViewTest, EachModeHasItsToolsAndReportsEveryPress) {
  struct Case {
    int mode;
    const char* captions;
    const char* presses;
  };
  // The recording layout has five captions, but its expected presses leave out the preview. Send
  // is a separate button outside the five, tapped after them, and is reported in both modes.
  for (const Case& c : {Case{0, "录制 画笔 橡皮 清空 预览 ", "record pen eraser clear send "},
                        Case{1, "画笔 橡皮 清空 相片 拍照 ", "pen eraser clear photo camera send "}}) {
    SCOPED_TRACE(c.mode);
    auto log = std::make_shared<PressLog>();
    auto bar = toolbar(c.mode, log);
    EXPECT_EQ(captions(*bar), c.captions);
    ui::TouchSimulator touch(bar);
    // The preview button starts disabled in the recording layout: its press goes nowhere.
    for (std::size_t i = 0; i < 5; ++i) touch.tapView(bar->buttonArray()[i]);
    touch.tapView(bar->sendBtn());
    EXPECT_EQ(log->log, c.presses);
    // The doodle layout never shows a tool as selected.
    EXPECT_EQ(selection(*bar), c.mode == 0 ? "00010" : "00000");
  }
}

// Each tool's icon stands in the bar above its caption: neither a tool's
// picture nor the pen's colour dot covers a caption's text.
TEST(GraffitiBottomViewTest, IconsStandInTheBarAboveTheCaptions) {
  for (int mode : {0, 1}) {
    // A colour of -1 leaves the pen's own icon in place, while 1 puts a colour image on it, so
    // both kinds of pen icon are measured.
    for (int colour : {-1, 1}) {
      auto bar = toolbar(mode, std::make_shared<PressLog>());
      if (colour >= 0) bar->setPenColor(colour);
      for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " colour " << colour << " button " << i);
        const auto& button = bar->buttonArray()[i];
        // The image view has its final frame only after layout, so this must come before the icon
        // is measured.
        button->layoutIfNeeded();
        ASSERT_TRUE(button->currentImage());
        // The icon is measured inside its button and the captions inside the bar, so the icon is
        // converted to the bar's coordinates before comparing.
        const ui::Rect icon = button->imageView()->convertRectToView(button->imageView()->bounds(), bar);
        const auto& caption = bar->labels()[i];
        const ui::Size text = ui::TextMetrics::sizeOfText(caption->text(), caption->font());
        // A label's frame can be larger than its text, so the box is built from the text's own
        // size: it starts at the label's left edge and is centred in height. Text 12 high around y
        // 40 covers 34 to 46.
        const ui::Rect words{{caption->frame().minX(), caption->frame().midY() - text.height / 2}, text};
        EXPECT_GE(icon.minY(), 0) << "the icon is cut at the bar's top";
        EXPECT_LE(icon.maxY(), words.minY()) << caption->text() << " under its icon";
        EXPECT_GE(words.minX(), button->frame().minX());
        EXPECT_LE(words.maxX(), button->frame().maxX()) << caption->text() << " leaves its button";
      }
    }
  }
}

TEST(GraffitiBottomViewTest, TheRecordButtonKeepsItsLookWhileTheOtherToolsAreOneOfAGroup) {
  auto log = std::make_shared<PressLog>();
  auto bar = toolbar(0, log);
  ui::TouchSimulator touch(bar);
  const auto& record = bar->buttonArray()[0];
  touch.tapView(record);
  EXPECT_EQ(log->log, "record ");
  EXPECT_EQ(selection(*bar), "00000");  // the screen decides the record button's look
  // layoutButtons() flips the record button, so it is set to a known state first. From not
  // selected, the call selects it and changes the caption; a second call undoes the selection and
  // gives a third caption.
  record->setSelected(false);
  bar->layoutButtons(record);
  EXPECT_TRUE(record->isSelected());
  EXPECT_EQ(bar->labels()[0]->text(), "完成");
  touch.tapView(bar->buttonArray()[2]);
  // The record button stays selected while the tools replace one another: choosing the eraser and
  // then the pen goes from "10100" to "11000".
  EXPECT_EQ(selection(*bar), "10100");
  touch.tapView(bar->buttonArray()[1]);
  EXPECT_EQ(selection(*bar), "11000");
  bar->layoutButtons(record);  // the finish deselects the tool too
  EXPECT_EQ(bar->labels()[0]->text(), "重录");
  EXPECT_EQ(selection(*bar), "00000");
  touch.tapView(bar->buttonArray()[3]);
  EXPECT_EQ(selection(*bar), "00010");
  // With no button given, the selected tool is released and no other takes its place.
  bar->layoutButtons(nullptr);
  EXPECT_EQ(selection(*bar), "00000");
}

TEST(GraffitiBottomViewTest, ThePreviewButtonFollowsTheRecordingNotification) {
  auto bar = toolbar(0, std::make_shared<PressLog>());
  const auto& preview = bar->buttonArray()[4];
  EXPECT_FALSE(preview->isEnabled());
  auto& centre = rt::NotificationCenter::defaultCenter();
  // The status number decides: 1 enables the preview and 0 disables it. Anything that is not a
  // number leaves the button as it was.
  centre.postNotificationName(GraffitiBottomView::kRecordOrNotNotification, nullptr, rt::Json{{"status", 1}});
  EXPECT_TRUE(preview->isEnabled());
  centre.postNotificationName(GraffitiBottomView::kRecordOrNotNotification, nullptr, rt::Json{{"status", "x"}});
  EXPECT_TRUE(preview->isEnabled());  // no number, no change
  centre.postNotificationName(GraffitiBottomView::kRecordOrNotNotification, nullptr, rt::Json{{"status", 0}});
  EXPECT_FALSE(preview->isEnabled());
  bar.reset();  // a toolbar gone no longer listens
  // No check follows, because the toolbar is gone; the post only has to return without reaching
  // it.
  centre.postNotificationName(GraffitiBottomView::kRecordOrNotNotification, nullptr, rt::Json{{"status", 1}});
}

TEST(GraffitiBottomViewTest, ThePenColourShowsOnThePenButtonOfTheLayout) {
  struct Case {
    int mode;
    int colour;
    // The pen is at index 1 in the recording layout, where the record button comes first, and at
    // index 0 in the doodle layout.
    std::size_t pen;
    const char* normal;  // empty: no image
    const char* selected;
  };
  // Colours 0, 5 and 7 have images, while 8 and -1 lie outside the range and must leave the pen
  // without one.
  for (const Case& c : {Case{0, 5, 1, "orange.png", "orange-selected.png"},
                        Case{1, 5, 0, "orange.png", "orange-selected.png"},
                        Case{0, 0, 1, "back.png", "back-selected.png"},
                        Case{1, 7, 0, "yellow.png", "yellow-selected.png"}, Case{0, 8, 1, "", ""},
                        Case{1, -1, 0, "", ""}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.colour);
    auto bar = toolbar(c.mode, std::make_shared<PressLog>());
    bar->setPenColor(c.colour);
    const auto& pen = bar->buttonArray()[c.pen];
    // penButton() must give the same button as the index, whichever layout is in use.
    EXPECT_EQ(pen, bar->penButton());
    if (*c.normal) {
      EXPECT_EQ(pen->imageForState(ui::ControlStateNormal), ui::Image::named(c.normal));
      EXPECT_EQ(pen->imageForState(ui::ControlStateSelected), ui::Image::named(c.selected));
    } else {
      EXPECT_EQ(pen->imageForState(ui::ControlStateNormal), nullptr);
    }
  }
}

}  // namespace
