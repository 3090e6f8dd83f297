/*
 * Takes progress panels through showing, replacing and hiding, and reads the outcome mainly from a
 * delegate's log. Host joins a window, a delegate and panels that leave their superview when
 * hidden, so each log entry tells both which panel went and whether it was removed by then.
 * Animated and delayed hides finish on the main run loop: a test has to drain it before the
 * callback can be seen. For delays the clock is moved by hand first, then the loop is drained,
 * then the state is checked.
 */
#include "platform/ui/modal/ProgressHUD.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

class HiddenLog : public ProgressHUDDelegate {
 public:
  std::vector<std::string> log;
  // The superview is read during the callback, so " removed" proves that the panel left its parent
  // before the delegate was told.
  void hudWasHidden(ProgressHUD& hud) override {
    log.push_back(hud.labelText() + (hud.superview() ? " still added" : " removed"));
  }
};

struct Host {
  std::shared_ptr<Window> window = Window::create();
  std::shared_ptr<HiddenLog> delegate = std::make_shared<HiddenLog>();

  // Showing a panel ends the others shown in the same window, so a second call on one Host hides
  // the panel of the first call.
  std::shared_ptr<ProgressHUD> panel(const std::string& text) {
    auto hud = ProgressHUD::createWithView(window);
    hud->setLabelText(text);
    hud->setDelegate(delegate);
    hud->setRemoveFromSuperViewOnHide(true);
    window->addSubview(hud);
    hud->show(true);
    return hud;
  }
};

TEST(ProgressHUD, HidingTellsTheDelegateAtOnceOrAfterTheAnimation) {
  Host h;
  auto waiting = h.panel("加载中...");
  EXPECT_TRUE(waiting->isShowing());
  EXPECT_EQ(waiting->frame(), h.window->bounds());
  waiting->hide(false);
  EXPECT_EQ(h.delegate->log, std::vector<std::string>{"加载中... removed"}) << "not animated: at once";

  auto sending = h.panel("发送中...");
  // An animated hide has two stages: isShowing turns false at once, while the delegate hears of it
  // when the loop is drained.
  sending->hide(true);
  EXPECT_EQ(h.delegate->log.size(), 1u);
  EXPECT_FALSE(sending->isShowing());
  rt::RunLoop::main().drain();
  EXPECT_EQ(h.delegate->log.back(), "发送中... removed");
  sending->hide(true);
  rt::RunLoop::main().drain();
  EXPECT_EQ(h.delegate->log.size(), 2u) << "hiding twice tells once";
}

// An animated hide still under way ends at once when hidden without
// animation, so a screen that replaces its panel gets the callback it waits for.
TEST(ProgressHUD, HidingAtOnceEndsAnAnimatedHideUnderWay) {
  Host h;
  auto loading = h.panel("加载中...");
  loading->hide(true);
  EXPECT_TRUE(h.delegate->log.empty());
  loading->hide(false);
  EXPECT_EQ(h.delegate->log, std::vector<std::string>{"加载中... removed"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(h.delegate->log.size(), 1u) << "the animated hide does not tell again";
}

// Notes never pile: a panel shown in a window hides every other panel shown
// there, on the window or inside a screen's view; another window keeps its own.
TEST(ProgressHUD, ANewPanelTakesThePlaceOfTheOnesShownInItsWindow) {
  Host h;
  auto screenView = View::create(RectMake(0, 0, 320, 480));
  h.window->addSubview(screenView);
  // Built by hand rather than through Host, without asking for removal on hide; that is why its
  // log entry reads "still added".
  auto inScreen = ProgressHUD::createWithView(screenView);
  inScreen->setLabelText("加载中...");
  inScreen->setDelegate(h.delegate);
  screenView->addSubview(inScreen);
  inScreen->show(true);
  auto first = h.panel("添加成功!");
  EXPECT_FALSE(inScreen->isShowing()) << "the screen's panel is replaced";
  // The second Host has its own delegate, so nothing from this window can enter the log checked
  // below.
  Host other;
  auto elsewhere = other.panel("其他窗口");

  auto second = h.panel("操作失败");
  EXPECT_FALSE(first->isShowing());
  EXPECT_TRUE(second->isShowing());
  EXPECT_TRUE(elsewhere->isShowing()) << "a panel of another window stays";
  EXPECT_EQ(h.delegate->log, (std::vector<std::string>{"加载中... still added", "添加成功! removed"}))
      << "the replaced panels are hidden at once";
  EXPECT_EQ(ProgressHUD::allHUDsForView(h.window), std::vector<std::shared_ptr<ProgressHUD>>{second});
}

TEST(ProgressHUD, AnErrorPanelHidesItselfAfterTwoSeconds) {
  // With a manual clock the two seconds pass through advance, without real waiting.
  rt::Clock::shared().setManual(true);
  Host h;
  auto error = h.panel("服务器出错");
  error->setMode(ProgressHUDMode::Text);
  error->hide(true, 2.0);
  // 1.9 of the 2.0 seconds leaves the panel up; the further 0.1 reaches the delay exactly and
  // hides it.
  rt::Clock::shared().advance(rt::seconds(1.9));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(error->isShowing());
  rt::Clock::shared().advance(rt::seconds(0.1));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(error->isShowing());
  EXPECT_EQ(h.delegate->log, std::vector<std::string>{"服务器出错 removed"});
  EXPECT_TRUE(ProgressHUD::allHUDsForView(h.window).empty());

  // Watches the panel without owning it. The block below drops the test's own reference, so after
  // the delay has passed a pointer that has not expired means something still holds the panel.
  std::weak_ptr<ProgressHUD> gone;
  {
    auto replaced = h.panel("replaced");
    replaced->hide(false, 2.0);
    replaced->removeFromSuperview();
    gone = replaced;
  }
  rt::Clock::shared().advance(rt::seconds(2));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(h.delegate->log.size(), 1u) << "a panel that is gone hides nothing";
}

TEST(ProgressHUD, BoxSitsInTheMiddleMovedByItsOffset) {
  auto hud = ProgressHUD::create(RectMake(0, 64, 320, 416));
  hud->setLabelText("");
  hud->setYOffset(-44);
  Rect box = hud->boxRect();
  EXPECT_EQ(box.size, (Size{ProgressHUD::kIndicatorSize + 2 * ProgressHUD::kMargin,
                            ProgressHUD::kIndicatorSize + 2 * ProgressHUD::kMargin}));
  EXPECT_DOUBLE_EQ(box.midX(), 160);
  // The panel is 416 high, so its middle is 208 and the offset lifts the box to 164. The frame's
  // own y of 64 does not enter, because the box is in the panel's coordinates.
  EXPECT_DOUBLE_EQ(box.midY(), 208 - 44);

  auto custom = View::create(RectMake(0, 0, 10, 10));
  hud->setCustomView(custom);
  EXPECT_TRUE(custom->isHidden()) << "shown only in custom-view mode";
  hud->setMode(ProgressHUDMode::CustomView);
  EXPECT_FALSE(custom->isHidden());
  // Layout places the custom view, so it must run before the centre is read: 320 / 2 = 160.
  hud->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(custom->center().x, 160);
}

TEST(ProgressHUD, HidesWhenItsWorkIsDone) {
  Host h;
  auto hud = h.panel("worker");
  // Atomic, so that the work may set it on another thread while the test reads it here.
  std::atomic<bool> ran{false};
  hud->showWhileExecuting([&] { ran = true; }, false);
  // Turns the loop until the panel hides, with a limit of five seconds so that a panel that stays
  // up fails the test and does not hang it.
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return !hud->isShowing(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(ran);
  EXPECT_EQ(h.delegate->log, std::vector<std::string>{"worker removed"});
}

}  // namespace
}  // namespace ui
