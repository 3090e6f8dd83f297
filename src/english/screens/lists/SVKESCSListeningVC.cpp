#include "english/screens/lists/SVKESCSListeningVC.h"

#include "platform/runtime/values/JsonValue.h"

int SVKESCSListeningVC::messageType(const rt::Json& first) const {
  return rt::intValue(rt::valueForKey(first, "noteType"));
}

std::string SVKESCSListeningVC::messageText(const rt::Json& first) const {
  return rt::stringValue(rt::valueForKey(first, "note"));
}

void SVKESCSListeningVC::drawWorkRow(SVKESCell& cell, const rt::Json& row) {
  cell.titleLabel()->setText(rt::stringValue(rt::valueForKey(row, "bookName")) + "\n" +
                             rt::stringValue(rt::valueForKey(row, "chapterName")));
  const bool done = rt::intValue(rt::valueForKey(row, "status")) != 0;
  cell.detailLabel()->setText(done ? std::to_string(rt::intValue(rt::valueForKey(row, "totalScore"))) + "分"
                                   : std::string("未完成"));
  cell.doBtn()->setHidden(true);
  cell.checkBtn()->setHidden(true);
  cell.reDoBtn()->setHidden(true);
}
