// Row heights and frames of every bubble kind, measured on the deterministic
// text metrics. Chat text is rich text in system font 16: CJK and emoji 16
// points wide, lines 19 points high and 5 apart, an emoticon 25 points wide
// and rising 25 above the baseline; a measured size is the text's plus 1 in
// width and 5 in height, rounded down.

#include <gtest/gtest.h>

#include <functional>

#include "chat/screens/bubbles/SVChatBroadcast.h"
#include "chat/screens/bubbles/SVChatCard.h"
#include "chat/screens/bubbles/SVChatInfoView.h"
#include "chat/screens/bubbles/SVChatLocation.h"
#include "location/MapImageCache.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatNameCard.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/bubbles/SVChatVideo.h"
#include "chat/screens/bubbles/SVChatVoice.h"
#include "chat/screens/bubbles/SVChatWorkNotioceView.h"
#include "common/richtext/SVTextAndImageView.h"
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
      {"own, one short Chinese line", "你好", true, 0, {{12, 11}, {33, 24}}, {{202, 8}, {64, 40}}, 56, {{162, 13}, {40, 30}}},
      {"someone else's emoji", "😀😀", false, 0, {{18, 8}, {40, 24}}, {{54, 8}, {70, 40}}, 56, {{124, 13}, {40, 30}}},
      {"bracketed text is no emoticon code", "[微笑]ok", false, 0, {{18, 8}, {59, 24}}, {{54, 8}, {89, 40}}, 56, {{143, 13}, {40, 30}}},
      {"long Chinese wraps at 200", thirty, false, 0, {{16, 6}, {193, 72}}, {{54, 8}, {223, 82}}, 98, {{277, 34}, {40, 30}}},
      {"group: name above, bubble at 28", thirty, false, 1, {{16, 6}, {193, 72}}, {{54, 28}, {223, 82}}, 118, {{277, 34}, {40, 30}}},
      {"own text in a group has no name", "你好", true, 4, {{12, 11}, {33, 24}}, {{202, 8}, {64, 40}}, 56, {{162, 13}, {40, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = message(0, c.own, c.text);
    auto view = build<SVChatText>(m, c.type);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->textView()->frame(), c.textFrame);
    EXPECT_EQ(view->bubble()->frame(), c.bubble);
    EXPECT_EQ(view->frame(), Rect({0, 0}, {320, c.height}));
    EXPECT_EQ(rowHeight, c.height);
    EXPECT_EQ(view->statusView()->frame(), c.badge);
    EXPECT_EQ(view->textView()->text(), c.text);
    EXPECT_EQ(view->textView()->type(), 1);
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

TEST_F(BubbleGeometryTest, EmoticonsAndLinksAreMeasuredAsTheBubbleDrawsThem) {
  const std::string ten = "一二三四五六七八九十";
  struct Case {
    const char* what;
    std::string text;
    ui::Size size;
    std::string cached;
  };
  const std::vector<Case> cases = {
      // As plain text the code would be 37 x 19; drawn, it is one 25-point
      // image standing on the baseline.
      {"an emoticon alone", "/微笑", {26, 30}, "{{0, 0}, {26, 30}}"},
      // The character's 4-point descent adds to the emoticon's 25.
      {"a character and an emoticon", "看/微笑", {42, 34}, "{{0, 0}, {42, 34}}"},
      // 12 letters of 8 points and 5 punctuation marks of 4.8.
      {"a link is as wide as its characters", "http://kelpa.cn/a", {120, 24}, "{{0, 0}, {120, 24}}"},
      // 25 + 160 on the first line, whose emoticon makes it 29 high; the link
      // (120) moves to a second line 5 points below.
      {"emoticon line, then the link", "/微笑" + ten + "http://kelpa.cn/a", {186, 58}, "{{0, 0}, {186, 58}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = message(0, false, c.text);
    auto view = build<SVChatText>(m);
    ASSERT_TRUE(view);
    ASSERT_TRUE(m->msgRect && m->msgViewRect);
    EXPECT_EQ(*m->msgRect, c.cached);
    EXPECT_EQ(*m->msgViewRect, c.cached);
    EXPECT_EQ(view->textView()->frame().size, c.size);
    const double bubbleHeight = std::max(40.0, c.size.height + 10);
    EXPECT_EQ(view->bubble()->frame(), Rect({54, 8}, {c.size.width + 30, bubbleHeight}));
    EXPECT_EQ(rowHeight, std::max(40.0, bubbleHeight) + 16);
  }
  // A wrapped text is 16 from the bubble's left edge and 6 from its top.
  auto wrapped = build<SVChatText>(message(0, false, "/微笑" + ten + "http://kelpa.cn/a"));
  EXPECT_EQ(wrapped->textView()->frame(), Rect({16, 6}, {186, 58}));

  // A cached size that does not read back is measured again, text kept.
  auto damaged = message(0, true, "你好");
  damaged->msgRect = "192x57";
  auto view = SVChatContentBaseView::viewForContentType(0, {{0, 0}, {320, 40}});
  view->setMessage(damaged);
  auto text = std::dynamic_pointer_cast<SVChatText>(view);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textView()->frame(), Rect({12, 11}, {33, 24}));
  EXPECT_EQ(text->textView()->text(), "你好");
  EXPECT_EQ(damaged->msgRect, "{{0, 0}, {33, 24}}");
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
      {"1:30", false, 2, {{54, 28}, {150, 40}}, {{35, 4}, {25, 30}}, 76},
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

  // A whole 1280 x 960 picture where the thumbnail belongs: shown no larger
  // than a thumbnail (150 points a side at most), its bubble on the screen.
  write("whole", 1280, 960);
  auto whole = message(1, false);
  whole->chatMsgMediaInfo = mediaModel("mediaCache/whole", "10.0.0.1:80|k2");
  auto wholeView = build<SVChatPicture>(whole);
  EXPECT_EQ(wholeView->pictureView()->frame(), Rect({9, 2}, {150, 112.5}));
  EXPECT_LE(wholeView->bubble()->frame().maxX(), ui::Screen::mainScreen().bounds().size.width);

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

// A received place shows the placeholder map and its label, and no progress
// indicator that nothing would ever stop.
TEST_F(BubbleGeometryTest, AReceivedPlaceShowsNoEndlessSpinner) {
  auto m = message(6, false);
  m->chatLocation = locationModel("北京", 39.9, 116.4);
  auto place = build<SVChatLocation>(m);
  std::function<int(const std::shared_ptr<ui::View>&)> spinners = [&](const std::shared_ptr<ui::View>& view) {
    int n = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view) ? 1 : 0;
    for (const auto& sub : view->subviews()) n += spinners(sub);
    return n;
  };
  EXPECT_EQ(spinners(place), 0);
  EXPECT_EQ(place->mapView()->image()->name(), "mapImage");
}

// A received place whose map picture this account keeps shows that picture;
// another account's picture of the same message is not this one's.
TEST_F(BubbleGeometryTest, AReceivedPlaceShowsTheAccountsMapPicture) {
  auto m = message(6, false);
  m->msgID = "m-place";
  m->chatLocation = locationModel("北京", 39.9, 116.4);
  const auto kept = MapImageCache::mapPicturePath(std::to_string(m->userId), m->msgID);
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(kept.string().find("User" + std::to_string(own)), std::string::npos) << kept;
  ASSERT_TRUE(rt::Files::createDirectories(kept.parent_path()).ok());
  ASSERT_TRUE(ui::Image::imageWithColor(ui::Color::rgb255(20, 140, 60), {30, 20})->writePng(kept.string()).ok());
  auto place = build<SVChatLocation>(m);
  ASSERT_TRUE(place->mapView()->image());
  EXPECT_NE(place->mapView()->image()->name(), "mapImage");
  EXPECT_EQ(place->mapView()->image()->size(), (ui::Size{30, 20}));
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

// The description is measured in its own column beside the thumbnail, not
// across the whole bubble: a text that takes two lines there takes three in
// the column, and all three show (at most the thumbnail's height).
TEST_F(BubbleGeometryTest, LinkDescriptionShowsEveryLineOfItsColumn) {
  const std::string about = "王小明的作文：星期六，爸爸妈妈带我去了科技馆。";
  const std::string tooLong = about + about + about + about + about;
  for (const bool own : {false, true}) {
    for (const auto& text : {about, tooLong}) {
      SCOPED_TRACE(std::string(own ? "own " : "received ") + (text == about ? "description" : "long description"));
      auto m = message(8, own);
      m->chatLinkInfo = linkModel("我的周末", text);
      auto view = build<SVChatNameCard>(m);
      std::function<std::shared_ptr<ui::Label>(const std::shared_ptr<ui::View>&)> find =
          [&](const std::shared_ptr<ui::View>& from) -> std::shared_ptr<ui::Label> {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(from); label && label->text() == text) return label;
        for (const auto& sub : from->subviews())
          if (auto found = find(sub)) return found;
        return nullptr;
      };
      auto description = find(view->bubble());
      ASSERT_TRUE(description);
      const double column = own ? 125 : 130;
      EXPECT_EQ(description->frame().size.width, column);
      const ui::Font font = ui::Font::systemFont(12);
      EXPECT_EQ(description->frame().size.height, BubbleSupport::measure(text, font, {column, 65}).height);
      if (text == about) {
        EXPECT_GT(BubbleSupport::measure(text, font, {column, 65}).height,
                  BubbleSupport::measure(text, font, {200, 65}).height);
      }
      EXPECT_LE(description->frame().size.height, 65);
    }
  }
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
  struct Case {
    const char* what;
    std::string text;
    Rect label;
    Rect pill;
    double height;
  };
  const std::vector<Case> cases = {
      // 7 characters of 11 points on one 13-point line.
      {"one line", "以上是历史消息", {{5, 3}, {77, 13}}, {{116.5, 0}, {87, 19}}, 29},
      // 28 characters (308 points) wrap at 280: 25 on the first line, 3 on the second.
      {"wraps at 280", std::string("一二三四五六七八九十一二三四五六七八九十一二三四五六七八"), {{5, 3}, {275, 26}},
       {{17.5, 0}, {285, 32}}, 42},
      {"empty: a 10 x 6 pill", "", {{5, 3}, {0, 0}}, {{155, 0}, {10, 6}}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = build<SVChatInfoView>(message(-1, false, c.text));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pill()->frame(), c.pill);
    EXPECT_EQ(view->pill()->backgroundColor(), ui::Color::rgb255(201, 201, 201));
    EXPECT_EQ(view->pill()->layer().cornerRadius(), 4);
    ASSERT_EQ(view->pill()->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<ui::Label>(view->pill()->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), c.label);
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->font(), ui::Font::systemFont(11));
    EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(view->frame(), Rect({0, 0}, {320, c.height}));
    EXPECT_EQ(rowHeight, c.height);
    // The pill is centred in the row.
    EXPECT_EQ(view->pill()->frame().midX(), 160);
  }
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
  EXPECT_EQ(shown->card()->frame().size.height, 113 + 6);  // its description is rich text: 24 high, not 18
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

TEST_F(BubbleGeometryTest, MobileBroadcastDescriptionIsRichText) {
  // "/微笑 看这里 www.kelpa.cn": 25 + 4 + 48 + 4 + 89.6 points on one line
  // raised to 29 by the emoticon.
  auto broadcast = message(13, false);
  broadcast->chatArticles = articlesModel({articleModel("标题", "/微笑 看这里 www.kelpa.cn", "", "http://a")});
  auto view = build<SVChatBroadcast>(broadcast);
  ASSERT_TRUE(view);
  std::shared_ptr<SVTextAndImageView> description;
  for (const auto& sub : view->card()->subviews())
    if (auto rich = std::dynamic_pointer_cast<SVTextAndImageView>(sub)) description = rich;
  ASSERT_TRUE(description);
  EXPECT_EQ(description->type(), 1);
  EXPECT_TRUE(description->isAlreadyAnalyzed());
  EXPECT_EQ(description->textColor(), ui::Color::black());
  // Title 20 high: the date row ends at 50; no picture (5); description at 60.
  EXPECT_EQ(description->frame(), Rect({10, 60}, {182, 34}));
  EXPECT_EQ(view->card()->frame(), Rect({20, 8}, {280, 60 + 34 + 35}));
  EXPECT_EQ(rowHeight, 60 + 34 + 35 + 16);
  // The emoticon is drawn as its image, the address as a link.
  std::vector<int> tags;
  for (const auto& run : description->textRunArray()) tags.push_back(run->tag());
  EXPECT_EQ(tags, (std::vector<int>{SVTextBaseRun::kTagEmoticon, 0}));
  EXPECT_EQ(description->analyzedText(), "- 看这里 www.kelpa.cn");

  // Articles of other kinds keep their grey 15-point description label.
  auto articles = message(5, false);
  articles->chatArticles = broadcast->chatArticles;
  auto plain = build<SVChatBroadcast>(articles);
  for (const auto& sub : plain->card()->subviews())
    EXPECT_FALSE(std::dynamic_pointer_cast<SVTextAndImageView>(sub));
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
