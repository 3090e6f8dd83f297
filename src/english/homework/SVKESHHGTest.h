#pragma once

// SVKESHHGTest: the mock-exam list's own record of one homework, copied from
// a row dictionary with number readings (absent keys give 0 or ""). The list
// reads back only homeWorkId and isShow. Plain object; main thread.

#include <cstdint>
#include <string>

#include "foundation/model/ModelObject.h"

class SVKESHHGTest {
 public:
  static SVKESHHGTest fromRow(const rt::Json& row);

  std::int32_t homeWorkId = 0;
  std::int32_t publicId = 0;
  std::int32_t bookId = 0;
  std::string bookName;
  std::int32_t chapterId = 0;
  std::string chapterName;
  // The integer part of the row's score.
  float totalScore = 0;
  std::int32_t commentType = 0;
  std::string comment;
  std::int64_t beginTime = 0;
  std::int64_t endTime = 0;
  std::int32_t noteType = 0;
  std::string note;
  std::int32_t status = 0;
  bool isShow = false;
};
