/*
 * Checks how the HTML of an article becomes runs of text, emoticons and pictures, and how much
 * height a picture adds. The markup goes in as an SVFZLabelText, and the parser removes tags and
 * foreign links, collapses white space and turns known image addresses into runs. The last test
 * passes the same parser to SVFZLabel, so that measuring uses it too.
 */
#include "common/coretext/SVFZNetImageParse.h"

#include <gtest/gtest.h>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextImage.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZLabel.h"
#include "platform/ui/graphics/Image.h"

namespace {

// Faces and pictures are told apart by checked casts, and whatever remains is taken to be text, so
// a new kind of run needs a branch of its own before the last one.
std::vector<std::string> describe(const SVFZCoreTextBase::RunArray& runs) {
  std::vector<std::string> out;
  for (const auto& run : runs) {
    if (auto face = std::dynamic_pointer_cast<SVFZCoreTextEmoji>(run))
      out.push_back("E:" + face->path());
    else if (auto image = std::dynamic_pointer_cast<SVFZCoreTextImage>(run))
      out.push_back("I:" + image->url());
    else
      out.push_back("T:" + std::static_pointer_cast<SVFZCoreTextText>(run)->text());
  }
  return out;
}

TEST(SVFZNetImageParseTest, MarkupIsDroppedAndWhiteSpaceCollapsesWithoutJoiningWords) {
  // Images in this folder are emoticons, and the number in the file name picks the face: 12.gif
  // becomes f012.png.
  const std::string face = "http://www.kelpa.com/assets/s/kindeditor/plugins/emoticons/images/";
  // Inline tags vanish without a gap, while a line break or a new paragraph leaves one space: "a",
  // "b" and "c" join to "abc", and the "d" after the break follows a space. A dropped link still
  // parts the text around it into two runs.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"<p>Hello&nbsp;&nbsp;world</p><p>second\tline\r\nhere</p>", {"T:Hello world second line here"}},
      {"two  words", {"T:two words"}},
      {"a<span style=\"color:red\">b</span>c<br/>d", {"T:abc d"}},
      {"look <img alt=\"\" src=\"http://img.school.test/p.jpg\" width=\"10\" /> there",
       {"T:look ", "I:http://img.school.test/p.jpg", "T: there"}},
      {"hi<img src=\"" + face + "12.gif\" border=\"0\" alt=\"\" />!", {"T:hi ", "E:f012.png", "T: !"}},
      {"<img src=\"http://evil.com/assets/s/kindeditor/plugins/emoticons/images/3.gif\" alt=\"\" />x",
       {"T: x"}},  // the emoticon folder on another host is just a link: dropped
      {"see http://other.com/x end", {"T:see ", "T: end"}},
      {"<img src='http://img.a.test/b.jpg' />", {}},  // single quotes: removed with the tags
  };
  for (const auto& [html, runs] : cases) {
    const auto parsed = SVFZNetImageParse::shared()->parseOfText(SVFZLabelText::create(html), {}, 0);
    ASSERT_TRUE(parsed) << html;
    EXPECT_EQ(describe(*parsed), runs) << html;
  }
  EXPECT_FALSE(SVFZNetImageParse::shared()->parseOfText(nullptr, {}, 0));
}

// The text alone is measured first and serves as the base, so only what the picture adds is worked
// out here.
TEST(SVFZNetImageParseTest, APictureTakesLinesOfItsOwnBelowTheText) {
  const auto parse = SVFZNetImageParse::shared();
  const auto text = SVFZLabel::parmForLabel(SVFZLabelText::create("words"), {0, 0, 300, 1000}, 0, parse);
  const auto withPicture = SVFZLabel::parmForLabel(
      SVFZLabelText::create("words <img src=\"http://img.x.test/a.jpg\" alt=\"\" />"), {0, 0, 300, 1000}, 0, parse);
  ASSERT_EQ(withPicture->coretextArray.size(), 2u);
  auto image = std::static_pointer_cast<SVFZCoreTextImage>(withPicture->coretextArray[1]);
  ASSERT_TRUE(image->placeHolderImage());
  // One line spacing under the text, the picture, one line spacing, then a line of the base font.
  const double placeholder = image->placeHolderImage()->size().height;
  // With a placeholder 100 high, for example, the picture adds 10 + 100 + 10 + 18 = 138 to the
  // height of the text.
  EXPECT_EQ(withPicture->height, text->height + 10 + placeholder + 10 + 18);
}

}  // namespace
