#pragma once

// TeacherComment: a teacher's written comment on a pupil's read-along work.
// The text goes as the "msgcont" query value of a GET to
// "/v2/speeking/teacher_marking_all", encoded in three passes (the server
// decodes it so): URL escapes of its UTF-8 bytes; then percent-encoding of
// every character that is not an unassigned code point; then of every
// character that is not a symbol (ICU's classes). Pure functions.

#include <string>

#include "platform/runtime/core/Json.h"

class TeacherComment {
 public:
  static constexpr const char* kPath = "/v2/speeking/teacher_marking_all";
  static constexpr const char* kEmptyText = "点评文字不能为空！";
  static constexpr const char* kDoneText = "点评成功";
  static constexpr const char* kFailedText = "点评失败";
  static constexpr const char* kAlreadyText = "已点评";

  // The text with white space and line ends trimmed at both ends.
  static std::string trimmed(const std::string& text);
  static std::string encode(const std::string& text);
  // The query after the API host: token, kind (0 text, 1 a voice's file key),
  // encoded text, teacher, pupil work.
  static std::string pathAndQuery(const std::string& accessToken, int type, const std::string& text,
                                  int userId, long long swId);
  // A reply whose "ret" reads "0": whether it confirms the comment ("data"
  // not 0 and "msg" "success"). Nothing for another "ret" or no JSON.
  static std::optional<bool> confirmed(const std::string& reply);
};
