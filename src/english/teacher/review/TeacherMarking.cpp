/*
 * Turns rows of the review list, or the pupils of one work, into the body, type and tag of a
 * marking request. Mark-all and the read-along path filter the rows first and gather ids only from
 * those that wait. When there is nothing to send, markAll() returns nothing, while the two
 * single-work methods return an empty request and set the alert.
 */
#include "english/teacher/review/TeacherMarking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/values/JsonValue.h"

namespace marking_detail {
namespace {

// Times are milliseconds: read in 64 bits (a 32-bit read of 2024-06-10 is 0).
long long integerOf(const rt::Json& value) { return rt::longLongValue(value); }

std::string decimalText(const rt::Json& value) {
  // An id that came as text goes out unchanged, without a trip through an integer.
  if (value.is_string()) return value.get<std::string>();
  return std::to_string(integerOf(value));
}

// Appends {"detId": ...} to its class's entry, making the entry on first use.
void addToClass(rt::Json& entries, const rt::Json& classId, const rt::Json& detId) {
  // Rows of class 5, 7 and 5 with detId 1, 2 and 3 give two entries: class 5 with 1 and 3, then
  // class 7 with 2. The entry keeps classId as its first row had it.
  for (auto& entry : entries) {
    if (integerOf(entry["classId"]) == integerOf(classId)) {
      entry["detIdArr"].push_back({{"detId", detId}});
      return;
    }
  }
  entries.push_back({{"classId", classId}, {"detIdArr", rt::Json::array({{{"detId", detId}}})}});
}

}  // namespace
}  // namespace marking_detail

bool TeacherMarking::waitsForMarking(const rt::Json& row, ReviewMode mode) {
  // The two modes count submissions under different keys, so a row must be tested with the mode it
  // was loaded for.
  const char* submitted = mode == ReviewMode::Reading ? "completeCount" : "completeNumber";
  return marking_detail::integerOf(rt::valueForKey(row, "status")) == 0 &&
         marking_detail::integerOf(rt::valueForKey(row, submitted)) != 0;
}

std::optional<MarkRequest> TeacherMarking::markAll(const rt::Json& rawRows, ReviewMode mode, long long userId) {
  if (!rawRows.is_array()) return std::nullopt;
  if (mode == ReviewMode::Reading) {
    rt::Json entries = rt::Json::array();
    for (const auto& row : rawRows) {
      if (waitsForMarking(row, mode)) marking_detail::addToClass(entries, rt::valueForKey(row, "classId"), rt::valueForKey(row, "detId"));
    }
    if (entries.empty()) return std::nullopt;
    // The read-along body is a bare array of classes, while the mock-exam body below is an object
    // with the user id as text.
    return MarkRequest{kReadAlongMarkAllType, kReadingTag, entries};
  }
  rt::Json publishIds = rt::Json::array();
  for (const auto& row : rawRows) {
    if (waitsForMarking(row, mode)) publishIds.push_back(marking_detail::decimalText(rt::valueForKey(row, "publishId")));
  }
  if (publishIds.empty()) return std::nullopt;
  return MarkRequest{kMockExamMarkAllType, kListeningTag,
                     {{"userId", std::to_string(userId)}, {"publishIds", publishIds}}};
}

MarkRequest TeacherMarking::markReadAlongWork(const rt::Json& pupils, std::string* alert) {
  rt::Json entries = rt::Json::array();
  if (pupils.is_array()) {
    for (const auto& pupil : pupils) {
      // Pupil results carry other keys than list rows: "isMark" stands for the marking and a
      // non-zero "addTime" for the submission, so waitsForMarking() does not apply here.
      if (marking_detail::integerOf(rt::valueForKey(pupil, "isMark")) == 0 &&
          marking_detail::integerOf(rt::valueForKey(pupil, "addTime")) != 0) {
        marking_detail::addToClass(entries, rt::valueForKey(pupil, "classId"), rt::valueForKey(pupil, "detId"));
      }
    }
  }
  if (!entries.empty()) return MarkRequest{kReadAlongMarkOneType, kMarkOneTag, entries};
  if (alert) {
    // Only the first pupil decides between the two alerts. An empty list, or a value that is not
    // an array, reads as not submitted.
    const bool firstHasWork = pupils.is_array() && !pupils.empty() &&
                              marking_detail::integerOf(rt::valueForKey(pupils[0], "detId")) != 0;
    *alert = firstHasWork ? kAlreadyMarked : kNotSubmitted;
  }
  // Type 0 and an empty tag mean there is nothing to post, so the caller has to check before
  // sending.
  return MarkRequest{};
}

MarkRequest TeacherMarking::markMockExam(const rt::Json& work, long long userId, std::string* alert) {
  if (marking_detail::integerOf(rt::valueForKey(work, "completeNumber")) == 0) {
    if (alert) *alert = kExamNotSubmitted;
    return MarkRequest{};
  }
  rt::Json body = {{"userId", std::to_string(userId)},
                   {"publishIds", rt::Json::array({marking_detail::decimalText(rt::valueForKey(work, "publishId"))})}};
  return MarkRequest{kMockExamMarkAllType, kMarkOneTag, body};
}

std::string TeacherMarking::validateVideoFile(const std::string& reference, const std::string& fileHost,
                                              const std::string& audioServer) {
  // This test comes first, so a full address that contains "UploadFile" is still returned as it
  // is.
  if (reference.rfind("http", 0) == 0) return reference;
  if (reference.find("UploadFile") != std::string::npos || reference.find("uploadfile") != std::string::npos) {
    // No slash is added between "/kelpa" and the reference.
    return "http://" + fileHost + "/kelpa" + reference;
  }
  return "http://" + audioServer + ":8081/redoziruziz/" + reference + ".mp3";
}

std::string TeacherMarking::elapsedText(int minute, int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minute, second);
  return text;
}

std::optional<std::string> TeacherMarking::levelImage(double level) {
  // Written as a negation so that NaN, which fails every comparison, is turned away too.
  if (!(level > 0) || level > 1) return std::nullopt;
  // Rounds up to tenths: 0.25 gives 2.5, then step 3 and image "06". The small subtraction stops a
  // product a hair above a whole number from jumping a step, and the clamp lifts a tiny level that
  // falls to 0 back to 1.
  const int step = std::clamp(static_cast<int>(std::ceil(level * 10 - 1e-9)), 1, 10);
  char name[24];
  std::snprintf(name, sizeof name, "KEicon-mic-%02d", step * 2);
  return std::string(name);
}
