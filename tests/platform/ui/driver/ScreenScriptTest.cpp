#include "platform/ui/driver/ScreenScript.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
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
    button->addTarget(this, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    first->view()->addSubview(button);
    field = ui::TextField::create(ui::RectMake(20, 170, 200, 30));
    field->setTag(9);
    first->view()->addSubview(field);
    navigation = ui::NavigationController::create(first);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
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
  EXPECT_NE(tree.text.find("tag=7 \"登录\""), std::string::npos) << tree.text;
  // Children are indented under their parents.
  EXPECT_LT(tree.text.find("Window"), tree.text.find("  "));
}

TEST_F(ScreenScriptTest, TapsByTagAndByTextAndTypesIntoTheFocusedField) {
  ScreenScript script(window);
  EXPECT_TRUE(script.execute("tap 7").ok);
  EXPECT_TRUE(script.execute("tap 登录").ok);
  EXPECT_EQ(taps, 2);

  EXPECT_FALSE(script.execute("type abc").ok) << "nothing has the focus yet";
  ASSERT_TRUE(script.execute("tap 9").ok);
  ASSERT_TRUE(field->isFirstResponder());
  ASSERT_TRUE(script.execute("type 13800138000").ok);
  EXPECT_EQ(field->text(), "13800138000");
}

TEST_F(ScreenScriptTest, BackPopsTheVisibleStackAndAlertsAreAnsweredByIndex) {
  ScreenScript script(window);
  EXPECT_FALSE(script.execute("back").ok) << "one screen only";
  navigation->pushViewController(ui::ViewController::create(), false);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(script.execute("back").ok);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  auto alert = ui::AlertView::create("温馨提示", "密码错误", nullptr, "确定", {"重试"});
  alert->show();
  const auto tree = script.execute("tree");
  EXPECT_NE(tree.text.find("AlertView \"温馨提示\" \"密码错误\" [0] \"确定\" [1] \"重试\""), std::string::npos)
      << tree.text;
  EXPECT_FALSE(script.execute("button 5").ok);
  ASSERT_TRUE(script.execute("button 1").ok);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_FALSE(script.execute("button 0").ok) << "no alert left";
}

// A view that can answer the edit menu's entries, as a chat bubble does.
class MenuBubble : public ui::View {
 public:
  std::vector<std::string> performed;
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const override {
    return action.starts_with("clickMenuItem");
  }
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>&) override {
    performed.push_back(action);
  }
};

TEST_F(ScreenScriptTest, ModalViewsAreListedDrawnOnTopAndTappedByText) {
  ScreenScript script(window);
  struct Log : ui::AlertViewDelegate {
    std::vector<long> clicked;
    void alertViewClickedButtonAtIndex(ui::AlertView&, long index) override { clicked.push_back(index); }
  };
  auto log = std::make_shared<Log>();
  ui::AlertView::create("温馨提示", "密码错误", log, "确定", {"重试"})->show();
  const auto tree = script.execute("tree");
  EXPECT_NE(tree.text.find("\"密码错误\""), tree.text.rfind("\"密码错误\"")) << "in the tree and in the alert's line";
  EXPECT_NE(tree.text.find("Button {"), std::string::npos);
  ASSERT_TRUE(script.execute("tap 登录").ok);
  EXPECT_EQ(taps, 0) << "the alert covers the screen";
  ASSERT_TRUE(script.execute("tap 重试").ok);
  EXPECT_EQ(log->clicked, std::vector<long>{1});
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  auto bubble = ui::View::make<MenuBubble>(ui::RectMake(20, 300, 200, 50));
  first->view()->addSubview(bubble);
  ASSERT_TRUE(bubble->becomeFirstResponder());
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems({{"复制", "clickMenuItem1:"}, {"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  menu.setTargetRect(bubble->bounds(), bubble);
  menu.setMenuVisible(true);
  EXPECT_NE(script.execute("tree").text.find("EditMenu [0] \"复制\" [1] \"转发\" [2] \"删除\""), std::string::npos);
  ASSERT_TRUE(script.execute("tap 删除").ok);
  EXPECT_EQ(bubble->performed, std::vector<std::string>{"clickMenuItem3:"});
  menu.setMenuVisible(true);
  ASSERT_TRUE(script.execute("button 1").ok);
  EXPECT_EQ(bubble->performed, (std::vector<std::string>{"clickMenuItem3:", "clickMenuItem2:"}));
  EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(ScreenScriptTest, IdleRunsQueuedWorkAndPngWritesTheScreen) {
  ScreenScript script(window);
  bool ran = false;
  rt::mainQueue()->async([&] { ran = true; });
  ASSERT_TRUE(script.execute("idle").ok);
  EXPECT_TRUE(ran);

  const auto path = testing_support::currentTestHome() / "screen.png";
  const auto written = script.execute("png " + path.string());
  ASSERT_TRUE(written.ok) << written.text;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(ScreenScriptTest, MistakesGetOneLineErrorsAndQuitEndsTheScript) {
  ScreenScript script(window);
  struct Case {
    const char* line;
    const char* error;
  };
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
      {"png /no/such/folder/x.png", "error: "},
  };
  for (const auto& c : cases) {
    const auto outcome = script.execute(c.line);
    EXPECT_FALSE(outcome.ok) << c.line;
    EXPECT_EQ(outcome.text.rfind(c.error, 0), 0u) << c.line << " -> " << outcome.text;
    EXPECT_EQ(outcome.text.find('\n'), std::string::npos) << c.line;
  }
  EXPECT_TRUE(script.execute("# a comment").ok);
  EXPECT_TRUE(script.execute("   ").ok);
  EXPECT_FALSE(script.quitRequested());
  script.execute("quit");
  EXPECT_TRUE(script.quitRequested());
}

}  // namespace

TEST_F(ScreenScriptTest, FieldTapsTheNumberedTextFieldAndWaitsEndOnTheScreenOrNameTheAlert) {
  auto second = ui::TextField::create(ui::RectMake(20, 220, 200, 30));
  first->view()->addSubview(second);
  ScreenScript script(window);
  script.waitBound = std::chrono::milliseconds(100);
  ASSERT_TRUE(script.execute("field 2").ok);
  EXPECT_TRUE(second->isFirstResponder());
  ASSERT_TRUE(script.execute("field 1").ok);
  EXPECT_TRUE(field->isFirstResponder());

  // Work queued on the main queue that puts up the text is run by the wait.
  rt::mainQueue()->async([&] { button->setTitle("已登录", ui::ControlStateNormal); });
  EXPECT_TRUE(script.execute("wait 已登录").ok);
  EXPECT_TRUE(script.execute("gone 登录").ok);
  EXPECT_TRUE(script.execute("wait 欢迎").ok);

  // An alert that comes up while waiting ends the wait at once, named.
  script.waitBound = std::chrono::seconds(60);
  rt::mainQueue()->async(
      [] { ui::AlertView::create("温馨提示", "您的用户名和密码不匹配，请重新输入", nullptr, "确定", {})->show(); });
  EXPECT_EQ(script.execute("gone 欢迎").text,
            "error: \"欢迎\" is still shown: an alert came up saying \"温馨提示\" \"您的用户名和密码不匹配，请重新输入\"");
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
  script.onActiveChanged = [&](bool active) { calls.push_back(active); };
  EXPECT_TRUE(script.execute("background").ok);
  EXPECT_TRUE(script.execute("foreground").ok);
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST_F(ScreenScriptTest, OpenTabsTapsEveryTabItemAndWritesAPicturePerTab) {
  ScreenScript script(window);
  // By title: the views showing them are tapped; titles not on the screen are named.
  const auto byTitle = (testing_support::currentTestHome() / "title").string();
  const auto titled = script.execute("open-tabs " + byTitle + " 不存在 登录");
  ASSERT_TRUE(titled.ok) << titled.text;
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(std::filesystem::exists(byTitle + "-2.png"));
  EXPECT_FALSE(std::filesystem::exists(byTitle + "-1.png"));
  EXPECT_NE(titled.text.find("not on the screen: 不存在"), std::string::npos) << titled.text;

  EXPECT_EQ(script.execute("tabs").text, "the screen has no tab items");
  const auto none = script.execute("open-tabs " + (testing_support::currentTestHome() / "none").string());
  EXPECT_TRUE(none.ok);
  EXPECT_FALSE(std::filesystem::exists(testing_support::currentTestHome() / "none-1.png"));

  auto tabs = ui::ViewController::make<ui::TabBarController>();
  std::vector<std::shared_ptr<ui::ViewController>> screens;
  for (const char* title : {"消息", "联系人", "发现"}) {
    auto screen = ui::ViewController::create();
    screen->tabBarItem()->setTitle(title);
    screens.push_back(screen);
  }
  tabs->setViewControllers({screens[0], screens[1], screens[2]});
  window->setRootViewController(tabs);
  rt::RunLoop::main().drain();
  EXPECT_EQ(script.execute("tabs").text, "[1] \"消息\" (selected) [2] \"联系人\" [3] \"发现\"");

  std::vector<std::string> written;
  script.pngWriter = [&](const std::string& path) {
    written.push_back(path + ":" + std::to_string(tabs->selectedIndex()));
    return rt::Status::OK();
  };
  const auto prefix = (testing_support::currentTestHome() / "tab").string();
  const auto opened = script.execute("open-tabs " + prefix);
  ASSERT_TRUE(opened.ok) << opened.text;
  EXPECT_EQ(written, (std::vector<std::string>{prefix + "-1.png:0", prefix + "-2.png:1", prefix + "-3.png:2"}));
  EXPECT_NE(opened.text.find("opened tab 2 \"联系人\""), std::string::npos) << opened.text;
  EXPECT_EQ(tabs->selectedViewController(), screens[2]);
}
