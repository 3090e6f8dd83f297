/*
 * Checks a driver that carries out one-line text commands on a window: tapping, typing, waiting,
 * answering alerts, writing pictures and walking through tabs. Each command returns an ok flag and
 * a text, and the tests compare these with what happened to the real views. The fixture sets up
 * one screen in a navigation stack, to which tests add views, alerts, a menu or a tab controller.
 * Members of the script such as waitBound, pngWriter and onActiveChanged can be set to shorten
 * waits or to record calls.
 */
#include "platform/ui/driver/ScreenScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DrawnText.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/TestHome.h"

namespace {

using ui::ScreenScript;

// A navigation stack of two screens: the first has a title label, a button
// (tag 7) that counts its taps and a text field (tag 9); the second is empty.
class ScreenScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = ui::ViewController::create();
    auto label = ui::Label::create(ui::RectMake(20, 80, 200, 30));
    label->setText("欢迎");
    first->view()->addSubview(label);
    button = ui::Button::create(ui::RectMake(20, 120, 120, 40));
    button->setTitle("登录", ui::ControlStateNormal);
    button->setTag(7);
    // Counts the finger lifting inside the button, so one complete tap adds one. Several tests use
    // the count to tell whether a tap really reached the button.
    button->addTarget(this, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    first->view()->addSubview(button);
    field = ui::TextField::create(ui::RectMake(20, 170, 200, 30));
    field->setTag(9);
    first->view()->addSubview(field);
    navigation = ui::NavigationController::create(first);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Runs what the first appearance queued, so that a test's first command meets a settled
    // screen.
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
    // Alerts are kept in a list that does not belong to the window, so one left up would cover the
    // screen of the next test. The drain afterwards runs whatever the dismissal queued.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<ui::ViewController> first;
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::TextField> field;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  int taps = 0;
};

TEST_F(ScreenScriptTest, TreeShowsClassesFramesTagsAndTexts) {
  ScreenScript script(window);
  const auto tree = script.execute("tree");
  ASSERT_TRUE(tree.ok);
  EXPECT_NE(tree.text.find("Window {0,0,"), std::string::npos) << tree.text;
  EXPECT_NE(tree.text.find("Label {20,80,200,30} \"欢迎\""), std::string::npos) << tree.text;
  // Matches only the tag and the title, leaving the button's frame and the start of its line open.
  EXPECT_NE(tree.text.find("tag=7 \"登录\""), std::string::npos) << tree.text;
  // Children are indented under their parents.
  EXPECT_LT(tree.text.find("Window"), tree.text.find("  "));
}

TEST_F(ScreenScriptTest, TapsByTagAndByTextAndTypesIntoTheFocusedField) {
  ScreenScript script(window);
  // The same button is reached twice, first by its tag and then by its title.
  EXPECT_TRUE(script.execute("tap 7").ok);
  EXPECT_TRUE(script.execute("tap 登录").ok);
  EXPECT_EQ(taps, 2);

  EXPECT_FALSE(script.execute("type abc").ok) << "nothing has the focus yet";
  // Typing goes to whichever field has the focus, so the field is tapped first.
  ASSERT_TRUE(script.execute("tap 9").ok);
  ASSERT_TRUE(field->isFirstResponder());
  ASSERT_TRUE(script.execute("type 13800138000").ok);
  EXPECT_EQ(field->text(), "13800138000");
}

TEST_F(ScreenScriptTest, BackPopsTheVisibleStackAndAlertsAreAnsweredByIndex) {
  ScreenScript script(window);
  EXPECT_FALSE(script.execute("back").ok) << "one screen only";
  // A second screen gives "back" something to pop; the count of 1 below shows that exactly that
  // one went.
  navigation->pushViewController(ui::ViewController::create(), false);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(script.execute("back").ok);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  // The cancel button has index 0 and the others follow, so "确定" is 0 and "重试" is 1.
  auto alert = ui::AlertView::create("温馨提示", "密码错误", nullptr, "确定", {"重试"});
  alert->show();
  const auto tree = script.execute("tree");
  EXPECT_NE(tree.text.find("AlertView \"温馨提示\" \"密码错误\" [0] \"确定\" [1] \"重试\""), std::string::npos)
      << tree.text;
  // An index past the last button is refused and leaves the alert up, so the next command can
  // still answer it.
  EXPECT_FALSE(script.execute("button 5").ok);
  ASSERT_TRUE(script.execute("button 1").ok);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_FALSE(script.execute("button 0").ok) << "no alert left";
}

// A view that can answer the edit menu's entries, as a chat bubble does.
class MenuBubble : public ui::View {
 public:
  // Keeps every action in order, so a test sees which entry was picked and that it was performed
  // once.
  std::vector<std::string> performed;
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const override {
    // The three menu actions used below begin with this prefix, so the bubble accepts each of
    // them.
    return action.starts_with("clickMenuItem");
  }
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>&) override {
    performed.push_back(action);
  }
};

TEST_F(ScreenScriptTest, ModalViewsAreListedDrawnOnTopAndTappedByText) {
  ScreenScript script(window);
  // Records indices and not just a flag, so that the comparison with {1} shows both which button
  // was clicked and that nothing else was.
  struct Log : ui::AlertViewDelegate {
    std::vector<long> clicked;
    void alertViewClickedButtonAtIndex(ui::AlertView&, long index) override { clicked.push_back(index); }
  };
  auto log = std::make_shared<Log>();
  ui::AlertView::create("温馨提示", "密码错误", log, "确定", {"重试"})->show();
  const auto tree = script.execute("tree");
  // The first and last positions differ only when the text occurs at least twice.
  EXPECT_NE(tree.text.find("\"密码错误\""), tree.text.rfind("\"密码错误\"")) << "in the tree and in the alert's line";
  EXPECT_NE(tree.text.find("Button {"), std::string::npos);
  // The command succeeds although the button does not act: ok alone does not show that a control
  // received the tap, so the count is checked as well.
  ASSERT_TRUE(script.execute("tap 登录").ok);
  EXPECT_EQ(taps, 0) << "the alert covers the screen";
  ASSERT_TRUE(script.execute("tap 重试").ok);
  EXPECT_EQ(log->clicked, std::vector<long>{1});
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  auto bubble = ui::View::make<MenuBubble>(ui::RectMake(20, 300, 200, 50));
  first->view()->addSubview(bubble);
  // The focus goes to the bubble before the menu opens, and the entries picked from the menu end
  // up in its performed list.
  ASSERT_TRUE(bubble->becomeFirstResponder());
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems({{"复制", "clickMenuItem1:"}, {"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  menu.setTargetRect(bubble->bounds(), bubble);
  menu.setMenuVisible(true);
  EXPECT_NE(script.execute("tree").text.find("EditMenu [0] \"复制\" [1] \"转发\" [2] \"删除\""), std::string::npos);
  ASSERT_TRUE(script.execute("tap 删除").ok);
  EXPECT_EQ(bubble->performed, std::vector<std::string>{"clickMenuItem3:"});
  // The menu is shown anew for a second pick. Entries count from 0, so "button 1" means "转发" and
  // performs clickMenuItem2:.
  menu.setMenuVisible(true);
  ASSERT_TRUE(script.execute("button 1").ok);
  EXPECT_EQ(bubble->performed, (std::vector<std::string>{"clickMenuItem3:", "clickMenuItem2:"}));
  EXPECT_FALSE(menu.isMenuVisible());
}

// A button that acts a tenth of a second after the finger lifts has acted
// when idle returns; a timer due later than half a second is not waited for.
TEST_F(ScreenScriptTest, IdleWaitsForTimersDueWithinHalfASecond) {
  ScreenScript script(window);
  bool soon = false;
  bool later = false;
  bool chained = false;
  rt::afterDelay(rt::seconds(0.1), rt::mainQueue(), [&] {
    soon = true;
    // Work a due timer schedules within the window is waited for as well.
    rt::afterDelay(rt::seconds(0.1), rt::mainQueue(), [&] { chained = true; });
  });
  rt::afterDelay(rt::seconds(30), rt::mainQueue(), [&] { later = true; });
  ASSERT_TRUE(script.execute("idle").ok);
  EXPECT_TRUE(soon);
  // Due about 0.2 seconds after the start, 0.1 for each timer, and so still within the half
  // second.
  EXPECT_TRUE(chained);
  EXPECT_FALSE(later);
}

TEST_F(ScreenScriptTest, IdleRunsQueuedWorkAndPngWritesTheScreen) {
  ScreenScript script(window);
  bool ran = false;
  // Queued work does not run inside async(); it waits until the main queue is next run, which
  // "idle" does.
  rt::mainQueue()->async([&] { ran = true; });
  ASSERT_TRUE(script.execute("idle").ok);
  EXPECT_TRUE(ran);

  const auto path = testing_support::currentTestHome() / "screen.png";
  const auto written = script.execute("png " + path.string());
  ASSERT_TRUE(written.ok) << written.text;
  // A lower bound on the size shows that a picture was written, not what it shows.
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(ScreenScriptTest, MistakesGetOneLineErrorsAndQuitEndsTheScript) {
  ScreenScript script(window);
  // The error text is only the start of the expected answer, so a long message can be given in
  // part.
  struct Case {
    const char* line;
    const char* error;
  };
  // The rows share one script and one screen. Those for backspace, clear and return expect that no
  // field has the focus, so no row before them may succeed in tapping one. "field 0" lies below
  // the first number and "field 3" beyond the single field on the screen, and the two get
  // different errors.
  const Case cases[] = {
      {"jump", "error: unknown command \"jump\""},
      {"tap", "error: tap what?"},
      {"tap 404", "error: no visible view with the tag or text \"404\""},
      {"tap 不存在", "error: no visible view"},
      {"swipe sideways", "error: swipe left, right, up or down"},
      {"idle soon", "error: idle takes a number"},
      {"png", "error: png takes a file name"},
      {"field 0", "error: field takes the number"},
      {"field 3", "error: there is no text field 3 (the screen shows 1)"},
      {"wait", "error: wait takes a text"},
      {"background", "error: this driver has no application"},
      {"open-tabs", "error: open-tabs takes the prefix"},
      {"hold", "error: hold takes seconds"},
      {"hold 0 7", "error: hold takes seconds"},
      {"hold 2", "error: hold which view?"},
      {"longpress", "error: longpress which view?"},
      {"backspace 0", "error: backspace takes how many"},
      {"backspace", "error: no text field has the focus"},
      {"clear", "error: no text field has the focus"},
      {"return", "error: no text field has the focus"},
  };
  for (const auto& c : cases) {
    const auto outcome = script.execute(c.line);
    EXPECT_FALSE(outcome.ok) << c.line;
    // rfind() with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(outcome.text.rfind(c.error, 0), 0u) << c.line << " -> " << outcome.text;
    EXPECT_EQ(outcome.text.find('\n'), std::string::npos) << c.line;
  }
  EXPECT_TRUE(script.execute("# a comment").ok);
  EXPECT_TRUE(script.execute("   ").ok);
  // Checked just before "quit", so the flag is known to come from that command and not from an
  // earlier line. The command only raises the flag; whoever feeds the script has to read it and
  // stop.
  EXPECT_FALSE(script.quitRequested());
  script.execute("quit");
  EXPECT_TRUE(script.quitRequested());
}

}  // namespace

TEST_F(ScreenScriptTest, FieldTapsTheNumberedTextFieldAndWaitsEndOnTheScreenOrNameTheAlert) {
  // Fields are numbered from 1. This one, added later and lying lower on the screen, becomes
  // number 2.
  auto second = ui::TextField::create(ui::RectMake(20, 220, 200, 30));
  first->view()->addSubview(second);
  ScreenScript script(window);
  // Keeps the waits that are meant to fail short, and is the "100 ms" quoted in their messages.
  script.waitBound = std::chrono::milliseconds(100);
  ASSERT_TRUE(script.execute("field 2").ok);
  EXPECT_TRUE(second->isFirstResponder());
  ASSERT_TRUE(script.execute("field 1").ok);
  EXPECT_TRUE(field->isFirstResponder());

  // Work queued on the main queue that puts up the text is run by the wait.
  rt::mainQueue()->async([&] { button->setTitle("已登录", ui::ControlStateNormal); });
  EXPECT_TRUE(script.execute("wait 已登录").ok);
  // The button now says "已登录", which contains "登录", so this succeeds only if whole texts are
  // compared and not parts of them.
  EXPECT_TRUE(script.execute("gone 登录").ok);
  EXPECT_TRUE(script.execute("wait 欢迎").ok);
  // A wait that fails says what the screen showed instead.
  const auto missing = script.execute("wait 不存在").text;
  // The message lists the texts on the screen, including the title that was changed while waiting.
  EXPECT_NE(missing.find("did not show after 100 ms; the screen shows "), std::string::npos) << missing;
  EXPECT_NE(missing.find("\"已登录\""), std::string::npos) << missing;
  EXPECT_NE(missing.find("\"欢迎\""), std::string::npos) << missing;

  // An alert that comes up while waiting ends the wait at once, named.
  script.waitBound = std::chrono::seconds(60);
  // The alert is only queued here and comes up once the wait runs the main queue. With a bound of
  // 60 seconds, a wait that ignored it would hold up the test for a minute.
  rt::mainQueue()->async(
      [] { ui::AlertView::create("温馨提示", "您的用户名和密码不匹配，请重新输入", nullptr, "确定", {})->show(); });
  EXPECT_EQ(script.execute("gone 欢迎").text,
            "error: \"欢迎\" is still shown: an alert came up saying \"温馨提示\" \"您的用户名和密码不匹配，请重新输入\"");
  // From here on the alert is already up when a wait begins. Such an alert does not cut the wait
  // short: the full 100 ms pass, and the message then mentions it as the one on top.
  script.waitBound = std::chrono::milliseconds(100);
  EXPECT_TRUE(script.execute("wait 温馨提示").ok) << "alerts count as shown";
  const auto stuck = script.execute("gone 欢迎");
  EXPECT_FALSE(stuck.ok);
  EXPECT_EQ(stuck.text,
            "error: \"欢迎\" is still shown after 100 ms (the alert on top says \"温馨提示\" "
            "\"您的用户名和密码不匹配，请重新输入\")");
  EXPECT_FALSE(script.execute("wait 不存在").ok);
}

TEST_F(ScreenScriptTest, BackgroundAndForegroundReachTheApplication) {
  ScreenScript script(window);
  std::vector<bool> calls;
  // With no callback set, "background" is refused because the driver has no application, as the
  // table of mistakes shows. Once set, it gets false for "background" and true for "foreground".
  script.onActiveChanged = [&](bool active) { calls.push_back(active); };
  EXPECT_TRUE(script.execute("background").ok);
  EXPECT_TRUE(script.execute("foreground").ok);
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST_F(ScreenScriptTest, OpenTabsTapsEveryTabItemAndWritesAPicturePerTab) {
  ScreenScript script(window);
  // By title: the views showing them are tapped; titles not on the screen are named.
  const auto byTitle = (testing_support::currentTestHome() / "title").string();
  // The first word is the start of the file names and the rest are the titles to tap. A title that
  // is not found does not make the command fail.
  const auto titled = script.execute("open-tabs " + byTitle + " 不存在 登录");
  ASSERT_TRUE(titled.ok) << titled.text;
  EXPECT_EQ(taps, 1);
  // Files are numbered by the title's place in the command, not by how many were found. The
  // missing first title therefore leaves a gap: "-2.png" exists and "-1.png" does not.
  EXPECT_TRUE(std::filesystem::exists(byTitle + "-2.png"));
  EXPECT_FALSE(std::filesystem::exists(byTitle + "-1.png"));
  EXPECT_NE(titled.text.find("not on the screen: 不存在"), std::string::npos) << titled.text;

  // The root is still a plain navigation stack. Having no tabs is no error for "open-tabs" either;
  // it succeeds and writes nothing.
  EXPECT_EQ(script.execute("tabs").text, "the screen has no tab items");
  const auto none = script.execute("open-tabs " + (testing_support::currentTestHome() / "none").string());
  EXPECT_TRUE(none.ok);
  EXPECT_FALSE(std::filesystem::exists(testing_support::currentTestHome() / "none-1.png"));

  auto tabs = ui::ViewController::make<ui::TabBarController>();
  std::vector<std::shared_ptr<ui::ViewController>> screens;
  for (const char* title : {"消息", "联系人", "发现"}) {
    auto screen = ui::ViewController::create();
    // The title goes to the tab item only, so the names listed below must come from the items.
    screen->tabBarItem()->setTitle(title);
    screens.push_back(screen);
  }
  tabs->setViewControllers({screens[0], screens[1], screens[2]});
  window->setRootViewController(tabs);
  rt::RunLoop::main().drain();
  // The list counts from 1, while selectedIndex() counts from 0.
  EXPECT_EQ(script.execute("tabs").text, "[1] \"消息\" (selected) [2] \"联系人\" [3] \"发现\"");

  std::vector<std::string> written;
  // Takes the place of writing a file and notes which tab is selected at that moment. This shows
  // that each picture is taken after its tab was opened: "-2.png:1" pairs the second file with
  // index 1.
  script.pngWriter = [&](const std::string& path) {
    written.push_back(path + ":" + std::to_string(tabs->selectedIndex()));
    return rt::Status::OK();
  };
  const auto prefix = (testing_support::currentTestHome() / "tab").string();
  const auto opened = script.execute("open-tabs " + prefix);
  ASSERT_TRUE(opened.ok) << opened.text;
  EXPECT_EQ(written, (std::vector<std::string>{prefix + "-1.png:0", prefix + "-2.png:1", prefix + "-3.png:2"}));
  EXPECT_NE(opened.text.find("opened tab 2 \"联系人\""), std::string::npos) << opened.text;
  // The walk does not return to the tab it started from; the last one stays selected.
  EXPECT_EQ(tabs->selectedViewController(), screens[2]);
}

// A tab bar whose tabs are navigation stacks titled by their first screens
// (the items themselves untitled, a bar of the screen's own covering them):
// the tabs are named by those screens, and open-tabs names them too.
TEST_F(ScreenScriptTest, TabsAreNamedByTheirScreensWhenTheirItemsAreUntitled) {
  ScreenScript script(window);
  auto tabs = ui::ViewController::make<ui::TabBarController>();
  std::vector<std::shared_ptr<ui::ViewController>> stacks;
  for (const char* title : {"学习书桌", "通讯录"}) {
    auto screen = ui::ViewController::create();
    // The title is given to the screen inside the stack and not to the stack that forms the tab,
    // so the name has to be looked up one level down.
    screen->setTitle(title);
    stacks.push_back(ui::NavigationController::create(screen));
  }
  // A tab that is no navigation stack, named by its own title, stands next to the two stacks.
  auto titledItself = ui::ViewController::create();
  titledItself->setTitle("我");
  stacks.push_back(titledItself);
  tabs->setViewControllers({stacks[0], stacks[1], stacks[2]});
  window->setRootViewController(tabs);
  rt::RunLoop::main().drain();
  EXPECT_EQ(script.execute("tabs").text, "[1] \"学习书桌\" (selected) [2] \"通讯录\" [3] \"我\"");

  // Reports success without writing anything, since only the names in the answer matter here.
  script.pngWriter = [](const std::string&) { return rt::Status::OK(); };
  const auto opened = script.execute("open-tabs " + (testing_support::currentTestHome() / "stack").string());
  ASSERT_TRUE(opened.ok) << opened.text;
  EXPECT_NE(opened.text.find("opened tab 2 \"通讯录\""), std::string::npos) << opened.text;
}

namespace {

// A view that draws its own text, as a chat bubble does.
class DrawnLine : public ui::View, public ui::DrawnText {
 public:
  // This is the name the tree prints for the view, and "tap DrawnLine" finds it by the same name.
  std::string className() const override { return "DrawnLine"; }
  // There is no label inside the view, so the script can learn the text only by asking for it
  // here.
  std::string shownText() const override { return "明天下午三点开家长会"; }
};

TEST_F(ScreenScriptTest, HelpListsEveryCommandAndEachIsKnown) {
  ScreenScript script(window);
  const auto help = script.execute("help");
  ASSERT_TRUE(help.ok);
  ASSERT_EQ(help.text.rfind("commands: tree ", 0), 0u) << help.text;
  // Each entry's first word is a command the script knows.
  // Entries are separated by " | " (a line break may follow the bar).
  std::string text = help.text.substr(std::string("commands:").size());
  // Folds each line break and the spaces after it into one space, so "a |\n   b" becomes "a | b"
  // and the separator is whole again. Each pass removes one break, so the loop ends.
  for (std::size_t at; (at = text.find("\n")) != std::string::npos;) {
    const auto next = text.find_first_not_of(' ', at + 1);
    text.replace(at, next - at, " ");
  }
  std::vector<std::string> names;
  // Cuts the text at each " | " and keeps the first word of every piece, so " a x | b" gives "a"
  // and "b". Leading spaces are erased first, because the text after "commands:" starts with one
  // and its first word would otherwise be empty. The last entry has no bar after it and ends the
  // loop; the 3 skips the separator.
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find(" | ", at);
    std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    entry.erase(0, entry.find_first_not_of(' '));
    names.push_back(entry.substr(0, entry.find(' ')));
    if (end == std::string::npos) break;
    at = end + 3;
  }
  // Makes sure the splitting found the right words; with wrong or missing names the loop below
  // would prove little.
  for (const char* expected : {"tap-at", "hold", "longpress", "backspace", "clear", "return", "help", "quit"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " in " << help.text;
  }
  for (const auto& name : names) {
    // Left out because running it asks the script to end.
    if (name == "quit") continue;
    // The commands run without arguments, so several of them fail. Only the answer for an unknown
    // command counts against a name here.
    const auto outcome = script.execute(name);
    EXPECT_EQ(outcome.text.find("unknown command"), std::string::npos) << name << " -> " << outcome.text;
  }
  // The unknown-command error names the same commands.
  EXPECT_NE(script.execute("jump").text.find("tap-at, longpress, hold"), std::string::npos);
}

TEST_F(ScreenScriptTest, TappingByTextPrefersAControlToALabelOfTheSameText) {
  // A title above the button, drawn after it, with the button's text.
  auto title = ui::Label::create(ui::RectMake(20, 20, 200, 30));
  title->setText("登录");
  first->view()->addSubview(title);
  ScreenScript script(window);
  const auto tapped = script.execute("tap 登录");
  ASSERT_TRUE(tapped.ok) << tapped.text;
  // A tap on the label would also have reported success, so only the count shows that the button
  // was chosen.
  EXPECT_EQ(taps, 1) << tapped.text;
  EXPECT_TRUE(script.execute("tap 欢迎").ok) << "a label alone is still tapped";
}

TEST_F(ScreenScriptTest, ViewsThatDrawTheirTextAreListedAndTapped) {
  auto bubble = ui::View::make<DrawnLine>(ui::RectMake(60, 300, 200, 40));
  first->view()->addSubview(bubble);
  ScreenScript script(window);
  const auto tree = script.execute("tree");
  // The drawn text appears in the tree in the same form as a label's text, after the class name
  // and the frame.
  EXPECT_NE(tree.text.find("DrawnLine {60,300,200,40} \"明天下午三点开家长会\""), std::string::npos) << tree.text;
  EXPECT_TRUE(script.execute("tap 明天下午三点开家长会").ok);
  EXPECT_TRUE(script.execute("tap DrawnLine").ok) << "a class name as the tree shows it";
}

TEST_F(ScreenScriptTest, BackspaceClearAndReturnEditTheFocusedField) {
  ScreenScript script(window);
  int returns = 0;
  // The return key of a field is seen through this event, whereas in the text view further down it
  // is seen as a character in the text.
  field->addTarget(this, [&](ui::Control&) { ++returns; }, ui::ControlEventEditingDidEndOnExit);
  ASSERT_TRUE(script.execute("tap 9").ok);
  ASSERT_TRUE(script.execute("type 你好abc").ok);
  // Without a number, one character is deleted.
  ASSERT_TRUE(script.execute("backspace").ok);
  EXPECT_EQ(field->text(), "你好ab");
  // Counts characters and not bytes: "b", "a" and "好" go and "你" stays, although each Chinese
  // character takes three bytes in UTF-8.
  ASSERT_TRUE(script.execute("backspace 3").ok);
  EXPECT_EQ(field->text(), "你");
  ASSERT_TRUE(script.execute("backspace 9").ok) << "past the start deletes nothing more";
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(script.execute("type parent2").ok);
  ASSERT_TRUE(script.execute("clear").ok);
  EXPECT_EQ(field->text(), "");
  ASSERT_TRUE(script.execute("return").ok);
  EXPECT_EQ(returns, 1) << "the field's return key";

  // In a text view the return key is a line break (the chat input sends on it).
  auto text = ui::TextView::create(ui::RectMake(20, 260, 200, 60));
  first->view()->addSubview(text);
  // Text views are numbered together with text fields, so this one follows the fixture's field as
  // number 2.
  ASSERT_TRUE(script.execute("field 2").ok);
  ASSERT_TRUE(text->isFirstResponder());
  ASSERT_TRUE(script.execute("type 好").ok);
  ASSERT_TRUE(script.execute("return").ok);
  EXPECT_EQ(text->text(), "好\n");
}

TEST_F(ScreenScriptTest, HoldKeepsTheFingerDownForItsSecondsAndLongpressIsALongPress) {
  auto& clock = rt::Clock::shared();
  // A manual clock keeps real elapsed time out of the measurement, so the length of the hold can
  // be compared exactly.
  clock.setManual(true);
  std::vector<double> downUp;
  // Registered for the finger going down and for it lifting, so one hold leaves two times, and
  // their difference is how long the finger was down.
  button->addTarget(this, [&](ui::Control&) {
    downUp.push_back(std::chrono::duration<double>(rt::Clock::shared().now().time_since_epoch()).count());
  },
                    ui::ControlEventTouchDown | ui::ControlEventTouchUpInside);
  ScreenScript script(window);
  const auto held = script.execute("hold 2.5 7");
  ASSERT_TRUE(held.ok) << held.text;
  ASSERT_EQ(downUp.size(), 2u);
  EXPECT_DOUBLE_EQ(downUp[1] - downUp[0], 2.5);

  int pressed = 0;
  auto press = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(this, [&](ui::GestureRecognizer& g) {
    // The handler is called for more than one state of a gesture; counting only Began gives one
    // for each long press.
    if (g.state() == ui::GestureRecognizerState::Began) ++pressed;
  });
  auto target = ui::View::create(ui::RectMake(20, 400, 100, 50));
  target->setTag(12);
  target->addGestureRecognizer(press);
  first->view()->addSubview(target);
  ASSERT_TRUE(script.execute("longpress 12").ok);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(script.execute("tap 12").ok);
  EXPECT_EQ(pressed, 1) << "a tap is no long press";
  // The clock is shared by the whole process, so manual mode must not last into later tests.
  clock.setManual(false);
}

TEST_F(ScreenScriptTest, PngMakesTheFoldersItNamesAndSaysWhenItCannot) {
  // Under a mask of 022 a new folder would normally be readable by others (777 becomes 755). With
  // that fixed, the owner-only check below tests what the command does and not the settings of the
  // machine.
  testing_support::ScopedUmask usual(022);
  ScreenScript script(window);
  const auto home = testing_support::currentTestHome();
  // Two folders, one inside the other, have to be made before the file can be written.
  const auto nested = home / "screens" / "login" / "first.png";
  ASSERT_TRUE(script.execute("png " + nested.string()).ok);
  EXPECT_TRUE(std::filesystem::exists(nested));
  EXPECT_EQ(testing_support::openToOthers(home / "screens"), std::vector<std::string>{}) << "owner-only";
  // A plain file stands where the command needs a folder, so the folder for "plain/x.png" cannot
  // be made and the command must say so.
  const auto plainFile = home / "plain";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the command runs.
  std::ofstream(plainFile) << "x";
  const auto refused = script.execute("png " + (plainFile / "x.png").string());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text.rfind("error: cannot make the folder", 0), 0u) << refused.text;
}

}  // namespace
