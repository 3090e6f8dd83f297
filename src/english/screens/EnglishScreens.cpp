#include "english/screens/EnglishScreens.h"

#include "english/navigation/EnglishScreenInputs.h"
#include "english/navigation/ReadAloudScreenInputs.h"
#include "english/screens/readaloud/SVHHGParagraghVC.h"
#include "english/screens/readaloud/SVHHGWordVC.h"
#include "english/screens/entry/SVKELinkingController.h"
#include "english/screens/exam/SVKESCSTestPaper.h"
#include "english/screens/exam/review/SVKESCSPaperHistory.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "english/screens/teacher/SVKETChapterOrWordVC.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkDetailVC.h"
#include "english/screens/teacher/SVKETDisposeHomeWorkResultVC.h"
#include "english/screens/teacher/SVKETTestVC.h"
#include "english/screens/teacher/SVKETCSChayueDetail.h"
#include "platform/runtime/core/Object.h"

namespace {

template <class Screen>
void registerOnce(const std::string& name) {
  auto& registry = rt::ClassRegistry::shared();
  if (registry.isRegistered(name)) return;
  registry.registerClass(name, [] { return std::static_pointer_cast<rt::Object>(ui::ViewController::make<Screen>()); });
}

}  // namespace

void registerEnglishScreens() {
  registerOnce<SVKELinkingController>(EnglishEntryInputs::kEntry.className());
  registerOnce<SVKESMainVC>(EnglishContainerInputs::kStudent.className());
  registerOnce<SVKETMainVC>(EnglishContainerInputs::kTeacher.className());
  // The teacher's assigning steps.
  registerOnce<SVKETDisposeHomeWorkDetailVC>(ReadAlongStepInputs::kReadAlongStep.className());
  registerOnce<SVKETChapterOrWordVC>(ChapterOrWordInputs::kChapterOrWord.className());
  registerOnce<SVKETTestVC>(PaperPickerInputs::kPaperPicker.className());
  registerOnce<SVKETDisposeHomeWorkResultVC>(HomeworkResultInputs::kHomeworkResult.className());
  // Read-aloud practice, opened from the pupil's read-aloud list.
  registerOnce<SVHHGParagraghVC>(ParagraphReadAloudInputs::kScreen.className());
  registerOnce<SVHHGWordVC>(WordReadAloudInputs::kScreen.className());
  // The teacher's review detail, opened by the review list.
  registerOnce<SVKETCSChayueDetail>(TeacherReviewDetailInputs::kDetail.className());
  // The pupil's timed mock exam, opened from the mock-exam list.
  registerOnce<SVKESCSTestPaper>(MockExamInputs::kScreen.className());
  // The review of an answered mock exam, opened from the pupil's mock-exam list.
  registerOnce<SVKESCSPaperHistory>(PaperHistoryInputs::kScreen.className());
}
