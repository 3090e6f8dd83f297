/*
 * Tests the runs themselves, below the view that shows them: how analysers find tokens in a text,
 * and what each run then does to an attributed string or a drawing context. Image analysers put
 * one "-" in place of each token, while the link and topic analysers return the text unchanged.
 * They all add to the array they are given, with ranges that refer to the returned text. In a
 * chain the image analysis therefore comes first, and the next analyser works on its result;
 * otherwise later replacements would shift the ranges already found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/richtext/SVTextImageRun.h"
#include "common/richtext/SVTextUrlRun.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/ui/graphics/GraphicsContext.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/AttributedString.h"

namespace {

using RunArray = SVTextBaseRun::RunArray;

// Location and length count UTF-16 units in the analysed text; origin is the token as it was
// written before a placeholder took its place.
struct ExpectedRun {
  std::size_t location;
  std::size_t length;
  std::string origin;
  int tag;
};

void expectRuns(const RunArray& runs, const std::vector<ExpectedRun>& expected, const std::string& label) {
  // The sizes must agree before the loop indexes both lists. A failure here ends only this helper,
  // and the calling test goes on to its next case.
  ASSERT_EQ(runs.size(), expected.size()) << label;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i]->range(), (rt::Range{expected[i].location, expected[i].length})) << label << " run " << i;
    EXPECT_EQ(runs[i]->originString(), expected[i].origin) << label << " run " << i;
    EXPECT_EQ(runs[i]->tag(), expected[i].tag) << label << " run " << i;
  }
}

TEST(SVTextImageRunTest, AnalysersReplaceTokensByOnePlaceholderEach) {
  enum Analyser { Emoticons, SmallEmoticons, Pictures };
  struct Case {
    const char* label;
    Analyser analyser;
    std::string text;
    std::vector<std::string> pictures;
    std::string expected;
    std::vector<ExpectedRun> runs;
  };
  // The address holds ".", "?" and parentheses, which have a meaning in a pattern; it must be
  // matched character by character.
  const std::string url = "http://p.kelpa.cn/a.jpg?x=(1)";
  // Locations count the placeholders already set: in "/微笑/开心" the second token is at 1, because
  // the first has shrunk to one unit. The emoji takes two UTF-16 units, so the token after it
  // lands at 2. A picture given by an http address gets tag 200, one with another name 300, the
  // same as a numbered gif.
  const std::vector<Case> cases{
      {"one code", Emoticons, "abc/微笑abc", {}, "abc-abc", {{3, 1, "/微笑", 400}}},
      {"two in a row", Emoticons, "/微笑/开心", {}, "--", {{0, 1, "/微笑", 400}, {1, 1, "/开心", 400}}},
      {"after an emoji (UTF-16)", Emoticons, "😀/OH YEAH!", {}, "😀-!", {{2, 1, "/OH YEAH", 400}}},
      {"lower case is found", Emoticons, "x/ok", {}, "x-", {{1, 1, "/ok", 400}}},
      {"no token", Emoticons, "plain / text", {}, "plain / text", {}},
      {"small", SmallEmoticons, "/酷x/干杯", {}, "-x-", {{0, 1, "/酷", 600}, {2, 1, "/干杯", 600}}},
      {"small, empty", SmallEmoticons, "", {}, "", {}},
      {"stickers", Pictures, "a/12.gif b/3.gif", {}, "a- b-", {{1, 1, "/12.gif", 300}, {4, 1, "/3.gif", 300}}},
      {"sticker past 89", Pictures, "/90.gif", {}, "/90.gif", {}},
      {"dot is literal", Pictures, "/1xgif", {}, "/1xgif", {}},
      {"picture url taken literally", Pictures, "看 " + url + " 了", {url, ""}, "看 - 了", {{2, 1, url, 200}}},
      {"picture not http", Pictures, "/local.png/2.gif", {"/local.png"}, "--",
       {{0, 1, "/local.png", 300}, {1, 1, "/2.gif", 300}}},
  };
  for (const auto& c : cases) {
    RunArray runs;
    std::string result;
    // The third argument picks the analyser: none finds the full-size emoticons, 3 the small ones
    // with tag 600, and a list of names the pictures along with the numbered gifs.
    switch (c.analyser) {
      case Emoticons: result = SVTextImageRun::analyzeText(c.text, runs); break;
      case SmallEmoticons: result = SVTextImageRun::analyzeText(c.text, runs, 3); break;
      case Pictures: result = SVTextImageRun::analyzeText(c.text, runs, c.pictures); break;
    }
    EXPECT_EQ(result, c.expected) << c.label;
    expectRuns(runs, c.runs, c.label);
    for (const auto& run : runs) {
      EXPECT_EQ(run->type(), SVTextBaseRun::kTypeImage) << c.label;
      EXPECT_FALSE(run->isResponseTouch()) << c.label;
    }
  }
}

TEST(SVTextUrlRunTest, MarksLinksThenTopicsWithoutChangingTheText) {
  struct Case {
    const char* label;
    bool topics;
    std::string text;
    std::vector<ExpectedRun> runs;
  };
  // In "😀#话题#x#" the emoji takes two units, so the topic starts at 2. Its closing "#" is used up
  // and cannot open another topic, so "x#" yields nothing. A topic inside a link gives two
  // overlapping runs: the link covers 0 to 15, the topic 13 to 15. A comma after an address is not
  // part of it, and digits with dots need a scheme to count as a link.
  const std::vector<Case> cases{
      {"link", false, "go http://a.com/x?y=1 ok", {{3, 18, "http://a.com/x?y=1", 0}}},
      {"www and https", false, "w www.kelpa.cn, https://b.org",
       {{2, 12, "www.kelpa.cn", 0}, {16, 13, "https://b.org", 0}}},
      {"numeric host with its scheme", false, "见http://127.0.0.1:8080/pages/e 好",
       {{1, 29, "http://127.0.0.1:8080/pages/e", 0}}},
      {"numbers without a scheme", false, "版本 1.2.3.4 和 www.1.2", {}},
      {"topics ignored by analyzeText1", false, "#话题# x", {}},
      {"topic", true, "😀#话题#x#", {{2, 4, "#话题#", 100}}},
      {"topic inside a link", true, "http://a.com/#t#", {{0, 16, "http://a.com/#t#", 0}, {13, 3, "#t#", 100}}},
      {"nothing", true, "no links here", {}},
  };
  for (const auto& c : cases) {
    RunArray runs;
    // analyzeText0 looks for links and topics, analyzeText1 for links alone.
    const std::string result =
        c.topics ? SVTextUrlRun::analyzeText0(c.text, runs) : SVTextUrlRun::analyzeText1(c.text, runs);
    EXPECT_EQ(result, c.text) << c.label;
    expectRuns(runs, c.runs, c.label);
    for (const auto& run : runs) {
      // Unlike image runs, links and topics answer to touch, and the tag decides which of the two
      // types a run reports.
      EXPECT_TRUE(run->isResponseTouch()) << c.label;
      EXPECT_EQ(run->type(), run->tag() == 100 ? SVTextBaseRun::kTypeTopic : SVTextBaseRun::kTypeLink);
    }
  }
}

TEST(SVTextRunsTest, RunsMarkTheAttributedStringAndLeadBackToThemselves) {
  RunArray runs;
  std::string text = SVTextImageRun::analyzeText("ab/微笑 http://a.com/#t# end", runs);
  text = SVTextUrlRun::analyzeText0(text, runs);
  ASSERT_EQ(text, "ab- http://a.com/#t# end");
  ASSERT_EQ(runs.size(), 3u);

  ui::AttributedString string(text, ui::TextAttributes().withFont(ui::Font::systemFont(15)));
  // The runs are applied in array order. The topic comes after the link and so overwrites its
  // colour and its run object on the characters they share.
  for (const auto& run : runs) run->replaceTextWithAttributedString(string);
  EXPECT_EQ(string.string(), text);

  const auto emoticon = string.attributesAtIndex(2);
  ASSERT_TRUE(emoticon.attachment);
  // The offset of 2 and the height of 23 add up to the 25 points of the emoticon's run size.
  EXPECT_EQ(emoticon.attachment->bounds, (ui::Rect{0, 2, 25, 23}));
  ASSERT_TRUE(emoticon.attachment->image);
  EXPECT_EQ(emoticon.attachment->image->name(), "f000.png");
  // Each marked character carries its run under "SVRun", so the run can be found again from a
  // position in the string.
  EXPECT_EQ(emoticon.objects.at("SVRun"), runs[0]);
  EXPECT_FALSE(string.attributesAtIndex(1).attachment);

  const auto link = string.attributesAtIndex(5);
  EXPECT_EQ(link.color, ui::Color::blue());
  EXPECT_EQ(link.underline, ui::UnderlineStyle::Single);
  EXPECT_EQ(link.objects.at("SVRun"), runs[1]);
  // The topic inside the link wins its characters; the link's underline stays.
  const auto shared = string.attributesAtIndex(18);
  EXPECT_EQ(shared.color, ui::Color::rgb255(122, 145, 197));
  EXPECT_EQ(shared.underline, ui::UnderlineStyle::Single);
  EXPECT_EQ(shared.objects.at("SVRun"), runs[2]);
  // Index 21 is the "e" of "end", past the link and the topic, which both stop at 19.
  EXPECT_FALSE(string.attributesAtIndex(21).objects.contains("SVRun"));
}

TEST(SVTextRunsTest, ImageRunsDrawTheImageTheirTokenNames) {
  struct Case {
    const char* origin;
    int tag;
    const char* image;  // nullptr: nothing is drawn
  };
  // The tag decides how the token is turned into an image name. "/ok" shows that being found is
  // not enough: the analyser accepts it in lower case, but no image belongs to it. A picture
  // address with no file behind it falls back to the default picture.
  for (const Case& c : {Case{"/OK", 400, "f053.png"}, Case{"/ok", 400, nullptr}, Case{"/干杯", 600, "f059.png"},
                        Case{"/3.gif", 300, "f003.gif"}, Case{"/12.gif", 300, "f012.gif"},
                        Case{"http://x.cn/missing.png", 200, "libs_default_pic.png"}}) {
    auto run = SVTextImageRun::create();
    run->setOriginString(c.origin);
    run->setTag(c.tag);
    const auto image = run->imageToDraw();
    if (c.image) {
      ASSERT_TRUE(image) << c.origin;
      EXPECT_EQ(image->name(), c.image) << c.origin;
    } else {
      EXPECT_FALSE(image) << c.origin;
    }
    ui::GraphicsContext context({30, 30});
    // Drawing reports true even for the run that has no image, so the result does not tell whether
    // anything was painted.
    EXPECT_TRUE(run->drawRunWithRect(context, {0, 0, 30, 30})) << c.origin;
  }
  EXPECT_EQ(SVTextImageRun::create()->faceCodeArray().size(), 60u);

  // A downloaded picture is read from Documents under the MD5 of its address.
  const std::string url = "http://x.cn/p.png";
  const auto red = ui::Image::imageWithColor(ui::Color::red(), {12, 8});
  // The file must be in place before the run is asked for its size or drawn, since both depend on
  // it.
  ASSERT_TRUE(red->writePng((rt::Home::shared().documents() / rt::md5Hex(url)).string()).ok());
  auto picture = SVTextImageRun::create();
  picture->setOriginString(url);
  picture->setTag(200);
  // 12 by 8 is the size of the stored picture, so the run takes its size from the file and not
  // from the fixed emoticon box.
  EXPECT_EQ(picture->runSize(), (ui::Size{12, 8}));
  ui::GraphicsContext context({12, 8});
  EXPECT_TRUE(picture->drawRunWithRect(context, {0, 0, 12, 8}));
  const auto drawn = context.makeImage();
  // (6, 4) is the middle of the 12 by 8 picture, away from edges that smoothing might blur.
  EXPECT_EQ(drawn->pixelAt(6, 4).r, 255);
  EXPECT_EQ(drawn->pixelAt(6, 4).a, 255);
}

}  // namespace
