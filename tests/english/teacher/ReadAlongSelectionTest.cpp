/*
 * Checks the rules behind the read-along step without any screen or server. A paragraph record is
 * split into segments, these and the words form a ReadAlongChoice, checkChoice decides whether the
 * teacher may go on, and encode turns the choice into the strings to be sent. checkEdit stands
 * apart and judges a single keystroke or replacement in a value field. The tests start mostly from
 * the same unit and change just the part they are about.
 */
#include "english/teacher/assign/ReadAlongSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace read_along_test {

// The new word's text is "w" plus its id, so word 7 reads w7.
SVKETWord word(const std::string& id, bool selected) { return SVKETWord{id, "w" + id, selected}; }

// A unit with words 7, 9, 12 (9 not chosen) and two paragraphs: 101, two
// segments of two and three sentences; 55, one segment of one sentence.
ReadAlongChoice unit() {
  ReadAlongChoice choice;
  choice.wordSection = true;
  choice.words = {word("7", true), word("9", false), word("12", true)};
  // "※" separates segments and "|" separates sentences: two plus three sentences here, matched by
  // five audio names.
  choice.paragraphs.push_back(ReadAlongSelection::segmentsOfParagraph(
      {{"cId", "101"}, {"title", "Lesson 1"}, {"content", "A.|B.※C.|D.|E."}, {"video", "a|b|c|d|e"}}));
  // The id is a number here and a string in the paragraph above; both forms have to be read.
  choice.paragraphs.push_back(
      ReadAlongSelection::segmentsOfParagraph({{"cId", 55}, {"title", "Lesson 2"}, {"content", "F."}, {"video", "f"}}));
  return choice;
}

TEST(ReadAlongSelection, ParagraphsSplitIntoSegmentsThatTakeTheirOwnAudio) {
  auto segments = ReadAlongSelection::segmentsOfParagraph(
      {{"cId", 101}, {"title", "T"}, {"content", "A.|B.※C.|D.|E."}, {"video", "a|b|c|d|e"}});
  ASSERT_EQ(segments.size(), 2u);
  // The sentences of a segment stay together in one string, while its audio names are split into a
  // list. The first segment has two sentences and takes a and b, which leaves c, d and e for the
  // second.
  EXPECT_EQ(segments[0].content, std::vector<std::string>{"A.|B."});
  EXPECT_EQ(segments[0].video, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(segments[1].video, (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_EQ(segments[1].cId, "101");
  EXPECT_TRUE(segments[1].isSelected);
  // Without "※" the one segment holds every audio name, however many.
  auto whole = ReadAlongSelection::segmentsOfParagraph({{"cId", "9"}, {"content", "X.|Y."}, {"video", "x|y|z"}});
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].video, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(ReadAlongSelection, WordAndParagraphChoiceEncodeExactly) {
  ReadAlongChoice choice = unit();
  // A row is section, mode row and value. With a word section present, section 0 means the words
  // and section 1 the first paragraph.
  choice.selectedRows = {{1, 3, "80"}, {0, 1, "3"}, {1, 1, "2"}};
  const ReadAlongEncoding encoding = ReadAlongSelection::encode(choice);
  EXPECT_EQ(encoding.isWord, "1");
  EXPECT_EQ(encoding.wordNum, "3");
  EXPECT_EQ(encoding.strWord, "7,12");
  // An entry is keyed by paragraph id and joins with "☆" the modes, the title, the number of
  // chosen segments, the audio names and the text. The modes "3,80" and "1,2" keep the order of
  // selectedRows. Paragraph 55 has no mode and so no entry.
  const rt::Json expected = rt::Json::array({{{"101", "3,80※1,2☆Lesson 1☆2☆a|b|c|d|e☆A.|B.※C.|D.|E."}}});
  EXPECT_EQ(encoding.strCourse, expected);
}

TEST(ReadAlongSelection, EntriesFollowParagraphIdsAndCarryOnlyTheirOwnModes) {
  struct Case {
    const char* name;
    std::vector<ReadAlongModeChoice> rows;
    std::vector<bool> selectedSegments;  // of paragraph 101
    rt::Json course;
    std::string isWord;
  };
  // In the second case paragraph 101 is chosen first, yet 55 comes first in the result: ids are
  // ordered as numbers, since as text "101" would precede "55". Dropping a segment lowers the
  // count and removes its audio and text too; with none left the entry disappears.
  const Case cases[] = {
      {"only words", {{0, 1, "5"}}, {true, true}, rt::Json::array(), "1"},
      {"two paragraphs, ids ascending",
       {{1, 2, "1"}, {2, 3, "60"}},
       {true, true},
       rt::Json::array({{{"55", "3,60☆Lesson 2☆1☆f☆F."}}, {{"101", "2,1☆Lesson 1☆2☆a|b|c|d|e☆A.|B.※C.|D.|E."}}}),
       "0"},
      {"one segment left", {{1, 1, "4"}}, {false, true}, rt::Json::array({{{"101", "1,4☆Lesson 1☆1☆c|d|e☆C.|D.|E."}}}),
       "0"},
      {"no segment left", {{1, 1, "4"}}, {false, false}, rt::Json::array(), "0"},
  };
  for (const Case& c : cases) {
    ReadAlongChoice choice = unit();
    choice.selectedRows = c.rows;
    for (size_t i = 0; i < c.selectedSegments.size(); ++i) choice.paragraphs[0][i].isSelected = c.selectedSegments[i];
    const ReadAlongEncoding encoding = ReadAlongSelection::encode(choice);
    EXPECT_EQ(encoding.strCourse, c.course) << c.name;
    EXPECT_EQ(encoding.isWord, c.isWord) << c.name;
    // unit() still has chosen words in these cases. Without a row in the word section they must
    // not be sent.
    if (c.isWord == "0") {
      EXPECT_EQ(encoding.wordNum, "0") << c.name;
      EXPECT_EQ(encoding.strWord, "") << c.name;
    }
  }
}

TEST(ReadAlongSelection, WithoutWordsSectionZeroIsTheFirstParagraph) {
  ReadAlongChoice choice = unit();
  choice.wordSection = false;
  choice.words.clear();
  // With no word section the numbering shifts down by one, so section 0 is paragraph 101 instead
  // of the words.
  choice.selectedRows = {{0, 2, "1"}};
  EXPECT_EQ(ReadAlongSelection::checkChoice(choice), std::nullopt);
  const ReadAlongEncoding encoding = ReadAlongSelection::encode(choice);
  EXPECT_EQ(encoding.isWord, "0");
  ASSERT_EQ(encoding.strCourse.size(), 1u);
  EXPECT_TRUE(encoding.strCourse[0].contains("101"));
}

TEST(ReadAlongSelection, TheNextButtonStopsOnAMissingOrBadChoice) {
  struct Case {
    std::vector<ReadAlongModeChoice> rows;
    bool words;
    std::optional<std::string> alert;
  };
  // For mode row 3 the value 100 passes and 1000 does not. An empty value is caught here because
  // checkEdit lets a field be emptied.
  const Case cases[] = {
      {{}, true, ReadAlongSelection::kNothingChosen},
      {{{1, 1, ""}}, true, ReadAlongSelection::kBadValue},
      {{{1, 1, "0"}}, true, ReadAlongSelection::kBadValue},
      {{{1, 3, "1000"}}, true, ReadAlongSelection::kBadValue},
      {{{0, 1, "3"}}, false, ReadAlongSelection::kNoWords},
      {{{0, 1, "3"}, {1, 3, "100"}}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    ReadAlongChoice choice = unit();
    // wordSection stays true, so a row in section 0 still means the words, of which there are now
    // none.
    if (!c.words) choice.words.clear();
    choice.selectedRows = c.rows;
    EXPECT_EQ(ReadAlongSelection::checkChoice(choice), c.alert) << (c.alert ? *c.alert : "ok");
  }
}

TEST(ReadAlongSelection, AnEditIsJudgedOnTheTextItLeaves) {
  struct Case {
    std::string text;
    // The edit replaces `length` characters from `location` with `inserted`; length 0 is a plain
    // insertion.
    size_t location, length;
    std::string inserted;
    bool score;
    bool accepted;
    std::string alert;
  };
  // A count may be 1 to 5, so replacing 3 by 6 is refused and by 4 accepted. For a score, 1 typed
  // after 60 would leave 601 and is refused. Removing the last digit is accepted, or the teacher
  // could not retype a value. A letter is refused without an alert.
  const Case cases[] = {
      {"", 0, 0, "0", false, false, ReadAlongSelection::kCountRange},
      {"5", 1, 0, "6", true, true, ""},
      {"60", 2, 0, "1", true, false, ReadAlongSelection::kScoreRange},
      // The whole of 10 replaced by 5 is 5, not 105.
      {"10", 0, 2, "5", true, true, ""},
      {"3", 0, 1, "", false, true, ""},
      {"3", 0, 1, "6", false, false, ReadAlongSelection::kCountRange},
      {"3", 0, 1, "4", false, true, ""},
      {"3", 1, 0, "a", false, false, ""},
      {"100", 3, 0, "", true, false, ""},
      {"", 0, 0, "", true, true, ""},
  };
  for (const Case& c : cases) {
    const ReadAlongEditVerdict verdict =
        ReadAlongSelection::checkEdit(c.text, c.location, c.length, c.inserted, c.score);
    EXPECT_EQ(verdict.accepted, c.accepted) << c.text << "+" << c.inserted;
    EXPECT_EQ(verdict.alert, c.alert) << c.text << "+" << c.inserted;
  }
}

}  // namespace read_along_test
