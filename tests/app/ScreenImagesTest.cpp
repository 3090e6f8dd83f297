// The first screens a person sees draw every picture they name: no image on
// them is the placeholder of a missing resource (see tools/images).

#include <set>
#include <string>

#include "app/account/SVRegisterViewController.h"
#include "app/account/SVUserLoginViewController.h"
#include "app/shell/SVRootViewController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "tests/app/account/AccountScreenTestSupport.h"

namespace {

// The names of the placeholders a view tree would draw, in any state of its
// buttons.
void collectPlaceholders(const ui::View& view, std::set<std::string>& names) {
  auto note = [&names](const std::shared_ptr<ui::Image>& image) {
    // Buttons may have no picture for a state, so a null image is skipped. The set keeps a name
    // once however many views use it.
    if (image && image->isPlaceholder()) names.insert(image->placeholderName());
  };
  if (auto imageView = dynamic_cast<const ui::ImageView*>(&view)) note(imageView->image());
  if (auto button = dynamic_cast<const ui::Button*>(&view)) {
    // Goes through the states one by one, because a missing highlighted or disabled picture would
    // not show while the button is in its normal state.
    for (ui::ControlState state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected,
                                   ui::ControlStateDisabled}) {
      note(button->imageForState(state));
      note(button->backgroundImageForState(state));
    }
  }
  // Recurses through the whole tree, so pictures nested inside cells, panels or buttons are found
  // too.
  for (const auto& subview : view.subviews()) collectPlaceholders(*subview, names);
}

std::set<std::string> placeholdersOn(const std::shared_ptr<ui::NavigationController>& navigation) {
  std::set<std::string> names;
  collectPlaceholders(*navigation->view(), names);
  // The bar is walked separately and only while it is shown, since a hidden bar draws nothing. If
  // it is also part of the view tree, the set absorbs the repeats.
  if (!navigation->isNavigationBarHidden()) collectPlaceholders(*navigation->navigationBar(), names);
  return names;
}

// Joins the names with ", " so that a failed comparison with "" prints which pictures are missing.
// An empty set gives "", and {"a", "b"} gives "a, b".
std::string placeholderList(const std::set<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

class ScreenImagesTest : public account_test::AccountScreenTest {};

TEST_F(ScreenImagesTest, LoginAndRegistrationScreensDrawNoPlaceholder) {
  auto login = show(ui::ViewController::make<SVUserLoginViewController>());
  EXPECT_EQ(placeholderList(placeholdersOn(navigation)), "") << "the login screen";
  // The busy state swaps in its carousel picture.
  login->showCycleBackGround();
  EXPECT_EQ(placeholderList(placeholdersOn(navigation)), "") << "the busy login screen";
  // Leaves the busy state before the test goes on to tap the login screen's other button.
  login->hideCycleBackGround();

  ASSERT_TRUE(login->tmpButton1()->tap());
  // Three controllers are the fixture's root, the login screen and the registration screen. The
  // push is waited for rather than assumed to be done when the tap returns.
  ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 3; }));
  rt::RunLoop::main().drain();
  auto registration = std::dynamic_pointer_cast<SVRegisterViewController>(navigation->topViewController());
  ASSERT_TRUE(registration);
  EXPECT_EQ(placeholderList(placeholdersOn(navigation)), "") << "the registration screen";

  // And the pictures are real: the rendered login button is the service's blue.
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Renders at scale 2, so point coordinates must be doubled to address pixels in the result.
  auto rendered = ui::ScreenRenderer::render(*navigation->view(), 2);
  ASSERT_TRUE(rendered.ok()) << rendered.status().toString();
  // The button's bounds are in its own coordinates. They are converted to the navigation view's,
  // because that is the view that was rendered.
  const ui::Rect button = login->tmpButton()->convertRectToView(login->tmpButton()->bounds(), navigation->view());
  // Samples the horizontal middle, four pixels (two points) below the button's top edge. For a
  // button with midX 160 and minY 300 that is pixel (320, 604).
  const ui::Rgba middle = (*rendered)->pixelAt(static_cast<int>(button.midX() * 2), static_cast<int>(button.minY() * 2 + 4));
  EXPECT_EQ(middle, (ui::Rgba{0x33, 0x81, 0xE3, 255}));
}

TEST_F(ScreenImagesTest, RootScreenDrawsNoPlaceholder) {
  auto root = SVRootViewController::create();
  auto rootNavigation = ui::NavigationController::create(root);
  // Asks for the view before draining, so that work queued while it loads has run by the time the
  // tree is searched.
  root->view();
  rt::RunLoop::main().drain();
  EXPECT_EQ(placeholderList(placeholdersOn(rootNavigation)), "");
}

}  // namespace
