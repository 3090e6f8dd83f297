/*
 * Checks how rows of works and pupils turn into marking requests, and how the marking screen's
 * audio addresses, recorder clock and level images are derived. A request carries a type that
 * selects the path, a tag and a JSON body: read-along work is type 1 with detIds grouped by class,
 * and mock exams are type 2 with the user and publish ids as text. When nothing can be marked,
 * marking all yields no request, while marking one work yields type 0 and an alert text.
 */
#include "english/teacher/review/TeacherMarking.h"

#include <gtest/gtest.h>

namespace teacher_marking_test {

// The defaults describe a row that waits for marking: status 0 and at least one pupil complete. A
// test changes one of the two to take the row out of the request.
rt::Json readRow(int classId, int detId, int status = 0, int complete = 1) {
  return {{"classId", classId}, {"detId", detId}, {"status", status}, {"completeCount", complete}};
}

TEST(TeacherMarking, MarkAllGroupsReadAlongRowsByClassInFirstAppearanceOrder) {
  // Row 14 drops out because its status is 1, and row 15 because nobody completed it. Row 16
  // carries its class as the text "9" and must still join the group of the number 9, giving 7 with
  // 11 and 13, then 9 with 12 and 16.
  const rt::Json raw = rt::Json::array({readRow(7, 11), readRow(9, 12), readRow(7, 13), readRow(7, 14, 1),
                                        readRow(9, 15, 0, 0), {{"classId", "9"}, {"detId", 16}, {"status", 0},
                                                                {"completeCount", 2}}});
  auto request = TeacherMarking::markAll(raw, ReviewMode::Reading, 3210);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->type, 1);
  EXPECT_EQ(request->tag, "piyueReading");
  EXPECT_EQ(request->body, rt::Json::parse(R"([{"classId":7,"detIdArr":[{"detId":11},{"detId":13}]},
                                               {"classId":9,"detIdArr":[{"detId":12},{"detId":16}]}])"));
}

TEST(TeacherMarking, MarkAllOfMockExamsSendsPublishIdsAsText) {
  // Publish ids arrive as number or text and leave as text. Exam 503 has been completed by a
  // pupil, but its status 2 keeps it out.
  const rt::Json raw = rt::Json::array({{{"publishId", 501}, {"status", 0}, {"completeNumber", 3}},
                                        {{"publishId", "502"}, {"status", 0}, {"completeNumber", 1}},
                                        {{"publishId", 503}, {"status", 2}, {"completeNumber", 1}}});
  auto request = TeacherMarking::markAll(raw, ReviewMode::Listening, 3210);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->type, 2);
  EXPECT_EQ(request->tag, "piyueListening");
  EXPECT_EQ(request->body, rt::Json::parse(R"({"userId":"3210","publishIds":["501","502"]})"));
}

TEST(TeacherMarking, MarkAllWithNothingWaitingSendsNothing) {
  // Covers an empty list, a list whose rows are all ruled out (one by status, one by completion),
  // and null in place of a list.
  for (const rt::Json& raw : {rt::Json::array(), rt::Json::array({readRow(7, 11, 1), readRow(7, 12, 0, 0)}),
                              rt::Json(nullptr)}) {
    EXPECT_FALSE(TeacherMarking::markAll(raw, ReviewMode::Reading, 1)) << raw;
  }
}

TEST(TeacherMarking, MarkingOneWorkMarksEverySubmittedUnmarkedPupil) {
  // Pupil 20 is already marked and pupil 22 has no submission time, so 21 and 23 remain. The time
  // of pupil 23 has 32 zero low bits: cut to a 32-bit integer it would read as 0, and the pupil
  // would pass for one who never submitted.
  const rt::Json pupils = rt::Json::array(
      {{{"classId", 7}, {"detId", 20}, {"isMark", 1}, {"addTime", 1700000000000LL}},
       {{"classId", 7}, {"detId", 21}, {"isMark", 0}, {"addTime", 1700000000000LL}},
       {{"classId", 7}, {"detId", 22}, {"isMark", 0}, {"addTime", 0}},
       {{"classId", 7}, {"detId", 23}, {"isMark", 0}, {"addTime", 1717986918400LL}}});  // 400 x 2^32 ms
  std::string alert;
  MarkRequest request = TeacherMarking::markReadAlongWork(pupils, &alert);
  EXPECT_EQ(request.type, 1) << "the marking path with the OAuth query; the bare one is refused";
  EXPECT_EQ(request.tag, "remarkClassWork");
  EXPECT_EQ(request.body, rt::Json::parse(R"([{"classId":7,"detIdArr":[{"detId":21},{"detId":23}]}])"));
  EXPECT_TRUE(alert.empty());
}

TEST(TeacherMarking, MarkingOneWorkWithNobodyToMarkSaysWhy) {
  struct Case {
    rt::Json pupils;
    std::string alert;
  };
  // The alert depends on whether anyone submitted: an empty list or a zero addTime means not
  // submitted, while a submitted pupil with isMark 1 means the work is already marked.
  const Case cases[] = {
      {rt::Json::array(), TeacherMarking::kNotSubmitted},
      {rt::Json::array({{{"detId", 0}, {"isMark", 0}, {"addTime", 0}}}), TeacherMarking::kNotSubmitted},
      {rt::Json::array({{{"detId", 5}, {"isMark", 1}, {"addTime", 9}}}), TeacherMarking::kAlreadyMarked},
  };
  for (const Case& c : cases) {
    std::string alert;
    EXPECT_EQ(TeacherMarking::markReadAlongWork(c.pupils, &alert).type, 0) << c.pupils;
    EXPECT_EQ(alert, c.alert) << c.pupils;
  }
}

TEST(TeacherMarking, AMockExamIsMarkedByTheMockExamPath) {
  std::string alert;
  // Here the row is a single object instead of a list, yet the body keeps the list form with one
  // publish id. With completeNumber 0 the type is 0 and the alert explains why.
  MarkRequest request =
      TeacherMarking::markMockExam({{"publishId", 77}, {"completeNumber", 2}, {"classId", 7}}, 3210, &alert);
  EXPECT_EQ(request.type, 2) << "not the read-along path without the session's query";
  EXPECT_EQ(request.body, rt::Json::parse(R"({"userId":"3210","publishIds":["77"]})"));
  EXPECT_EQ(TeacherMarking::markMockExam({{"publishId", 77}, {"completeNumber", 0}}, 3210, &alert).type, 0);
  EXPECT_EQ(alert, TeacherMarking::kExamNotSubmitted);
}

TEST(TeacherMarking, AudioReferencesBecomeAddresses) {
  struct Case {
    std::string reference;
    std::string address;
  };
  // A full address stays as it is, and an upload path in either letter case goes to the first host
  // under /kelpa. Any other reference is taken as a bare name on the second host with .mp3 added,
  // even when it is empty.
  const Case cases[] = {
      {"https://cdn/x.mp3", "https://cdn/x.mp3"},
      {"/UploadFile/a.mp3", "http://files.test/kelpa/UploadFile/a.mp3"},
      {"/uploadfile/b.mp3", "http://files.test/kelpa/uploadfile/b.mp3"},
      {"abc", "http://audio.test:8081/redoziruziz/abc.mp3"},
      {"", "http://audio.test:8081/redoziruziz/.mp3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TeacherMarking::validateVideoFile(c.reference, "files.test", "audio.test"), c.address);
  }
}

TEST(TeacherMarking, TheRecorderClockAndLevelImages) {
  EXPECT_EQ(TeacherMarking::elapsedText(0, 1), "00:01");
  EXPECT_EQ(TeacherMarking::elapsedText(1, 0), "01:00");
  EXPECT_EQ(TeacherMarking::elapsedText(12, 34), "12:34");
  struct Case {
    double level;
    std::optional<std::string> image;
  };
  // The level is rounded up to the next tenth and each tenth counts two image numbers: 0.1 gives
  // 02, 0.11 rises to 0.2 and gives 04, and 1.0 gives 20. Zero, negative levels and levels above 1
  // have no image.
  const Case cases[] = {{0, std::nullopt},           {0.05, "KEicon-mic-02"}, {0.1, "KEicon-mic-02"},
                        {0.11, "KEicon-mic-04"},     {0.5, "KEicon-mic-10"},  {1.0, "KEicon-mic-20"},
                        {1.2, std::nullopt},         {-0.1, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(TeacherMarking::levelImage(c.level), c.image) << c.level;
}

}  // namespace teacher_marking_test
