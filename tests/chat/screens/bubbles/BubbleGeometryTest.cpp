// Row heights and frames of every bubble kind, measured on the deterministic
// text metrics (system font 16 for chat text: CJK and emoji 16 points wide,
// lines 19 points high).

#include <gtest/gtest.h>

#include "chat/screens/bubbles/SVChatBroadcast.h"
#include "chat/screens/bubbles/SVChatCard.h"
#include "chat/screens/bubbles/SVChatInfoView.h"
#include "chat/screens/bubbles/SVChatLocation.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatNameCard.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/bubbles/SVChatVideo.h"
#include "chat/screens/bubbles/SVChatVoice.h"
#include "chat/screens/bubbles/SVChatWorkNotioceView.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "tests/chat/screens/bubbles/BubbleTestSupport.h"

namespace {

using bubble_test::BubbleTest;
using ui::Rect;

class BubbleGeometryTest : public BubbleTest {};

struct TextCase {
  const char* what;
  std::string text;
  bool own;
  int type;
  Rect textFrame;
  Rect bubble;
  double height;
  Rect badge;
};

TEST_F(BubbleGeometryTest, TextBubblesFollowTheirMeasuredText) {
  const std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  const std::vector<TextCase> cases = {
      {"own, one short Chinese line", "你好", true, 0, {{12, 13.5}, {32, 19}}, {{203, 8}, {63, 40}}, 56, {{163, 13}, {40, 30}}},
      {"someone else's emoji", "😀😀", false, 0, {{18, 10.5}, {32, 19}}, {{54, 8}, {62, 40}}, 56, {{116, 13}, {40, 30}}},
      {"emoticon code and letters", "[微笑]ok", false, 0, {{18, 10.5}, {58, 19}}, {{54, 8}, {88, 40}}, 56, {{142, 13}, {40, 30}}},
      {"long Chinese wraps at 200", thirty, false, 0, {{16, 6}, {192, 57}}, {{54, 8}, {222, 67}}, 83, {{276, 26.5}, {40, 30}}},
      {"group: name above, bubble at 28", thirty, false, 1, {{16, 6}, {192, 57}}, {{54, 28}, {222, 67}}, 103, {{276, 26.5}, {40, 30}}},
      {"own text in a group has no name", "你好", true, 4, {{12, 13.5}, {32, 19}}, {{203, 8}, {63, 40}}, 56, {{163, 13}, {40, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = message(0, c.own, c.text);
    auto view = build<SVChatText>(m, c.type);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->textLabel()->frame(), c.textFrame);
    EXPECT_EQ(view->bubble()->frame(), c.bubble);
    EXPECT_EQ(view->frame(), Rect({0, 0}, {320, c.height}));
    EXPECT_EQ(rowHeight, c.height);
    EXPECT_EQ(view->statusView()->frame(), c.badge);
    EXPECT_EQ(view->textLabel()->text(), c.text);
    // The measuring pass cached the text's size for the visible view.
    ASSERT_TRUE(m->msgRect);
    EXPECT_EQ(BubbleSupport::rectFromString(*m->msgRect), Rect({0, 0}, c.textFrame.size));
    const bool named = !c.own && BubbleSupport::showsSenderName(c.type);
    bool hasName = false;
    for (const auto& sub : view->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub); label && label->text() == "李雷") {
        hasName = true;
        EXPECT_EQ(label->frame(), Rect({63, 8}, {150, 20}));
      }
    EXPECT_EQ(hasName, named);
  }
}

TEST_F(BubbleGeometryTest, VoiceBalloonWidthFollowsTheLength) {
  struct Case {
    std::string length;
    bool own;
    int type;
    Rect balloon;
    Rect label;
    double height;
  };
  const std::vector<Case> cases = {
      {"00:05", true, 0, {{171, 8}, {95, 40}}, {{27, 4}, {33, 30}}, 56},
      {"00:00", false, 0, {{54, 8}, {75, 40}}, {{35, 4}, {33, 30}}, 56},
      {"00:19", false, 0, {{54, 8}, {150, 40}}, {{35, 4}, {33, 30}}, 56},
      {"1:30", false, 2, {{54, 28}, {150, 40}}, {{35, 4}, {26, 30}}, 76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    auto view = build<SVChatVoice>(message(2, c.own, c.length), c.type);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->bubble()->frame(), c.balloon);
    EXPECT_EQ(view->timeNameLabel()->frame(), c.label);
    EXPECT_EQ(view->frame().size.height, c.height);
    EXPECT_EQ(rowHeight, c.height);
  }
}

TEST_F(BubbleGeometryTest, ContentSizesOfTheMeasuredKinds) {
  auto measurer = SVChatContentBaseView::create();
  struct Case {
    int kind;
    std::string content;
    ui::Size size;
  };
  for (const auto& c : std::vector<Case>{{2, "00:05", {95, 30}}, {2, "00:00", {75, 30}}, {2, "00:19", {150, 30}},
                                         {2, "1:30", {150, 30}}, {3, "anything", {150, 50}}, {9, "x", {0, 0}}}) {
    SCOPED_TRACE(c.content);
    auto m = message(c.kind, false, c.content);
    EXPECT_EQ(measurer->getTheViewRectWithMessage(m), Rect({0, 0}, c.size));
    EXPECT_EQ(m->msgRect.has_value(), c.kind == 2 || c.kind == 3);
  }
  // Rows without a view: 10 points for 4, 7 and 9, nothing for 11 and 12.
  for (const auto& [kind, height] : std::vector<std::pair<int, double>>{{4, 10}, {7, 10}, {9, 10}, {11, 0}, {12, 0}}) {
    measurer->setMessage(message(kind, false));
    EXPECT_EQ(measurer->getContentCellHeight(), height) << kind;
  }
}

TEST_F(BubbleGeometryTest, PictureSizeComesFromTheThumbnailOnDisk) {
  ui::Screen::mainScreen().setScale(2);
  const auto folder = rt::Home::shared().documents() / "mediaCache";
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& name, int w, int h) {
    auto image = ui::Image::fromArgb32(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF3366CCu));
    auto png = ui::ImageCodec::encodePng(*image);
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(rt::Files::writeAtomically((folder / name).string(), *png).ok());
  };
  write("7--2014-10-01-08-30-05_smallImage", 200, 150);
  write("received", 200, 300);

  // Own picture stored as "bigImage": measured by its "smallImage" file.
  auto mine = message(1, true);
  mine->chatMsgMediaInfo = mediaModel("mediaCache/7--2014-10-01-08-30-05_bigImage", "");
  auto ownView = build<SVChatPicture>(mine);
  EXPECT_EQ(ownView->pictureView()->frame(), Rect({2, 2}, {100, 75}));
  EXPECT_EQ(ownView->bubble()->frame(), Rect({151, 8}, {111, 79}));
  EXPECT_EQ(ownView->frame().size.height, 95);
  EXPECT_EQ(ownView->pictureView()->image()->size(), ui::Size(200, 150));

  // Someone else's 200 x 300 thumbnail on a scale-2 screen: 100 x 150.
  auto theirs = message(1, false);
  theirs->chatMsgMediaInfo = mediaModel("mediaCache/received", "10.0.0.1:80|k1");
  auto otherView = build<SVChatPicture>(theirs);
  EXPECT_EQ(otherView->pictureView()->frame(), Rect({9, 2}, {100, 150}));
  EXPECT_EQ(otherView->bubble()->frame(), Rect({54, 8}, {111, 154}));

  // A web picture is 100 x 150 whatever was measured; a missing file gives the placeholder's size.
  auto web = message(1, false);
  web->chatMsgMediaInfo = mediaModel("mediaCache/nothing_bigImage", "http://pics/1.jpg");
  auto webView = build<SVChatPicture>(web);
  EXPECT_EQ(webView->pictureView()->frame(), Rect({9, 2}, {100, 150}));
  EXPECT_EQ(webView->bubble()->frame(), Rect({54, 8}, {111, 154}));
  auto missing = message(1, false);
  missing->chatMsgMediaInfo = mediaModel("mediaCache/none", "h:1|k");
  auto missingView = build<SVChatPicture>(missing);
  EXPECT_EQ(missingView->pictureView()->frame().size, ui::Image::named(SVChatContentBaseView::kPicturePlaceholder)->size());
}

TEST_F(BubbleGeometryTest, FixedCardsAndTheirGroupHeights) {
  struct Case {
    const char* what;
    int kind;
    bool own;
    int type;
    double height;
  };
  const std::vector<Case> cases = {
      {"own drawing", 3, true, 0, 76},          {"drawing in a class", 3, false, 4, 96},
      {"own place", 6, true, 0, 136},           {"someone's place", 6, false, 0, 136},
      {"someone's place in a group", 6, false, 1, 156}, {"own card", 10, true, 0, 116},
      {"someone's card in a group", 10, false, 2, 136}, {"own link", 8, true, 0, 134},
      {"someone's link", 8, false, 0, 128},     {"someone's link in a group", 8, false, 1, 148},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = message(c.kind, c.own, c.kind == 3 ? "视频文件\n时间00:12" : "");
    m->chatLocation = locationModel("北京", 39.9, 116.4);
    m->chatCard = cardModel("12345", "韩梅梅");
    m->chatLinkInfo = linkModel("Kelpa", "a page", "", "http://k");
    auto view = build(m, c.type);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame().size.height, c.height);
    EXPECT_EQ(rowHeight, c.height);
  }
  // The drawing balloon is as wide as its text (59 points) plus 70.
  auto drawing = build<SVChatVideo>(message(3, true, "视频文件\n时间00:12"));
  EXPECT_EQ(drawing->bubble()->frame(), Rect({137, 8}, {129, 60}));
  auto place = build<SVChatLocation>(message(6, true));
  EXPECT_EQ(place->bubble()->frame(), Rect({44, 8}, {220, 120}));
  EXPECT_EQ(place->mapView()->frame(), Rect({4, 4}, {204, 112}));
  EXPECT_EQ(place->statusView()->frame().origin.x, 4);
}

TEST_F(BubbleGeometryTest, LinkTitleTooTallForOneLineShrinksAndPushesTheRestDown) {
  auto m = message(8, false);
  m->chatLinkInfo = linkModel("The quick brown fox jumps over the lazy dog once more", "");
  auto view = build<SVChatNameCard>(m);
  std::shared_ptr<ui::Label> title, hint;
  for (const auto& sub : view->bubble()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) (title ? hint : title) = label;
  ASSERT_TRUE(title && hint);
  EXPECT_EQ(title->font().pointSize(), 14);
  const double h = BubbleSupport::measure(title->text(), ui::Font::systemFont(14), {200, 1e9}).height;
  EXPECT_GT(h, 30);
  EXPECT_EQ(title->frame().size.height, h);
  EXPECT_EQ(view->frame().size.height, 5 + h + 7 + 65 + 5 + 16);
  EXPECT_EQ(hint->text(), "[点击查看详情]");
  EXPECT_EQ(hint->textColor(), ui::Color::blue());
}

TEST_F(BubbleGeometryTest, WorkNoticeCardGrowsWithTitleAndDescription) {
  auto m = message(14, false);
  // A 2-character title is one line (18); 21 characters at 13 wrap in 270 (32).
  m->chatWork = noticeModel("作业", "一二三四五六七八九十一二三四五六七八九十一", 1412152205);
  auto view = build<SVChatWorkNotioceView>(m);
  EXPECT_EQ(view->backImage()->frame(), Rect({20, 8}, {280, 80}));
  EXPECT_EQ(rowHeight, 96);
  m->chatWork.strDescription = "";
  EXPECT_EQ(build<SVChatWorkNotioceView>(m)->frame().size.height, 18 + 46);
  // Another content type leaves the view empty.
  auto other = SVChatWorkNotioceView::make<SVChatWorkNotioceView>({{0, 0}, {320, 100}});
  other->setMessage(message(0, false, "x"));
  EXPECT_EQ(other->getContentCellHeight(), 0);
}

TEST_F(BubbleGeometryTest, InfoLinePillIsCentred) {
  auto view = build<SVChatInfoView>(message(-1, false, "以上是历史消息"));
  EXPECT_EQ(view->pill()->frame(), Rect({116.5, 0}, {87, 19}));
  EXPECT_EQ(view->frame().size.height, 29);
  auto empty = build<SVChatInfoView>(message(-1, false, ""));
  EXPECT_EQ(empty->pill()->frame().size, ui::Size(10, 6));
}

TEST_F(BubbleGeometryTest, ArticleCardsSingleAndCoverWithRows) {
  auto article = [](const std::string& title, const std::string& picture) {
    return articleModel(title, "描述", picture, "http://a");
  };
  auto single = message(5, false);
  single->chatArticles = articlesModel({article("标题", "")});
  auto noPicture = build<SVChatBroadcast>(single);
  EXPECT_EQ(noPicture->card()->frame(), Rect({20, 8}, {280, 113}));
  EXPECT_EQ(noPicture->imageView()->frame().size.height, 0);
  single->chatArticles = articlesModel({article("标题", "http://p.jpg")});
  EXPECT_EQ(build<SVChatBroadcast>(single)->frame().size.height, 129 + 180);

  auto three = message(5, false);
  three->chatArticles = articlesModel({article("a", ""), article("b", ""), article("c", "")});
  auto cover = build<SVChatBroadcast>(three);
  EXPECT_EQ(cover->card()->frame(), Rect({20, 8}, {280, 245}));
  EXPECT_EQ(rowHeight, 261);

  // A mobile broadcast shows only its first article, with the sender before the date.
  auto broadcast = message(13, false);
  broadcast->chatArticles = three->chatArticles;
  auto shown = build<SVChatBroadcast>(broadcast);
  EXPECT_EQ(shown->card()->frame().size.height, 113 + 1);  // its description is chat text: 19 high
  bool sender = false;
  for (const auto& sub : shown->card()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub); label && label->text() == "李雷") {
      sender = true;
      EXPECT_EQ(label->frame(), Rect({10, 30}, {26, 20}));
    }
  EXPECT_TRUE(sender);
  // An empty list shows nothing and does not fail.
  auto empty = message(4, false);
  EXPECT_EQ(build<SVChatBroadcast>(empty)->frame().size.height, 0);
}

TEST_F(BubbleGeometryTest, TimeTextAndRectangleForm) {
  for (const auto& [seconds, text] : std::vector<std::pair<int, std::string>>{
           {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}})
    EXPECT_EQ(SVChatContentBaseView::IntTimeToStr(seconds), text);
  const Rect r{{0, 0}, {192.5, 57}};
  EXPECT_EQ(BubbleSupport::stringFromRect(r), "{{0, 0}, {192.5, 57}}");
  EXPECT_EQ(BubbleSupport::rectFromString(BubbleSupport::stringFromRect(r)), r);
  EXPECT_FALSE(BubbleSupport::rectFromString("192x57"));
}

}  // namespace
