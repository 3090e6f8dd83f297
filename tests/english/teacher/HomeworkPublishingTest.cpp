/*
 * Checks how the teacher's choices become the JSON bodies of the two publish requests, read-along
 * homework and mock exam. Chosen groups first pass through clazzesOf, whose result is then written
 * in one of two class formats, and the remark is reduced to one text by remarkText. Both bodies
 * carry some of their lists as JSON text inside a string, so the tests parse those fields again
 * before comparing them.
 */
#include "english/teacher/assign/HomeworkPublishing.h"

#include <gtest/gtest.h>

#include "platform/runtime/time/TimeZone.h"

namespace publishing_test {

// Class A (301) and B (302); groups chosen in the order A1, B1, A2.
std::vector<ChosenGroup> groupsA1B1A2() {
  // The ids come as numbers and once as text, "12", because both kinds must end up in the same
  // joined list, "11,12".
  return {{301, "三年级1班", 11}, {302, "三年级2班", 21}, {301, "三年级1班", "12"}};
}

TEST(HomeworkPublishing, ClassesAreGroupedInOrderOfTheirFirstChosenGroup) {
  const auto classes = HomeworkPublishing::clazzesOf(groupsA1B1A2());
  // There is one entry for each chosen group, so two classes with three groups give 3. Grouping
  // moves A2 up beside A1, ahead of B1, although it was chosen last.
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[0].classId, "301");
  EXPECT_TRUE(classes[0].groudId.is_number());
  EXPECT_EQ(HomeworkPublishing::getTheSelectedClassMsgByHomeWork(classes),
            rt::Json::parse(R"([{"301":"三年级1班|11,12","302":"三年级2班|21"}])"));
  EXPECT_EQ(HomeworkPublishing::getTheSelectedClassMsgByTest(classes),
            rt::Json::parse(R"([{"m_Item1":"301","m_Item2":"三年级1班","m_Item3":"11,12"},
                                {"m_Item1":"302","m_Item2":"三年级2班","m_Item3":"21"}])"));
}

TEST(HomeworkPublishing, TypedTextOrAnUploadedVoiceIsSentAsTheRemark) {
  struct Case {
    HomeworkRemark remark;
    std::string sent;
    bool voice;
  };
  // Mode "2" sends the typed text, even if it is only blanks, and ignores a left-over file key.
  // Mode "1" sends the key and ignores typed text. Whatever leaves nothing to send becomes
  // kNoRemark, and a voice without a key counts as no voice.
  const Case cases[] = {{{"2", "读三遍", ""}, "读三遍", false},
                        {{"2", "  ", ""}, "  ", false},
                        {{"2", "", ""}, HomeworkPublishing::kNoRemark, false},
                        {{"2", "", "k-left-over"}, HomeworkPublishing::kNoRemark, false},
                        {{"1", "text left in the hidden view", ""}, HomeworkPublishing::kNoRemark, false},
                        {{"1", "text left in the hidden view", "70a1f3"}, "70a1f3", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(HomeworkPublishing::remarkText(c.remark), c.sent) << c.remark.mode << c.remark.text;
    MockExamHomework exam;
    exam.remark = c.remark;
    EXPECT_EQ(HomeworkPublishing::mockExamBody(exam)["note"], c.sent);
    // The two services mark a voice differently: the mock exam with the number 2 against 1, the
    // read-along with the text "1" against "0". Swapping number and text would fail these
    // comparisons.
    EXPECT_EQ(HomeworkPublishing::mockExamBody(exam)["noteType"], c.voice ? 2 : 1);
    ReadAlongHomework reading;
    reading.remark = c.remark;
    EXPECT_EQ(HomeworkPublishing::readAlongBody(reading)["remark"], c.sent);
    EXPECT_EQ(HomeworkPublishing::readAlongBody(reading)["type"], c.voice ? "1" : "0");
  }
}

TEST(HomeworkPublishing, TheReadAlongBodyCarriesTextAndJsonInsideJson) {
  ReadAlongHomework homework;
  homework.bookId = 17;
  homework.userId = 9001;
  homework.endTime = "2026-12-20 18:00:00";
  homework.classes = HomeworkPublishing::clazzesOf(groupsA1B1A2());
  homework.selection.isWord = "1";
  homework.selection.wordNum = "3";
  homework.selection.strWord = "7,12";
  homework.selection.strCourse = rt::Json::array({{{"101", "1,2☆Lesson 1☆1☆a☆A."}}});
  homework.unitTitle = "Unit 1";
  homework.unitId = "88";
  const rt::Json body = HomeworkPublishing::readAlongBody(homework);
  EXPECT_EQ(body["bookId"], "17");
  EXPECT_EQ(body["uid"], "9001");
  EXPECT_EQ(body["type"], "0");
  EXPECT_EQ(body["remark"], HomeworkPublishing::kNoRemark);
  // The field must be a string that holds JSON, not a nested array; parsing it gives back the same
  // list.
  ASSERT_TRUE(body["classList"].is_string());
  EXPECT_EQ(rt::Json::parse(body["classList"].get<std::string>()),
            HomeworkPublishing::getTheSelectedClassMsgByHomeWork(homework.classes));
  ASSERT_TRUE(body["strCourse"].is_string());
  EXPECT_EQ(rt::Json::parse(body["strCourse"].get<std::string>()), homework.selection.strCourse);
  EXPECT_EQ(body["unitSub"], "Unit 1");
  EXPECT_EQ(body["unitId"], "88");
  EXPECT_EQ(body["strWord"], "7,12");
}

TEST(HomeworkPublishing, TheMockExamBodyHasNumbersWhereTheServerReadsNumbers) {
  MockExamHomework exam;
  exam.bookId = 5;
  exam.userId = 9001;
  exam.classes = HomeworkPublishing::clazzesOf({{301, "A", 11}});
  exam.testArray = rt::Json::array({{{"m_Item1", "5"}, {"m_Item2", "听说一"}, {"m_Item3", "40"}, {"m_Item4", "试卷一"}}});
  exam.bookName = "听说一";
  const rt::Json body = HomeworkPublishing::mockExamBody(exam);
  // Unlike the read-along body, which sends "17" and "9001" as text, this one keeps the ids as
  // numbers.
  EXPECT_EQ(body["bookID"], 5);
  EXPECT_EQ(body["userId"], 9001);
  EXPECT_EQ(body["publishKind"], 2);
  EXPECT_EQ(rt::Json::parse(body["content"].get<std::string>()), exam.testArray);
  EXPECT_EQ(rt::Json::parse(body["selClass"].get<std::string>())[0]["m_Item3"], "11");
  // A remark with bytes that are not UTF-8 still makes a body.
  exam.remark.text = std::string("bad \xff byte");
  // The replace handler writes a substitute for the \xff byte, where the strict default would
  // throw.
  EXPECT_NO_THROW((void)HomeworkPublishing::mockExamBody(exam).dump(-1, ' ', false, rt::Json::error_handler_t::replace));
}

TEST(HomeworkPublishing, TheDeadlineIsWrittenInTheDeviceTimeZone) {
  // The default time zone belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const rt::TimeZone before = rt::TimeZone::defaultTimeZone();
  ASSERT_TRUE(rt::TimeZone::setDefault("Asia/Shanghai").ok());
  // Second 0 is midnight UTC, and Shanghai is eight hours ahead, hence 08:00:00.
  EXPECT_EQ(HomeworkPublishing::deadlineText(rt::Date(0)), "1970-01-01 08:00:00");
  rt::TimeZone::setDefault(before);
}

}  // namespace publishing_test
