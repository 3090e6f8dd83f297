#include <gtest/gtest.h>

#include "english/screens/student/SVKESCountView.h"
#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkResultVC.h"
#include "english/screens/teacher/SVKETTestVC.h"
#include "english/screens/teacher/TeacherVoiceRecorder.h"
#include "english/teacher/TeacherVoiceNote.h"
#include "common/voice/QVAudioRecord.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/input/TouchSimulator.h"
#include "tools/backend/im/ImFileService.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/time/DateFormatter.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/views/Screen.h"
#include "tests/english/teacher/TeacherAssignTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace teacher_assign_test {

// Extends the teacher fixture with a class list of three shapes and with helpers that open the
// result screen, hold the remark area and publish.
class HomeworkResultScreenTest : public TeacherAssignTest {
 protected:
  void SetUp() override {
    TeacherAssignTest::SetUp();
    // One class has two groups, one has a single group and one has none, so select-all, a partial
    // choice and an empty class can be tested on the same list.
    routes->setData(TeacherAssignRoutes::kClassesPath, moduleTeacher.userId,
                    rt::Json::array({{{"m_Item1", 301},
                                      {"m_Item2", "三年级一班"},
                                      {"m_Item3", rt::Json::array({{{"m_Item1", 11}, {"m_Item2", "第一组"}},
                                                                   {{"m_Item1", 12}, {"m_Item2", "第二组"}}})}},
                                     {{"m_Item1", 302},
                                      {"m_Item2", "三年级二班"},
                                      {"m_Item3", rt::Json::array({{{"m_Item1", 21}, {"m_Item2", "A组"}}})}},
                                     {{"m_Item1", 303}, {"m_Item2", "空班"}, {"m_Item3", rt::Json::array()}}}));
  }
  // The read-along step with the word row and Lesson 1's recitation chosen, then its next button.
  std::shared_ptr<SVKETDisposeHomeWorkResultVC> openFromReadAlong() {
    auto step = openStep();
    // A null return lets the calling test fail at its own assertion; going on would dereference a
    // missing screen.
    if (!step) return nullptr;
    step->didSelectRowAtIndexPath(*step->tableView(), ui::IndexPath::indexPathForRow(1, 0));
    // Row 3 of the passage section is Lesson 1's recitation, which the published strCourse later
    // shows as the entry starting with "3,60".
    step->didSelectRowAtIndexPath(*step->tableView(), ui::IndexPath::indexPathForRow(3, 1));
    step->nextButton()->tap();
    auto result = std::dynamic_pointer_cast<SVKETDisposeHomeWorkResultVC>(topScreen());
    if (result) waitForClasses(*result);
    return result;
  }
  // An ASSERT that fails in here ends this helper only and not the calling test, so the test
  // carries on with its next statement.
  void waitForClasses(SVKETDisposeHomeWorkResultVC& result) {
    waitForRequests(TeacherAssignRoutes::kClassesPath, 1);
    // The request being logged does not mean that the reply was handled. The stopped indicator
    // marks that, and the drain then runs what the reply queued.
    ASSERT_TRUE(pumpUntil([&] { return !result.myIndicatorView()->isAnimating(); }));
    rt::RunLoop::main().drain();
  }
  // Holds the remark area from a fresh press and records `seconds` more (the
  // finger stays down); the file of the press.
  std::string holdRemark(SVKETDisposeHomeWorkResultVC& result, ui::TouchSimulator& finger, double seconds) {
    finger.touchDown(ui::TouchSimulator::centerOf(result.remarkView()));
    // The recorder starts on a long press, so the finger rests for 0.6 seconds before the recorder
    // is expected to run.
    finger.pause(0.6);
    auto recorder = result.voiceRecorder();
    EXPECT_TRUE(recorder && recorder->recording());
    if (!recorder || !recorder->recorder()) return std::string();
    // Moves on in half-second steps and asks for new frames after each, so the clock cannot run
    // ahead of a capture that stands still. For 1.5 seconds that makes three steps; for 0 the loop
    // is skipped.
    for (double done = 0; done < seconds; done += 0.5) {
      const auto before = recorder->recorder()->countOfFrames();
      finger.pause(0.5);
      EXPECT_TRUE(pumpUntil([&] { return recorder->recorder()->countOfFrames() > before; }));
    }
    // The capture may lag the clock on a loaded machine: hold on until the
    // sound itself is as long, so the recorder never finds it too short.
    for (int more = 0; more < 20 && recorder->recorder()->duration() < seconds; ++more) {
      const auto before = recorder->recorder()->countOfFrames();
      finger.pause(0.1);
      EXPECT_TRUE(pumpUntil([&] { return recorder->recorder()->countOfFrames() > before; }));
    }
    EXPECT_GE(recorder->recorder()->duration(), seconds);
    return recorder->recorder()->filePath();
  }
  void choose(SVKETDisposeHomeWorkResultVC& result, int section, int row) {
    result.didSelectRowAtIndexPath(*result.tableView(), ui::IndexPath::indexPathForRow(row, section));
  }
  // Publishes and waits for the stand-in to hold the body.
  rt::Json publish(SVKETDisposeHomeWorkResultVC& result, const char* path) {
    // Bodies already received stay in the list, so the helper waits for the count to grow and not
    // just for a body to be there.
    const size_t before = routes->posted(path).size();
    result.commitBtn()->tap();
    EXPECT_TRUE(pumpUntil([&] { return routes->posted(path).size() > before; }));
    EXPECT_TRUE(pumpUntil([&] { return !result.myIndicatorView()->isAnimating(); }));
    rt::RunLoop::main().drain();
    // An empty list gives a null JSON value, since back() on an empty vector is undefined. The
    // failed expectation above has been reported by then.
    return routes->posted(path).empty() ? rt::Json() : routes->posted(path).back();
  }
};

TEST_F(HomeworkResultScreenTest, AReadAlongHomeworkIsPublishedAndTheWizardReturnsToTheContainer) {
  auto result = openFromReadAlong();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->titleLabel()->text(), "三年级上册");
  const auto asked = server->log().entriesFor(TeacherAssignRoutes::kClassesPath);
  EXPECT_EQ(asked.back().queryValue("schoolId"), std::to_string(moduleTeacher.schoolId));
  EXPECT_EQ(asked.back().queryValue("userID"), std::to_string(moduleTeacher.userId));
  ASSERT_EQ(result->headViewArray().size(), 3u);
  EXPECT_EQ(result->headViewArray()[0]->titleLabel()->text(), "三年级一班");

  // The groups are tapped in mixed order, 11, 21, 12, yet the body lists them by class, "11,12"
  // and then "21".
  choose(*result, 0, 0);
  choose(*result, 1, 0);
  choose(*result, 0, 1);
  EXPECT_EQ(result->countView()->countLabel()->text(), "3");
  EXPECT_TRUE(result->headViewArray()[0]->isSelectAll) << "every group of the class is chosen";
  EXPECT_EQ(result->remarkType(), "1") << "the remark is a voice at first";
  EXPECT_TRUE(result->reMarkTextView()->isHidden());
  result->remarkBtn()->tap();
  EXPECT_EQ(result->remarkType(), "2");
  EXPECT_FALSE(result->reMarkTextView()->isHidden());
  result->reMarkTextView()->setText("请按时完成 ");

  // The count is taken before publishing, because earlier loads of the menu's numbers would
  // otherwise pass for the reload expected at the end.
  const size_t countsBefore = server->log().entriesFor(backend::TeacherRoutes::kReadingNotMarkedPath).size();
  const rt::Json body = publish(*result, TeacherAssignRoutes::kPublishReadAlongPath);
  EXPECT_EQ(body["bookId"], "501");
  EXPECT_EQ(body["uid"], std::to_string(moduleTeacher.userId));
  EXPECT_EQ(body["classList"], R"([{"301":"三年级一班|11,12","302":"三年级二班|21"}])");
  // Both passages are chosen here, so all five sentences appear, with ※ between the passages and |
  // between sentences of one passage.
  EXPECT_EQ(body["strCourse"], R"([{"101":"3,60☆Lesson 1☆2☆a1|a2|a3|a4|a5☆A.|B.※C.|D.|E."}])");
  EXPECT_EQ(body["isWord"], "1");
  EXPECT_EQ(body["wordNum"], "3");
  EXPECT_EQ(body["strWord"], "7,9,12");
  EXPECT_EQ(body["unitSub"], "Unit 1");
  EXPECT_EQ(body["unitId"], "11");
  EXPECT_EQ(body["remark"], "请按时完成 ") << "typed text goes as typed";
  EXPECT_EQ(body["type"], "0");
  EXPECT_EQ(body["endTime"], rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(result->datePicker()->date()));

  ASSERT_NE(result->successView(), nullptr);
  // The success view stands for a moment before the wizard closes; moving the clock on by a second
  // lets that happen without a real wait.
  advance(std::chrono::seconds(1));
  EXPECT_EQ(topScreen(), container);
  EXPECT_EQ(result->successView(), nullptr);
  EXPECT_TRUE(pumpUntil([&] {
    return server->log().entriesFor(backend::TeacherRoutes::kReadingNotMarkedPath).size() > countsBefore;
  })) << "the menu reloads its counts";
}

TEST_F(HomeworkResultScreenTest, AMockExamIsPublishedWithItsPapersAndClassesAsJsonText) {
  // The paper is registered before the shelf opens, so that it is there when the picker asks for
  // the book's papers.
  assign->setPapers(kMockExamBook, 2, rt::Json::array({{{"id", 8001}, {"name", "Test 1"}}}));
  auto shelf = openShelf();
  shelf->headBtn()->tap();
  ASSERT_TRUE(shelf->optionTableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0)));
  // Choosing the option loads the shelf again. Tapping an item before that has finished could hit
  // the old content.
  ASSERT_TRUE(pumpUntil([&] { return !shelf->shelf()->waiting(); }));
  rt::RunLoop::main().drain();
  ASSERT_TRUE(shelf->collectionView()->tapItem(ui::IndexPath::indexPathForItem(0, 0)));
  auto picker = std::dynamic_pointer_cast<SVKETTestVC>(topScreen());
  ASSERT_NE(picker, nullptr);
  waitForRequests(TeacherAssignRoutes::kPapersPath, 1);
  ASSERT_TRUE(pumpUntil([&] { return !picker->papers().empty(); }));
  picker->didSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath::indexPathForRow(0, 0));
  picker->nextButton()->tap();
  auto result = std::dynamic_pointer_cast<SVKETDisposeHomeWorkResultVC>(topScreen());
  ASSERT_NE(result, nullptr);
  waitForClasses(*result);
  EXPECT_EQ(result->titleLabel()->text(), "选择班级");

  // Select-all on a closed class chooses its groups at once; an empty class chooses nothing.
  auto& first = *result->headViewArray()[0];
  first.buttonForSelect()->tap();
  EXPECT_EQ(result->countView()->countLabel()->text(), "2");
  // The count stays at the two groups of the first class, and the header of the empty class does
  // not turn to selected, since there is no group behind it.
  result->headViewArray()[2]->buttonForSelect()->tap();
  EXPECT_EQ(result->selectedCellArray().size(), 2u);
  EXPECT_FALSE(result->headViewArray()[2]->isSelectAll);

  const rt::Json body = publish(*result, TeacherAssignRoutes::kPublishMockExamPath);
  EXPECT_EQ(body["bookID"], kMockExamBook);
  EXPECT_EQ(body["userId"], moduleTeacher.userId);
  EXPECT_EQ(body["selClass"], R"([{"m_Item1":"301","m_Item2":"三年级一班","m_Item3":"11,12"}])");
  EXPECT_EQ(body["content"], R"([{"m_Item1":"601","m_Item2":"听说模考 A","m_Item3":"8001","m_Item4":"Test 1"}])");
  // No voice was recorded and the remark was left in its first mode, so the body carries the text
  // for no remark, with noteType 1.
  EXPECT_EQ(body["note"], "无留言");
  EXPECT_EQ(body["noteType"], 1);
  EXPECT_EQ(body["publishKind"], 2);
  EXPECT_EQ(body["bookName"], "听说模考 A");
}

TEST_F(HomeworkResultScreenTest, NothingGoesOutWithoutAGroupAndARefusedPublishIsReportedOnce) {
  auto result = openFromReadAlong();
  ASSERT_NE(result, nullptr);
  // With no group chosen the attempt stops at the alert, and both button and view stay usable so
  // the teacher can choose a group and try again.
  result->commitBtn()->tap();
  EXPECT_EQ(alertText(), "未选中班级");
  EXPECT_TRUE(result->commitBtn()->isEnabled());
  EXPECT_TRUE(result->view()->isUserInteractionEnabled());
  EXPECT_TRUE(routes->posted(TeacherAssignRoutes::kPublishReadAlongPath).empty());
  closeAlerts();

  // A reply without "ret" "0" is a refusal: the screen says so instead of waiting for ever.
  choose(*result, 1, 0);
  // The fault applies to the publish path only, so the class list loaded earlier is not affected.
  server->faults().inject(backend::HttpFault::MissingEnvelope, TeacherAssignRoutes::kPublishReadAlongPath);
  const size_t before = server->log().entriesFor(TeacherAssignRoutes::kPublishReadAlongPath).size();
  result->commitBtn()->tap();
  waitForRequests(TeacherAssignRoutes::kPublishReadAlongPath, before + 1);
  ASSERT_TRUE(pumpUntil([&] { return !result->myIndicatorView()->isAnimating(); }));
  EXPECT_NE(ui::AlertView::topVisibleAlert(), nullptr);
  // After a refusal the commit button stays off while the rest of the view takes touches again, so
  // the teacher can still leave the screen.
  EXPECT_FALSE(result->commitBtn()->isEnabled());
  EXPECT_TRUE(result->view()->isUserInteractionEnabled());
  EXPECT_TRUE(result->ableClick());
  EXPECT_EQ(result->successView(), nullptr);
  closeAlerts();
  // Calls the publish method directly, past the disabled button, to show that the screen itself
  // holds back a second request.
  result->disposeHomeWork();
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor(TeacherAssignRoutes::kPublishReadAlongPath).size(), before + 1)
      << "a failed screen sends nothing more";
}

TEST_F(HomeworkResultScreenTest, TheDeadlineStartsAtElevenTheNextNightAndTheRemarkStopsAtAHundred) {
  const rt::DateFormatter minutes("yyyy/MM/dd HH:mm");
  // The deadline depends on the day and not on the hours left: 23:30 gives 23 and a half hours,
  // 00:05 on the same day almost 47. The last pair crosses month and year.
  for (const auto& [now, deadline] : std::vector<std::pair<const char*, const char*>>{
           {"2026/03/10 23:30", "2026/03/11 23:00"}, {"2026/03/10 00:05", "2026/03/11 23:00"},
           {"2026/12/31 12:00", "2027/01/01 23:00"}}) {
    EXPECT_EQ(minutes.stringFromDate(SVKETDisposeHomeWorkResultVC::defaultDeadline(*minutes.dateFromString(now))),
              deadline)
        << now;
  }

  // Replaces the list from SetUp with an empty one. This must come before the screen opens, as it
  // asks for its classes on the way in.
  routes->setData(TeacherAssignRoutes::kClassesPath, moduleTeacher.userId, rt::Json::array());
  auto result = openFromReadAlong();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(alertText(), "没有找到相应的班级");
  EXPECT_EQ(result->numberOfSectionsInTableView(*result->tableView()), 0);
  closeAlerts();

  result->remarkBtn()->tap();
  auto remark = result->reMarkTextView();
  ASSERT_TRUE(remark->becomeFirstResponder());
  rt::RunLoop::main().drain();
  const double screenHeight = ui::Screen::mainScreen().bounds().size.height;
  // A lambda, because the panel moves with the keyboard and its frame has to be read again at each
  // check.
  auto panelBottom = [&] { return result->disposeView()->frame().origin.y + result->disposeView()->frame().size.height; };
  EXPECT_DOUBLE_EQ(panelBottom(), screenHeight - ui::Keyboard::kDefaultHeight) << "the remark rides on the keyboard";
  // The limit counts UTF-16 units. After 99 letters the Chinese character, three bytes in UTF-8
  // but one unit, makes exactly 100 and is accepted; the next letter would be 101 and is refused.
  remark->pasteText(std::string(99, 'a'));
  EXPECT_TRUE(remark->typeText("好"));
  EXPECT_EQ(alertText(), "");
  remark->typeText("b");
  EXPECT_EQ(alertText(), "反馈内容长度都不能超过100");
  closeAlerts();
  EXPECT_EQ(rt::utf16Length(remark->text()), 100u);
  EXPECT_TRUE(remark->deleteBackward()) << "deleting always works";
  // After the deletion 99 units are left, and two more would make 101. The paste is refused as a
  // whole: the length stays 99, with no single letter squeezed in.
  remark->pasteText("cd");
  EXPECT_EQ(alertText(), "反馈内容长度都不能超过100");
  EXPECT_EQ(rt::utf16Length(remark->text()), 99u);
  remark->resignFirstResponder();
  rt::RunLoop::main().drain();
  EXPECT_DOUBLE_EQ(panelBottom(), screenHeight);
}

// Holding the remark area records a voice, which is uploaded at once; it
// plays, can be discarded, and goes as its file key with "type" "1".
TEST_F(HomeworkResultScreenTest, AHeldRemarkIsUploadedAndPublishedAsItsFileKey) {
  auto result = openFromReadAlong();
  ASSERT_NE(result, nullptr);
  choose(*result, 1, 0);
  EXPECT_EQ(result->remarkLabel()->text(), SVKETDisposeHomeWorkResultVC::kVoiceHint);
  ui::TouchSimulator finger(window);
  auto record = [&](double seconds) { return holdRemark(*result, finger, seconds); };
  // Keeps the path of the first recording, so that the test can look for the file after the note
  // itself is gone.
  const std::string discarded = record(1.5);
  finger.touchesUp();
  // Any end of the upload will do here, since this recording is to be discarded.
  ASSERT_TRUE(pumpUntil([&] { return result->voiceNote() && result->voiceNote()->state() != TeacherVoiceNote::State::Uploading; }));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(result->cancelBtn()->isHidden());
  result->cancelBtn()->tap();
  EXPECT_EQ(result->voiceNote(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(discarded)) << "a discarded remark's file goes";
  EXPECT_FALSE(result->remarkLabel()->isHidden());

  const std::string file = record(2);
  // Lifting the finger ends the recording and starts the upload. The checks up to the next wait
  // rely on that upload still running.
  finger.touchesUp();
  EXPECT_NE(file.find("/liuyan/" + std::to_string(moduleTeacher.userId) + "/"), std::string::npos) << file;
  // Publishing waits for the upload: nothing is sent while it runs.
  ASSERT_TRUE(pumpUntil([&] { return result->voiceNote() != nullptr; }));
  ASSERT_EQ(result->voiceNote()->state(), TeacherVoiceNote::State::Uploading);
  EXPECT_EQ(result->remarkLabel()->text(), SVKETDisposeHomeWorkResultVC::kUploading);
  result->commitBtn()->tap();
  EXPECT_EQ(alertText(), SVKETDisposeHomeWorkResultVC::kUploadingAlert);
  closeAlerts();
  // The refusal leaves the button on, unlike a failed publish: the teacher can press it again once
  // the upload is done.
  EXPECT_TRUE(result->commitBtn()->isEnabled());
  EXPECT_FALSE(result->ableClick());
  EXPECT_TRUE(routes->posted(TeacherAssignRoutes::kPublishReadAlongPath).empty());
  ASSERT_TRUE(pumpUntil([&] { return result->voiceNote() && result->voiceNote()->state() != TeacherVoiceNote::State::Uploading; }));
  rt::RunLoop::main().drain();
  // Leaving the Uploading state may also mean failure, so the state is checked by name and the
  // note's error is printed if it differs.
  ASSERT_EQ(result->voiceNote()->state(), TeacherVoiceNote::State::Uploaded) << result->voiceNote()->error();
  // The press lasted at least 2.6 seconds, 0.6 to start it and 2 more, and the label shows whole
  // seconds.
  EXPECT_EQ(result->duration()->text(), "3秒");
  EXPECT_TRUE(result->remarkLabel()->isHidden());
  result->soundBtn()->tap();
  EXPECT_EQ(SVKECSXYY::shareSingleton()->playButton(), result->soundBtn()) << "the recorded remark plays";
  // The same button stops the sound: the session's playButton names the button that is playing,
  // and a second tap clears it.
  result->soundBtn()->tap();
  EXPECT_EQ(SVKECSXYY::shareSingleton()->playButton(), nullptr);

  const std::string key = result->voiceNote()->fileKey();
  auto stored = im->fileService().file(key);
  ASSERT_TRUE(stored) << key;
  // Comparing the bytes shows that the key leads to this second recording and not to the discarded
  // one.
  EXPECT_EQ(stored->bytes, rt::Files::readAll(file).value());
  const rt::Json body = publish(*result, TeacherAssignRoutes::kPublishReadAlongPath);
  EXPECT_EQ(body["remark"], key);
  EXPECT_EQ(body["type"], "1");
}

// A press too short for a recording is refused and keeps nothing; a kept
// remark whose file no longer plays says so rather than showing nothing.
TEST_F(HomeworkResultScreenTest, ARemarkTooShortIsRefusedAndOneThatDoesNotPlaySaysSo) {
  auto result = openFromReadAlong();
  ASSERT_NE(result, nullptr);
  ui::TouchSimulator finger(window);
  // With 0 seconds the helper returns right after the long press has started the recorder, so a
  // file exists but its sound is too short to keep.
  const std::string tooShort = holdRemark(*result, finger, 0);
  ASSERT_FALSE(tooShort.empty());
  finger.touchesUp();
  rt::RunLoop::main().drain();
  EXPECT_EQ(alertText(), TeacherVoiceRecorder::kTooShort);
  closeAlerts();
  EXPECT_EQ(result->voiceNote(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(tooShort)) << tooShort;
  EXPECT_TRUE(result->soundBtn()->isHidden());
  EXPECT_EQ(result->remarkLabel()->text(), SVKETDisposeHomeWorkResultVC::kVoiceHint);
  EXPECT_TRUE(im->fileService().files().empty()) << "nothing was uploaded";

  // The area records again; the kept remark's file is then spoilt.
  const std::string file = holdRemark(*result, finger, 1.5);
  // The area must work again after the refusal, with the same finger and a recording of sufficient
  // length.
  finger.touchesUp();
  ASSERT_TRUE(pumpUntil([&] { return result->voiceNote() && result->voiceNote()->state() != TeacherVoiceNote::State::Uploading; }));
  rt::RunLoop::main().drain();
  ASSERT_EQ(result->voiceNote()->state(), TeacherVoiceNote::State::Uploaded) << result->voiceNote()->error();
  EXPECT_TRUE(alertText().empty());
  // Sixty-four letters are not audio, so the file is there but cannot be played. The upload had
  // finished before, so the note still counts as uploaded.
  ASSERT_TRUE(rt::Files::writeAtomically(file, std::string(64, 'x')).ok());
  result->soundBtn()->tap();
  EXPECT_EQ(alertText(), SVKETDisposeHomeWorkResultVC::kPlayFailed);
  closeAlerts();
  // The failed start must not leave the button registered as playing, or the next tap would be
  // taken as a stop.
  EXPECT_EQ(SVKECSXYY::shareSingleton()->playButton(), nullptr);
  std::filesystem::remove(file);
  result->soundBtn()->tap();
  EXPECT_EQ(alertText(), SVKETDisposeHomeWorkResultVC::kPlayFailed) << "a missing file says so too";
}

}  // namespace teacher_assign_test
