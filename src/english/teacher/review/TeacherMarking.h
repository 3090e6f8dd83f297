#pragma once

// TeacherMarking: what the teacher's review sends to mark works, and the
// small rules around it. Mark-all takes every loaded row of one mode that is
// not marked ("status" 0) and has submissions; read-along rows go grouped by
// class (classes equal as integers, in order of first appearance), mock
// exams as publish ids. Marking one read-along work marks every pupil who
// has submitted and is not yet marked, so the work never reads "已批阅"
// while a pupil waits; marking one mock exam goes by the mock-exam marking
// path with its publish id, as mark-all does. Pure functions; no state.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

enum class ReviewMode { Reading, Listening };

// A body to post and where: the request type and the reply tag.
struct MarkRequest {
  int type = 0;
  std::string tag;
  rt::Json body;
};

class TeacherMarking {
 public:
  static constexpr int kReadAlongMarkAllType = 1;
  static constexpr int kMockExamMarkAllType = 2;
  // The marking path with the module's OAuth query, as mark-all posts it.
  static constexpr int kReadAlongMarkOneType = 1;
  static constexpr const char* kReadingTag = "piyueReading";
  static constexpr const char* kListeningTag = "piyueListening";
  static constexpr const char* kMarkOneTag = "remarkClassWork";
  static constexpr const char* kAlreadyMarked = "作业已经批阅，不能重复批阅";
  static constexpr const char* kNotSubmitted = "学生尚未提交，不能批阅作业";
  static constexpr const char* kExamNotSubmitted = "学生尚未提交，无法批阅";
  static constexpr const char* kNothingToMark = "暂时无待批阅作业,请加载更多";
  static constexpr const char* kMarking = "批阅中，请稍候";

  // Whether a list row waits to be marked: "status" 0 and submissions.
  static bool waitsForMarking(const rt::Json& row, ReviewMode mode);
  // Mark-all of the mode's raw rows; nothing when no row waits.
  static std::optional<MarkRequest> markAll(const rt::Json& rawRows, ReviewMode mode, long long userId);
  // Marking one read-along work from its pupils' results: every submitted,
  // unmarked pupil; or the alert text when there is none.
  static MarkRequest markReadAlongWork(const rt::Json& pupils, std::string* alert);
  // Marking one mock exam from its list row; the alert when nobody submitted.
  static MarkRequest markMockExam(const rt::Json& work, long long userId, std::string* alert);

  // The playable address of an audio reference: "http..." unchanged; with
  // "UploadFile"/"uploadfile", the file host's "/kelpa" + r; else the audio
  // server's ":8081/redoziruziz/" + r + ".mp3".
  static std::string validateVideoFile(const std::string& reference, const std::string& fileHost,
                                       const std::string& audioServer);
  // The voice-comment clock, "mm:ss".
  static std::string elapsedText(int minute, int second);
  // The level image for a recorder level in (0, 1], or nothing.
  static std::optional<std::string> levelImage(double level);
};
