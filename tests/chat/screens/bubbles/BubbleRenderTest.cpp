// One bubble of each kind in a column of chat cells, rendered to a PNG: the
// picture has the column's size, and every bubble's region shows more than
// the background.

#include <gtest/gtest.h>

#include <filesystem>

#include "chat/screens/bubbles/ChatDateRow.h"
#include "chat/screens/bubbles/SVChatTableViewCell.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "platform/runtime/app/Home.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"
#include "tests/support/WindowPicture.h"

namespace {

using bubble_test::BubbleTest;

class BubbleRenderTest : public BubbleTest {};

TEST_F(BubbleRenderTest, ColumnOfCellsRendersEveryKind) {
  auto article = articleModel("期中考试安排", "请家长查看", "", "http://a");
  std::vector<std::shared_ptr<rt::Object>> rows;
  rows.push_back(ChatDateRow::create(1412152205));
  // Builds a message, lets the optional fill set the structured content that kinds such as 5 or 14
  // carry outside msgContent, then appends it. The fill runs before the push, so the later
  // measuring and drawing both see the finished message.
  auto add = [&](int kind, bool fromSelf, const std::string& content, const std::function<void(MessageData&)>& fill = {}) {
    auto m = message(kind, fromSelf, content);
    if (fill) fill(*m);
    rows.push_back(m);
  };
  add(-1, false, "以上是历史消息");
  add(0, true, "你好 😀 [微笑]");
  add(0, false, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  add(1, false, "", [](MessageData& m) { m.chatMsgMediaInfo = mediaModel("mediaCache/none", "h:1|k"); });
  add(2, true, "00:05");
  add(2, false, "00:19");
  add(3, false, "视频文件\n时间00:12");
  add(5, false, "", [&](MessageData& m) { m.chatArticles = articlesModel({article}); });
  add(6, true, "", [](MessageData& m) { m.chatLocation = locationModel("北京市海淀区"); });
  add(8, false, "", [](MessageData& m) { m.chatLinkInfo = linkModel("Kelpa", "家校沟通"); });
  add(10, true, "", [](MessageData& m) { m.chatCard = cardModel("12345", "韩梅梅"); });
  add(14, false, "", [](MessageData& m) {
    m.chatWork = noticeModel("数学作业", "完成第三章练习", 1412152205);
  });

  // The column gets the same grey that the pixel loop later compares against; the two colours have
  // to be changed together, or bare background would count as drawn.
  auto column = ui::View::create();
  column->setBackgroundColor(ui::Color::rgb255(235, 235, 235));
  std::vector<ui::Rect> regions;
  double y = 0;
  for (const auto& row : rows) {
    // The date row is not a MessageData, so the cast below fails for it and this fixed height
    // stands. Every other row replaces it with a measured one.
    double height = SVChatTableViewCell::kDateRowHeight;
    if (auto m = std::dynamic_pointer_cast<MessageData>(row)) {
      // A separate view measures the message, because the height is needed for the cell's frame
      // before the cell gets its message. The cell then builds its own bubble.
      auto measurer = SVChatContentBaseView::create();
      measurer->setMessage(m);
      height = measurer->getContentCellHeight();
    }
    auto cell = SVChatTableViewCell::create();
    cell->setFrame({{0, y}, {320, height}});
    cell->setMessage(row);
    column->addSubview(cell);
    // Kept alongside the cell's frame so that the picture can be checked row by row. The regions
    // follow the order of rows, so index 0 in a failure message is the date row.
    regions.push_back({{0, y}, {320, height}});
    y += height;
  }
  // The column's height is known only now, as the sum of the row heights, and it must be set
  // before rendering because the picture takes its size from it.
  column->setFrame({{0, 0}, {320, y}});

  const std::string path = (rt::Home::shared().root() / "bubbles.png").string();
  // At scale 1 one point is one pixel, so the regions in view coordinates can index the picture
  // directly. Another scale would need the loop bounds multiplied.
  ASSERT_TRUE(ui::ScreenRenderer::renderToPng(*column, path, 1).ok());
  auto png = ui::Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ((*png)->pixelWidth(), 320);
  EXPECT_EQ((*png)->pixelHeight(), static_cast<int>(y));
  const ui::Rgba background{235, 235, 235, 255};
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const ui::Rect& r = regions[i];
    // A row of no height would have no pixels to sample, so it stops the test here with its index.
    ASSERT_GT(r.size.height, 0) << i;
    int ink = 0;
    // Samples every second column, 160 pixels per line, so a row 40 high gives 6400 samples. More
    // than 50 of them must differ from the background, which a few stray pixels would not reach.
    for (int py = static_cast<int>(r.minY()); py < static_cast<int>(r.maxY()); ++py)
      for (int px = 0; px < 320; px += 2) ink += (*png)->pixelAt(px, py) != background;
    EXPECT_GT(ink, 50) << "row " << i << " is blank";
  }
}

// An emoticon sits on the bubble: around its picture the bubble shows, not
// a hole cut through to what lies beneath (a magenta ground) or to nothing.
TEST_F(BubbleRenderTest, AnEmoticonIsDrawnOverTheBubbleNotThroughIt) {
  // Passing false for onScreen leaves the bubble without a parent, free to be placed on the
  // magenta ground instead of in the host screen.
  auto text = build<SVChatText>(message(0, true, "早上好/微笑早上好"), 0, false);
  ASSERT_TRUE(text);
  auto ground = ui::View::create({{0, 0}, text->frame().size});
  ground->setBackgroundColor(ui::Color::rgb255(255, 0, 255));
  ground->addSubview(text);
  const auto picture = testing_support::windowPicture(*ground, "emoticon-bubble.png");
  ASSERT_TRUE(picture);

  // The picture is of the ground, so the text view's bounds are converted to the ground's
  // coordinates before they serve as pixel positions.
  const ui::Rect area = text->textView()->convertRectToView(text->textView()->bounds(), ground);
  // Guards the checks below: over an empty area the count of holes would be zero without proving
  // anything.
  ASSERT_GT(area.size.width, 60);
  const ui::Rgba magenta{255, 0, 255, 255}, bubble{207, 231, 255, 255};
  int holes = 0, bubbleShown = 0, pixels = 0;
  for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
    for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
      const ui::Rgba p = picture->pixelAt(x, y);
      // A pixel is a hole if it is not fully opaque or if the ground's exact magenta shows. The
      // comparison yields 0 or 1, which is added to the count.
      holes += p.a != 255 || p == magenta;
      bubbleShown += p == bubble;
      ++pixels;
    }
  }
  EXPECT_EQ(holes, 0) << "pixels of the text where the bubble is cut away";
  // Glyphs and the emoticon cover part of the area, so the exact bubble colour is asked of more
  // than half the pixels, not of all.
  EXPECT_GT(bubbleShown, pixels / 2);
}

}  // namespace
