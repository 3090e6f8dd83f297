/*
 * Builds attributed strings, changes their text or attributes, and then reads back the runs, that
 * is, the stretches of text sharing the same attributes. Indices and ranges count UTF-16 units,
 * and a range is written as start and length. Edits report success as a bool, and runs are split,
 * joined or shifted to follow them.
 */
#include "platform/ui/text/AttributedString.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Has no state of its own; the test only checks that the same pointer comes back.
class Tag : public rt::Object {};

TEST(AttributedStringTest, AttributesSplitAndMergeRunsInUtf16) {
  AttributedString s("😀 hello", TextAttributes().withFont(Font::systemFont(10)));
  EXPECT_EQ(s.length(), 8u);  // the emoji is two UTF-16 units
  // The emoji takes units 0 and 1 and the space unit 2, so {3, 5} is "hello". The link on {3, 2}
  // then cuts that red stretch into "he" and "llo", which gives three runs.
  ASSERT_TRUE(s.addColor(Color::red(), {3, 5}));
  ASSERT_TRUE(s.addAttribute("link", rt::Json("http://a"), {3, 2}));

  const auto runs = s.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].range, (rt::Range{0, 3}));
  EXPECT_FALSE(runs[0].attributes.color.has_value());
  EXPECT_EQ(runs[1].range, (rt::Range{3, 2}));
  EXPECT_EQ(runs[1].attributes.custom["link"], "http://a");
  EXPECT_EQ(runs[1].attributes.color, Color::red());
  EXPECT_EQ(runs[2].range, (rt::Range{5, 3}));
  EXPECT_EQ(runs[2].attributes.font, Font::systemFont(10));  // kept under the colour

  // Index 6 lies inside "llo", so the effective range is that whole run, not just the one unit
  // asked for.
  rt::Range effective;
  const TextAttributes at = s.attributesAtIndex(6, &effective);
  EXPECT_EQ(effective, (rt::Range{5, 3}));
  EXPECT_EQ(at.color, Color::red());

  // Removing the custom attribute joins the two red runs again.
  ASSERT_TRUE(s.removeAttribute("link", {0, 8}));
  // What remains is {0, 3} without a colour and {3, 5} in red.
  EXPECT_EQ(s.runs().size(), 2u);
  // A range past the end is refused, one running over is clipped.
  EXPECT_FALSE(s.addUnderline(UnderlineStyle::Single, {9, 1}));
  EXPECT_TRUE(s.addUnderline(UnderlineStyle::Single, {7, 100}));
  EXPECT_EQ(s.runs().back().range, (rt::Range{7, 1}));
}

TEST(AttributedStringTest, ObjectAttributesAndAttachments) {
  auto tag = std::make_shared<Tag>();
  auto attachment =
      std::make_shared<TextAttachment>(TextAttachment{nullptr, RectMake(0, -2, 20, 20)});
  AttributedString s("ab");
  s.append(AttributedString::withAttachment(attachment));
  s.appendString("cd", TextAttributes().withColor(Color::blue()));
  // An object value is found under `objects`, whereas the JSON link in the test above is found
  // under `custom`.
  ASSERT_TRUE(s.addAttribute("SVRun", tag, {0, 2}));

  // The attachment occupies one unit of text, U+FFFC at index 2, so "cd" starts at index 3.
  EXPECT_EQ(s.string(), "ab\uFFFCcd");
  EXPECT_EQ(s.attributesAtIndex(1).objects.at("SVRun"), tag);
  EXPECT_EQ(s.attributesAtIndex(2).attachment, attachment);
  EXPECT_EQ(s.attributesAtIndex(4).color, Color::blue());
  EXPECT_EQ(s.runs().size(), 3u);
}

TEST(AttributedStringTest, TextEditsKeepAttributesInPlace) {
  AttributedString s("hello world");
  s.addColor(Color::red(), {6, 5});  // "world"

  // Works on a copy, since `s` must keep its text and its red "world" for the later steps.
  AttributedString edited = s;
  ASSERT_TRUE(edited.replaceCharacters({6, 5}, "there"));
  EXPECT_EQ(edited.string(), "hello there");
  // The replacement takes on the attributes of the text it replaces: index 8 is inside "there".
  EXPECT_EQ(edited.attributesAtIndex(8).color, Color::red());

  ASSERT_TRUE(edited.deleteCharacters({0, 6}));
  EXPECT_EQ(edited.string(), "there");
  // The uncoloured run went with its text, leaving only the red one.
  ASSERT_EQ(edited.runs().size(), 1u);

  AttributedString inserted = s;
  ASSERT_TRUE(inserted.insert(
      AttributedString("big ", TextAttributes().withUnderline(UnderlineStyle::Single)), 6));
  EXPECT_EQ(inserted.string(), "hello big world");
  EXPECT_EQ(inserted.attributesAtIndex(6).underline, UnderlineStyle::Single);
  // The four inserted units push "world" from index 6 to 10, and its colour moves along.
  EXPECT_EQ(inserted.attributesAtIndex(10).color, Color::red());
  EXPECT_FALSE(inserted.insert(AttributedString("x"), 100));

  const AttributedString sub = s.substring({4, 4});
  EXPECT_EQ(sub.string(), "o wo");
  ASSERT_EQ(sub.runs().size(), 2u);
  // Runs are cut to the substring and counted from its start: "wo" at 6 in `s` becomes {2, 2}.
  EXPECT_EQ(sub.runs()[1].range, (rt::Range{2, 2}));
  EXPECT_EQ(s, AttributedString(s));
  // Equality covers attributes too, so the same text without the colour differs.
  EXPECT_FALSE(s == AttributedString("hello world"));
}

}  // namespace
}  // namespace ui
