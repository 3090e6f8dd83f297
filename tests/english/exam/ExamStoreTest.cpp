/*
 * Saves exam data below the test's home folder and reads it back. Papers go into an archive and
 * come back as question groups, answers go into a property list, and the list of prompts goes into
 * the user defaults. The readers return an empty optional when there is nothing usable, so the
 * tests check for a value before comparing contents.
 */
#include "english/exam/ExamStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "english/exam/ExamAnswerSheet.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/PropertyList.h"
#include "tests/support/TestHome.h"

namespace exam_store_test {

namespace fs = std::filesystem;

// The same name gives the same path within a test, which lets the save and the read name the
// folder separately.
fs::path folder(const char* name) { return testing_support::currentTestHome() / name; }

// The two groups differ on purpose in what they carry: the first has a kind and options sent as
// text, the second has no attachment, scene or hearing, so absent values make the round trip too.
rt::Json paper() {
  rt::Json options = R"({"A":"a cat","B":"a dog","C":"a bird"})";
  return {{"listBookTemplate",
           rt::Json::array({{{"types", 1},
                             {"topic", "听对话选图"},
                             {"listQuesSummary",
                              rt::Json::array({{{"kind", "7"},
                                                {"attachment", "g0"},
                                                {"scene", "at school"},
                                                {"hearing", "W: Hi."},
                                                {"listQues", rt::Json::array({{{"id", 11},
                                                                               {"publishQuesSummaryId", 5},
                                                                               {"answer", "B"},
                                                                               {"scores", "1.5"},
                                                                               {"options", options}}})}}})}},
                            {{"types", 4},
                             {"topic", "看图说话"},
                             {"listQuesSummary",
                              rt::Json::array({{{"kind", 2},
                                                {"listQues", rt::Json::array({{{"id", 12}, {"picture", "http://p"}}})}}})}}})}};
}

TEST(ExamStore, APaperRestoredFromItsArchiveGivesTheSameGroupsAndAnswerRecords) {
  auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper());
  ASSERT_EQ(groups.size(), 2u);
  // The length of 6 is needed because of the zero byte: built from the literal alone, the string
  // would end after four bytes and the test would lose the part that is hard to store.
  groups[1].picture = std::string("\x89PNG\0\x01", 6);  // bytes that are no text
  ASSERT_TRUE(ExamStore::savePaper(folder("paper"), groups).ok());
  EXPECT_TRUE(fs::exists(folder("paper") / "savePeper.archiver"));

  const auto restored = ExamStore::readPaper(folder("paper"));
  ASSERT_TRUE(restored);
  ASSERT_EQ(restored->size(), 2u);
  for (std::size_t g = 0; g < 2; ++g) {
    const auto& a = groups[g];
    const auto& b = (*restored)[g];
    EXPECT_EQ(a.types, b.types) << g;
    EXPECT_EQ(a.topic, b.topic) << g;
    EXPECT_EQ(a.attachment, b.attachment) << g;
    EXPECT_EQ(a.scene, b.scene) << g;
    EXPECT_EQ(a.content, b.content) << g;
    EXPECT_EQ(a.kind, b.kind) << g;
    EXPECT_EQ(a.questionArray, b.questionArray) << g;
    EXPECT_EQ(a.picture, b.picture) << g;
  }
  // The paper sent the options as text, and the groups hold them parsed. The archive has to keep
  // the object, not turn it back into text.
  EXPECT_TRUE((*restored)[0].questionArray[0]["options"].is_object()) << "options stay parsed";
  // The answer records are built from the groups, so equal records show that an exam from a
  // restored paper would be submitted under the same ids and kinds.
  EXPECT_EQ(ExamAnswerSheet::forGroups(*restored).records(), ExamAnswerSheet::forGroups(groups).records());
}

TEST(ExamStore, MissingOrDamagedArchivesReadAsNoPaper) {
  EXPECT_FALSE(ExamStore::readPaper(folder("none")));
  ASSERT_TRUE(rt::Files::createDirectories(folder("bad")).ok());
  // Here the file exists but its content is no archive, which must read the same as a missing one.
  ASSERT_TRUE(rt::Files::createFile(folder("bad") / "savePeper.archiver", "not an archive").ok());
  EXPECT_FALSE(ExamStore::readPaper(folder("bad")));
}

TEST(ExamStore, AnswersAreWrittenAsAPropertyListWithoutNullValues) {
  // A question without a summary id once made the whole list unwritable.
  const rt::Json records = rt::Json::array({{{"summaryId", nullptr}, {"publishQuestionID", 3}, {"isCorrect", "ture"}},
                                            {{"questionScore", 0}, {"fileUrl", ""}}});
  // A property list has no null, so the entry with the null summaryId is left out and the rest of
  // its record stays. Zero and the empty string are values and must survive.
  ASSERT_TRUE(ExamStore::saveAnswers(folder("answer"), records).ok());
  const auto read = ExamStore::readAnswers(folder("answer"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, rt::Json::array({{{"publishQuestionID", 3}, {"isCorrect", "ture"}},
                                    {{"questionScore", 0}, {"fileUrl", ""}}}));
  EXPECT_FALSE(ExamStore::readAnswers(folder("elsewhere")));
}

TEST(ExamStore, ThePromptListLivesInTheUserDefaults) {
  // This relies on the test starting with empty user defaults; an unsaved list reads as empty, not
  // as an error.
  EXPECT_TRUE(ExamStore::promptList().empty());
  ExamStore::savePromptList({"/startTest.mp3", "/L1.mp3"});
  EXPECT_EQ(ExamStore::promptList(), (std::vector<std::string>{"/startTest.mp3", "/L1.mp3"}));
}

}  // namespace exam_store_test
