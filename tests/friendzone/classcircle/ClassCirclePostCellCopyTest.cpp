// The class-circle post cell's copy menu: a long press on the post's text or
// on the forwarded text offers "复制", which copies the pressed text.

#include <gtest/gtest.h>

#include <string>

#include "common/coretext/SVFZLabel.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/modal/Pasteboard.h"
#include "tests/friendzone/classcircle/ClassCircleTestSupport.h"

namespace {

// Long-presses the text labels of an SVCZMainCell and checks the menu, the pasteboard and the
// label's highlight afterwards. shown() builds a cell from post JSON and adds it to the fixture's
// window, firstTarget() turns one of the label's touch rectangles into a window point, and the
// touch driver presses there. The menu controller, the pasteboard and the clock are shared
// objects, so the fixture hides the menu on teardown and the copy test empties the pasteboard
// before each press.
class ClassCirclePostCellCopyTest : public classcircle_test::ClassCircleTest {
 protected:
  void SetUp() override {
    ClassCircleTest::SetUp();
    // Manual time keeps the 1.1 press and the pauses between touches independent of how fast the
    // test runs.
    rt::Clock::shared().setManual(true);
  }
  void TearDown() override {
    // The menu is hidden and the main loop drained before the base class tears down, so nothing
    // queued by the hiding runs later against a fixture already taken apart.
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    rt::RunLoop::main().drain();
    ClassCircleTest::TearDown();
  }
  // A cell filled, laid out and drawn, as a list shows it.
  std::shared_ptr<SVCZMainCell> shown(const rt::Json& dict) {
    auto post = SVCZTalkModel::createWithDictionary(dict);
    auto cell = ui::TableViewCell::make<SVCZMainCell>(ui::TableViewCellStyle::Default, SVCZMainCell::kIdentifier);
    cell->setModel(post);
    cell->setFrame({0, 64, 320, SVCZMainCell::getHeight(*post)});
    window->addSubview(cell);
    EXPECT_TRUE(ui::ScreenRenderer::render(*cell).ok());
    return cell;
  }
  // The window point of the label's first touch target.
  ui::Point firstTarget(const std::shared_ptr<SVFZLabel>& label) {
    // Targets without rectangles are passed over. The centre of the first rectangle found is
    // converted to window coordinates, which is what the touch driver takes.
    for (const auto& target : label->arrayPos())
      if (!target->rects.empty()) {
        const ui::Rect r = target->rects.front();
        return label->convertPointToView({r.midX(), r.midY()}, window);
      }
    ADD_FAILURE() << "the label has no touch target";
    return {};
  }
};

TEST_F(ClassCirclePostCellCopyTest, ALongPressOnEitherTextCopiesThePressedText) {
  const rt::Json forward = {{"txt", "转发一下"}, {"origintid", "7"}, {"Origint", {{"txt", "原帖：周五家长会"}, {"account", "王芳"}}}};
  // An origintid without an Origint makes the source count as deleted: the forwarded label then
  // shows kSourceDeleted, and that text is what gets copied.
  const rt::Json deleted = {{"txt", "转发一下"}, {"origintid", "8"}};
  const struct {
    const char* name;
    rt::Json post;
    bool onForward;
    std::string copied;
  } cases[] = {
      {"the post's text", {{"txt", "周末去春游"}}, false, "周末去春游"},
      {"a forward's own text", forward, false, "转发一下"},
      {"the forwarded text", forward, true, "原帖：周五家长会"},
      {"a deleted source", deleted, true, SVCZMainCell::kSourceDeleted},
  };
  auto& menu = ui::MenuController::sharedMenuController();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the text copied in one case could satisfy the check of the next.
    ui::Pasteboard::generalPasteboard().clear();
    auto cell = shown(c.post);
    const auto& label = c.onForward ? cell->labelForwardContent() : cell->labelContent();
    touch->longPress(firstTarget(label), 1.1);
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.menuItems(), (std::vector<ui::MenuItem>{{"复制", SVCZMainCell::kCopyAction}}));
    EXPECT_EQ(menu.visibleActions(), std::vector<std::string>{SVCZMainCell::kCopyAction}) << "the cell offers copy only";
    EXPECT_EQ(menu.targetView(), label);
    ASSERT_TRUE(menu.tapMenuItem("复制"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), c.copied);
    EXPECT_FALSE(cell->isFirstResponder());
    EXPECT_TRUE(label->arraySelectPos().empty()) << "the highlight is cleared";
    // Every case puts its cell at the same origin, so the old one leaves the window before the
    // next is added.
    cell->removeFromSuperview();
    touch->pause(1);  // the next press is no second tap
  }
}

TEST_F(ClassCirclePostCellCopyTest, ATapOnTheTextPutsAShownMenuAway) {
  auto cell = shown({{"txt", "周末去春游"}});
  touch->longPress(firstTarget(cell->labelContent()), 1.1);
  auto& menu = ui::MenuController::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  touch->pause(1);
  touch->tap(firstTarget(cell->labelContent()));
  touch->pause(1);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_FALSE(ui::Pasteboard::generalPasteboard().string()) << "nothing was copied";
}

}  // namespace
