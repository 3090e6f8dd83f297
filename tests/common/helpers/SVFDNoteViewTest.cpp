/*
 * Follows a short text note from creation to removal. One static call sizes the note to its text,
 * centres it in the given host or, with a null host, in the key window, and starts its one-second
 * life. Its end shows only after the shared clock is advanced and the main run loop is drained, so
 * the checks go in that order.
 */
#include "common/helpers/SVFDNoteView.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

namespace {

TEST(SVFDNoteViewTest, NoteIsAsWideAsItsTextWithinBoundsAndFadesAfterASecond) {
  // The clock must be manual before the first note is made, as the checks at 0.9 and 1.1 seconds
  // count from there.
  rt::Clock::shared().setManual(true);
  auto window = ui::Window::create();
  window->makeKeyAndVisible();

  auto shortNote = SVFDNoteView::showMsgInView(nullptr, "好");
  ASSERT_NE(shortNote, nullptr);
  EXPECT_EQ(shortNote->superview(), window);
  EXPECT_EQ(shortNote->frame().size, (ui::Size{70, 30}));
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  EXPECT_EQ(shortNote->center(), (ui::Point{screen.width / 2, screen.height * 3 / 4}));
  auto label = std::static_pointer_cast<ui::Label>(shortNote->viewWithTag(SVFDNoteView::kMessageTag));
  EXPECT_EQ(label->text(), "好");
  EXPECT_EQ(label->center(), (ui::Point{35, 15}));
  EXPECT_EQ(shortNote->layer().cornerRadius(), 3);

  auto host = ui::View::create({{0, 0}, {300, 200}});
  auto longNote = SVFDNoteView::showMsgInView(host, "这是一条很长很长很长很长很长的提示消息", {100, 50});
  EXPECT_EQ(longNote->frame().size, (ui::Size{140, 30}));
  EXPECT_EQ(longNote->center(), (ui::Point{100, 50}));
  // Width is the text's width plus 20, held between 70 and 140: 84 + 20 = 104 here, while "好"
  // gives 14 + 20 = 34 and is raised to 70.
  auto medium = SVFDNoteView::showMsgInView(host, "保存成功了呀");  // 6 wide characters at 14: 84
  EXPECT_EQ(medium->frame().size.width, 104);

  rt::Clock::shared().advance(rt::seconds(0.9));
  rt::RunLoop::main().drain();
  EXPECT_EQ(shortNote->superview(), window);
  EXPECT_EQ(shortNote->alpha(), 1);

  rt::Clock::shared().advance(rt::seconds(0.2));
  rt::RunLoop::main().drain();
  EXPECT_EQ(shortNote->superview(), nullptr);
  EXPECT_EQ(longNote->superview(), nullptr);
  auto fade = ui::View::lastAnimation();
  ASSERT_TRUE(fade.has_value());
  EXPECT_EQ(fade->duration, SVFDNoteView::kFadeSeconds);
}

TEST(SVFDNoteViewTest, WithNowhereToShowNothingIsShown) {
  EXPECT_EQ(SVFDNoteView::showMsgInView(nullptr, "好"), nullptr);
}

}  // namespace
