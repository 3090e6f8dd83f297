/*
 * Draws mock-exam homework rows and routes taps on them to two other screens, the timed exam and
 * the history of a done paper. A row's "status" decides the way: 0 means not done and leads to
 * openExam, another value means done and leads to checkRow. The tab narrows this further, since a
 * plain tap starts the exam on the in-time tab only. Both screens get their inputs from the row's
 * own keys before they are pushed.
 */
#include "english/screens/lists/SVKESCSListeningVC.h"

#include "english/navigation/EnglishScreenInputs.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"

int SVKESCSListeningVC::messageType(const rt::Json& first) const {
  return rt::intValue(rt::valueForKey(first, "noteType"));
}

std::string SVKESCSListeningVC::messageText(const rt::Json& first) const {
  return rt::stringValue(rt::valueForKey(first, "note"));
}

void SVKESCSListeningVC::drawWorkRow(SVKESCell& cell, const rt::Json& row) {
  cell.titleLabel()->setText(rt::stringValue(rt::valueForKey(row, "bookName")) + "\n" +
                             rt::stringValue(rt::valueForKey(row, "chapterName")));
  // Status 1 with a totalScore of 87 shows "87分"; status 0 shows "未完成" whatever totalScore holds.
  const bool done = rt::intValue(rt::valueForKey(row, "status")) != 0;
  cell.detailLabel()->setText(done ? std::to_string(rt::intValue(rt::valueForKey(row, "totalScore"))) + "分"
                                   : std::string("未完成"));
  // "补做" makes up an overdue exam not done.
  cell.doBtn()->setHidden(done || status() != HomeworkTab::Overdue);
  // A done paper is reviewed through the full-width button.
  cell.checkBtn()->setHidden(!done);
  if (done) cell.checkBtn()->setFrame(ui::RectMake(0, 60, 320, 40));
  cell.reDoBtn()->setHidden(true);
}

// False reports that the tap opened nothing, which is the answer for a done row and for a row
// outside the in-time tab.
bool SVKESCSListeningVC::openFromRow(const rt::Json& row) {
  if (status() != HomeworkTab::InTime || rt::intValue(rt::valueForKey(row, "status")) != 0) return false;
  openExam(row);
  return true;
}

void SVKESCSListeningVC::doRow(const rt::Json& row) {
  if (rt::intValue(rt::valueForKey(row, "status")) == 0) openExam(row);
}

void SVKESCSListeningVC::openExam(const rt::Json& row) {
  auto navigation = navigationController();
  if (!navigation) return;
  // The exam screen gets a weak pointer to this list, so its inputs do not keep the list alive.
  std::weak_ptr<MockExamListPreview> preview = this->self<SVKESCSListeningVC>();
  auto screen = ui::makeScreen(MockExamInputs::kScreen, [&](MockExamInputs& inputs) {
    inputs.paperName = rt::stringValue(rt::valueForKey(row, "chapterName"));
    inputs.isexam = true;
    inputs.bookId = rt::intValue(rt::valueForKey(row, "bookId"));
    inputs.chapterId = rt::intValue(rt::valueForKey(row, "chapterId"));
    inputs.doWorkId = rt::intValue(rt::valueForKey(row, "id"));
    inputs.previewController = preview;
  });
  if (screen) navigation->pushViewController(screen, true);
}

void SVKESCSListeningVC::checkRow(SVKESCell&, const rt::Json& row) {
  auto navigation = navigationController();
  if (!navigation || !row.is_object()) return;
  auto screen = ui::makeScreen(PaperHistoryInputs::kScreen, [&](PaperHistoryInputs& inputs) {
    inputs.doWorkId = rt::intValue(rt::valueForKey(row, "id"));
    inputs.paperName = rt::stringValue(rt::valueForKey(row, "chapterName"));
    inputs.bookId = rt::intValue(rt::valueForKey(row, "bookId"));
    inputs.chapterId = rt::intValue(rt::valueForKey(row, "chapterId"));
  });
  if (screen) navigation->pushViewController(screen, true);
}
