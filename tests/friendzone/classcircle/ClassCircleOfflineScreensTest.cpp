// Without network the class circle's list screens end their loading and say
// why, instead of spinning for ever over an empty or stale list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/helpers/SVFDNoteView.h"
#include "common/navigation/HotTopicsInputs.h"
#include "common/views/SVFZEGOTableView.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/classcircle/SVCZCommentViewController.h"
#include "friendzone/screens/classcircle/SVHTItemViewController.h"
#include "friendzone/screens/classcircle/SVHTMainViewController.h"
#include "platform/ui/views/Label.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"

namespace {

// The full text of the client's no-network error, which the screens show unchanged.
constexpr const char* kNoNetwork = "当前网络不可用,请检查你的网络设置。";

// Opens each list screen with the network reported as gone and waits for its table to stop
// loading.
class ClassCircleOfflineScreensTest : public classcircle_test::ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    registerFriendZoneScreens();
  }
  // Returns the message of each note lying directly on the screen's view; a note nested deeper
  // would not be found.
  static std::vector<std::string> notes(ui::ViewController& screen) {
    std::vector<std::string> texts;
    for (const auto& view : screen.view()->subviews())
      if (auto note = std::dynamic_pointer_cast<SVFDNoteView>(view))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(note->viewWithTag(SVFDNoteView::kMessageTag)))
          texts.push_back(label->text());
    return texts;
  }
};

TEST_F(ClassCircleOfflineScreensTest, TheHotTopicsATopicsPostsAndThePostDetailEndTheirLoadingAndSayWhy) {
  // Made while the network still counts as reachable, since the detail screen needs a post to
  // show.
  const auto post = SVCZTalkModel::createWithDictionary(classmatePost("#春游# 周三", 1700000000000));
  // The screens share no table accessor, so each case brings its own cast to the concrete type.
  // The topic name and the post are set inside open, before the screen is shown and starts to
  // load.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> open;
    std::function<std::shared_ptr<SVFZEGOTableView>(const std::shared_ptr<ui::ViewController>&)> table;
  };
  const std::vector<Case> cases = {
      {"hot topics", [] { return ui::makeScreen(HotTopicsInputs::kScreen); },
       [](const auto& s) { return std::dynamic_pointer_cast<SVHTMainViewController>(s)->table(); }},
      {"a topic's posts",
       [] {
         auto posts = ui::ViewController::make<SVHTItemViewController>();
         posts->setTname("春游");
         return std::static_pointer_cast<ui::ViewController>(posts);
       },
       [](const auto& s) { return std::dynamic_pointer_cast<SVHTItemViewController>(s)->table(); }},
      {"the post detail",
       [&post] {
         auto detail = ui::ViewController::make<SVCZCommentViewController>();
         detail->talkModel = post;
         return std::static_pointer_cast<ui::ViewController>(detail);
       },
       [](const auto& s) { return std::dynamic_pointer_cast<SVCZCommentViewController>(s)->table(); }},
  };
  // Set before the first screen opens, so that its very first load already meets the missing
  // network.
  net::Reachability::setStatusOverride(net::NetworkStatus::NotReachable);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = c.open();
    ASSERT_TRUE(screen);
    show(screen);
    auto table = c.table(screen);
    ASSERT_TRUE(table);
    // A load that ended without resetting the table's state would run into the timeout here.
    EXPECT_TRUE(pumpUntil([&] { return !table->reloading(); })) << "the loading ends";
    rt::RunLoop::main().drain();
    // Comparing the whole list also catches a second note, for instance from a screen that reports
    // the same failure twice.
    EXPECT_EQ(notes(*screen), std::vector<std::string>{kNoNetwork});
    // Takes the screen off the stack, and the drain lets what that queued run before the next
    // case.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

}  // namespace
