#pragma once

// HomeworkPublishing: the bodies that publish a homework. The chosen groups
// become SVKETClazz records, grouped by class in order of each class's first
// chosen group; read-along homework sends them as one object keyed by class
// id ("name|group,group"), mock-exam homework as one {"m_Item1", "m_Item2",
// "m_Item3"} object per class. The class lists, the course list and the paper
// list travel as JSON text inside the JSON body. A voice remark goes as the
// file key of its uploaded recording (read-along "type" "1", mock exam
// "noteType" 2); a remark with neither typed text nor an uploaded voice
// goes as "无留言". Pure functions; no state, no thread.

#include <string>
#include <vector>

#include "english/teacher/assign/ReadAlongSelection.h"
#include "english/teacher/models/SVKETClazz.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/time/Date.h"

// One chosen group row: its class's "m_Item1" and "m_Item2" and its own
// "m_Item1", as the class reply gave them.
struct ChosenGroup {
  rt::Json classId;
  rt::Json className;
  rt::Json groupId;
};

// The remark as the last step holds it: mode "2" typed text, "1" voice
// (`fileKey` the uploaded recording's key, empty when none).
struct HomeworkRemark {
  std::string mode = "2";
  std::string text;
  std::string fileKey;
};

struct ReadAlongHomework {
  long long bookId = 0;
  long long userId = 0;
  std::string endTime;
  std::vector<SVKETClazz> classes;
  ReadAlongEncoding selection;
  HomeworkRemark remark;
  std::string unitTitle;
  std::string unitId;
};

struct MockExamHomework {
  long long bookId = 0;
  long long userId = 0;
  std::string endTime;
  std::vector<SVKETClazz> classes;
  rt::Json testArray = rt::Json::array();
  HomeworkRemark remark;
  std::string bookName;
};

class HomeworkPublishing {
 public:
  static constexpr const char* kNoRemark = "无留言";
  static constexpr const char* kNoClass = "未选中班级";
  static constexpr const char* kPublished = "作业发布成功";
  static constexpr const char* kReadAlongTag = "publishread";
  static constexpr const char* kMockExamTag = "publishlisten";
  static constexpr int kReadAlongType = 6;
  static constexpr int kMockExamType = 7;

  // One record per chosen group, in selection order, ids and names as text.
  static std::vector<SVKETClazz> clazzesOf(const std::vector<ChosenGroup>& groups);
  // [{"<class id>": "<name>|<group ids>"}]
  static rt::Json getTheSelectedClassMsgByHomeWork(const std::vector<SVKETClazz>& classes);
  // [{"m_Item1": id, "m_Item2": name, "m_Item3": "<group ids>"}, ...]
  static rt::Json getTheSelectedClassMsgByTest(const std::vector<SVKETClazz>& classes);
  // The remark text sent: typed text as typed (not trimmed), a voice's file
  // key, else "无留言".
  static std::string remarkText(const HomeworkRemark& remark);
  // Whether the remark goes as a voice.
  static bool isVoice(const HomeworkRemark& remark);
  // The deadline as "yyyy-MM-dd HH:mm:ss" in the device's time zone.
  static std::string deadlineText(rt::Date date);

  static rt::Json readAlongBody(const ReadAlongHomework& homework);
  static rt::Json mockExamBody(const MockExamHomework& homework);
};
