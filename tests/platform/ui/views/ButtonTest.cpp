/*
 * Checks how a button picks its title, colour and images from its control state, where it places
 * them and who receives touches on them. A value is stored per state, the current state selects
 * one, and the label and image view inside the button must then show the same value. The layout
 * cases compute their expected positions from the same text metrics the button is measured
 * against, so they hold whatever width the font model gives.
 */
#include "platform/ui/views/Button.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

// Returns a new image per call. The state cases compare shared pointers, so two boxes of equal
// size and colour still count as different images.
std::shared_ptr<Image> box(double side, const Color& color = Color::red()) {
  return Image::imageWithColor(color, Size{side, side}, 2);
}

// The title, colour, image and background fall back to the normal state one by one: while
// highlighted, the title is "Pressed" but the colour and image are still the normal ones. No
// normal background is set, so that lookup ends in null.
TEST(ButtonState, ValuesFallBackToTheNormalState) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  auto normalImage = box(10), selectedImage = box(12), pressedBackground = box(30);
  button->setTitle("Normal", ControlStateNormal);
  button->setTitle("Pressed", ControlStateHighlighted);
  button->setTitleColor(Color::red(), ControlStateNormal);
  button->setTitleColor(Color::gray(), ControlStateDisabled);
  button->setImage(normalImage, ControlStateNormal);
  button->setImage(selectedImage, ControlStateSelected);
  button->setBackgroundImage(pressedBackground, ControlStateHighlighted);

  struct Case {
    const char* name;
    bool highlighted, selected, enabled;
    std::string title;
    Color color;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> background;
  };
  // Selected plus highlighted is a state of its own. It goes straight to the normal values and
  // does not borrow "Pressed" or the selected image from its two parts.
  const std::vector<Case> cases = {
      {"normal", false, false, true, "Normal", Color::red(), normalImage, nullptr},
      {"highlighted", true, false, true, "Pressed", Color::red(), normalImage, pressedBackground},
      {"selected", false, true, true, "Normal", Color::red(), selectedImage, nullptr},
      {"disabled", false, false, false, "Normal", Color::gray(), normalImage, nullptr},
      {"selected and highlighted has no values of its own", true, true, true, "Normal", Color::red(),
       normalImage, nullptr},
  };
  // One button serves the whole table, so each round sets the three flags afresh and nothing
  // carries over from the case before.
  for (const auto& c : cases) {
    button->setEnabled(c.enabled);
    button->setSelected(c.selected);
    button->setHighlighted(c.highlighted);
    EXPECT_EQ(button->currentTitle(), c.title) << c.name;
    EXPECT_EQ(button->currentTitleColor(), c.color) << c.name;
    EXPECT_EQ(button->currentImage(), c.image) << c.name;
    EXPECT_EQ(button->currentBackgroundImage(), c.background) << c.name;
    EXPECT_EQ(button->titleLabel()->text(), c.title) << c.name << ": the label follows the state";
    EXPECT_EQ(button->titleLabel()->textColor(), c.color) << c.name;
    EXPECT_EQ(button->imageView()->image(), c.image) << c.name;
  }
  // The fallback belongs to the current... getters; asking for a single state reports a missing
  // value as missing.
  EXPECT_EQ(button->titleForState(ControlStateSelected), std::nullopt)
      << "the getter answers only what was set for the state";
}

TEST(ButtonState, DefaultTitleColourDependsOnTheType) {
  auto custom = Button::buttonWithType(ButtonType::Custom);
  auto system = Button::buttonWithType(ButtonType::System);
  EXPECT_EQ(custom->currentTitleColor(), Color::whiteColor());
  EXPECT_EQ(system->currentTitleColor(), Color::rgb255(0, 122, 255));
  EXPECT_EQ(Button::buttonWithType(ButtonType::InfoLight)->bounds().size, (Size{22, 22}));
}

// Image and title form one run of 20 plus the title's width, with no gap. Centred in 200 points,
// the run starts at 100 - total / 2 and the title follows 20 further on.
TEST(ButtonLayout, PlacesImageThenTitleByAlignmentAndInsets) {
  auto button = View::make<Button>(RectMake(0, 0, 200, 50));
  button->setImage(box(20), ControlStateNormal);
  button->setTitle("Hello", ControlStateNormal);
  Size title = TextMetrics::sizeOfText("Hello", Font::systemFont(Button::kTitleFontSize));
  double total = 20 + title.width;

  struct Case {
    const char* name;
    ControlContentHorizontalAlignment alignment;
    EdgeInsets content, image, titleInsets;
    double imageX, titleX;
  };
  // Insets are given as top, left, bottom, right. When centred, a left inset of 10 moves the image
  // by 10 / 2 = 5 and a right inset of 6 moves the title by -3. When left-aligned, the full left
  // value counts: the title lands at 20 + 10 = 30, unaffected by the image's own inset of 4.
  const std::vector<Case> cases = {
      {"centred", ControlContentHorizontalAlignment::Center, {}, {}, {}, 100 - total / 2,
       100 - total / 2 + 20},
      {"centred, image insets move half the difference", ControlContentHorizontalAlignment::Center,
       {}, {0, 10, 0, 0}, {0, 0, 0, 6}, 100 - total / 2 + 5, 100 - total / 2 + 20 - 3},
      {"left with content insets", ControlContentHorizontalAlignment::Left, {0, 8, 0, 0}, {}, {}, 8,
       28},
      {"left, insets move by their left value", ControlContentHorizontalAlignment::Left, {},
       {0, 4, 0, 0}, {0, 10, 0, 0}, 4, 30},
      {"right", ControlContentHorizontalAlignment::Right, {0, 0, 0, 12}, {}, {}, 188 - total,
       188 - title.width},
  };
  for (const auto& c : cases) {
    button->setContentHorizontalAlignment(c.alignment);
    button->setContentEdgeInsets(c.content);
    button->setImageEdgeInsets(c.image);
    button->setTitleEdgeInsets(c.titleInsets);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), c.imageX) << c.name;
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX(), c.titleX) << c.name;
    EXPECT_DOUBLE_EQ(button->imageView()->frame().midY(), 25) << c.name;
    EXPECT_EQ(button->titleLabel()->frame().size, title) << c.name;
  }

  // The last case left the image and title insets at zero, so the fitted size is the run plus
  // content insets: 3 + 5 across, 2 + 4 down, around the taller of image and title.
  button->setContentEdgeInsets({2, 3, 4, 5});
  button->sizeToFit();
  EXPECT_EQ(button->frame(), RectMake(0, 0, 3 + total + 5, 2 + std::max(20.0, title.height) + 4));
}

TEST(ButtonTouches, TitleAndImageLeaveTheTouchToTheButton) {
  auto button = View::make<Button>(RectMake(0, 0, 100, 40));
  button->setTitle("OK", ControlStateNormal);
  button->setImage(box(20), ControlStateNormal);
  button->layoutIfNeeded();
  // A subview's centre is in its superview's coordinates, which is the space hitTest on the button
  // takes. If the label or image were hit instead, the button would not get the touch.
  for (Point p : {button->titleLabel()->center(), button->imageView()->center()})
    EXPECT_EQ(button->hitTest(p), button) << p;
}

}  // namespace
}  // namespace ui
