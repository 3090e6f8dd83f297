#include "english/screens/lists/SVKESCSReadingVC.h"

#include <cmath>

#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"

std::string SVKESCSReadingVC::scoreText(const rt::Json& score) {
  const double value = rt::doubleValue(score);
  if (value < 0) return kNotDone;
  return std::to_string(static_cast<long long>(std::ceil(value))) + "分";
}

int SVKESCSReadingVC::messageType(const rt::Json& first) const {
  return rt::intValue(rt::valueForKey(first, "msgType"));
}

std::string SVKESCSReadingVC::messageText(const rt::Json& first) const {
  return rt::stringValue(rt::valueForKey(first, "msgcont"));
}

void SVKESCSReadingVC::drawWorkRow(SVKESCell& cell, const rt::Json& row) {
  cell.titleLabel()->setText(rt::stringValue(rt::valueForKey(row, "workName")));
  const rt::Json& score = rt::valueForKey(row, "score");
  cell.detailLabel()->setText(scoreText(score));
  const bool done = rt::doubleValue(score) >= 0;
  cell.checkBtn()->setTitle(kCheckTitle, ui::ControlStateNormal);
  // Only works with a screen to practise them on offer the practice buttons.
  const bool practice = isParagraph(row) || isWord(row);
  cell.doBtn()->setHidden(done || !practice);
  cell.checkBtn()->setHidden(!done);
  cell.reDoBtn()->setHidden(!done || !practice);
  const bool noComment = rt::intValue(rt::valueForKey(row, "remarkType")) == -1;
  cell.checkBtn()->setBackgroundColor(noComment ? ui::Color::rgb255(220, 220, 220) : ui::Color::rgb255(75, 146, 238));
}

bool SVKESCSReadingVC::isParagraph(const rt::Json& row) {
  const int ntype = rt::intValue(rt::valueForKey(row, "ntype"));
  return ntype >= 1 && ntype <= 3;
}

bool SVKESCSReadingVC::isWord(const rt::Json& row) { return rt::intValue(rt::valueForKey(row, "ntype")) == 0; }

bool SVKESCSReadingVC::openFromRow(const rt::Json& row) {
  if (status() != HomeworkTab::InTime || rt::intValue(rt::valueForKey(row, "score")) != -1) return false;
  if (isWord(row)) {
    openWord(row, false, false);
    return true;
  }
  if (!isParagraph(row)) return false;
  openParagraph(row, false, false, false);
  return true;
}

void SVKESCSReadingVC::doRow(const rt::Json& row) {
  if (isWord(row)) return openWord(row, false, true);
  if (isParagraph(row)) openParagraph(row, false, true, true);
}

void SVKESCSReadingVC::reDoRow(const rt::Json& row) {
  if (isWord(row)) return openWord(row, status() == HomeworkTab::Overdue, false);
  if (isParagraph(row)) openParagraph(row, status() == HomeworkTab::Overdue, false, true);
}

void SVKESCSReadingVC::openWord(const rt::Json& row, bool isDoAgain, bool isUncompleteWord) {
  auto navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<ReadAloudListPreview> preview = this->self<SVKESCSReadingVC>();
  auto screen = ui::makeScreen(WordReadAloudInputs::kScreen, [&](WordReadAloudInputs& inputs) {
    inputs.previewController = preview;
    inputs.homeworkId = rt::intValue(rt::valueForKey(row, "detId"));
    inputs.workId = rt::intValue(rt::valueForKey(row, "workId"));
    inputs.titleStr = rt::stringValue(rt::valueForKey(row, "workName"));
    inputs.endTimeStr = deadlineText(rt::valueForKey(row, "endTime"), "yyyy-MM-dd HH:mm:ss");
    inputs.readCount = rt::intValue(rt::valueForKey(row, "worknum"));
    inputs.isDoAgain = isDoAgain;
    inputs.isUncompleteWord = isUncompleteWord;
  });
  if (screen) navigation->pushViewController(screen, true);
}

void SVKESCSReadingVC::openParagraph(const rt::Json& row, bool isDoAgain, bool isUncompleteParag, bool wholeScore) {
  auto navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<ReadAloudListPreview> preview = this->self<SVKESCSReadingVC>();
  auto screen = ui::makeScreen(ParagraphReadAloudInputs::kScreen, [&](ParagraphReadAloudInputs& inputs) {
    inputs.previewController = preview;
    inputs.isDoAgain = isDoAgain;
    inputs.endTimeStr = deadlineText(rt::valueForKey(row, "endTime"), "yyyy-MM-dd HH:mm:ss");
    inputs.type = rt::intValue(rt::valueForKey(row, "ntype"));
    inputs.homeworkId = rt::intValue(rt::valueForKey(row, "detId"));
    inputs.workId = rt::intValue(rt::valueForKey(row, "workId"));
    inputs.homeworkName = rt::stringValue(rt::valueForKey(row, "workName"));
    inputs.count = rt::intValue(rt::valueForKey(row, "worknum"));
    const double score = rt::doubleValue(rt::valueForKey(row, "score"));
    inputs.maxScore = wholeScore ? static_cast<double>(rt::intValue(rt::valueForKey(row, "score"))) : score;
    inputs.isUncompleteParag = isUncompleteParag;
  });
  if (screen) navigation->pushViewController(screen, true);
}

void SVKESCSReadingVC::deselectSelectedRow() {
  if (!tableView()) return;
  if (auto path = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*path, true);
}

void SVKESCSReadingVC::checkRow(SVKESCell& cell, const rt::Json& row) {
  const int type = rt::intValue(rt::valueForKey(row, "remarkType"));
  const std::string remark = rt::stringValue(rt::valueForKey(row, "remark"));
  if (type == 0) return showAlert("点评", remark, "关闭");
  // A voice comment plays on the button itself; a second press stops it.
  if (type == 1 && !remark.empty()) playVoice(cell.checkBtn(), english::HomeworkManager::validateVideoFile(remark));
}
