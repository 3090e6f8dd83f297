/*
 * Checks how a table cell lays out its labels for each style and how selection, the delete button
 * and reuse change it. The layout test runs a table of cases: each creates a cell, fills its
 * labels, applies an optional change, forces layout and compares frames with expected ones
 * computed from the same cell. The state test takes a single cell through selection, delete
 * confirmation and reuse, so its steps depend on their order.
 */
#include "platform/ui/scroll/TableViewCell.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

// Measures the label itself, so the expected frames follow the font's real size and hold no fixed
// text widths.
Size fitting(const std::shared_ptr<Label>& label) { return label->sizeThatFits({}); }

TEST(TableViewCellLayout, StylesPlaceTheirLabels) {
  struct Case {
    const char* name;
    TableViewCellStyle style;
    // Applied before layout; left empty when the style is tested as created.
    std::function<void(TableViewCell&)> change;
    // Expected frames, worked out from the labels' fitting sizes.
    std::function<Rect(TableViewCell&)> text;
    std::function<Rect(TableViewCell&)> detail;  // empty: no detail label
  };
  // The cell is 320 by 44 with margins of 15, so plain text gets 320 - 30 = 290. An image 30 wide
  // moves the text to 15 + 30 + 15 = 60 and leaves 305 - 60 = 245. An accessory or editing narrows
  // the text from the right and leaves its start at 15.
  const Case cases[] = {
      {"default", TableViewCellStyle::Default, {},
       [](TableViewCell&) { return RectMake(15, 0, 290, 44); }, {}},
      {"default with an image", TableViewCellStyle::Default,
       [](TableViewCell& c) { c.imageView()->setImage(Image::placeholder("avatar", {30, 30})); },
       [](TableViewCell&) { return RectMake(60, 0, 245, 44); }, {}},
      {"default with a disclosure indicator", TableViewCellStyle::Default,
       [](TableViewCell& c) { c.setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator); },
       [](TableViewCell&) { return RectMake(15, 0, 257, 44); }, {}},
      {"default while editing", TableViewCellStyle::Default, [](TableViewCell& c) { c.setEditing(true); },
       [](TableViewCell&) { return RectMake(15, 0, 252, 44); }, {}},
      {"value 1", TableViewCellStyle::Value1, {},
       [](TableViewCell& c) {
         const Size s = fitting(c.textLabel());
         return RectMake(15, (44 - s.height) / 2, s.width, s.height);
       },
       [](TableViewCell& c) {
         const Size s = fitting(c.detailTextLabel());
         // Right-aligned: the label ends at 305, the cell width less the margin, so a longer text
         // grows to the left.
         return RectMake(305 - s.width, (44 - s.height) / 2, s.width, s.height);
       }},
      {"subtitle", TableViewCellStyle::Subtitle, {},
       [](TableViewCell& c) {
         // Both labels are centred as one block. With heights of 20 and 16 the title starts at (44
         // - 36) / 2 = 4.
         const double top = (44 - fitting(c.textLabel()).height - fitting(c.detailTextLabel()).height) / 2;
         return RectMake(15, top, 290, fitting(c.textLabel()).height);
       },
       [](TableViewCell& c) {
         // The title's top plus its height, simplified: with 20 and 16 it gives (44 + 20 - 16) / 2
         // = 24, right below the title.
         const double top = (44 + fitting(c.textLabel()).height - fitting(c.detailTextLabel()).height) / 2;
         return RectMake(15, top, 290, fitting(c.detailTextLabel()).height);
       }},
  };
  for (const auto& c : cases) {
    auto cell = TableViewCell::create(c.style, "cell");
    cell->textLabel()->setText("Name");
    // The default style has no detail label, so the pointer is checked first.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText("42");
    if (c.change) c.change(*cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->frame(), c.text(*cell)) << c.name;
    if (c.detail) EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail(*cell)) << c.name;
    else EXPECT_EQ(cell->detailTextLabel(), nullptr) << c.name;
  }
}

TEST(TableViewCellState, SelectionDeleteButtonAndReuse) {
  auto cell = TableViewCell::create(TableViewCellStyle::Default, "cell");
  cell->setSelected(true);
  EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  // The cell is still selected at this point; changing the style alone takes the background out of
  // the view tree.
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr) << "no look for an unselectable style";

  bool tapped = false;
  cell->setDeleteConfirmation(true, "Delete", [&] { tapped = true; });
  cell->layoutIfNeeded();
  // Read from the button, and then used to check that it sits at the right edge and that the
  // content moved by the same amount.
  const double width = cell->deleteConfirmationButton()->frame().width();
  EXPECT_EQ(cell->deleteConfirmationButton()->frame(), RectMake(320 - width, 0, width, 44));
  EXPECT_EQ(cell->contentView()->frame().minX(), -width) << "the content slides left";
  EXPECT_TRUE(cell->deleteConfirmationButton()->tap());
  EXPECT_TRUE(tapped);

  // Starts from a cell that is both selected and showing its delete button, so both have to be
  // cleared before another row can use it.
  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSelected());
  EXPECT_FALSE(cell->showingDeleteConfirmation());
  EXPECT_EQ(cell->deleteConfirmationButton(), nullptr);
}

}  // namespace
}  // namespace ui
