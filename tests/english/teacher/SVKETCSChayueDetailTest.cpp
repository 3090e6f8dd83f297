/*
 * Takes the review detail screen through its whole use: opening a work from the list, reading
 * pupils' results, playing recordings, marking, and commenting in writing or by voice. Each test
 * puts a work and its pupils on the test server before opening the screen, because the detail
 * loads as it opens. Most actions end in another request, so the tests settle until the review is
 * neither marking nor loading, then compare alerts, posted bodies and the list underneath. The
 * voice tests also move a simulated finger and the clock, and compare the recorded file with what
 * was uploaded.
 */
#include "english/screens/teacher/SVKETCSChayueDetail.h"

#include <gtest/gtest.h>

#include "english/readaloud/ReadAloudSettings.h"
#include "english/screens/teacher/SVKETCSKPCell.h"
#include "english/screens/teacher/SVKETCSSimulationCell.h"
#include "english/screens/teacher/SVKETCSTaskCell.h"
#include "english/screens/teacher/TeacherVoiceRecorder.h"
#include "english/teacher/TeacherVoiceNote.h"
#include "common/voice/QVAudioRecord.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/ui/input/TouchSimulator.h"
#include "tools/backend/im/ImFileService.h"
#include "tests/english/teacher/TeacherReviewScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace review_detail_screen_test {

using namespace teacher_review_test;

// readNum 0 stands for a pupil who has not read. Without a comment msgType is -1, with a written
// one 0; a voice comment is set up by the test that needs it. The swId is detId + 100, so pupil 23
// is commented on as 123.
rt::Json readingPupil(const std::string& name, int detId, int readNum, int score, int isMark,
                      long long addTime, const std::string& comment = "") {
  return {{"userName", name},
          {"readNum", readNum},
          {"score", score},
          {"videoFile", "v" + std::to_string(detId)},
          {"ispatch", false},
          {"msgcont", comment},
          {"msgType", comment.empty() ? -1 : 0},
          {"isMark", isMark},
          {"addTime", addTime},
          {"detId", detId},
          {"classId", 7},
          {"swId", detId + 100}};
}

// Status 1 is a pupil who handed in, 0 one who did not. The default time lies exactly on the
// deadline, the last moment that is not late.
rt::Json examPupil(const std::string& name, int id, int status, double objective, double subjective,
                   long long createTime = kDeadline) {
  return {{"userName", name},
          {"status", status},
          {"objectiveQuesScore", objective},
          {"subjectiveQuesScore", subjective},
          {"createTime", createTime},
          {"id", id}};
}

class SVKETCSChayueDetailTest : public TeacherReviewScreenTest {
 protected:
  // The list opened in the mode and the work of its first section's first row tapped.
  std::shared_ptr<SVKETCSChayueDetail> openWork(bool mockExam) {
    auto list = openReview();
    if (mockExam) {
      // The list has to load again after the switch to mock exams, otherwise the row tapped below
      // could still be a read-along work.
      list->center()->tap();
      list->mockExamEntry()->tap();
      settle();
    }
    // Table row 1 shows the section's first work, the same row that the tests read with
    // rowColour(0, 1).
    EXPECT_TRUE(list->mainTable()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
    auto detail = std::dynamic_pointer_cast<SVKETCSChayueDetail>(topScreen());
    // The ASSERT macros return void and cannot be used in a function with a result, hence the
    // EXPECT followed by a null return.
    EXPECT_NE(detail, nullptr);
    if (!detail) return nullptr;
    settleDetail(*detail);
    return detail;
  }
  void settleDetail(SVKETCSChayueDetail& detail) {
    // Both flags count: a mark in progress and a load in progress are separate, and either one
    // would still change the screen.
    settle([&] { return !detail.review()->marking() && !detail.review()->loading(); });
  }
  // Reads the list that lies beneath the detail, through the container. Black is a work still to
  // mark; a label in whatever other colour is reported as grey.
  std::string rowColour(int section, int row) {
    auto list = container->chayue();
    auto cell = std::dynamic_pointer_cast<SVKETCSKPCell>(list->cellForRowAtIndexPath(
        *list->mainTable(), ui::IndexPath::indexPathForRow(row, section)));
    return cell->leftLabel()->textColor() == ui::Color::black() ? "black" : "grey";
  }
  // Holds the finger down `seconds` more (the clock in half seconds), each
  // step until the recorder has taken the sound that fell due.
  void holdFor(ui::TouchSimulator& finger, const std::shared_ptr<TeacherVoiceRecorder>& recorder, double seconds) {
    // The small tolerance keeps rounding in the sum from adding a step: 1.5 seconds are three
    // steps of 0.5.
    for (double done = 0; done + 1e-9 < seconds; done += 0.5) {
      // The frame count must be taken before the clock moves, or the wait below could miss frames
      // that had already come and never end in success.
      const auto before = recorder && recorder->recorder() ? recorder->recorder()->countOfFrames() : 0;
      finger.pause(0.5);
      // Without a running recorder no frames will arrive, so there is nothing to wait for in this
      // step.
      if (!recorder || !recorder->recorder() || !recorder->recorder()->isRecording()) continue;
      EXPECT_TRUE(pumpUntil([&] { return recorder->recorder()->countOfFrames() > before; }));
    }
  }
  std::string headerText(SVKETCSChayueDetail& detail, int section, int tag) {
    auto label = std::dynamic_pointer_cast<ui::Label>(detail.headView(section)->viewWithTag(tag));
    // A missing label and a hidden one give the same marker, which keeps both apart from a label
    // that shows empty text.
    return label && !label->isHidden() ? label->text() : "(hidden)";
  }
};

TEST_F(SVKETCSChayueDetailTest, AReadAlongWorkShowsItsSummaryAndPupilsAndMarksEveryWaitingPupil) {
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "Unit 1 跟读")}),
                   rt::Json::array());
  // Of the three pupils the first and third have read and are unmarked; the second has readNum 0.
  // The summary figures come from the work record, not from these pupils.
  review->setReadingWork(
      "11", {{"detailId", 11}, {"average", 82.25}, {"standardCount", 2}, {"stuCount", 3}},
      rt::Json::array({readingPupil("李雷", 21, 2, 90, 0, 1690000000000LL, "很好"),
                       readingPupil("韩梅梅", 22, 0, 0, 0, 0),
                       readingPupil("王明", 23, 1, 75, 0, 1690000001000LL)}));
  auto detail = openWork(false);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->titleLabel()->text(), "Unit 1 跟读");
  EXPECT_EQ(detail->completionLabel()->text(), "完成:1/3");
  // The average of 82.25 is shown with one decimal, and the tie goes down to 82.2.
  EXPECT_EQ(detail->summary1()->text(), "平均分:82.2");
  EXPECT_EQ(detail->summary2()->text(), "60分以上:2/3");
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kWorkPupilsPath, "detailid"), "11");
  ASSERT_EQ(detail->groups().size(), 3u);
  // In a pupil's header tag 3 is the score, or the word for unfinished, and tag 2 the number of
  // readings.
  EXPECT_EQ(headerText(*detail, 0, 3), "90分");
  EXPECT_EQ(headerText(*detail, 0, 2), "2次");
  EXPECT_EQ(headerText(*detail, 1, 3), "未完成");
  EXPECT_FALSE(detail->headView(1)->isEnabled()) << "a pupil who has not read cannot be opened";

  // One pupil open at a time, with the teacher's comment.
  auto table = detail->table();
  detail->headView(0)->tap();
  EXPECT_EQ(detail->numberOfRowsInSection(*table, 0), 1);
  EXPECT_EQ(detail->taskCell(0)->dianpingLabel()->text(), "很好");
  // The table must get the very cell that taskCell hands out, since the cell holds state of its
  // own such as the open comment box.
  EXPECT_EQ(detail->cellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(0, 0)),
            detail->taskCell(0));
  detail->headView(2)->tap();
  // Opening the third pupil has closed the first without a second tap on it.
  EXPECT_EQ(detail->numberOfRowsInSection(*table, 0), 0);
  EXPECT_EQ(detail->numberOfRowsInSection(*table, 2), 1);

  EXPECT_EQ(detail->markButton()->currentTitle(), SVKETCSChayueDetail::kMarkText);
  detail->markButton()->tap();
  settleDetail(*detail);
  auto posted = routes->posted(TeacherReviewRoutes::kReadingMarkPath);
  ASSERT_EQ(posted.size(), 1u);
  // Pupils are grouped under their class, and pupil 22, who has not read, is left out.
  EXPECT_EQ(posted[0], rt::Json::parse(R"([{"classId":7,"detIdArr":[{"detId":21},{"detId":23}]}])"))
      << "both pupils who submitted, not only the first";
  auto calls = server->log().entriesFor(TeacherReviewRoutes::kReadingMarkPath);
  EXPECT_TRUE(calls.back().queryValue("access_token").has_value())
      << "posted with the module's OAuth query";
  // takeAlert gives title and message joined by a slash.
  EXPECT_EQ(takeAlert(), "提示/批阅成功");
  EXPECT_EQ(detail->markButton()->currentTitle(), SVKETCSChayueDetail::kMarkedText);
  EXPECT_EQ(rowColour(0, 1), "grey") << "the list greys the work at once";
  // The list's waiting count falls along with the colour, without the list being opened again.
  EXPECT_EQ(container->chayue()->tipslabel()->text(), "共0项");

  detail->markButton()->tap();
  settleDetail(*detail);
  EXPECT_EQ(takeAlert(), "提示/作业已经批阅，不能重复批阅");
  // The second tap is answered on the screen itself; the number of posts stays at one.
  EXPECT_EQ(routes->posted(TeacherReviewRoutes::kReadingMarkPath).size(), 1u);

  detail->backButton()->tap();
  EXPECT_EQ(topScreen(), container);
}

TEST_F(SVKETCSChayueDetailTest, NothingToMarkIsExplainedAndNothingIsSent) {
  struct Case {
    const char* what;
    rt::Json pupils;
    std::string alert;
  };
  // The alert depends on the pupils: one with isMark 1 means the work is marked already, while
  // readNum 0 or an empty list means nobody has submitted.
  const Case cases[] = {
      {"all marked", rt::Json::array({readingPupil("李雷", 11, 1, 80, 1, 1690000000000LL)}),
       "提示/作业已经批阅，不能重复批阅"},
      {"nobody submitted", rt::Json::array({readingPupil("李雷", 0, 0, 0, 0, 0)}),
       "提示/学生尚未提交，不能批阅作业"},
      {"no pupils", rt::Json::array(), "提示/学生尚未提交，不能批阅作业"},
  };
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}),
                   rt::Json::array());
  auto list = openReview();
  for (const auto& c : cases) {
    // The reply is exchanged before the tap because the detail asks for its pupils as it opens.
    // The list beneath stays the same for all cases.
    review->setReadingWork("11", {{"detailId", 11}}, c.pupils);
    ASSERT_TRUE(list->mainTable()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
    auto detail = std::dynamic_pointer_cast<SVKETCSChayueDetail>(topScreen());
    ASSERT_NE(detail, nullptr) << c.what;
    settleDetail(*detail);
    detail->markButton()->tap();
    settleDetail(*detail);
    EXPECT_EQ(takeAlert(), c.alert) << c.what;
    detail->backButton()->tap();
    topScreen();
  }
  // Checked once after the loop, so it covers every case.
  EXPECT_TRUE(routes->posted(TeacherReviewRoutes::kReadingMarkPath).empty());
}

TEST_F(SVKETCSChayueDetailTest,
       AMockExamAveragesSubmittedPupilsShowsAnswersByQuestionAndIsMarkedByItsOwnPath) {
  review->setWorks(moduleTeacher.userId, rt::Json::array(),
                   rt::Json::array({mockExamWork(501, 7, "第一套")}));
  // Three pupils handed in and the fourth did not. The second did so one millisecond after the
  // deadline, the others exactly on it.
  review->setPaperReport(
      "501", rt::Json::array({examPupil("李雷", 61, 1, 10, 20),
                              examPupil("韩梅梅", 62, 1, 9, 15, kDeadline + 1),
                              examPupil("王明", 63, 1, 8.5, 10), examPupil("张华", 64, 0, 0, 0)}));
  // Two answers have type 3, a1 and a3; they belong to one part and should share a row.
  review->setAnswers("61", rt::Json::array({{{"types", 0}, {"fileUrl", "a0"}, {"id", 1}},
                                            {{"types", 3}, {"fileUrl", "a1"}, {"id", 2}},
                                            {{"types", 1}, {"fileUrl", "a2"}, {"id", 3}},
                                            {{"types", 3}, {"fileUrl", "a3"}, {"id", 4}}}));
  auto detail = openWork(true);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->titleLabel()->text(), "第一套");
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kPaperReportPath, "publishId"), "501");
  EXPECT_EQ(detail->summary2()->text(), "客观平均9.0分")
      << "27 / 3: 8.5 counts as 8, the absent pupil not at all";
  // The subjective points are 20, 15 and 10, so 45 / 3 = 15.0; the absent pupil's zero does not
  // enter the division.
  EXPECT_EQ(detail->summary1()->text(), "主观平均15.0分");
  EXPECT_EQ(headerText(*detail, 3, 3), "未完成");
  EXPECT_TRUE(detail->headView(0)->viewWithTag(4)->isHidden()) << "handed in at the deadline";
  EXPECT_FALSE(detail->headView(1)->viewWithTag(4)->isHidden()) << "handed in a millisecond late";

  auto table = detail->table();
  detail->headView(0)->tap();
  settleDetail(*detail);
  // The answers are asked for when a pupil is opened, by that pupil's own id rather than the
  // work's.
  EXPECT_EQ(lastQuery(TeacherReviewRoutes::kAnswersPath, "doworkid"), "61");
  ASSERT_EQ(detail->numberOfRowsInSection(*table, 0), 1) << "types 0 and 1 are dropped";
  auto part = std::dynamic_pointer_cast<SVKETCSSimulationCell>(
      detail->cellForRowAtIndexPath(*table, ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->questionName()->text(), "第4题");
  ASSERT_EQ(part->playButtons().size(), 2u) << "one player per recorded answer of the part";
  // The second button belongs to a3, the later of the two answers kept.
  part->playButtons()[1]->tap();
  EXPECT_TRUE(detail->recordingPlayer()->playing())
      << "the answer's recording is fetched and played";
  // The first tap closes the pupil and the second opens it again, which would ask once more if the
  // answers were not held.
  detail->headView(0)->tap();
  detail->headView(0)->tap();
  settleDetail(*detail);
  EXPECT_EQ(asked(TeacherReviewRoutes::kAnswersPath), 1u) << "answers held are not asked for again";
  const size_t before = asked(TeacherReviewRoutes::kAnswersPath);
  detail->headView(3)->tap();
  EXPECT_EQ(asked(TeacherReviewRoutes::kAnswersPath), before)
      << "a pupil who did not submit does not open";

  detail->markButton()->tap();
  settleDetail(*detail);
  auto posted = routes->posted(TeacherReviewRoutes::kMockExamMarkPath);
  ASSERT_EQ(posted.size(), 1u);
  // A mock exam is marked as a whole by its publish id, in contrast to the read-along body, which
  // names the single pupils.
  EXPECT_EQ(posted[0], rt::Json::parse(R"({"userId":")" + std::to_string(moduleTeacher.userId) +
                                       R"(","publishIds":["501"]})"));
  EXPECT_TRUE(routes->posted(TeacherReviewRoutes::kReadingMarkPath).empty());
  EXPECT_EQ(takeAlert(), "提示/批阅成功");
  EXPECT_EQ(rowColour(0, 1), "grey");
}

TEST_F(SVKETCSChayueDetailTest, ARefusedMarkLeavesTheButtonToTapAgain) {
  review->setWorks(
      moduleTeacher.userId, rt::Json::array(),
      rt::Json::array({mockExamWork(501, 7, "第一套"), mockExamWork(502, 7, "无人", 0)}));
  auto detail = openWork(true);
  ASSERT_NE(detail, nullptr);
  // Set after the detail has loaded, so just the marking is refused.
  review->setMarksRefused(true);
  detail->markButton()->tap();
  settleDetail(*detail);
  EXPECT_EQ(takeAlert(), "提示/批阅失败");
  // Neither the button nor the list may change before the server has confirmed, or the work would
  // look marked and could not be tried again.
  EXPECT_EQ(detail->markButton()->currentTitle(), SVKETCSChayueDetail::kMarkText);
  EXPECT_EQ(rowColour(0, 1), "black");
  review->setMarksRefused(false);
  // The second tap has to send a new request; the failed attempt must not count as marked.
  detail->markButton()->tap();
  settleDetail(*detail);
  EXPECT_EQ(takeAlert(), "提示/批阅成功");
}

TEST_F(SVKETCSChayueDetailTest, AWrittenCommentIsSentEncodedAndTheDetailReloadsWithIt) {
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}),
                   rt::Json::array());
  // The first pupil has a comment already and the second has none, so one row refuses a new
  // comment and the other takes it.
  review->setReadingWork(
      "11", {{"detailId", 11}},
      rt::Json::array({readingPupil("李雷", 21, 2, 90, 0, 1690000000000LL, "读得好"),
                       readingPupil("王明", 23, 1, 75, 0, 1690000001000LL)}));
  auto detail = openWork(false);
  ASSERT_NE(detail, nullptr);
  auto commented = detail->taskCell(0);
  EXPECT_TRUE(commented->isRemarked());
  commented->commentButton()->tap();
  EXPECT_EQ(takeAlert(), "提示/已点评");
  // The alert takes the place of the box: a pupil with a comment cannot be given another from
  // here.
  EXPECT_FALSE(commented->boxOpen());

  // Each row opens and closes its own box.
  auto row = detail->taskCell(1);
  EXPECT_FALSE(row->isRemarked());
  row->commentButton()->tap();
  ASSERT_TRUE(row->boxOpen());
  // Spaces and line breaks alone count as empty; the text is judged after trimming, and no request
  // goes out.
  row->field()->setText(" \n ");
  row->sendButton()->tap();
  EXPECT_EQ(takeAlert(), "提示/点评文字不能为空！");
  EXPECT_EQ(asked(TeacherReviewRoutes::kCommentPath), 0u);

  // The space in front and the line break at the end should be gone when the comment comes back,
  // while the space inside stays.
  row->field()->setText(" 声音洪亮 good!\n");
  row->sendButton()->tap();
  ASSERT_NE(detail->tipsView(), nullptr);
  EXPECT_NE(detail->tipsView()->superview(), nullptr) << "the tip shows while the comment is sent";
  // Waiting for the comment request alone would stop too early, since the detail loads again after
  // it.
  settle([&] {
    return asked(TeacherReviewRoutes::kCommentPath) == 1 && !detail->review()->loading();
  });
  auto call = server->log().entriesFor(TeacherReviewRoutes::kCommentPath).back();
  // The comment is addressed by swId, 23 + 100 = 123, not by detId. Type 0 is a written comment.
  EXPECT_EQ(call.queryValue("swid"), "123");
  EXPECT_EQ(call.queryValue("type"), "0");
  EXPECT_EQ(call.queryValue("uid"), std::to_string(moduleTeacher.userId));
  EXPECT_EQ(takeAlert(), "提示/点评成功");
  EXPECT_EQ(detail->tipsView()->superview(), nullptr);
  // The detail was asked for again and shows the comment as the server keeps it.
  EXPECT_EQ(detail->taskCell(1)->dianpingLabel()->text(), "声音洪亮 good!");
  EXPECT_TRUE(detail->taskCell(1)->isRemarked());
}

TEST_F(SVKETCSChayueDetailTest, APupilsRecordingPlaysItsSegmentsInTurnAndAFailureStopsAndSaysSo) {
  auto audio = backend::ReadAloudAudioRoutes::install(*server);
  // The hosts are static settings and have to point at the test server before a recording is
  // played.
  ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
  // The two segments come by different ways, one as a bare audio name and one as an upload path,
  // and the player must find both.
  audio->putAudio("r1", mp3_fixture::toneMp3(1));
  audio->putUploadFile("/UploadFile/mp3/r2.mp3", mp3_fixture::toneMp3(1));
  // The bytes start like an MP3 tag but hold no sound, so the download works and the decoding
  // fails.
  audio->putAudio("broken", "ID3 not audio");
  auto withRecording = [](const std::string& name, const std::string& file) {
    rt::Json record = readingPupil(name, 21, 1, 80, 0, 1690000000000LL);
    record["videoFile"] = file;
    return record;
  };
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}),
                   rt::Json::array());
  // "|" parts the segments of a recording. The third pupil's first segment is empty, and that
  // counts as no address although a second one follows.
  review->setReadingWork(
      "11", {{"detailId", 11}},
      rt::Json::array({withRecording("两段", "r1|/UploadFile/mp3/r2.mp3"),
                       withRecording("坏的", "broken"), withRecording("无址", "|r1")}));
  auto detail = openWork(false);
  ASSERT_NE(detail, nullptr);
  auto playButton = [&](int section) {
    return std::dynamic_pointer_cast<ui::Button>(
        detail->headView(section)->viewWithTag(SVKETCSChayueDetail::kPlayButtonTag));
  };
  auto player = detail->recordingPlayer();
  const auto idle = ui::Image::named(SVKETCSChayueDetail::kIdleSound);

  playButton(0)->tap();
  EXPECT_EQ(detail->playingSection(), 0);
  // Playing starts after the download, so the test waits until no request is under way and the
  // player reports sound.
  ASSERT_TRUE(
      pumpUntil([&] { return net::HttpRequest::inFlightCount() == 0 && player->playing(); }));
  // 1500 ms outlast one clip, which makes the player fetch the next segment; that download has to
  // finish before the clock moves again.
  advance(std::chrono::milliseconds(1500));
  ASSERT_TRUE(pumpUntil([&] { return net::HttpRequest::inFlightCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(player->segment(), 1u) << "the second segment follows the first";
  advance(std::chrono::milliseconds(1500));
  ASSERT_TRUE(pumpUntil([&] { return !player->playing(); }));
  // -1 means that no pupil's recording is playing. A normal end resets it without an alert.
  EXPECT_EQ(detail->playingSection(), -1);
  EXPECT_TRUE(takeAlert().empty());

  // A file that cannot be decoded stops at once and says so; no address says that.
  playButton(1)->tap();
  // The failure shows after the download, so this waits for the player to stop and then runs the
  // queued alert.
  ASSERT_TRUE(pumpUntil([&] { return !player->playing(); }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(takeAlert(), "提示/音频加载失败");
  EXPECT_EQ(detail->playingSection(), -1);
  playButton(2)->tap();
  // No waiting is needed here: with no address the alert comes from the tap itself, before any
  // request.
  EXPECT_EQ(takeAlert(), "提示/该音频文件地址不存在");
  EXPECT_EQ(detail->playingSection(), -1);
}

TEST_F(SVKETCSChayueDetailTest, AHeldCommentIsRecordedUploadedSentAsAVoiceAndPlaysFromItsRow) {
  auto audio = backend::ReadAloudAudioRoutes::install(*server);
  ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}), rt::Json::array());
  review->setReadingWork("11", {{"detailId", 11}},
                         rt::Json::array({readingPupil("王明", 23, 1, 75, 0, 1690000001000LL)}));
  auto detail = openWork(false);
  ASSERT_NE(detail, nullptr);
  detail->headView(0)->tap();
  auto row = detail->taskCell(0);
  // With no comment yet, the label shows the hint and is also the place to press for a voice
  // comment.
  EXPECT_EQ(row->dianpingLabel()->text(), SVKETCSTaskCell::kVoiceHint);
  ASSERT_TRUE(row->pressArmed());

  ui::TouchSimulator finger(window);
  const ui::Point start = ui::TouchSimulator::centerOf(row->dianpingLabel());
  finger.touchDown(start);
  // Holding for 0.6 seconds is enough for the long press to fire. The recorder is fetched after
  // that, once the press has started it.
  finger.pause(0.6);
  auto recorder = detail->voiceRecorder();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->recording());
  ASSERT_NE(detail->view()->viewWithTag(TeacherVoiceRecorder::kOverlayTag), nullptr);
  EXPECT_FALSE(detail->table()->isUserInteractionEnabled()) << "nothing else is touched while recording";
  EXPECT_FALSE(detail->markButton()->isUserInteractionEnabled());
  holdFor(finger, recorder, 1.5);
  EXPECT_EQ(recorder->timeLabel()->text(), "00:02");
  // Into the cancel zone and back out: the recording is kept.
  finger.moveTo({start.x, start.y - 30});
  // 30 points above the starting point is the first position that cancels; the next move shows
  // that 29 does not.
  EXPECT_TRUE(detail->cancelRecord());
  finger.moveTo({start.x, start.y - 29});
  EXPECT_FALSE(detail->cancelRecord());
  holdFor(finger, recorder, 1.0);
  // The path is taken while the finger is still down, before the release ends the recording.
  const std::string file = recorder->recorder()->filePath();
  finger.touchesUp();
  EXPECT_EQ(detail->view()->viewWithTag(TeacherVoiceRecorder::kOverlayTag), nullptr);
  EXPECT_TRUE(detail->table()->isUserInteractionEnabled());
  EXPECT_FALSE(row->pressArmed()) << "a kept recording takes the long press away";
  // Recordings are kept in a folder per teacher, named by the user id.
  EXPECT_NE(file.find("/dianping/" + std::to_string(moduleTeacher.userId) + "/"), std::string::npos) << file;

  // Releasing starts a chain of upload, comment and reload; the wait covers all of it by asking
  // for the comment request and an idle review.
  settle([&] { return asked(TeacherReviewRoutes::kCommentPath) == 1 && !detail->review()->loading(); });
  auto call = server->log().entriesFor(TeacherReviewRoutes::kCommentPath).back();
  // Type 1 is a voice comment, whose content is the key of the uploaded file instead of text.
  EXPECT_EQ(call.queryValue("type"), "1");
  EXPECT_EQ(call.queryValue("swid"), "123");
  // The key travels encoded as a written comment does (two passes left after the query's).
  std::optional<std::string> key = call.queryValue("msgcont").value_or("");
  // The loop ends early if a pass cannot be decoded, and the assertion after it then reports the
  // missing key.
  for (int pass = 0; pass < 2 && key; ++pass) key = rt::percentUnescape(*key);
  ASSERT_TRUE(key);
  auto stored = im->fileService().file(*key);
  ASSERT_TRUE(stored) << "the comment names the uploaded recording: " << *key;
  auto kept = rt::Files::readAll(file);
  ASSERT_TRUE(kept.ok());
  // The uploaded bytes must equal the local file. The size check after it keeps two empty files
  // from passing as equal.
  EXPECT_EQ(stored->bytes, kept.value());
  EXPECT_GT(kept.value().size(), 1000u);
  EXPECT_EQ(takeAlert(), "提示/点评成功");

  // The reloaded row holds a voice comment: a play button, no long press.
  audio->putUploadFile("/UploadFile/dianping/c1.mp3", mp3_fixture::toneMp3(1));
  review->setReadingWork("11", {{"detailId", 11}}, rt::Json::array({[] {
                           rt::Json pupil = readingPupil("王明", 23, 1, 75, 0, 1690000001000LL);
                           // msgType 1 makes the row show a player, and msgcont then holds the
                           // recording's path.
                           pupil["msgType"] = 1;
                           pupil["msgcont"] = "/UploadFile/dianping/c1.mp3";
                           return pupil;
                         }()}));
  // The server's data was changed behind the screen, so the reload is started by hand.
  detail->review()->loadWorkDetailData();
  settleDetail(*detail);
  // Fetched again, since the earlier cell was built for a pupil without a comment.
  row = detail->taskCell(0);
  ASSERT_NE(row->playBtn(), nullptr);
  EXPECT_FALSE(row->pressArmed());
  row->playBtn()->tap();
  // The recording is downloaded before it sounds, so the test waits for both before it checks that
  // no alert came.
  ASSERT_TRUE(pumpUntil([&] { return net::HttpRequest::inFlightCount() == 0 && detail->recordingPlayer()->playing(); }));
  EXPECT_TRUE(takeAlert().empty());
  row->playBtn()->tap();
  EXPECT_FALSE(detail->recordingPlayer()->playing()) << "a second tap stops it";
}

TEST_F(SVKETCSChayueDetailTest, ACommentSlidIntoTheCancelZoneIsDeletedAndNothingIsSent) {
  review->setWorks(moduleTeacher.userId, rt::Json::array({readingWork(11, 7, "A")}), rt::Json::array());
  review->setReadingWork("11", {{"detailId", 11}},
                         rt::Json::array({readingPupil("王明", 23, 1, 75, 0, 1690000001000LL)}));
  auto detail = openWork(false);
  ASSERT_NE(detail, nullptr);
  detail->headView(0)->tap();
  auto row = detail->taskCell(0);
  ui::TouchSimulator finger(window);
  const ui::Point start = ui::TouchSimulator::centerOf(row->dianpingLabel());
  finger.touchDown(start);
  finger.pause(0.6);
  auto recorder = detail->voiceRecorder();
  // The null check comes first because the recorder exists only if the long press has fired.
  ASSERT_TRUE(recorder && recorder->recording());
  holdFor(finger, recorder, 1.0);
  // The path has to be noted now, as the file is expected to be gone after the release.
  const std::string file = recorder->recorder()->filePath();
  // 40 points up is well past the 30 at which cancelling begins. The finger is lifted there, so
  // the release cancels instead of sending.
  finger.moveTo({start.x, start.y - 40});
  finger.touchesUp();
  rt::RunLoop::main().drain();
  EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // Unlike a kept recording, a cancelled one leaves the long press in place, so the teacher can
  // try again on the same row.
  EXPECT_TRUE(row->pressArmed()) << "the row takes another press";
  // No voice note was made from the recording, so there is nothing to upload and no comment
  // request follows.
  EXPECT_EQ(detail->voiceNote(), nullptr);
  EXPECT_EQ(asked(TeacherReviewRoutes::kCommentPath), 0u);
}

}  // namespace review_detail_screen_test
