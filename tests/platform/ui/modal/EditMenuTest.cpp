// The edit menu and the pasteboard, as a chat bubble uses them: a long-pressed
// bubble becomes first responder, sets its items and shows the menu; a tap on
// an item reaches the bubble; the menu's hiding is announced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/View.h"

namespace ui {
namespace {

// The bubble accepts copy: and items 2 and 3 but refuses clickMenuItem1:, so a menu given all
// three items shows whether the responder's answers filter it. Actions are kept in the order they
// arrive.
class Bubble : public View {
 public:
  std::vector<std::string> performed;
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const override {
    return action == "copy:" || action == "clickMenuItem2:" || action == "clickMenuItem3:";
  }
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>&) override {
    performed.push_back(action);
  }
};

TEST(EditMenu, OffersWhatTheFirstResponderCanDo) {
  auto& menu = MenuController::sharedMenuController();
  std::vector<std::string> notes;
  // Both registrations use the address of notes as the observer, so a single removeObserver call
  // can drop the pair. The callback writes to a local vector and must be gone before the test
  // returns.
  for (const char* n : {UIMenuControllerDidShowMenuNotification, UIMenuControllerDidHideMenuNotification})
    rt::NotificationCenter::defaultCenter().addObserver(&notes, n, nullptr,
                                                        [&](const rt::Notification& x) { notes.push_back(x.name); });

  auto parent = View::create(RectMake(0, 0, 320, 480));
  auto bubble = View::make<Bubble>(RectMake(0, 0, 200, 60));
  parent->addSubview(bubble);
  menu.setMenuItems({{"复制", "clickMenuItem1:"}, {"收藏", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  menu.setTargetRect(RectMake(100, 0, 0, 0), bubble);
  // Items and target are already set, which leaves the missing first responder as the reason that
  // nothing shows.
  menu.setMenuVisible(true, true);
  EXPECT_FALSE(menu.isMenuVisible()) << "no first responder: no menu";

  ASSERT_TRUE(bubble->becomeFirstResponder());
  menu.setMenuVisible(true, true);
  ASSERT_TRUE(menu.isMenuVisible());
  // copy: was not among the items set, yet it is offered, ahead of the custom entries. Those keep
  // the order they were set in, and clickMenuItem1: drops out because the bubble refuses it.
  EXPECT_EQ(menu.visibleActions(), (std::vector<std::string>{"copy:", "clickMenuItem2:", "clickMenuItem3:"}));
  EXPECT_EQ(menu.titleForAction("copy:"), "Copy");
  EXPECT_EQ(menu.targetView(), bubble);

  // A refused tap leaves the menu open, or the next tap would have nothing to hit.
  EXPECT_FALSE(menu.tapMenuItem("复制")) << "the bubble cannot do clickMenuItem1:";
  EXPECT_TRUE(menu.tapMenuItem("删除"));
  EXPECT_EQ(bubble->performed, std::vector<std::string>{"clickMenuItem3:"});
  EXPECT_FALSE(menu.isMenuVisible());
  // One show and one hide: the attempt without a first responder posted nothing.
  EXPECT_EQ(notes, (std::vector<std::string>{UIMenuControllerDidShowMenuNotification,
                                             UIMenuControllerDidHideMenuNotification}));
  rt::NotificationCenter::defaultCenter().removeObserver(&notes);

  // The menu goes with its responder: another view taking the focus, or the
  // bubble leaving the window (a reloaded list), hides it, and no entry of
  // it can be tapped afterwards.
  struct Field : View {
    bool canBecomeFirstResponder() override { return true; }
  };
  auto field = View::make<Field>(RectMake(0, 200, 200, 40));
  parent->addSubview(field);
  menu.setMenuItems({{"删除", "clickMenuItem3:"}});
  // The removed case has to come last, because the bubble is not added to its parent again. On
  // that second turn the bubble first takes the focus back from the field.
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "focus moved");
    ASSERT_TRUE(bubble->becomeFirstResponder());
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    if (removed) bubble->removeFromSuperview();
    else ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(menu.tapMenuItem("删除"));
  }
  // Still the single entry from the first half, so the refused taps reached no responder.
  EXPECT_EQ(bubble->performed, std::vector<std::string>{"clickMenuItem3:"});
  (void)field->resignFirstResponder();
}

TEST(Pasteboard, HoldsOneKindOfContentAndCountsChanges) {
  auto& board = Pasteboard::generalPasteboard();
  EXPECT_FALSE(board.string());
  board.setString("你好");
  EXPECT_EQ(board.string(), "你好");
  auto image = Image::imageWithColor(Color::red(), {4, 4});
  board.setImage(image);
  EXPECT_EQ(board.image(), image);
  EXPECT_FALSE(board.string()) << "new content replaces the old";
  board.setData("bytes", "public.png");
  EXPECT_EQ(board.dataForPasteboardType("public.png"), "bytes");
  EXPECT_FALSE(board.dataForPasteboardType("public.jpeg"));
  // Three setters ran, one each for string, image and data; the reads between them do not count.
  EXPECT_EQ(board.changeCount(), 3);
}

// The board and the controller are shared objects, and the tests above leave contents and a menu
// item in them. Run after those in one process, this holds only if that state is cleared between
// tests.
TEST(Pasteboard, StartsEmptyInEveryTest) {
  EXPECT_FALSE(Pasteboard::generalPasteboard().string());
  EXPECT_EQ(Pasteboard::generalPasteboard().changeCount(), 0);
  EXPECT_FALSE(MenuController::sharedMenuController().isMenuVisible());
  EXPECT_TRUE(MenuController::sharedMenuController().menuItems().empty());
}

}  // namespace
}  // namespace ui
