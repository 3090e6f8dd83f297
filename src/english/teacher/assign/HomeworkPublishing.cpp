/*
 * Turns the teacher's choices into the JSON bodies of the two homework kinds. Chosen groups first
 * become one SVKETClazz each through clazzesOf; byClass then merges those of the same class, and
 * each body writes the merged list in its own shape. Both bodies carry lists as JSON text inside a
 * string member, not as nested JSON, and both draw their remark from remarkText and isVoice.
 */
#include "english/teacher/assign/HomeworkPublishing.h"

#include <algorithm>

#include "platform/runtime/time/DateFormatter.h"

namespace publishing_detail {
namespace {

// JSON text that never throws: bytes that are not UTF-8 are replaced.
std::string jsonText(const rt::Json& value) {
  return value.dump(-1, ' ', false, rt::Json::error_handler_t::replace);
}

// Strings come out without the quotes a dump would add, null becomes empty text, and a number such
// as 12 becomes "12".
std::string textOf(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return jsonText(value);
}

struct ClassGroups {
  std::string classId;
  std::string className;
  std::string groups;
};

// The classes in order of their first chosen group, each with its group ids
// joined by ",".
std::vector<ClassGroups> byClass(const std::vector<SVKETClazz>& classes) {
  std::vector<ClassGroups> out;
  for (const auto& clazz : classes) {
    // Groups 5 and 6 of class 3 and group 7 of class 4 give two entries, with groups "5,6" and
    // "7". Classes match by id alone, and the name is kept from the first group met.
    auto it = std::find_if(out.begin(), out.end(), [&](const ClassGroups& c) { return c.classId == clazz.classId; });
    if (it == out.end()) {
      out.push_back({clazz.classId, clazz.className, textOf(clazz.groudId)});
    } else {
      it->groups += "," + textOf(clazz.groudId);
    }
  }
  return out;
}

}  // namespace
}  // namespace publishing_detail

std::vector<SVKETClazz> HomeworkPublishing::clazzesOf(const std::vector<ChosenGroup>& groups) {
  std::vector<SVKETClazz> classes;
  for (const auto& group : groups) {
    classes.push_back(SVKETClazz{publishing_detail::textOf(group.classId), publishing_detail::textOf(group.className),
                                 group.groupId});
  }
  return classes;
}

// One object keyed by class id, wrapped in an array: class 3 named A with groups 5 and 6 gives
// [{"3":"A|5,6"}]. No classes give [{}], not an empty array.
rt::Json HomeworkPublishing::getTheSelectedClassMsgByHomeWork(const std::vector<SVKETClazz>& classes) {
  rt::Json members = rt::Json::object();
  for (const auto& c : publishing_detail::byClass(classes)) members[c.classId] = c.className + "|" + c.groups;
  return rt::Json::array({members});
}

// One object per class, so the same class 3 gives "m_Item1" "3", "m_Item2" "A" and "m_Item3"
// "5,6". No classes give an empty array.
rt::Json HomeworkPublishing::getTheSelectedClassMsgByTest(const std::vector<SVKETClazz>& classes) {
  rt::Json list = rt::Json::array();
  for (const auto& c : publishing_detail::byClass(classes)) {
    list.push_back({{"m_Item1", c.classId}, {"m_Item2", c.className}, {"m_Item3", c.groups}});
  }
  return list;
}

// The mode alone is not enough: without a file key there is nothing to refer to, and the remark
// counts as not being voice.
bool HomeworkPublishing::isVoice(const HomeworkRemark& remark) {
  return remark.mode == "1" && !remark.fileKey.empty();
}

// Mode "1" with an empty key, or mode "2" with empty text, falls through to kNoRemark, so the
// member is always filled.
std::string HomeworkPublishing::remarkText(const HomeworkRemark& remark) {
  if (remark.mode == "2" && !remark.text.empty()) return remark.text;
  if (isVoice(remark)) return remark.fileKey;
  return kNoRemark;
}

std::string HomeworkPublishing::deadlineText(rt::Date date) {
  return rt::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(date);
}

rt::Json HomeworkPublishing::readAlongBody(const ReadAlongHomework& homework) {
  rt::Json body = rt::Json::object();
  // This body sends its book and user ids as text; the mock exam body passes its fields on as they
  // are.
  body["bookId"] = std::to_string(homework.bookId);
  body["uid"] = std::to_string(homework.userId);
  body["endTime"] = homework.endTime;
  body["classList"] = publishing_detail::jsonText(getTheSelectedClassMsgByHomeWork(homework.classes));
  body["strCourse"] = publishing_detail::jsonText(homework.selection.strCourse);
  body["remark"] = remarkText(homework.remark);
  // Uses the same test as remarkText, so "1" goes out exactly when "remark" holds a file key;
  // typed text and no remark both give "0".
  body["type"] = isVoice(homework.remark) ? "1" : "0";
  body["isWord"] = homework.selection.isWord;
  body["wordNum"] = homework.selection.wordNum;
  body["strWord"] = homework.selection.strWord;
  body["unitSub"] = homework.unitTitle;
  body["unitId"] = homework.unitId;
  return body;
}

rt::Json HomeworkPublishing::mockExamBody(const MockExamHomework& homework) {
  rt::Json body = rt::Json::object();
  body["bookID"] = homework.bookId;
  body["userId"] = homework.userId;
  body["endTime"] = homework.endTime;
  body["selClass"] = publishing_detail::jsonText(getTheSelectedClassMsgByTest(homework.classes));
  body["content"] = publishing_detail::jsonText(homework.testArray);
  body["note"] = remarkText(homework.remark);
  // The voice mark differs from the read-along body's: a number, 2 for voice and 1 for everything
  // else.
  body["noteType"] = isVoice(homework.remark) ? 2 : 1;
  body["publishKind"] = 2;
  body["bookName"] = homework.bookName;
  return body;
}
