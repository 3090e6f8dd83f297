#pragma once

// SVKESHHGHomework: the read-aloud list's display state of one row, made
// afresh (collapsed) each time the list rebuilds its rows. Of its fields the
// list reads back only homeworkId and isShow; the rest copy the row
// ("ispatch", "status" and "workNum" are keys list rows do not carry, so
// they stay 0). Plain object; main thread.

#include <cstdint>
#include <string>

#include "foundation/model/ModelObject.h"

class SVKESHHGHomework {
 public:
  // A row dictionary read with number readings; absent keys give 0 or "".
  static SVKESHHGHomework fromRow(const rt::Json& row);

  bool isShow = false;
  std::int32_t homeworkId = 0;
  std::string msgcont;
  std::int32_t msgType = 0;
  std::int32_t ispatch = 0;
  std::int32_t remarkType = 0;
  std::string remark;
  std::int32_t ntype = 0;
  float score = 0;
  std::int32_t status = 0;
  std::int32_t workId = 0;
  std::string workName;
  std::int32_t workNum = 0;
  std::int64_t addTime = 0;
  std::int64_t endTime = 0;
};
