/*
 * Builds a tab bar, a navigation stack and a table in a window, draws the window into an image and
 * samples single pixels to see what was painted where. Positions are written in points and
 * doubled, because the image has two pixels to a point.
 */
#include <gtest/gtest.h>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Thirty rows of 44 points are far taller than the table, so the number of visible cells depends
// on the table's height and not on the data.
struct Rows : TableViewDataSource {
  int numberOfRowsInSection(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    // Set on every call, since a reused cell may still show another row's text.
    cell->textLabel()->setText("r" + std::to_string(p.row));
    return cell;
  }
};

// A tab bar over a navigation stack whose screen holds a table, drawn whole:
// the bars paint themselves and the selected row shows its background.
TEST(ScreenDrawing, BarsAndTableRowsReachTheSnapshot) {
  auto screen = ViewController::create();
  screen->setTitle("消息");
  screen->setEdgesForExtendedLayout(RectEdgeNone);
  auto rows = std::make_shared<Rows>();
  // The tab bar takes 49 of the window's 568 points and the table 455, which leaves 64 above it.
  // Row 0 thus covers y 64 to 108 and row 1 y 108 to 152, where the samples at 80 and 130 fall.
  auto table = TableView::create(RectMake(0, 0, 320, 455));
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  auto tabs = ViewController::make<TabBarController>();
  tabs->setViewControllers({NavigationController::create(screen), ViewController::create()});
  auto window = Window::create();
  window->setBackgroundColor(Color::whiteColor());
  window->setRootViewController(tabs);
  table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);

  auto image = snapshot(*window);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->pixelWidth(), 640);
  ASSERT_EQ(image->pixelHeight(), 1136);
  const auto pixel = [&](double x, double y) { return image->pixelAt(int(x * 2), int(y * 2)); };
  EXPECT_EQ(pixel(5, 30), (Rgba{247, 247, 247, 255})) << "navigation bar";
  EXPECT_EQ(pixel(5, 530), (Rgba{247, 247, 247, 255})) << "tab bar";
  EXPECT_EQ(pixel(300, 80), (Rgba{217, 217, 217, 255})) << "selected first row, just below the bar";
  EXPECT_EQ(pixel(300, 130), (Rgba{255, 255, 255, 255})) << "second row";
  // 455 / 44 is about 10.3, so ten whole rows and part of an eleventh show.
  EXPECT_EQ(table->visibleCells().size(), 11u) << "455 points of 44-point rows";
}

}  // namespace
}  // namespace ui
