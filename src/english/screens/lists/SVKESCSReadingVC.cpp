#include "english/screens/lists/SVKESCSReadingVC.h"

#include <cmath>

#include "platform/runtime/values/JsonValue.h"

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
  cell.doBtn()->setHidden(true);  // shown once the practice screens open from it
  cell.checkBtn()->setHidden(!done);
  cell.reDoBtn()->setHidden(true);
  const bool noComment = rt::intValue(rt::valueForKey(row, "remarkType")) == -1;
  cell.checkBtn()->setBackgroundColor(noComment ? ui::Color::rgb255(220, 220, 220) : ui::Color::rgb255(75, 146, 238));
}

bool SVKESCSReadingVC::openFromRow(const rt::Json&) { return false; }

void SVKESCSReadingVC::checkRow(SVKESCell& cell, const rt::Json& row) {
  const int type = rt::intValue(rt::valueForKey(row, "remarkType"));
  const std::string remark = rt::stringValue(rt::valueForKey(row, "remark"));
  if (type == 0) return showAlert("点评", remark, "关闭");
  // A voice comment plays on the button itself; a second press stops it.
  if (type == 1 && !remark.empty()) playVoice(cell.checkBtn(), english::HomeworkManager::validateVideoFile(remark));
}
